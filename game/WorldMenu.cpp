#include "game/VadadiDazidevWorld.h"

// The world's side of the menu dialog: the window mode.

Result CVadadiDazidevWorld::ToggleFullscreen(uint8_t fullscreen)
{
    return CWorld::ToggleFullscreen(fullscreen);
}
