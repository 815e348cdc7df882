/*
 * Makes the Direct3D 8 layer call OpenGL through pointers loaded on the device's context. For each
 * entry in the X-macro list, the header declares an extern pointer named d3d8_ plus the name, then
 * defines the gl name as that pointer. Code that includes this header therefore calls whatever
 * LoadD3D8GL stored. The pointers are null until that has run. The same list drives both
 * definition and loading in D3D8GL.cpp. Adding an entry point takes a new X line here and a
 * matching #define below, since the defines are written out by hand. CD3D8GLFeatures holds
 * optional capabilities, which read false until a load succeeds.
 */
#pragma once
// OpenGL for the Direct3D 8 layer: OpenGL 1.1 from the library; the later entry points the layer
// calls, loaded on the device's context when it is made; the features it asks the context about.
#include <GL/gl.h>
#include <GL/glext.h>

// The entry points beyond OpenGL 1.1 that the layer calls: the type of each and its name.
#define D3D8_GL_ENTRY_POINTS(X) \
    X(PFNGLACTIVETEXTUREPROC, glActiveTexture) \
    X(PFNGLATTACHSHADERPROC, glAttachShader) \
    X(PFNGLBINDATTRIBLOCATIONPROC, glBindAttribLocation) \
    X(PFNGLBINDBUFFERPROC, glBindBuffer) \
    X(PFNGLBINDFRAMEBUFFERPROC, glBindFramebuffer) \
    X(PFNGLBINDRENDERBUFFERPROC, glBindRenderbuffer) \
    X(PFNGLBINDSAMPLERPROC, glBindSampler) \
    X(PFNGLBLENDEQUATIONPROC, glBlendEquation) \
    X(PFNGLBLITFRAMEBUFFERPROC, glBlitFramebuffer) \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, glCheckFramebufferStatus) \
    X(PFNGLCLIPCONTROLPROC, glClipControl) \
    X(PFNGLCOMPILESHADERPROC, glCompileShader) \
    X(PFNGLCREATEPROGRAMPROC, glCreateProgram) \
    X(PFNGLCREATESHADERPROC, glCreateShader) \
    X(PFNGLDELETEFRAMEBUFFERSPROC, glDeleteFramebuffers) \
    X(PFNGLDELETEPROGRAMPROC, glDeleteProgram) \
    X(PFNGLDELETERENDERBUFFERSPROC, glDeleteRenderbuffers) \
    X(PFNGLDELETESAMPLERSPROC, glDeleteSamplers) \
    X(PFNGLDELETESHADERPROC, glDeleteShader) \
    X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, glDisableVertexAttribArray) \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray) \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, glFramebufferRenderbuffer) \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, glFramebufferTexture2D) \
    X(PFNGLGENFRAMEBUFFERSPROC, glGenFramebuffers) \
    X(PFNGLGENRENDERBUFFERSPROC, glGenRenderbuffers) \
    X(PFNGLGENSAMPLERSPROC, glGenSamplers) \
    X(PFNGLGETPROGRAMINFOLOGPROC, glGetProgramInfoLog) \
    X(PFNGLGETPROGRAMIVPROC, glGetProgramiv) \
    X(PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog) \
    X(PFNGLGETSHADERIVPROC, glGetShaderiv) \
    X(PFNGLGETSTRINGIPROC, glGetStringi) \
    X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation) \
    X(PFNGLLINKPROGRAMPROC, glLinkProgram) \
    X(PFNGLPOINTPARAMETERIPROC, glPointParameteri) \
    X(PFNGLPROVOKINGVERTEXPROC, glProvokingVertex) \
    X(PFNGLRENDERBUFFERSTORAGEPROC, glRenderbufferStorage) \
    X(PFNGLSAMPLERPARAMETERFPROC, glSamplerParameterf) \
    X(PFNGLSAMPLERPARAMETERFVPROC, glSamplerParameterfv) \
    X(PFNGLSAMPLERPARAMETERIPROC, glSamplerParameteri) \
    X(PFNGLSHADERSOURCEPROC, glShaderSource) \
    X(PFNGLUNIFORM1FPROC, glUniform1f) \
    X(PFNGLUNIFORM1IPROC, glUniform1i) \
    X(PFNGLUNIFORM3FPROC, glUniform3f) \
    X(PFNGLUNIFORM4FPROC, glUniform4f) \
    X(PFNGLUNIFORM4FVPROC, glUniform4fv) \
    X(PFNGLUNIFORMMATRIX3FVPROC, glUniformMatrix3fv) \
    X(PFNGLUNIFORMMATRIX4FVPROC, glUniformMatrix4fv) \
    X(PFNGLUSEPROGRAMPROC, glUseProgram) \
    X(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer)

// For example, X(PFNGLBINDBUFFERPROC, glBindBuffer) becomes extern PFNGLBINDBUFFERPROC
// d3d8_glBindBuffer;. The name is only used with ## here and with # in the loader, so the gl
// defines below never expand it. This keeps the list usable in files that include those defines,
// and it means the loader passes the real GL names to wglGetProcAddress.
#define D3D8_GL_DECLARE(type, name) extern type d3d8_##name;
// The helper is undefined right after use, so the same short name can serve each expansion.
D3D8_GL_ENTRY_POINTS(D3D8_GL_DECLARE)
#undef D3D8_GL_DECLARE

#define glActiveTexture d3d8_glActiveTexture
#define glAttachShader d3d8_glAttachShader
#define glBindAttribLocation d3d8_glBindAttribLocation
#define glBindBuffer d3d8_glBindBuffer
#define glBindFramebuffer d3d8_glBindFramebuffer
#define glBindRenderbuffer d3d8_glBindRenderbuffer
#define glBindSampler d3d8_glBindSampler
#define glBlendEquation d3d8_glBlendEquation
#define glBlitFramebuffer d3d8_glBlitFramebuffer
#define glCheckFramebufferStatus d3d8_glCheckFramebufferStatus
#define glClipControl d3d8_glClipControl
#define glCompileShader d3d8_glCompileShader
#define glCreateProgram d3d8_glCreateProgram
#define glCreateShader d3d8_glCreateShader
#define glDeleteFramebuffers d3d8_glDeleteFramebuffers
#define glDeleteProgram d3d8_glDeleteProgram
#define glDeleteRenderbuffers d3d8_glDeleteRenderbuffers
#define glDeleteSamplers d3d8_glDeleteSamplers
#define glDeleteShader d3d8_glDeleteShader
#define glDisableVertexAttribArray d3d8_glDisableVertexAttribArray
#define glEnableVertexAttribArray d3d8_glEnableVertexAttribArray
#define glFramebufferRenderbuffer d3d8_glFramebufferRenderbuffer
#define glFramebufferTexture2D d3d8_glFramebufferTexture2D
#define glGenFramebuffers d3d8_glGenFramebuffers
#define glGenRenderbuffers d3d8_glGenRenderbuffers
#define glGenSamplers d3d8_glGenSamplers
#define glGetProgramInfoLog d3d8_glGetProgramInfoLog
#define glGetProgramiv d3d8_glGetProgramiv
#define glGetShaderInfoLog d3d8_glGetShaderInfoLog
#define glGetShaderiv d3d8_glGetShaderiv
#define glGetStringi d3d8_glGetStringi
#define glGetUniformLocation d3d8_glGetUniformLocation
#define glLinkProgram d3d8_glLinkProgram
#define glPointParameteri d3d8_glPointParameteri
#define glProvokingVertex d3d8_glProvokingVertex
#define glRenderbufferStorage d3d8_glRenderbufferStorage
#define glSamplerParameterf d3d8_glSamplerParameterf
#define glSamplerParameterfv d3d8_glSamplerParameterfv
#define glSamplerParameteri d3d8_glSamplerParameteri
#define glShaderSource d3d8_glShaderSource
#define glUniform1f d3d8_glUniform1f
#define glUniform1i d3d8_glUniform1i
#define glUniform3f d3d8_glUniform3f
#define glUniform4f d3d8_glUniform4f
#define glUniform4fv d3d8_glUniform4fv
#define glUniformMatrix3fv d3d8_glUniformMatrix3fv
#define glUniformMatrix4fv d3d8_glUniformMatrix4fv
#define glUseProgram d3d8_glUseProgram
#define glVertexAttribPointer d3d8_glVertexAttribPointer

// What the context offers beyond the layer's needs, read with its entry points.
struct CD3D8GLFeatures {
    // True only when glClipControl loaded and the version or extension allows it.
    bool clipControl = false;        // OpenGL 4.5 or ARB_clip_control
    // True only when glProvokingVertex loaded, directly or through its EXT name, and the version
    // or one of the two extensions allows it.
    bool provokingVertex = false;    // OpenGL 3.2 or ARB_ / EXT_provoking_vertex
    // Read from the extension list alone, with no entry point of its own.
    bool rgb565 = false;             // ARB_ES2_compatibility
    // Likewise read from the extension list alone, whatever the version.
    bool mirrorClampToEdge = false;  // ARB_texture_mirror_clamp_to_edge
};

// Loads the entry points on the current context and reads its features. False where the context
// lacks what the layer needs: OpenGL 3.3, or 2.1 with framebuffer and sampler objects.
bool LoadD3D8GL();
// Returns one shared object, which the latest LoadD3D8GL overwrites. A caller holding the
// reference sees a later load's result, and all features read false before a load or after one
// that failed.
const CD3D8GLFeatures& D3D8GLFeatures();
