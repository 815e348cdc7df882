/*
 * Checks that the Direct3D 8 device keeps the frame it last presented and, when the next frame's
 * recorded work reads the same values, presents it again without sending its draws to OpenGL: such
 * a frame adds one to the retained count instead of the draw count. The fixture builds every frame
 * as a clear, fixed stage states, the texture and one quad strip. It then reads the picture back
 * from the window's back buffer. The tests change stage states, user-pointer vertices, texture
 * content, buffer content, clears, mid-frame reads and releases, states set and set back, an
 * expose, a swap hook and a Reset, and check which of these make a frame run.
 */
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "platform/d3d8/D3D8State.h"
#include "platform/d3d8/D3D8GL.h"
#include "tests/platform/d3d8/D3D8TestSupport.h"

namespace {

// Opaque colours in D3DCOLOR's ARGB order, the same layout Shown builds from the bytes it reads
// back.
constexpr D3DCOLOR kBlack = 0xFF000000;
constexpr D3DCOLOR kRed = 0xFFFF0000;
constexpr D3DCOLOR kGreen = 0xFF00FF00;
constexpr D3DCOLOR kBlue = 0xFF0000FF;
// Target, depth and stencil together; the last part of the second test draws with a target-only
// clear and expects every such frame to run.
constexpr DWORD kClearAll = D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL;


// Counts the calls of the before-swap hook, so the watched-swap test can check for one call per
// present.
int g_swapsWatched = 0;
void WatchSwap() { ++g_swapsWatched; }

// Frames of a textured quad over the left half of a cleared 64 x 64 back buffer, presented.
class D3D8RetainedFrameTest : public D3D8Test {
protected:
    void SetUp() override
    {
        D3D8Test::SetUp();
        if (IsSkipped())
            return;
        ASSERT_EQ(MakeDevice(), D3D_OK);
        // A 2x2 managed texture for the quad; BeginFrame binds it, and D3D8FillTexture2x2 writes
        // its content.
        ASSERT_EQ(m_device->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &m_texture), D3D_OK);
        SetQuad(kRed);
        // The window's first exposure may come after the first frames: those run.
        for (int i = 0; i < 20 && Stats().retained == 0; ++i) {
            Frame();
            DrainQueue();
        }
        // Fails the fixture if 20 frames produced no retained present, since every test depends on
        // one.
        ASSERT_GT(Stats().retained, 0u);
        // Baseline after the warm-up; the tests compare clear and scene counts against it.
        m_start = Stats();
        // Written after the warm-up frames, so each test begins with a texture written since the
        // last frame, and each test's first frame is expected to run.
        D3D8FillTexture2x2(m_texture, kRed);
    }

    void TearDown() override
    {
        // Released before the base teardown.
        if (m_texture)
            m_texture->Release();
        D3D8Test::TearDown();
    }

    void SetQuad(D3DCOLOR color)
    {
        // A strip from x 0 to 32 and y 0 to 64, the left half of the 64 x 64 back buffer, with
        // texture coordinates over the whole texture; the diffuse colour is what SELECTARG2 shows.
        CD3D8ScreenVertex quad[] = {{0, 0, 0.5f, 1, color, 0, 0},
                                    {32, 0, 0.5f, 1, color, 1, 0},
                                    {0, 64, 0.5f, 1, color, 0, 1},
                                    {32, 64, 0.5f, 1, color, 1, 1}};
        // DrawPrimitiveUP reads m_quad, so a test can also change its content in place, without
        // calling SetQuad.
        std::copy(std::begin(quad), std::end(quad), m_quad);
    }

    // The scene up to the draw: clear, states, texture; the colour comes from the texture.
    void BeginFrame(DWORD clearFlags = kClearAll)
    {
        m_device->BeginScene();
        // clearFlags decides whether every buffer is cleared; only the last test part passes less
        // than kClearAll.
        m_device->Clear(0, nullptr, clearFlags, kBlack, 1.0f, 0);
        m_device->SetRenderState(D3DRS_LIGHTING, FALSE);
        m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        // SELECTARG1 shows the texture (ARG1) and SELECTARG2 the vertex colour (ARG2); tests
        // switch m_colorOp to choose which of the two the picture depends on.
        m_device->SetTextureStageState(0, D3DTSS_COLOROP, m_colorOp);
        m_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        m_device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        m_device->SetTexture(0, m_texture);
        // In Direct3D 8 an FVF code passed here selects fixed-function processing with that vertex
        // layout.
        m_device->SetVertexShader(kD3D8ScreenFvf);
    }

    void DrawQuad()
    {
        ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, m_quad, sizeof(CD3D8ScreenVertex)), D3D_OK);
    }

    void EndFrame()
    {
        m_device->EndScene();
        ASSERT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    }

    void Frame()
    {
        BeginFrame();
        DrawQuad();
        EndFrame();
    }

    // The window's picture at fractions of its client area, as the last swap left it (the swap
    // keeps the window's back buffer here).
    D3DCOLOR Shown(float x, float y)
    {
        RECT client{};
        GetClientRect(m_window, &client);
        unsigned char rgba[4] = {};
        // Reads the default framebuffer's back buffer, where the last swap left the picture, and
        // not the device's own render target.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // OpenGL counts rows from the bottom, so y is flipped: with a client 64 high, y 0.5 gives
        // row 64 - 1 - 32 = 31.
        glReadPixels(static_cast<GLint>(x * static_cast<float>(client.right)),
                     client.bottom - 1 - static_cast<GLint>(y * static_cast<float>(client.bottom)), 1, 1, GL_RGBA,
                     GL_UNSIGNED_BYTE, rgba);
        // Packs the red, green and blue bytes into opaque ARGB so the result compares directly
        // with the D3DCOLOR constants.
        return 0xFF000000u | (static_cast<D3DCOLOR>(rgba[0]) << 16) | (static_cast<D3DCOLOR>(rgba[1]) << 8) | rgba[2];
    }

    CD3D8DeviceStats Stats() { return D3D8InspectDevice(m_device).stats; }

    // Runs the frame and expects it to reach OpenGL (or not) and the window to show the colour.
    void ExpectFrame(bool runs, D3DCOLOR left, const char* what)
    {
        SCOPED_TRACE(what);
        CD3D8DeviceStats before = Stats();
        Frame();
        CD3D8DeviceStats after = Stats();
        // Every frame counts a present; a frame that runs adds one draw, and one that does not
        // adds one retained present instead.
        EXPECT_EQ(after.presents, before.presents + 1);
        EXPECT_EQ(after.draws, before.draws + (runs ? 1u : 0u));
        EXPECT_EQ(after.retained, before.retained + (runs ? 0u : 1u));
        // The left quarter lies inside the quad and the right quarter stays the cleared black,
        // whether the frame ran or was shown again.
        EXPECT_TRUE(D3D8Scenarios::Near(Shown(0.25f, 0.5f), left)) << std::hex << Shown(0.25f, 0.5f);
        EXPECT_TRUE(D3D8Scenarios::Near(Shown(0.75f, 0.5f), kBlack)) << std::hex << Shown(0.75f, 0.5f);
    }

    IDirect3DTexture8* m_texture = nullptr;
    CD3D8ScreenVertex m_quad[4]{};
    // Stage 0's colour operation as BeginFrame sets it.
    DWORD m_colorOp = D3DTOP_SELECTARG1;
    // Counters as SetUp left them.
    CD3D8DeviceStats m_start{};
};

} // namespace

TEST_F(D3D8RetainedFrameTest, AFrameEqualToTheLastRunsOnceAndItsPictureStaysShown)
{
    ExpectFrame(true, kRed, "first");
    ExpectFrame(false, kRed, "again");
    ExpectFrame(false, kRed, "and again");
    CD3D8DeviceStats stats = Stats();
    // The clear reached OpenGL once, for the frame that ran, but all three scenes were counted.
    EXPECT_EQ(stats.clears, m_start.clears + 1);
    EXPECT_EQ(stats.scenes, m_start.scenes + 3);
    DWORD op = 0;
    // A retained frame still leaves the device state as its calls set it.
    m_device->GetTextureStageState(0, D3DTSS_COLOROP, &op);
    EXPECT_EQ(op, static_cast<DWORD>(D3DTOP_SELECTARG1));
}

TEST_F(D3D8RetainedFrameTest, AnyChangeOfWhatTheFrameReadsRunsIt)
{
    ExpectFrame(true, kRed, "first");
    ExpectFrame(false, kRed, "equal");

    // A stage state and the vertex colour change together; the new colour also makes the picture
    // tell the frames apart.
    m_colorOp = D3DTOP_SELECTARG2;
    SetQuad(kGreen);
    ExpectFrame(true, kGreen, "a stage state and the user-pointer vertices");
    ExpectFrame(false, kGreen, "equal after the change");
    for (CD3D8ScreenVertex& vertex : m_quad)
        vertex.color = kBlue;  // the same memory, other content
    ExpectFrame(true, kBlue, "the vertices changed in place");

    m_colorOp = D3DTOP_SELECTARG1;
    ExpectFrame(true, kRed, "back to the texture");
    // Same texture object, new content: the frame runs and shows blue.
    D3D8FillTexture2x2(m_texture, kBlue);
    ExpectFrame(true, kBlue, "the texture's content");
    ExpectFrame(false, kBlue, "equal after the texture");

    // Vertex and index buffers, named with the hashes of their content.
    IDirect3DVertexBuffer8* vertices = nullptr;
    IDirect3DIndexBuffer8* indices = nullptr;
    const WORD kOrder[] = {0, 1, 2, 3};
    const WORD kOtherOrder[] = {2, 3, 0, 1};  // the same quad
    ASSERT_EQ(m_device->CreateVertexBuffer(sizeof(m_quad), 0, kD3D8ScreenFvf, D3DPOOL_MANAGED, &vertices), D3D_OK);
    ASSERT_EQ(m_device->CreateIndexBuffer(sizeof(kOrder), 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices), D3D_OK);
    // One row: the colour written, which buffer fill locks (nullptr for neither), its lock flags,
    // the index order, and whether the draw is expected to reach OpenGL.
    struct BufferFrame {
        const char* what;
        D3DCOLOR color;
        IDirect3DResource8* locked;  // or none
        DWORD lockFlags;
        const WORD* order;
        bool runs;
    };
    // Rewrites only the buffer the row names; a read-only vertex lock copies nothing, so the
    // content stays as it was.
    auto fill = [&](const BufferFrame& frame) {
        BYTE* data = nullptr;
        // The index buffer always receives frame.order, so a row with kOtherOrder changes the
        // indices and one with kOrder rewrites them alike.
        if (frame.locked == indices && indices->Lock(0, 0, &data, frame.lockFlags) == D3D_OK) {
            std::memcpy(data, frame.order, sizeof(kOrder));
            indices->Unlock();
        }
        if (frame.locked == vertices && vertices->Lock(0, 0, &data, frame.lockFlags) == D3D_OK) {
            if (!(frame.lockFlags & D3DLOCK_READONLY))
                std::memcpy(data, m_quad, sizeof(m_quad));
            vertices->Unlock();
        }
    };
    SetQuad(kGreen);
    // Both buffers are filled before the loop, so the first row draws from buffers the device has
    // not yet drawn from and runs.
    fill({"filled", kGreen, vertices, 0, kOrder, true});
    fill({"filled", kGreen, indices, 0, kOrder, true});
    // Rewriting a buffer with equal bytes or locking it only to read leaves the frame retained;
    // new index order or new vertex colour makes it run.
    const BufferFrame kBufferFrames[] = {
        {"from the buffers", kGreen, nullptr, 0, kOrder, true},
        {"the buffers untouched", kGreen, nullptr, 0, kOrder, false},
        {"the vertices rewritten alike", kGreen, vertices, 0, kOrder, false},
        {"the indices rewritten alike", kGreen, indices, 0, kOrder, false},
        {"the vertices locked to be read", kGreen, vertices, D3DLOCK_READONLY, kOrder, false},
        {"the indices' content", kGreen, indices, 0, kOtherOrder, true},
        {"the vertices' content", kBlue, vertices, 0, kOtherOrder, true},
    };
    for (const BufferFrame& frame : kBufferFrames) {
        SCOPED_TRACE(frame.what);
        SetQuad(frame.color);
        fill(frame);
        CD3D8DeviceStats before = Stats();
        // SELECTARG2 makes the vertex colour in the buffer decide the picture.
        m_colorOp = D3DTOP_SELECTARG2;
        BeginFrame();
        m_device->SetStreamSource(0, vertices, sizeof(CD3D8ScreenVertex));
        m_device->SetIndices(indices, 0);
        // Four vertices from index 0, drawn as a strip of 2 triangles.
        m_device->DrawIndexedPrimitive(D3DPT_TRIANGLESTRIP, 0, 4, 0, 2);
        EndFrame();
        EXPECT_EQ(Stats().draws, before.draws + (frame.runs ? 1u : 0u));
        EXPECT_TRUE(D3D8Scenarios::Near(Shown(0.25f, 0.5f), frame.color));
    }
    // The vertices rewritten between two draws, alike in every frame, as a shared quad is.
    for (bool runs : {true, false}) {
        CD3D8DeviceStats before = Stats();
        BeginFrame();
        m_device->SetStreamSource(0, vertices, sizeof(CD3D8ScreenVertex));
        m_device->SetIndices(indices, 0);
        for (D3DCOLOR color : {kGreen, kBlue}) {
            SetQuad(color);
            fill({"rewritten", color, vertices, 0, kOrder, true});
            m_device->DrawIndexedPrimitive(D3DPT_TRIANGLESTRIP, 0, 4, 0, 2);
        }
        EndFrame();
        // On the first pass both draws run; on the second the content before each draw equals the
        // first pass's, so neither does.
        EXPECT_EQ(Stats().draws, before.draws + (runs ? 2u : 0u));
        // The blue draw comes after the green one and covers it.
        EXPECT_TRUE(D3D8Scenarios::Near(Shown(0.25f, 0.5f), kBlue));
    }
    m_device->SetStreamSource(0, nullptr, 0);
    m_device->SetIndices(nullptr, 0);
    vertices->Release();
    indices->Release();

    // Without a clear of every buffer the picture depends on the one before: it always runs.
    m_colorOp = D3DTOP_SELECTARG1;
    for (int i = 0; i < 2; ++i) {
        CD3D8DeviceStats before = Stats();
        BeginFrame(D3DCLEAR_TARGET);
        DrawQuad();
        EndFrame();
        EXPECT_EQ(Stats().draws, before.draws + 1);
    }
}

TEST_F(D3D8RetainedFrameTest, WhatReadsOrChangesTheRecordedWorkRunsItFirst)
{
    // A presented frame that the next one could equal.
    Frame();
    // The back buffer read before the frame is presented holds its draw.
    BeginFrame();
    DrawQuad();
    m_device->EndScene();
    EXPECT_TRUE(D3D8Scenarios::Near(Pixel(16, 32), kRed));
    EXPECT_TRUE(D3D8Scenarios::Near(Pixel(48, 32), kBlack));
    ASSERT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    // Reading the back buffer sent the frame to OpenGL, so its present is not counted as retained.
    EXPECT_EQ(Stats().retained, m_start.retained) << "a frame read before its present is presented";

    // A texture written after a draw that read it: the draw saw the old content.
    BeginFrame();
    DrawQuad();
    D3D8FillTexture2x2(m_texture, kGreen);
    EndFrame();
    // Red, the texture's content when the draw was made, not the green written after it.
    EXPECT_TRUE(D3D8Scenarios::Near(Shown(0.25f, 0.5f), kRed));
    // The next frame reads the green texture and runs.
    ExpectFrame(true, kGreen, "the new content");

    // A texture gone after the draw that read it.
    IDirect3DTexture8* passing = nullptr;
    ASSERT_EQ(m_device->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &passing), D3D_OK);
    D3D8FillTexture2x2(passing, kBlue);
    BeginFrame();
    m_device->SetTexture(0, passing);
    DrawQuad();
    // Unbound and released before the present; the picture still shows the blue the draw read.
    m_device->SetTexture(0, nullptr);
    passing->Release();
    EndFrame();
    EXPECT_TRUE(D3D8Scenarios::Near(Shown(0.25f, 0.5f), kBlue));

    // A vertex buffer written, or gone, after a draw that read it while the frame could still be
    // the last one again: the draw saw the old content.
    m_colorOp = D3DTOP_SELECTARG2;
    for (bool gone : {false, true}) {
        SCOPED_TRACE(gone ? "the buffer gone" : "the buffer written");
        IDirect3DVertexBuffer8* buffer = nullptr;
        ASSERT_EQ(m_device->CreateVertexBuffer(sizeof(m_quad), 0, kD3D8ScreenFvf, D3DPOOL_MANAGED, &buffer), D3D_OK);
        auto write = [&](D3DCOLOR color) {
            SetQuad(color);
            BYTE* data = nullptr;
            ASSERT_EQ(buffer->Lock(0, 0, &data, 0), D3D_OK);
            std::memcpy(data, m_quad, sizeof(m_quad));
            buffer->Unlock();
        };
        auto drawFromBuffer = [&] {
            BeginFrame();
            m_device->SetStreamSource(0, buffer, sizeof(CD3D8ScreenVertex));
            m_device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
            m_device->SetStreamSource(0, nullptr, 0);
        };
        // A green frame presented, which the next frame's calls repeat.
        write(kGreen);
        drawFromBuffer();
        EndFrame();
        // Up to here the frame still equals the one just presented.
        drawFromBuffer();
        if (gone)
            buffer->Release();
        else
            write(kBlue);
        const D3DRECT rightHalf{32, 0, 64, 64};
        m_device->Clear(1, &rightHalf, D3DCLEAR_TARGET, kBlack, 1.0f, 0);  // the frame is another one now
        EndFrame();
        // Whether the buffer was rewritten blue or released, the present shows the green it held
        // when the draw was made.
        EXPECT_TRUE(D3D8Scenarios::Near(Shown(0.25f, 0.5f), kGreen));
        if (!gone)
            buffer->Release();
    }
}

TEST_F(D3D8RetainedFrameTest, DrawsAreComparedByTheValuesTheyRead)
{
    const D3DMATRIX identity = D3D8Identity();
    IDirect3DDevice8* device = m_device;
    struct Row {
        const char* what;
        std::function<void()> beforeDraw;
        std::function<void()> afterDraw;
        bool runs;
    };
    // Each row differs from the frames before only in calls around the draw; the draw is expected
    // to run only when a value it reads at the moment of drawing differs.
    const Row rows[] = {
        {"the same calls", [] {}, [] {}, false},
        {"a state set and set back before the draw",
         [&] {
             device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
             device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
         },
         [] {}, false},
        {"the texture taken off and set again",
         [&] {
             device->SetTexture(0, nullptr);
             device->SetTexture(0, m_texture);
         },
         [] {}, false},
        {"the world set to what it was", [&] { device->SetTransform(D3DTS_WORLD, &identity); }, [] {}, false},
        {"a value the draw reads, set back after it",
         [&] { device->SetRenderState(D3DRS_TEXTUREFACTOR, kGreen); },
         [&] { device->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFFFFFFFF); }, true},
        {"a value set after the last draw", [] {},
         [&] { device->SetRenderState(D3DRS_TEXTUREFACTOR, kBlue); }, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Two equal frames first, so the frame under test can be retained if it equals them.
        Frame();
        Frame();
        CD3D8DeviceStats before = Stats();
        BeginFrame();
        row.beforeDraw();
        DrawQuad();
        row.afterDraw();
        EndFrame();
        EXPECT_EQ(Stats().draws, before.draws + (row.runs ? 1u : 0u));
        // The texture stays red, so the picture is red whether the draw ran or not.
        EXPECT_TRUE(D3D8Scenarios::Near(Shown(0.25f, 0.5f), kRed));
    }
}

TEST_F(D3D8RetainedFrameTest, AnExposedWindowOrAWatchedSwapGetsEveryFrame)
{
    ExpectFrame(true, kRed, "first");
    ExpectFrame(false, kRed, "equal");
    // An expose pushed through SDL and drained makes the next frame run even though it equals the
    // last.
    SDL_Event exposed{};
    exposed.type = SDL_WINDOWEVENT;
    exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
    exposed.window.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    SDL_PushEvent(&exposed);
    DrainQueue();
    ExpectFrame(true, kRed, "after the expose");
    ExpectFrame(false, kRed, "equal after the expose");

    // While the hook is set every frame runs; two watched frames give two hook calls.
    SetBeforeSwapHook(WatchSwap);
    g_swapsWatched = 0;
    ExpectFrame(true, kRed, "watched");
    ExpectFrame(true, kRed, "watched again");
    EXPECT_EQ(g_swapsWatched, 2);
    SetBeforeSwapHook(nullptr);
    ExpectFrame(false, kRed, "unwatched");

    // A Reset leaves nothing to show again.
    D3DPRESENT_PARAMETERS parameters = Windowed(D3D8Scenarios::kWidth, D3D8Scenarios::kHeight);
    // Reset to the same size; the next frame runs, and the one after it can be retained again.
    ASSERT_EQ(m_device->Reset(&parameters), D3D_OK);
    ExpectFrame(true, kRed, "after the reset");
    ExpectFrame(false, kRed, "equal after the reset");
}
