#pragma once
#include <cstdint>

#include "base/Result.h"

class CProfileSlots;

// What the menu dialog asks of the game world beyond the game data, its sound bank and its links.
class CMenuWorld {
public:
    virtual void Quit() = 0;
    virtual void ChangeLanguage(uint32_t language) = 0;
    virtual Result ToggleFullscreen(uint8_t fullscreen) = 0;
    // True when the screen fader's alpha is exactly 0.
    virtual bool IsFadeOver() const = 0;
    // Writes the options file now: a choice the player made (a profile's name or slot, the volumes,
    // the window, the account) is kept whatever ends the program later.
    virtual Result SaveOptions() = 0;
    // The profile slots a page resets.
    virtual CProfileSlots& GetProfileSlots() = 0;

protected:
    ~CMenuWorld() = default;
};
