/*
 * Draws one frame: the current state's screen, then the fader, or, when a state change is pending,
 * a fade start and the switch to that state. Touch markers, the outro screen's popup and
 * navigation buttons, the cover drawn while the window lacks focus, and the debug overlay follow
 * on top. The state is captured before drawing, so the outro popup follows the state this frame
 * began with even after a pending state was applied.
 */
#include "core/FrameTimer.h"
#include "game/VadadiDazidevWorld.h"
#include "game/levels/GameTimer.h"
#include "game/levels/GameTooltip.h"
#include "game/states/StateScreens.h"
#include "game/widgets/PopupText.h"
#include "game/widgets/TouchScreen.h"

// The draw pass: the current state's screen, then the end of the pass (pending state, fader,
// touch markers, focus cover).

namespace {

constexpr uint8_t kFullAlpha = 255;

} // namespace

Result CVadadiDazidevWorld::Render()
{
    const uint32_t state = m_nState;
    RenderState();
    if (m_Components.GetFader() && m_nPendingState == GS_NONE)
        IgnoreResult(m_Components.GetFader()->Render());
    else if (m_nPendingState != GS_NONE) {
        if (m_Components.GetFader())
            IgnoreResult(m_Components.GetFader()->StartFade(0, 0, 0, 0));
        ApplyPendingState();
    }
    if (m_Components.GetTouchScreen())
        IgnoreResult(m_Components.GetTouchScreen()->Render());
    if (state == GS_LOAD_OUTRO_SCREEN && m_Components.GetIngamePopup()) {
        if (m_Components.GetFader())
            m_Components.GetFader()->StopFade();
        m_Components.GetIngamePopup()->DrawBackdrop(true, true, false);
        IgnoreResult(m_Components.GetIngamePopup()->Render());
        m_Navigation.RenderNavButtons();
    }
    if (!m_pData->hasFocus && GetBackground()) {
        IgnoreResult(GetBackground()->DrawBackground(kFullAlpha));
        IgnoreResult(GetBackground()->DrawBackground(kFullAlpha));
    }
    if (m_GameData.m_bDebugKeys && m_GameData.m_bOverlay && m_nState == GS_IN_GAME)
        m_Levels.DrawDeveloperOverlay(m_pData, m_nCurrentScene);
    return RES_OK;
}

void CVadadiDazidevWorld::RenderState()
{
    if (CGameScreen* screen = m_pScreens->ScreenOf(m_nState))
        screen->Render();
}

void CVadadiDazidevWorld::DrawBackdrop()
{
    if (m_Components.GetFader())
        IgnoreResult(m_Components.GetFader()->Show());
}

// Marks the frame timer again and ignores the mouse until the next focused Update clears that
// flag.
void CVadadiDazidevWorld::Resync()
{
    if (m_pTimerFactor)
        IgnoreResult(m_pTimerFactor->Tick());
    m_Input.SetMouseIgnored(true);
}
