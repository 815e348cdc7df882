#pragma once
#include "platform/win32/Win32Types.h"

// Draws a texture stretched over a rectangle of the window's framebuffer with linear filtering:
// the pixels of a linear framebuffer blit, through a small program that the driver's shader
// cache keeps between runs (a blit's own pipeline is built anew in every process). The state it
// touches comes back as it was. The context must be current.
class CImageStretch {
public:
    CImageStretch() = default;
    CImageStretch(const CImageStretch&) = delete;
    CImageStretch& operator=(const CImageStretch&) = delete;

    // Draws the texture over the rectangle (counted from the top of a framebuffer of that
    // height) of the bound draw framebuffer; false, drawing nothing, where the program cannot be
    // made.
    bool Draw(unsigned int texture, const RECT& shown, int framebufferHeight);
    // Forgets the program: deleting the context frees it.
    void Forget();

private:
    bool Make();

    unsigned int m_program = 0;
    bool m_failed = false;
};
