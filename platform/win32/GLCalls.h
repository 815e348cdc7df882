#pragma once

#include <SDL.h>
#include <SDL_opengl.h>

// An OpenGL entry point of the current context, by name; null where the driver has none.
template <typename Call>
void LoadGLCall(Call& call, const char* name)
{
    call = reinterpret_cast<Call>(SDL_GL_GetProcAddress(name));
}

// An integer of the current context's state (a binding, a limit).
inline GLint GLInteger(GLenum which)
{
    GLint value = 0;
    glGetIntegerv(which, &value);
    return value;
}
