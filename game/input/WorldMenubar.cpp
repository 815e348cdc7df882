#include "game/input/WorldMenubar.h"

#include "game/VadadiDazidevWorld.h"

void CWorldMenubar::OnMenuButton()
{
    m_world.LeaveToMainMenu();
}

void CWorldMenubar::OnZoomButton()
{
    m_world.RequestZoomToggle();
}

void CWorldMenubar::OnTutorialButton()
{
    m_world.StartSceneIntroStep(0);
}
