#include "game/VadadiDazidevWorld.h"

// The world's side of the menu dialog: the window mode and the text pages it frees.

Result CVadadiDazidevWorld::ToggleFullscreen(uint8_t fullscreen)
{
    return CWorld::ToggleFullscreen(fullscreen);
}

void CVadadiDazidevWorld::FreeTextPages()
{
    if (m_pMenuDialog)
        m_pMenuDialog->ReleaseCredits();
    m_Texts.GetScroll().m_pText.reset();
    FreeLegals();
}
