/*
 * Reacts to the left button and the pointer in virtual-screen units, and decides whether a release
 * is a click or the end of a drag. A press records m_vPressPoint and m_vLastMouse and, only in the
 * in-game state, sets m_bPressTaken. Moves drag the camera, the level and the credits scroll by
 * the change since m_vLastMouse, and the release measures the distance back to the press point.
 * Clicks go first to the tooltips, the hint, the menubar and the bars, then to the level, whose
 * result feeds the click-abuse count. Every reaction returns RES_FAIL, so the message is never
 * consumed.
 */
#include "game/input/WorldInput.h"

#include <cmath>

#include "core/WorldData.h"
#include "game/GameStates.h"
#include "game/input/ClickAbuse.h"
#include "game/input/SceneCamera.h"
#include "game/levels/GameLevel.h"
#include "game/levels/GameTooltip.h"
#include "game/levels/LevelHost.h"
#include "game/menus/MenuDialog.h"
#include "game/screens/KvoBackground.h"
#include "game/states/ScreenContext.h"
#include "game/texts/LanguageTexts.h"
#include "game/texts/CreditTexts.h"
#include "game/widgets/Hint.h"
#include "game/widgets/InertiaPosition.h"
#include "game/widgets/Toolbar.h"
#include "game/widgets/TouchScreen.h"

// The pointer reactions: presses, drags, clicks and their routing, the click-abuse count and
// the wheel.

namespace {

// This is the travel from press to release: below it the release is a click, above it a drag end,
// and exactly 3.0 is neither.
constexpr float kClickDistance = 3.0f;

bool IsLogoState(uint32_t state)
{
    return state >= GS_LOGO_1 && state <= GS_LOGO_4;
}

bool IsScrollingState(uint32_t state)
{
    return state == GS_CREDITS || state == GS_LEGALS;
}

} // namespace

Result CWorldInput::OnMouseLeftDown(float x, float y, float)
{
    const CScreenContext& screens = m_parts.screens;
    const uint32_t state = screens.flow.GetState();
    m_vLastMouse = m_vPressPoint = {x, y};
    // The press point is stored in every state, but only an in-game press can later become a click
    // or a drag.
    m_bPressTaken = state == GS_IN_GAME ? 1 : 0;
    if (state == GS_IN_GAME)
        m_parts.camera.StopMove();
    CKvoBackground* background = screens.host.GetBackground();
    // A press on a logo resets its timer only when no state change is already pending.
    if (screens.flow.GetPendingState() == GS_NONE && IsLogoState(state) && background)
        background->ResetLogoTimer();
    if (state == GS_IN_GAME) {
        if (m_parts.touchScreen)
            m_parts.touchScreen->Touch(x, y, false);
        CGameLevel* level = screens.host.GetCurrentLevel();
        if (level && level->IsDragEnabled())
            IgnoreResult(level->OnPress(x, y));
    }
    if (IsScrollingState(state) && screens.texts.GetTextPages().GetScroll().m_pInertia)
        IgnoreResult(screens.texts.GetTextPages().GetScroll().m_pInertia->Begin(x, y));
    return RES_FAIL;
}

Result CWorldInput::OnMouseMove(float x, float y, float)
{
    const CScreenContext& screens = m_parts.screens;
    // A move without the left button held changes nothing, not even m_vLastMouse.
    if (!screens.flow.GetData()->mouseDown[0])
        return RES_FAIL;
    const Vector2 delta = {x - m_vLastMouse.x, y - m_vLastMouse.y};
    m_vLastMouse = {x, y};
    // With a tooltip out the last position is still updated, so the next move after the tooltip
    // folds does not jump.
    if (m_parts.screens.host.GetLevels().IsTooltipOut())
        return RES_FAIL;
    const uint32_t state = screens.flow.GetState();
    CGameLevel* level = screens.host.GetCurrentLevel();
    if (state == GS_IN_GAME && screens.flow.GetPendingState() == GS_NONE && level) {
        // A draggable camera moves against the pointer. Example: a delta of (4, -2) drags by (-4,
        // 2).
        const float sign = level->IsCameraDraggable() ? -1.0f : 1.0f;
        m_parts.camera.DragBy({sign * delta.x, sign * delta.y});
    }
    if (IsScrollingState(state)) {
        CScrollingText& scroll = screens.texts.GetTextPages().GetScroll();
        // The credits text follows the vertical change directly, while the inertia tracks the
        // point for the throw.
        scroll.m_fOffset += delta.y;
        if (scroll.m_pInertia)
            IgnoreResult(scroll.m_pInertia->Move(x, y));
    }
    if (state == GS_IN_GAME) {
        if (m_parts.touchScreen)
            m_parts.touchScreen->Touch(x, y, false);
        if (level && level->IsDragEnabled())
            IgnoreResult(level->OnDrag(x, y, std::hypot(delta.x, delta.y)));
    }
    return RES_FAIL;
}

Result CWorldInput::OnMouseLeftUp(float x, float y, float)
{
    // Example: pressed at (10, 10) and released at (12, 11), the distance is about 2.24, below
    // 3.0, so the release is a click.
    const float distance = std::hypot(x - m_vPressPoint.x, y - m_vPressPoint.y);
    m_vLastMouse = {};
    // A press that was dropped, or taken in another state, leaves no click and no drag.
    const bool pressed = m_bPressTaken != 0;
    m_bPressTaken = 0;
    const CScreenContext& screens = m_parts.screens;
    const uint32_t state = screens.flow.GetState();
    if (state == GS_IN_GAME) {
        CGameLevel* level = screens.host.GetCurrentLevel();
        // A click also needs no pending state change; a drag end does not.
        if (pressed && distance < kClickDistance && screens.flow.GetPendingState() == GS_NONE)
            RouteClick(x, y);
        else if (pressed && distance > kClickDistance && level && level->IsDragEnabled())
            IgnoreResult(level->OnRelease(x, y));
    } else if (IsScrollingState(state) && screens.texts.GetTextPages().GetScroll().m_pInertia) {
        IgnoreResult(screens.texts.GetTextPages().GetScroll().m_pInertia->End(x, y));
    }
    return RES_FAIL;
}

void CWorldInput::RouteClick(float x, float y)
{
    CLevelHost& host = m_parts.screens.host;
    CGameLevel* level = host.GetCurrentLevel();
    // The glow only fades: the click goes on, to the object the hint points at too.
    if (CHint* hint = host.GetHint())
        hint->FadeOut();
    // A page of the level over the scene (the quiz) hides the widgets under it: only the level
    // hears the click, and no tooltip folds away unseen.
    if (!(level && level->IsSceneOptionSet()) && RouteClickToWidgets(level, x, y))
        return;
    if (!level)
        return;
    const Result result = level->OnClick(x, y);
    // Only hidden-object levels count clicks; when CountClick returns true the penalty state
    // starts.
    if (level->GetType() == kLevelTypeHiddenObject &&
        m_parts.clickAbuse.CountClick(result, level->GetSceneState(), level->IsClickPenaltyFree()))
        m_parts.screens.flow.SetState(GS_ABUSE_PENALTY, 1);
}

bool CWorldInput::RouteClickToWidgets(CGameLevel* level, float x, float y)
{
    const CLevelHost& host = m_parts.screens.host;
    const bool toolbarHidden = level && level->IsToolbarHidden();
    // A hidden toolbar also skips the menubar below, but not the bars' area check at the end.
    if (!toolbarHidden && Succeeded(OnToolbarClick(x, y)))
        return true;
    CHint* hint = host.GetHint();
    // The hint is tried only when the level does not lock player help, and a used hint is reported
    // to the level.
    if (!(level && level->IsPlayerHelpLocked()) && hint && Succeeded(hint->TryUseHint())) {
        if (level)
            level->UseHint();
        return true;
    }
    CToolbar* toolbar = host.GetToolbar();
    if (!toolbarHidden && toolbar) {
        // This is set on each click, so the menubar's buttons call back into this world's input.
        toolbar->SetMenubarActions(&m_Menubar);
        if (Succeeded(toolbar->OnMenubarClick())) {
            if (CMenuDialog* dialog = host.GetMenuDialog())
                dialog->PlayClickSound();
            return true;
        }
    }
    // A click on the bars' area is swallowed even when nothing there answered, unless the level
    // ignores the toolbar height.
    return !(level && level->IsToolbarHeightIgnored()) && toolbar && toolbar->IsPointOnBars();
}

Result CWorldInput::OnToolbarClick(float x, float y)
{
    const CLevelObjects& levels = m_parts.screens.host.GetLevels();
    for (uint32_t i = 0; i < levels.GetTooltipCount(); ++i) {
        CGameTooltip* tooltip = levels.GetTooltip(i);
        // The first pass only folds a visible, fully shown tooltip and ends there, so the same
        // click is not also passed to any tooltip.
        if (tooltip && !tooltip->IsHidden() && tooltip->GetSlideState() == kTooltipShown) {
            tooltip->PlayStepSound();
            tooltip->SetSlideState(kTooltipFolding);
            return RES_OK;
        }
    }
    // The second pass does not check IsHidden; the first tooltip whose OnClick succeeds takes the
    // click.
    for (uint32_t i = 0; i < levels.GetTooltipCount(); ++i) {
        CGameTooltip* tooltip = levels.GetTooltip(i);
        if (tooltip && Succeeded(tooltip->OnClick(x, y)))
            return RES_OK;
    }
    return RES_FAIL;
}

void CWorldInput::OnMouseWheel(float step)
{
    // Camera motion stops on any in-game wheel turn, even when the zoom is locked.
    if (m_parts.screens.flow.GetState() == GS_IN_GAME)
        m_parts.camera.StopMove();
    if (!m_parts.camera.IsZoomLocked() && IsZoomState())
        m_parts.camera.RequestWheelStep(step);
}

void CWorldInput::RequestZoomToggle()
{
    if (IsZoomState())
        m_parts.camera.RequestZoomToggle();
}

bool CWorldInput::IsZoomState() const
{
    const uint32_t state = m_parts.screens.flow.GetState();
    // This relies on the numeric order of the states: every state numbered after the main menu
    // counts, except the penalty state.
    return state > GS_MAIN_MENU && state != GS_ABUSE_PENALTY && m_parts.screens.flow.GetPendingState() == GS_NONE;
}
