/*
 * Drives the layered-menu animations of the intro and outro screens. Each enter state steps the
 * menu in and moves to its leave state, each leave state steps it out to the following state, and
 * the outro menu waits for close. The intro enters at once; the outro enters only after the fade.
 */
#include "game/states/LayeredMenuScreen.h"

#include "game/GameData.h"
#include "game/GameStates.h"
#include "game/levels/LevelHost.h"
#include "game/menus/MenuDialog.h"
#include "game/menus/MenuDialogParts.h"
#include "game/screens/ScreenLayeredMenu.h"
#include "game/widgets/PopupText.h"

void CLayeredMenuScreen::Update()
{
    CScreenFlow& flow = m_ctx.flow;
    switch (flow.GetState()) {
    case GS_INTRO_SCREEN_IN:
        return StepEnter(true, GS_INTRO_SCREEN_LEAVE);
    case GS_INTRO_SCREEN_LEAVE:
        return StepLeave(GS_MAIN_MENU);
    case GS_OUTRO_SCREEN_IN:
        return StepEnter(flow.IsFadeOver(), GS_OUTRO_SCREEN_LEAVE);
    case GS_OUTRO_SCREEN_LEAVE:
        return StepLeave(GS_OUTRO_MENU);
    case GS_OUTRO_MENU:
        flow.StorePointerVector();
        m_ctx.navigation.ShowNavButtons(false, true, false);
        if (m_ctx.navigation.ClickedButton() == kPopupButtonClose)
            LeaveOutroMenu();
        return;
    default:
        return;
    }
}

void CLayeredMenuScreen::Render()
{
    CScreenLayeredMenu* menu = m_ctx.layers.GetCurrentMenu();
    switch (m_ctx.flow.GetState()) {
    case GS_INTRO_SCREEN_IN:
        if (menu)
            IgnoreResult(menu->DrawEnter());
        return;
    case GS_OUTRO_SCREEN_IN:
        if (menu)
            IgnoreResult(menu->DrawEnterReverse());
        return;
    case GS_OUTRO_MENU:
        if (menu)
            IgnoreResult(menu->DrawIdle(false, false));
        return m_ctx.navigation.RenderNavButtons();
    default:
        // Every other state, including the two leave states, draws the leave animation.
        if (menu)
            IgnoreResult(menu->DrawLeave());
        return;
    }
}

void CLayeredMenuScreen::StepEnter(bool ready, uint32_t next)
{
    CScreenLayeredMenu* menu = m_ctx.layers.GetCurrentMenu();
    if (ready && menu && menu->StepEnter()) {
        // The pointer vector is stored as the menu finishes entering, before the next state is
        // set.
        m_ctx.flow.StorePointerVector();
        m_ctx.flow.SetState(next, 0);
    }
}

void CLayeredMenuScreen::StepLeave(uint32_t next)
{
    CScreenLayeredMenu* menu = m_ctx.layers.GetCurrentMenu();
    if (menu && menu->StepLeave())
        m_ctx.flow.SetState(next, 0);
}

void CLayeredMenuScreen::LeaveOutroMenu()
{
    CScreenSession& session = m_ctx.session;
    CGameData& game = m_ctx.game;
    m_ctx.host.GetMenuDialog()->PlayClickSound();
    const uint32_t mode = game.m_nMode;
    // Without a network engine or web scoring, close goes straight to the profile menu; it does
    // the same when the account's scores for this mode and slot were already sent.
    if (!session.GetNetworkEngine() || !game.m_bWebScoringEnabled)
        return session.LeaveToProfileMenu();
    // No account, or a mode out of range, leads to the create-account page; an account with unsent
    // scores leads to the send-scores page. Either page is reached through a fade to loading.
    uint32_t page = kPageCreateAccount;
    if (game.m_bAccount && mode < kProfileModeCount) {
        if (game.Progress(mode, game.m_nSlot).m_bSent)
            return session.LeaveToProfileMenu();
        page = kPageSendScores;
    }
    m_ctx.navigation.ShowMenuPage(page);
    m_ctx.flow.SetState(GS_FADE_TO_LOADING, 1);
}
