/*
 * Steps and draws the in-game states: the level, the click-abuse penalty, a level message and the
 * in-game menu, the last two left by the next button. Each update frame runs the tooltips, effects
 * and timer, then the level, and counts play time for the current mode and slot. The draw pass
 * renders the level and widgets; while the level is idle, it also shows pending pop-ups, steps a
 * scene quiz or offers a first-visit intro.
 */
#include "game/states/InGameScreen.h"

#include "core/WorldData.h"
#include "game/GameData.h"
#include "game/saves/ProfileFiles.h"
#include "game/GameStates.h"
#include "game/input/ClickAbuse.h"
#include "game/levels/GameLevel.h"
#include "game/levels/GameTimer.h"
#include "game/levels/GameTooltip.h"
#include "game/levels/HiddenObjectScene.h"
#include "game/levels/LevelHost.h"
#include "game/levels/LevelRecord.h"
#include "game/menus/MenuDialog.h"
#include "game/screens/KvoBackground.h"
#include "game/widgets/Hint.h"
#include "game/widgets/PopupText.h"
#include "game/widgets/Toolbar.h"

namespace {

constexpr uint32_t kModeTimed = 1;
constexpr uint8_t kFullAlpha = 255;

} // namespace

void CInGameScreen::Update()
{
    switch (m_ctx.flow.GetState()) {
    case GS_IN_GAME: return UpdateLevel();
    case GS_ABUSE_PENALTY: return UpdatePenalty();
    case GS_LEVEL_MESSAGE:
        m_ctx.navigation.ShowNavButtons(false, false, true);
        if (m_ctx.navigation.ClickedButton() == kPopupButtonNext) {
            m_ctx.host.GetMenuDialog()->PlayClickSound();
            m_ctx.flow.SetState(GS_IN_GAME, 1);
        }
        return;
    case GS_INGAME_MENU:
        m_ctx.navigation.ShowNavButtons(false, false, true);
        if (CMenuDialog* dialog = m_ctx.host.GetMenuDialog())
            dialog->OnUpdate();
        return;
    default:
        return;
    }
}

void CInGameScreen::Render()
{
    switch (m_ctx.flow.GetState()) {
    case GS_IN_GAME: return RenderLevel();
    case GS_LEVEL_MESSAGE: return RenderLevelMessage();
    case GS_ABUSE_PENALTY:
        m_ctx.flow.DrawBackdrop();
        if (CKvoBackground* background = m_ctx.host.GetBackground())
            IgnoreResult(background->DrawAbuseFlash());
        return;
    case GS_INGAME_MENU: return RenderInGameMenu();
    default: return;
    }
}

void CInGameScreen::UpdateLevel()
{
    UpdateLevelObjects();
    if (CGameLevel* level = m_ctx.host.GetCurrentLevel()) {
        level->PreUpdate();
        // The level's Update result is kept as the play session's busy value.
        m_ctx.play.SetLevelBusy(static_cast<uint32_t>(level->Update()));
        level->PostUpdate();
        // The toolbar and hint step only while the level has no pop-up queued.
        if (level->PeekPopup() == kNoPopup) {
            if (CToolbar* toolbar = m_ctx.host.GetToolbar())
                IgnoreResult(toolbar->Process());
            StepHint(*level);
        }
    }
    // Play time accrues on every in-game frame, and on penalty frames as well.
    m_ctx.play.GetProfileSlots().AddPlayTime(m_ctx.game.m_nMode, m_ctx.game.m_nSlot);
}

void CInGameScreen::UpdatePenalty()
{
    // StepPenalty gets the frame factor, and the game resumes once it returns true.
    if (m_ctx.play.GetClickAbuse().StepPenalty(static_cast<float>(m_ctx.flow.GetData()->frameFactor)))
        m_ctx.flow.SetState(GS_IN_GAME, 1);
    m_ctx.play.GetProfileSlots().AddPlayTime(m_ctx.game.m_nMode, m_ctx.game.m_nSlot);
}

void CInGameScreen::UpdateLevelObjects()
{
    CLevelHost& host = m_ctx.host;
    CLevelObjects& levels = host.GetLevels();
    // Busy is reset each frame, then set by any tooltip whose Update is not RES_OK; when there are
    // several, the last one's result stays.
    levels.SetTooltipBusy(0);
    for (uint32_t i = 0; i < levels.GetTooltipCount(); ++i) {
        CGameTooltip* tooltip = levels.GetTooltip(i);
        const Result busy = tooltip ? tooltip->Update() : RES_OK;
        if (busy != RES_OK)
            levels.SetTooltipBusy(static_cast<uint32_t>(busy));
    }
    if (CGameLevel* level = host.GetCurrentLevel()) {
        level->UpdateEffects();
        level->UpdateStars();
    }
    CGameTimer* timer = levels.GetTimer();
    // A timer that runs out calls OnTimeUp only in timed mode (mode 1).
    if (timer && timer->Update() == kTimerRanOut && m_ctx.game.m_nMode == kModeTimed)
        m_ctx.play.OnTimeUp();
}

void CInGameScreen::StepHint(CGameLevel& level)
{
    CHint* hint = m_ctx.host.GetHint();
    if (!hint)
        return;
    hint->ProcessGlow();
    if (!level.IsHintRechargePaused())
        hint->Recharge();
}

void CInGameScreen::RenderLevel()
{
    CGameLevel* level = m_ctx.host.GetCurrentLevel();
    if (level) {
        level->Render();
        RenderLevelOverlay(*level);
    }
    RenderWidgets(level);
    // Pop-ups, the quiz and the intro wait until the level is idle and no scene modal is pending.
    if (m_ctx.host.IsLevelIdle() && m_ctx.flow.GetPendingState() != GS_SCENE_MODAL) {
        m_ctx.flow.ForgetPreviousState();
        const bool shown = Succeeded(m_ctx.play.ShowNextPopup(GS_INGAME_POPUP));
        // The first-visit intro is offered only when no pop-up was shown and the level is not in
        // its quiz.
        if (level && !RenderSceneQuiz(*level, shown) && !shown)
            OfferFirstVisitIntro(*level);
    }
}

void CInGameScreen::RenderLevelOverlay(CGameLevel& level)
{
    level.RenderStar();
    CGameTimer* timer = m_ctx.host.GetLevels().GetTimer();
    if (!timer || m_ctx.game.m_nMode != kModeTimed)
        return;
    timer->Render();
    CMenuDialog* dialog = m_ctx.host.GetMenuDialog();
    // Clicking the timer badge plays the click and calls OnTimeUp, as a timer that runs out does.
    if (dialog && Succeeded(m_ctx.play.RenderTimerBadge(*dialog, timer->GetAlpha()))) {
        dialog->PlayClickSound();
        m_ctx.play.OnTimeUp();
    }
    timer->DrawText();
}

bool CInGameScreen::RenderSceneQuiz(CGameLevel& level, bool popupShown)
{
    // The type check comes before the cast, and the cast still yields null for a level of another
    // class.
    auto* scene = level.GetType() == kLevelTypeHiddenObject ? dynamic_cast<CHiddenObjectScene*>(&level) : nullptr;
    if (!scene || level.GetSceneState() != kSceneStateQuiz)
        return false;
    // The quiz steps only with no pop-up shown, no pending state and the fade over; otherwise the
    // background covers the scene. True is returned either way, which keeps the intro from being
    // offered.
    if (!popupShown && m_ctx.flow.GetPendingState() == GS_NONE && m_ctx.flow.IsFadeOver())
        scene->StepQuiz();
    else if (CKvoBackground* background = m_ctx.host.GetBackground())
        IgnoreResult(background->DrawBackground(kFullAlpha));
    return true;
}

void CInGameScreen::OfferFirstVisitIntro(CGameLevel& level)
{
    CGameData& game = m_ctx.game;
    const uint32_t mode = game.m_nMode, slot = game.m_nSlot, visit = level.GetFirstVisitIndex();
    // Mode, slot and visit index are bounded by the progress arrays, and no intro is offered while
    // the toolbar is hidden.
    if (mode >= kProfileModeCount || slot >= kProfileSlotCount || visit >= sizeof(CProfileProgress::m_FirstVisit) ||
        level.IsToolbarHidden())
        return;
    uint8_t& seen = game.Progress(mode, slot).m_FirstVisit[visit];
    if (seen == 0) {
        // The flag is set before the intro starts, so each first visit is offered once per mode
        // and slot.
        seen = 1;
        m_ctx.play.StartSceneIntroStep(1);
    }
}

void CInGameScreen::RenderWidgets(CGameLevel* level)
{
    CHint* hint = m_ctx.host.GetHint();
    CToolbar* toolbar = m_ctx.host.GetToolbar();
    // The hint glow draws even when the toolbar is hidden.
    if (hint)
        hint->RenderGlow();
    if (toolbar && !(level && level->IsToolbarHeightIgnored())) {
        toolbar->RenderToolbarStrip();
        toolbar->RenderItems();
    }
    // A hidden toolbar also hides the menubar, the hint and the tooltips.
    if (level && level->IsToolbarHidden())
        return;
    if (toolbar)
        toolbar->RenderMenubar();
    if (hint)
        hint->RenderAt(0.0f);
    m_ctx.host.GetLevels().DrawTooltips();
}

void CInGameScreen::RenderLevelMessage()
{
    m_ctx.flow.DrawBackdrop();
    if (CKvoBackground* background = m_ctx.host.GetBackground())
        IgnoreResult(background->DrawBackground(kFullAlpha));
    if (CGameLevel* level = m_ctx.host.GetCurrentLevel())
        level->RenderMessage();
    m_ctx.navigation.RenderNavButtons();
}

// The dialog's own step and drawing under the next button, which leads back to the game.
void CInGameScreen::RenderInGameMenu()
{
    if (CKvoBackground* background = m_ctx.host.GetBackground())
        IgnoreResult(background->DrawBackground(kFullAlpha));
    CMenuDialog* dialog = m_ctx.host.GetMenuDialog();
    if (dialog) {
        IgnoreResult(dialog->Process());
        IgnoreResult(dialog->Render());
    }
    m_ctx.navigation.RenderNavButtons();
    // The next button plays the click sound and returns to the game.
    if (m_ctx.navigation.ClickedButton() == kPopupButtonNext) {
        dialog->PlayClickSound();
        m_ctx.flow.SetState(GS_IN_GAME, 1);
    }
}
