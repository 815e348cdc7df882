/*
 * Forwards the menubar's buttons to the host, the world input's zoom toggle and the tutorial step.
 */
#include "game/input/WorldMenubar.h"

#include "game/input/WorldInput.h"
#include "game/states/ScreenContext.h"

void CWorldMenubar::OnMenuButton()
{
    m_host.LeaveToMainMenu();
}

void CWorldMenubar::OnZoomButton()
{
    m_input.RequestZoomToggle();
}

void CWorldMenubar::OnTutorialButton()
{
    m_screens.play.StartSceneIntroStep(0);
}
