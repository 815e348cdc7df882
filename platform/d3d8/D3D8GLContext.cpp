/*
 * Sets up a WGL OpenGL context on a window and keeps it current. Attach takes the window's device
 * context and gives it a double-buffered RGBA pixel format with 32-bit colour, 24-bit depth and
 * 8-bit stencil. Create attaches, makes the context, makes it current, then loads the GL entry
 * points and reads the provoking-vertex feature. MoveTo binds the same context to another window.
 * SwapBuffers and KeepShownFrame call MakeCurrent first.
 */
#include "platform/d3d8/D3D8GLContext.h"

#include "platform/d3d8/D3D8GL.h"
#include "platform/win32/GLContext.h"

namespace {

PIXELFORMATDESCRIPTOR WantedFormat()
{
    PIXELFORMATDESCRIPTOR wanted{};
    wanted.nSize = sizeof(wanted);
    wanted.nVersion = 1;
    wanted.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    wanted.iPixelType = PFD_TYPE_RGBA;
    wanted.cColorBits = 32;
    wanted.cDepthBits = 24;
    wanted.cStencilBits = 8;
    wanted.iLayerType = PFD_MAIN_PLANE;
    return wanted;
}

} // namespace

CD3D8GLContext::~CD3D8GLContext()
{
    if (!m_context)
        return;
    // Unbinds first if this context is current on the calling thread, so that thread is not left
    // current on a deleted context.
    if (wglGetCurrentContext() == m_context)
        wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(m_context);
}

HRESULT CD3D8GLContext::Attach(HWND window)
{
    HDC dc = GetDC(window);
    if (!dc)
        return D3DERR_NOTAVAILABLE;
    PIXELFORMATDESCRIPTOR wanted = WantedFormat();
    int format = ChoosePixelFormat(dc, &wanted);
    if (format == 0 || !SetPixelFormat(dc, format, &wanted))
        return D3DERR_NOTAVAILABLE;
    // The window and DC are stored only after the format is set, so a failed Attach keeps the
    // previous binding.
    m_window = window;
    m_dc = dc;
    return D3D_OK;
}

HRESULT CD3D8GLContext::Create(HWND window)
{
    HRESULT result = Attach(window);
    if (result < 0)
        return result;
    m_context = wglCreateContext(m_dc);
    if (!m_context || !wglMakeCurrent(m_dc, m_context))
        return D3DERR_NOTAVAILABLE;
    if (!LoadD3D8GL())
        return D3DERR_NOTAVAILABLE;
    m_provokingVertex = D3D8GLFeatures().provokingVertex;
    return D3D_OK;
}

HRESULT CD3D8GLContext::MoveTo(HWND window)
{
    // The window is unchanged and the stored DC still belongs to it, so only rebinding is needed.
    // Otherwise a new DC gets the format and the existing context moves to it.
    if (window == m_window && WindowFromDC(m_dc) == window)
        return MakeCurrent() ? D3D_OK : D3DERR_NOTAVAILABLE;
    HRESULT result = Attach(window);
    if (result < 0)
        return result;
    return wglMakeCurrent(m_dc, m_context) ? D3D_OK : D3DERR_NOTAVAILABLE;
}

bool CD3D8GLContext::MakeCurrent()
{
    if (!m_context)
        return false;
    // Skips wglMakeCurrent when nothing would change.
    if (wglGetCurrentContext() == m_context && wglGetCurrentDC() == m_dc)
        return true;
    return wglMakeCurrent(m_dc, m_context) != FALSE;
}

bool CD3D8GLContext::SwapBuffers()
{
    return MakeCurrent() && ::SwapBuffers(m_dc) != FALSE;
}

bool CD3D8GLContext::KeepShownFrame()
{
    return MakeCurrent() && ::GLKeepShownFrame(m_dc) != FALSE;
}
