// Draws 2,000 small textured quads a frame through the Direct3D 8 stand-in and the same quads
// through plain OpenGL, each on a window of its own, the two sides alternating round by round,
// and prints the median time per draw of each and their ratio, for two kinds of frames: the same
// frame again and again (the stand-in shows it again without drawing it), and frames that each
// differ a little, as a player's do (the last quad drawn moves); each once with one texture for
// every quad and once with four textures taken in turn. A draw of the stand-in makes the calls a
// textured, translucent screen object makes for one part (its recorded state block, its object
// states, the camera's transforms, its own stream and indices, the texture's stage states); the
// plain side binds the texture, loads the matrix, points at the quad's own arrays and draws it.
// A frame is timed through its present until OpenGL has finished it; the time per draw is the
// time of a frame with the quads less that of the same kind of frame without them, over 2,000.
#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/d3d8/D3D8.h"
#include "platform/d3d8/D3D8Harness.h"
#include "platform/win32/GLContext.h"
#include "platform/win32/Win32System.h"
#include "platform/win32/Win32Window.h"
#include "tests/platform/d3d8/D3D8TestSupport.h"
#include "tests/support/Median.h"

namespace {

// Pixel size of both windows; ScreenProjection and glOrtho map this area.
constexpr int kWidth = 1024;
constexpr int kHeight = 768;
// Quads per full frame; PerDraw divides by this.
constexpr int kQuads = 2000;
// Quad i takes texture i % textures, so with 4 the textures cycle 0, 1, 2, 3.
constexpr int kTextures = 4;
constexpr int kTextureSide = 32;
constexpr float kQuadSide = 16.0f;
// Timed frames per MedianFrame call; an untimed one comes first.
constexpr int kFrames = 10;
constexpr int kRounds = 15;
// Untransformed position, one colour, one coordinate pair: the order of Vertex's fields.
constexpr DWORD kFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// Matches kFvf in order and size: 3 floats, a packed colour, 2 floats, 24 bytes; both sides read
// this layout.
struct Vertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
};

using Clock = std::chrono::steady_clock;

double Microseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::micro>(d).count();
}

// Default handling only: the windows need no messages of their own.
LRESULT BenchProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND OpenWindow(const char16_t* title)
{
    // The class name is the one main registers before either side opens; a null result makes Open
    // fail.
    HWND window = CreateWindowExW(0, u"BenchD3D8Draws", title, 0x06CA0000, 0, 0, kWidth, kHeight, GetDesktopWindow(),
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
    if (window)
        ShowWindow(window, SW_SHOW);
    return window;
}

// Row-major matrices: a translation, and the screen projection of pixels from the top left.
D3DMATRIX Translation(float x, float y)
{
    D3DMATRIX m{};
    m.m[0][0] = m.m[1][1] = m.m[2][2] = m.m[3][3] = 1.0f;
    m.m[3][0] = x;
    m.m[3][1] = y;
    return m;
}

// Maps x 0..1024 to -1..1 and y 0..768 to 1..-1, so y grows downward: x 512 gives 512 * 2 / 1024 -
// 1 = 0, and y 0 gives 1.
D3DMATRIX ScreenProjection()
{
    D3DMATRIX m{};
    m.m[0][0] = 2.0f / kWidth;
    m.m[1][1] = -2.0f / kHeight;
    m.m[2][2] = 1.0f;
    m.m[3][0] = -1.0f;
    m.m[3][1] = 1.0f;
    m.m[3][3] = 1.0f;
    return m;
}

float QuadX(int i)
{
    // Spreads quads with a 37-pixel stride, wrapping so a 16-pixel quad stays inside: quad 30
    // gives 1110 % 1008 = 102.
    return static_cast<float>((i * 37) % (kWidth - 16));
}

float QuadY(int i)
{
    // Likewise with a 53-pixel stride, wrapping at 768 - 16 = 752.
    return static_cast<float>((i * 53) % (kHeight - 16));
}

std::array<Vertex, 4> QuadVertices()
{
    // A white 16-pixel square at the origin with texture coordinates 0..1; the world matrix places
    // each copy.
    return {{{0.0f, 0.0f, 0.0f, 0xFFFFFFFF, 0.0f, 0.0f},
             {kQuadSide, 0.0f, 0.0f, 0xFFFFFFFF, 1.0f, 0.0f},
             {0.0f, kQuadSide, 0.0f, 0xFFFFFFFF, 0.0f, 1.0f},
             {kQuadSide, kQuadSide, 0.0f, 0xFFFFFFFF, 1.0f, 1.0f}}};
}

// Triangles 0-1-2 and 2-1-3 cover the square; both sides draw these six indices.
constexpr uint16_t kQuadIndices[6] = {0, 1, 2, 2, 1, 3};

std::vector<uint32_t> Texels(int t)
{
    // 32 * 32 = 1024 texels.
    std::vector<uint32_t> texels(kTextureSide * kTextureSide);
    for (size_t i = 0; i < texels.size(); ++i)
        texels[i] = 0x80000000u | (static_cast<uint32_t>(t * 60 + i) & 0xFFFFFF);
    return texels;
}

// One frame: how many quads with how many textures, and whether it differs from the one before
// (its number then moves the last quad, or picks the clear colour of a frame without quads).
struct FrameContent {
    int quads;
    int textures;
    bool moving;
    int number;

    // Only a moving frame without quads alternates its clear colour by number's parity, so
    // consecutive empty frames of a moving run differ from each other as full ones do; every other
    // frame uses the second colour.
    D3DCOLOR ClearColour() const { return moving && quads == 0 && number % 2 ? 0xFF979797 : 0xFF969696; }
    // The quad's world, the last one moved along x.
    D3DMATRIX World(int i) const
    {
        // Only quad kQuads - 1 moves, by number % 8 pixels: frame 13 shifts it 5 pixels, frame 14
        // shifts it 6.
        const float shift = moving && i == kQuads - 1 ? static_cast<float>(number % 8) : 0.0f;
        return Translation(QuadX(i) + shift, QuadY(i));
    }
};

float Channel(D3DCOLOR colour, int shift)
{
    // One 8-bit channel scaled to 0..1: shift 16 is red, 8 green, 0 blue.
    return static_cast<float>((colour >> shift) & 0xFF) / 255.0f;
}

// The frame times of one side: with the quads and without them.
struct FrameTimes {
    double full = 0.0;
    double empty = 0.0;

    // Full frame 4,000 us and empty 1,000 us give 3,000 / 2,000 = 1.5 us a draw.
    double PerDraw() const { return (full - empty) / kQuads; }
};

class D3D8Side {
public:
    // Fails if the window, the Direct3D object, the device, a texture or a quad's resources cannot
    // be made; main then reports and exits.
    bool Open()
    {
        m_window = OpenWindow(u"Direct3D 8 stand-in");
        m_direct3D = Direct3DCreate8(D3D_SDK_VERSION);
        if (!m_window || !m_direct3D)
            return false;
        D3DPRESENT_PARAMETERS parameters = D3D8WindowedParameters(m_direct3D, m_window, kWidth, kHeight);
        if (m_direct3D->CreateDevice(0, D3DDEVTYPE_HAL, m_window, D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters,
                                     &m_device) < 0)
            return false;
        return MakeTextures() && MakeQuads();
    }

    // Resources and state blocks before the device, the device before the Direct3D object, and the
    // window last.
    void Close()
    {
        for (IDirect3DTexture8* texture : m_textures)
            texture->Release();
        for (IDirect3DVertexBuffer8* buffer : m_vertices)
            buffer->Release();
        for (IDirect3DIndexBuffer8* buffer : m_indices)
            buffer->Release();
        for (DWORD token : m_stateBlocks)
            m_device->DeleteStateBlock(token);
        if (m_device)
            m_device->Release();
        if (m_direct3D)
            m_direct3D->Release();
        if (m_window)
            DestroyWindow(m_window);
    }

    // Clears, draws the quads, presents and waits for OpenGL to finish; answers the time taken.
    double Frame(const FrameContent& content)
    {
        Clock::time_point start = Clock::now();
        const DWORD all = D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL;
        // Target, depth and stencil are all cleared, in the same frame that draws the quads.
        m_device->Clear(0, nullptr, all, content.ClearColour(), 1.0f, 0);
        m_device->BeginScene();
        for (int i = 0; i < content.quads; ++i)
            DrawQuad(i, content);
        m_device->EndScene();
        m_device->Present(nullptr, nullptr, nullptr, nullptr);
        // Waits until OpenGL has finished the submitted work, so the time includes that work and
        // not only the calls.
        glFinish();
        return Microseconds(Clock::now() - start);
    }

private:
    bool MakeTextures()
    {
        for (int t = 0; t < kTextures; ++t) {
            IDirect3DTexture8* texture = nullptr;
            // Each texture is 32 by 32 A8R8G8B8, filled with Texels(t) in one copy of 4,096 bytes.
            if (m_device->CreateTexture(kTextureSide, kTextureSide, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture) < 0)
                return false;
            m_textures.push_back(texture);
            D3DLOCKED_RECT locked{};
            if (texture->LockRect(0, &locked, nullptr, 0) < 0)
                return false;
            std::vector<uint32_t> texels = Texels(t);
            memcpy(locked.pBits, texels.data(), texels.size() * 4);
            texture->UnlockRect(0);
        }
        return true;
    }

    bool MakeQuads()
    {
        std::array<Vertex, 4> quad = QuadVertices();
        for (int i = 0; i < kQuads; ++i) {
            IDirect3DVertexBuffer8* vertices = nullptr;
            IDirect3DIndexBuffer8* indices = nullptr;
            BYTE* data = nullptr;
            // Each quad gets its own vertex buffer, index buffer and state block, so every draw
            // switches stream, indices and block.
            if (m_device->CreateVertexBuffer(sizeof quad, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, kFvf,
                                             D3DPOOL_SYSTEMMEM, &vertices) < 0 ||
                m_device->CreateIndexBuffer(sizeof kQuadIndices, D3DUSAGE_DYNAMIC, D3DFMT_INDEX16, D3DPOOL_SYSTEMMEM,
                                            &indices) < 0)
                return false;
            m_vertices.push_back(vertices);
            m_indices.push_back(indices);
            vertices->Lock(0, 0, &data, 0);
            memcpy(data, quad.data(), sizeof quad);
            vertices->Unlock();
            indices->Lock(0, 0, &data, 0);
            memcpy(data, kQuadIndices, sizeof kQuadIndices);
            indices->Unlock();
            DWORD token = 0;
            // Set calls between BeginStateBlock and EndStateBlock are recorded into the block
            // named by token; DrawQuad applies it by quad index.
            m_device->BeginStateBlock();
            RecordObjectStates();
            if (m_device->EndStateBlock(&token) < 0)
                return false;
            m_stateBlocks.push_back(token);
        }
        // Shared by every quad; Translation(0, 0) is the identity.
        m_projection = ScreenProjection();
        m_view = Translation(0.0f, 0.0f);
        return true;
    }

    // The states a textured, translucent screen object records once.
    void RecordObjectStates()
    {
        IDirect3DDevice8* d = m_device;
        for (DWORD s = 0; s < 2; ++s) {
            d->SetTexture(s, nullptr);
            d->LightEnable(s, FALSE);
            for (D3DTEXTURESTAGESTATETYPE type : {D3DTSS_COLOROP, D3DTSS_ALPHAOP})
                d->SetTextureStageState(s, type, D3DTOP_DISABLE);
            for (D3DTEXTURESTAGESTATETYPE type : {D3DTSS_COLORARG0, D3DTSS_COLORARG1, D3DTSS_COLORARG2,
                                                  D3DTSS_ALPHAARG0, D3DTSS_ALPHAARG1, D3DTSS_ALPHAARG2})
                d->SetTextureStageState(s, type, D3DTA_CURRENT);
            for (D3DTEXTURESTAGESTATETYPE type : {D3DTSS_ADDRESSU, D3DTSS_ADDRESSV, D3DTSS_ADDRESSW})
                d->SetTextureStageState(s, type, D3DTADDRESS_WRAP);
            d->SetTextureStageState(s, D3DTSS_TEXCOORDINDEX, 0);
        }
        d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
        d->LightEnable(0, FALSE);
        d->LightEnable(1, FALSE);
        d->LightEnable(2, FALSE);
        const std::pair<D3DRENDERSTATETYPE, DWORD> states[] = {
            {D3DRS_FOGENABLE, FALSE}, {D3DRS_LIGHTING, FALSE}, {D3DRS_SPECULARENABLE, FALSE},
            {D3DRS_ZENABLE, D3DZB_FALSE}, {D3DRS_ZWRITEENABLE, FALSE}, {D3DRS_TEXTUREFACTOR, 0xFFFFFFFF},
            {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA}, {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA}, {D3DRS_ALPHAREF, 1},
            {D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL}, {D3DRS_CLIPPING, TRUE}, {D3DRS_CLIPPLANEENABLE, 0},
            {D3DRS_STENCILENABLE, FALSE}, {D3DRS_VERTEXBLEND, 0}, {D3DRS_INDEXEDVERTEXBLENDENABLE, FALSE},
            {D3DRS_POINTSPRITEENABLE, FALSE}, {D3DRS_POINTSCALEENABLE, FALSE}, {D3DRS_AMBIENT, 0xFF404040},
            {D3DRS_SHADEMODE, D3DSHADE_GOURAUD}, {D3DRS_NORMALIZENORMALS, TRUE}, {D3DRS_DITHERENABLE, FALSE},
            {D3DRS_LOCALVIEWER, FALSE}, {D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR2},
            {D3DRS_SPECULARMATERIALSOURCE, D3DMCS_COLOR2}, {D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_COLOR2},
            {D3DRS_EMISSIVEMATERIALSOURCE, D3DMCS_COLOR2}, {D3DRS_COLORVERTEX, TRUE},
        };
        for (const auto& state : states)
            d->SetRenderState(state.first, state.second);
    }

    void DrawQuad(int i, const FrameContent& content)
    {
        IDirect3DDevice8* d = m_device;
        // Applies the quad's recorded block, then sets many of the same states again before
        // drawing; the texture is taken off and set again.
        d->ApplyStateBlock(m_stateBlocks[static_cast<size_t>(i)]);
        d->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFFFFFFFF);
        d->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        d->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
        d->SetRenderState(D3DRS_FOGENABLE, FALSE);
        d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        d->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
        d->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
        d->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
        d->SetTransform(D3DTS_PROJECTION, &m_projection);
        d->SetTransform(D3DTS_VIEW, &m_view);
        // The world is the only transform that differs between quads, and in a moving frame only
        // the last quad's world changes.
        const D3DMATRIX world = content.World(i);
        d->SetTransform(D3DTS_WORLD, &world);
        d->SetStreamSource(0, m_vertices[static_cast<size_t>(i)], sizeof(Vertex));
        d->SetVertexShader(kFvf);
        d->SetPixelShader(0);
        d->SetTexture(0, nullptr);
        d->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
        d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        d->SetTextureStageState(0, D3DTSS_COLORARG0, D3DTA_CURRENT);
        d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        d->SetTextureStageState(0, D3DTSS_ALPHAARG0, D3DTA_CURRENT);
        d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
        d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        d->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
        d->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
        d->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_NONE);
        d->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
        d->SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP);
        // With one texture every quad binds the same one; with four each quad binds another than
        // the last.
        d->SetTexture(0, m_textures[static_cast<size_t>(i % content.textures)]);
        d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        d->SetIndices(m_indices[static_cast<size_t>(i)], 0);
        // Four vertices from the quad's own buffers, drawn as a list of 2 triangles through the
        // six indices.
        d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2);
    }

    HWND m_window = nullptr;
    IDirect3D8* m_direct3D = nullptr;
    IDirect3DDevice8* m_device = nullptr;
    // One entry per texture; the three vectors below hold one entry per quad, indexed by quad
    // number.
    std::vector<IDirect3DTexture8*> m_textures;
    std::vector<IDirect3DVertexBuffer8*> m_vertices;
    std::vector<IDirect3DIndexBuffer8*> m_indices;
    std::vector<DWORD> m_stateBlocks;
    D3DMATRIX m_projection{};
    D3DMATRIX m_view{};
};

class OpenGLSide {
public:
    // Double-buffered, 32-bit colour, 24-bit depth and 8-bit stencil on its own window; its
    // context must be current for its GL calls, so main makes it current before each of its
    // measurements.
    bool Open()
    {
        m_window = OpenWindow(u"Plain OpenGL");
        if (!m_window)
            return false;
        m_dc = GetDC(m_window);
        PIXELFORMATDESCRIPTOR wanted{};
        wanted.nSize = sizeof wanted;
        wanted.nVersion = 1;
        wanted.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
        wanted.cColorBits = 32;
        wanted.cDepthBits = 24;
        wanted.cStencilBits = 8;
        int format = m_dc ? ChoosePixelFormat(m_dc, &wanted) : 0;
        if (format == 0 || !SetPixelFormat(m_dc, format, &wanted))
            return false;
        m_context = wglCreateContext(m_dc);
        if (!m_context || !MakeCurrent())
            return false;
        GLSetSwapInterval(0);  // as the stand-in's device: presents do not wait for the display
        glGenTextures(kTextures, m_textures.data());
        for (int t = 0; t < kTextures; ++t) {
            std::vector<uint32_t> texels = Texels(t);
            glBindTexture(GL_TEXTURE_2D, m_textures[static_cast<size_t>(t)]);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            // GL_BGRA unsigned bytes read the little-endian words of Texels as D3DFMT_A8R8G8B8
            // does, so both sides upload the same picture.
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kTextureSide, kTextureSide, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                         texels.data());
        }
        std::array<Vertex, 4> quad = QuadVertices();
        // Each quad has its own copy of the vertices in client memory, as each quad on the
        // Direct3D side has its own buffer.
        m_quads.assign(kQuads, quad);
        return true;
    }

    void Close()
    {
        if (m_context) {
            // The context is made current so its textures can be deleted before the context goes.
            MakeCurrent();
            glDeleteTextures(kTextures, m_textures.data());
            wglMakeCurrent(nullptr, nullptr);
            wglDeleteContext(m_context);
        }
        if (m_window)
            DestroyWindow(m_window);
    }

    bool MakeCurrent() { return wglMakeCurrent(m_dc, m_context) != FALSE; }

    double Frame(const FrameContent& content)
    {
        Clock::time_point start = Clock::now();
        glViewport(0, 0, kWidth, kHeight);
        const D3DCOLOR clear = content.ClearColour();
        glClearColor(Channel(clear, 16), Channel(clear, 8), Channel(clear, 0), 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // Top 0 and bottom kHeight: y grows downward in pixels, as in ScreenProjection.
        glOrtho(0.0, kWidth, kHeight, 0.0, -1.0, 1.0);
        glMatrixMode(GL_MODELVIEW);
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        for (int i = 0; i < content.quads; ++i) {
            const Vertex* quad = m_quads[static_cast<size_t>(i)].data();
            glBindTexture(GL_TEXTURE_2D, m_textures[static_cast<size_t>(i % content.textures)]);
            const D3DMATRIX world = content.World(i);
            // The row-major D3DMATRIX, read as column-major, gives OpenGL the same transform the
            // other side sets.
            glLoadMatrixf(&world.m[0][0]);
            glVertexPointer(3, GL_FLOAT, sizeof(Vertex), &quad->x);
            // The packed colour as four bytes; the quad is white, so the byte order changes
            // nothing.
            glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(Vertex), &quad->colour);
            glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), &quad->u);
            glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, kQuadIndices);
        }
        // Swap, then finish: timed as the other side's present followed by glFinish.
        SwapBuffers(m_dc);
        glFinish();
        return Microseconds(Clock::now() - start);
    }

private:
    HWND m_window = nullptr;
    HDC m_dc = nullptr;
    HGLRC m_context = nullptr;
    std::array<GLuint, kTextures> m_textures{};
    std::vector<std::array<Vertex, 4>> m_quads;
};

// The median times of a run of frames of one kind; the first, which follows other frames, is not
// counted.
template <class Side>
double MedianFrame(Side& side, int quads, int textures, bool moving, int& number)
{
    std::vector<double> times;
    for (int frame = 0; frame <= kFrames; ++frame) {
        // number++ gives every frame its own number, so each moving frame differs from the one
        // before.
        const double taken = side.Frame(FrameContent{quads, textures, moving, number++});
        if (frame > 0)
            times.push_back(taken);
    }
    return Median(times);
}

template <class Side>
FrameTimes Measure(Side& side, int textures, bool moving, int& number)
{
    // Full frames first, then empty ones of the same kind; both calls advance number.
    const double full = MedianFrame(side, kQuads, textures, moving, number);
    return FrameTimes{full, MedianFrame(side, 0, textures, moving, number)};
}

struct Case {
    const char* name;
    bool moving;
};

// The repeated case is the same frame each time; the moving case changes the last quad or the
// empty frame's clear colour.
constexpr Case kCases[] = {{"repeated frame", false}, {"moving frames", true}};

} // namespace

int main()
{
    SetD3D8Harness(nullptr);  // as in the shipped program: no trace, no object numbers
    // Registered before either side opens, because OpenWindow creates windows of this class.
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = BenchProc;
    windowClass.lpszClassName = u"BenchD3D8Draws";
    RegisterClassW(&windowClass);
    D3D8Side stand;
    OpenGLSide plain;
    if (!stand.Open() || !plain.Open()) {
        std::fprintf(stderr, "cannot open the two sides (is there a display?)\n");
        return 1;
    }
    // Warm up both: the programs of the stand-in are made at the first draws.
    int number = 0;
    plain.MakeCurrent();
    // Both warm-up frames are moving and use all textures.
    plain.Frame(FrameContent{kQuads, kTextures, true, number++});
    stand.Frame(FrameContent{kQuads, kTextures, true, number++});
    std::vector<std::string> summary;
    // Four summary lines: 1 and 4 textures, each with a repeated and a moving case.
    for (int textures : {1, kTextures}) {
        for (const Case& kind : kCases) {
            std::vector<double> standDraws;
            std::vector<double> plainDraws;
            // Each round measures one side and then the other, so slow changes in the machine's
            // speed over the 15 rounds fall on both.
            for (int round = 0; round < kRounds; ++round) {
                FrameTimes standTimes = Measure(stand, textures, kind.moving, number);
                // Only the plain side's context is made current here; the Direct3D side is
                // measured without this call.
                plain.MakeCurrent();
                FrameTimes plainTimes = Measure(plain, textures, kind.moving, number);
                standDraws.push_back(standTimes.PerDraw());
                plainDraws.push_back(plainTimes.PerDraw());
                std::printf("%s, %d texture(s), round %d: stand-in %.2f us/draw (frame %.0f us, empty %.0f us), "
                            "plain OpenGL %.2f us/draw (frame %.0f us, empty %.0f us)\n",
                            kind.name, textures, round + 1, standTimes.PerDraw(), standTimes.full, standTimes.empty,
                            plainTimes.PerDraw(), plainTimes.full, plainTimes.empty);
            }
            char line[200];
            std::snprintf(line, sizeof line, "%-15s %d texture(s): stand-in %5.2f us, plain OpenGL %5.2f us, ratio %.2f",
                          kind.name, textures, Median(standDraws), Median(plainDraws),
                          Median(standDraws) / Median(plainDraws));
            summary.push_back(line);
        }
    }
    std::printf("Per draw, medians of %d alternated rounds:\n", kRounds);
    for (const std::string& line : summary)
        std::printf("  %s\n", line.c_str());
    // Both sides closed before the window class is unregistered.
    plain.Close();
    stand.Close();
    UnregisterClassW(u"BenchD3D8Draws", GetModuleHandleW(nullptr));
    PlatformShutdown();
    return 0;
}
