/*
 * Draws and steps the text popups. Outside the scene modal state, Render draws the in-game popup
 * and then the navigation buttons. In the modal state it draws the tutorial backdrop and the
 * level's modal view, and shows the buttons only when no state change is pending. StepPages picks
 * the popup for the state, sets its buttons, and passes the click to it. On close or next it
 * leaves: end text goes to the outro, a tutorial next may stay modal, and everything else returns
 * to the game.
 */
#include "game/states/PopupScreen.h"

#include "core/WorldData.h"
#include "game/GameData.h"
#include "game/GameStates.h"
#include "game/levels/GameLevel.h"
#include "game/levels/LevelHost.h"
#include "game/widgets/PopupText.h"

namespace {

bool IsAnswer(uint32_t code)
{
    // Only close and next end the popup; any other answer keeps it on screen.
    return code == kPopupButtonClose || code == kPopupButtonNext;
}

} // namespace

void CPopupScreen::Render()
{
    const CScreenFlow& flow = m_ctx.flow;
    CScreenNavigation& navigation = m_ctx.navigation;
    if (flow.GetState() != GS_SCENE_MODAL) {
        if (CPopupText* popup = m_ctx.layers.GetIngamePopup()) {
            popup->DrawBackdrop(true, true, false);
            IgnoreResult(popup->Render());
        }
        return navigation.RenderNavButtons();
    }
    if (CPopupText* tutorial = m_ctx.layers.GetTutorialPopup())
        tutorial->DrawBackdrop(true, true, false);
    if (CGameLevel* level = m_ctx.host.GetCurrentLevel())
        level->RenderModal();
    if (flow.GetPendingState() == GS_NONE)
        navigation.RenderNavButtons();
}

void CPopupScreen::StepPages()
{
    CScreenFlow& flow = m_ctx.flow;
    const uint32_t state = flow.GetState();
    CPopupText* popup = state == GS_SCENE_INTRO_TEXT ? m_ctx.layers.GetWaitingPopup()
                        : state == GS_SCENE_MODAL    ? m_ctx.layers.GetTutorialPopup()
                                                     : m_ctx.layers.GetIngamePopup();
    if (!popup)
        return;
    // Previous appears only when the popup has an earlier page; close and next always appear.
    m_ctx.navigation.ShowNavButtons(popup->HasPreviousPage(), true, true);
    // Intro text takes no clicks until the fade is over.
    if (state == GS_SCENE_INTRO_TEXT && !flow.IsFadeOver())
        return;
    // The second argument is half the data's working height, e.g. 768 gives 384.
    const uint32_t answer = popup->OnButton(m_ctx.navigation.ClickedButton(), 0.5f * flow.GetData()->workingHeight);
    if (!IsAnswer(answer))
        return;
    if (flow.GetState() == GS_END_TEXT) {
        flow.StorePointerVector();
        return flow.SetState(GS_OUTRO_SCREEN_IN, 1);
    }
    // In the tutorial, next advances the step even without a level. The modal state stays only
    // when the level accepts the update; otherwise play resumes.
    if (flow.GetState() == GS_SCENE_MODAL && answer == kPopupButtonNext) {
        ++m_ctx.game.m_nTutorialStep;
        CGameLevel* level = m_ctx.host.GetCurrentLevel();
        if (level && Succeeded(level->UpdateModal()))
            return;
    }
    flow.SetState(GS_IN_GAME, 1);
}
