#pragma once

#include <SDL.h>

// An OpenGL entry point of the current context, by name; null where the driver has none.
template <typename Call>
void LoadGLCall(Call& call, const char* name)
{
    call = reinterpret_cast<Call>(SDL_GL_GetProcAddress(name));
}
