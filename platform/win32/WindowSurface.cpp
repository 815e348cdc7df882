/*
 * Gives a window an offscreen framebuffer at the game's client size while screen scaling is not
 * the identity, and draws it scaled into the window. Follow is called with the current scaling: it
 * allocates or resizes the colour texture and the depth-stencil renderbuffer, and when the target
 * framebuffer changes it moves any draw or read binding that named the old target to the new one.
 * Show then draws the texture into the default framebuffer, through m_stretch or a blit, with
 * black bars around it, and puts back the GL state it changed. The framebuffer entry points are
 * loaded once and shared by every surface; if any one is missing, scaling is never used.
 */
#include "platform/win32/WindowSurface.h"

#include "platform/win32/GLCalls.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <cstdio>

namespace {

// The framebuffer-object calls, newer than the system's GL library promises.
struct CFramebufferCalls {
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer = nullptr;
    PFNGLFRAMEBUFFERTEXTURE2DPROC framebufferTexture2D = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus = nullptr;
    PFNGLGENRENDERBUFFERSPROC genRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFERPROC bindRenderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage = nullptr;
    PFNGLBLITFRAMEBUFFERPROC blitFramebuffer = nullptr;

    // All nine entry points are needed; Follow never turns scaling on without them.
    bool Complete() const
    {
        return genFramebuffers && bindFramebuffer && framebufferRenderbuffer && framebufferTexture2D &&
               checkFramebufferStatus && genRenderbuffers && bindRenderbuffer && renderbufferStorage && blitFramebuffer;
    }
};

const CFramebufferCalls& Calls()
{
    static CFramebufferCalls calls = [] {
        CFramebufferCalls loaded;
        LoadGLCall(loaded.genFramebuffers, "glGenFramebuffers");
        LoadGLCall(loaded.bindFramebuffer, "glBindFramebuffer");
        LoadGLCall(loaded.framebufferRenderbuffer, "glFramebufferRenderbuffer");
        LoadGLCall(loaded.framebufferTexture2D, "glFramebufferTexture2D");
        LoadGLCall(loaded.checkFramebufferStatus, "glCheckFramebufferStatus");
        LoadGLCall(loaded.genRenderbuffers, "glGenRenderbuffers");
        LoadGLCall(loaded.bindRenderbuffer, "glBindRenderbuffer");
        LoadGLCall(loaded.renderbufferStorage, "glRenderbufferStorage");
        LoadGLCall(loaded.blitFramebuffer, "glBlitFramebuffer");
        return loaded;
    }();
    return calls;
}

// The name bound at a binding point.
GLuint Binding(GLenum which)
{
    return static_cast<GLuint>(GLInteger(which));
}

// The state Show changes, put back as it was.
class CShowState {
public:
    // Recorded when Show starts and restored by the destructor on every way out of Show. Only the
    // framebuffer bindings, scissor test, colour mask and clear colour are kept.
    CShowState()
    {
        m_draw = Binding(GL_DRAW_FRAMEBUFFER_BINDING);
        m_read = Binding(GL_READ_FRAMEBUFFER_BINDING);
        m_scissorTest = glIsEnabled(GL_SCISSOR_TEST);
        glGetBooleanv(GL_COLOR_WRITEMASK, m_colorMask);
        glGetFloatv(GL_COLOR_CLEAR_VALUE, m_clearColor);
    }
    ~CShowState()
    {
        Calls().bindFramebuffer(GL_DRAW_FRAMEBUFFER, m_draw);
        Calls().bindFramebuffer(GL_READ_FRAMEBUFFER, m_read);
        if (m_scissorTest)
            glEnable(GL_SCISSOR_TEST);
        else
            glDisable(GL_SCISSOR_TEST);
        glColorMask(m_colorMask[0], m_colorMask[1], m_colorMask[2], m_colorMask[3]);
        glClearColor(m_clearColor[0], m_clearColor[1], m_clearColor[2], m_clearColor[3]);
    }
    CShowState(const CShowState&) = delete;
    CShowState& operator=(const CShowState&) = delete;

private:
    GLuint m_draw = 0;
    GLuint m_read = 0;
    GLboolean m_scissorTest = GL_FALSE;
    GLboolean m_colorMask[4] = {};
    GLfloat m_clearColor[4] = {};
};

} // namespace

unsigned int CWindowSurface::ColorBuffer() const
{
    // The game draws into attachment 0 of the offscreen framebuffer while scaling is in use, and
    // into the window's back buffer otherwise.
    return m_inUse ? GL_COLOR_ATTACHMENT0 : GL_BACK;
}

bool CWindowSurface::Allocate(int width, int height)
{
    const CFramebufferCalls& gl = Calls();
    // An existing framebuffer of the same size needs no work. A new size reuses the existing names
    // and only reallocates their storage.
    if (m_framebuffer && width == m_width && height == m_height)
        return true;
    if (!m_framebuffer) {
        gl.genFramebuffers(1, &m_framebuffer);
        glGenTextures(1, &m_color);
        gl.genRenderbuffers(1, &m_depthStencil);
    }
    // The image is a texture, for Show to draw from.
    GLuint texture = Binding(GL_TEXTURE_BINDING_2D);
    // The caller's texture binding is saved first and put back afterwards, so the game's texture
    // state is untouched.
    glBindTexture(GL_TEXTURE_2D, m_color);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Only level 0 exists, so the texture is usable without mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    // No pixel data is passed, so the contents are undefined until the game draws.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, texture);
    GLuint renderbuffer = Binding(GL_RENDERBUFFER_BINDING);
    gl.bindRenderbuffer(GL_RENDERBUFFER, m_depthStencil);
    gl.renderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    gl.bindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    GLuint drawn = Binding(GL_DRAW_FRAMEBUFFER_BINDING);
    gl.bindFramebuffer(GL_DRAW_FRAMEBUFFER, m_framebuffer);
    gl.framebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_color, 0);
    gl.framebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_depthStencil);
    bool complete = gl.checkFramebufferStatus(GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl.bindFramebuffer(GL_DRAW_FRAMEBUFFER, drawn);
    m_width = width;
    m_height = height;
    if (!complete)
        fprintf(stderr, "# The scaled image of %d x %d cannot be made: the window shows it unscaled\n", width, height);
    return complete;
}

void CWindowSurface::Follow(const CScreenScaling& scaling)
{
    // Scaling is used only for a non-identity scaling with a positive client size, with all entry
    // points loaded, and with a complete framebuffer.
    bool wanted = !scaling.Identity() && scaling.clientWidth > 0 && scaling.clientHeight > 0 && Calls().Complete();
    GLuint before = Framebuffer();
    GLuint drawn = Binding(GL_DRAW_FRAMEBUFFER_BINDING);
    GLuint read = Binding(GL_READ_FRAMEBUFFER_BINDING);
    m_inUse = wanted && Allocate(scaling.clientWidth, scaling.clientHeight);
    GLuint after = Framebuffer();
    // Bindings that named the previous target are moved to the new one; any other binding, such as
    // a framebuffer of the game's own, stays as it was.
    if (before == after)
        return;
    if (drawn == before)
        Calls().bindFramebuffer(GL_DRAW_FRAMEBUFFER, after);
    if (read == before)
        Calls().bindFramebuffer(GL_READ_FRAMEBUFFER, after);
}

void CWindowSurface::Show(const CScreenScaling& scaling)
{
    if (!m_inUse)
        return;
    const CFramebufferCalls& gl = Calls();
    CShowState kept;
    gl.bindFramebuffer(GL_READ_FRAMEBUFFER, m_framebuffer);
    // Name 0 is the window's own framebuffer, which the scaled image is drawn into.
    gl.bindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    const RECT shown = scaling.Shown();
    const int width = scaling.displayWidth;
    const int height = scaling.displayHeight;
    // The bars black: the whole window is cleared (one clear of it all costs less than clears of
    // parts) and the image drawn over it.
    glDisable(GL_SCISSOR_TEST);
    // With a 1920 x 1080 display and an image shown at 240,0 to 1680,1080, left is above 0, so the
    // window is cleared before the image is drawn.
    if (shown.left > 0 || shown.top > 0 || shown.right < width || shown.bottom < height) {
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // The blit fallback flips y, because GL counts rows from the bottom. With top 0, bottom 900
    // and height 1080, it writes rows 180 to 1080.
    if (!m_stretch.Draw(m_color, shown, height))
        gl.blitFramebuffer(0, 0, m_width, m_height, shown.left, height - shown.bottom, shown.right, height - shown.top,
                           GL_COLOR_BUFFER_BIT, GL_LINEAR);
}

void CWindowSurface::Forget()
{
    // The names and sizes are zeroed, so the next Follow generates new objects instead of reusing
    // the old names.
    m_framebuffer = m_color = m_depthStencil = 0;
    m_width = m_height = 0;
    m_inUse = false;
    m_stretch.Forget();
}
