/*
 * Defines a d3d8_ pointer for each entry point in the header's list. LoadD3D8GL fills these on the
 * current context, reads the version, turns away contexts below the minimum, and stores the
 * optional features that D3D8GLFeatures returns. Because the header maps gl names to these
 * pointers, glGetStringi here is the loaded pointer, so HasExtension can only work after loading.
 */
#include "platform/d3d8/D3D8GL.h"

#include <cstdio>
#include <cstring>

#include "platform/win32/GLContext.h"

// Each pointer stays null until LoadD3D8GL has run.
#define D3D8_GL_DEFINE(type, name) type d3d8_##name = nullptr;
D3D8_GL_ENTRY_POINTS(D3D8_GL_DEFINE)
#undef D3D8_GL_DEFINE

namespace {

CD3D8GLFeatures g_features;

// Entry points a context may lack: those of the features it may not offer, and the 3.0 one the
// extension list is read with before 3.0.
bool MayBeMissing(const char* name)
{
    // These three may come back null without failing the load. Their users test the pointer first,
    // as the feature checks and HasExtension do.
    return strcmp(name, "glClipControl") == 0 || strcmp(name, "glProvokingVertex") == 0 ||
           strcmp(name, "glGetStringi") == 0;
}

// The context's version as major * 10 + minor, 0 where it does not tell.
int Version()
{
    const auto* text = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int major = 0;
    int minor = 0;
    if (!text || sscanf(text, "%d.%d", &major, &minor) != 2)
        return 0;
    // For example, "4.6.0" gives 46 and "3.3" gives 33.
    return major * 10 + minor;
}

bool HasExtension(int version, const char* name)
{
    // From 3.0 the names are read one at a time. Otherwise the single space-separated string is
    // searched.
    if (version >= 30 && glGetStringi) {
        GLint count = 0;
        glGetIntegerv(GL_NUM_EXTENSIONS, &count);
        for (GLint i = 0; i < count; ++i) {
            const auto* extension = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
            if (extension && strcmp(extension, name) == 0)
                return true;
        }
        return false;
    }
    const auto* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    const size_t length = strlen(name);
    for (const char* at = list; at && (at = strstr(at, name)) != nullptr; at += length) {
        // Only whole names match: in "GL_EXT_foobar", a search for "GL_EXT_foo" is rejected
        // because the next character is neither a space nor the end. The search then resumes past
        // that hit.
        if ((at == list || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0'))
            return true;
    }
    return false;
}

} // namespace

bool LoadD3D8GL()
{
    bool complete = true;
#define D3D8_GL_LOAD(type, name)                                            \
    d3d8_##name = reinterpret_cast<type>(wglGetProcAddress(#name));         \
    complete = complete && (d3d8_##name || MayBeMissing(#name));
    D3D8_GL_ENTRY_POINTS(D3D8_GL_LOAD)
#undef D3D8_GL_LOAD
    if (!glProvokingVertex)
        d3d8_glProvokingVertex = reinterpret_cast<PFNGLPROVOKINGVERTEXPROC>(wglGetProcAddress("glProvokingVertexEXT"));
    const int version = Version();
    // Reset first, so a failed load leaves every feature false.
    g_features = CD3D8GLFeatures{};
    // The minimum is 2.1 with framebuffer objects below 3.0, and sampler objects below 3.3.
    if (!complete || version < 21 || (version < 30 && !HasExtension(version, "GL_ARB_framebuffer_object")) ||
        (version < 33 && !HasExtension(version, "GL_ARB_sampler_objects")))
        return false;
    // Each feature needs both its pointer, where it has one, and the version or the extension.
    g_features.clipControl = glClipControl && (version >= 45 || HasExtension(version, "GL_ARB_clip_control"));
    g_features.provokingVertex =
        glProvokingVertex && (version >= 32 || HasExtension(version, "GL_ARB_provoking_vertex") ||
                              HasExtension(version, "GL_EXT_provoking_vertex"));
    g_features.rgb565 = HasExtension(version, "GL_ARB_ES2_compatibility");
    g_features.mirrorClampToEdge = HasExtension(version, "GL_ARB_texture_mirror_clamp_to_edge");
    return true;
}

const CD3D8GLFeatures& D3D8GLFeatures()
{
    return g_features;
}
