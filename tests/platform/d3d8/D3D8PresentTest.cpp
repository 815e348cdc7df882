/*
 * Checks that Present on a copy-swap device shows the image upright, that a source rectangle
 * stretches part of it and that a gamma ramp applies. The bool parameter picks the case: true
 * keeps the back buffer on the window, and false first enlarges the window so the device keeps a
 * separate image. ClearQuarters paints four 32 by 32 quadrants, Present copies them, and Shown
 * reads the window back through GL at fractions of its client size, so one set of checks holds for
 * either size. The second test writes rows through a locked surface and reads them back with
 * Pixel.
 */
#include "platform/d3d8/D3D8GL.h"
#include "tests/platform/d3d8/D3D8TestSupport.h"

namespace {

constexpr D3DCOLOR kRed = 0xFFFF0000;
constexpr D3DCOLOR kGreen = 0xFF00FF00;
constexpr D3DCOLOR kBlue = 0xFF0000FF;
constexpr D3DCOLOR kWhite = 0xFFFFFFFF;

// Devices with a copy swap effect on the 64 x 64 window (the back buffer is the window's own) and
// on a larger window (an image of its own, stretched when presented).
class D3D8PresentTest : public D3D8Test, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        D3D8Test::SetUp();
        if (IsSkipped())
            return;
        if (!GetParam()) {
            // Sets the outer window to 96 by 80, larger than the 64 by 64 image, so the device
            // cannot draw on the window directly.
            ASSERT_TRUE(SetWindowPos(m_window, nullptr, 0, 0, 96, 80, SWP_NOMOVE | SWP_NOZORDER));
        }
        D3DPRESENT_PARAMETERS parameters = Windowed(D3D8Scenarios::kWidth, D3D8Scenarios::kHeight);
        parameters.SwapEffect = D3DSWAPEFFECT_COPY;
        ASSERT_EQ(m_direct3D->CreateDevice(0, D3DDEVTYPE_HAL, m_window, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                           &parameters, &m_device),
                  D3D_OK);
        // The parameter must agree with what the device chose, or the test would cover the other
        // case under the wrong name.
        ASSERT_EQ(D3D8InspectDevice(m_device).drawsOnWindow, GetParam());
        RECT client{};
        GetClientRect(m_window, &client);
        // The client rectangle starts at zero, so right and bottom are the width and height that
        // Shown scales its fractions by.
        m_windowWidth = client.right;
        m_windowHeight = client.bottom;
    }

    // Red, green over blue, white.
    void ClearQuarters()
    {
        // Each D3DRECT is x1, y1, x2, y2, and a one-rectangle Clear fills only that quadrant.
        const D3DRECT quarters[] = {{0, 0, 32, 32}, {32, 0, 64, 32}, {0, 32, 32, 64}, {32, 32, 64, 64}};
        const D3DCOLOR colours[] = {kRed, kGreen, kBlue, kWhite};
        for (int i = 0; i < 4; ++i)
            m_device->Clear(1, &quarters[i], D3DCLEAR_TARGET, colours[i], 1.0f, 0);
    }

    // The window's pixel at fractions of its width and height from the top left, as presented
    // (the swap keeps the window's back buffer here).
    D3DCOLOR Shown(float x, float y)
    {
        unsigned char rgba[4] = {};
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // GL counts rows from the bottom, so y is flipped: for a 64-high window, y 0.25 reads row
        // 64 - 1 - 16 = 47 and x 0.25 reads column 16.
        glReadPixels(static_cast<GLint>(x * static_cast<float>(m_windowWidth)),
                     m_windowHeight - 1 - static_cast<GLint>(y * static_cast<float>(m_windowHeight)), 1, 1, GL_RGBA,
                     GL_UNSIGNED_BYTE, rgba);
        // Repacks the RGB bytes as D3DCOLOR ARGB with alpha forced to 0xFF, so the window's alpha
        // never affects the comparison.
        return 0xFF000000u | (static_cast<D3DCOLOR>(rgba[0]) << 16) | (static_cast<D3DCOLOR>(rgba[1]) << 8) | rgba[2];
    }

    LONG m_windowWidth = 0;
    LONG m_windowHeight = 0;
};

} // namespace

TEST_P(D3D8PresentTest, TheWindowShowsTheImageUprightWholeOrInPart)
{
    ClearQuarters();
    ASSERT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    EXPECT_EQ(Shown(0.25f, 0.25f), kRed);
    EXPECT_EQ(Shown(0.75f, 0.25f), kGreen);
    EXPECT_EQ(Shown(0.25f, 0.75f), kBlue);
    EXPECT_EQ(Shown(0.75f, 0.75f), kWhite);

    // The top half, stretched over the whole window.
    ClearQuarters();
    RECT top{0, 0, 64, 32};
    // Only the top 32 rows fill the window, so at 0.9 of the height red and green still show where
    // unstretched blue and white would be.
    ASSERT_EQ(m_device->Present(&top, nullptr, nullptr, nullptr), D3D_OK);
    EXPECT_EQ(Shown(0.25f, 0.9f), kRed);
    EXPECT_EQ(Shown(0.75f, 0.9f), kGreen);

    // Through an inverting gamma ramp.
    D3DGAMMARAMP ramp{};
    for (int i = 0; i < 256; ++i)
        ramp.red[i] = ramp.green[i] = ramp.blue[i] = static_cast<WORD>(65535 - i * 257);
    m_device->SetGammaRamp(0, &ramp);
    ClearQuarters();
    ASSERT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    EXPECT_EQ(Shown(0.25f, 0.25f), 0xFF00FFFFu);
    EXPECT_EQ(Shown(0.75f, 0.75f), 0xFF000000u);
}

TEST_P(D3D8PresentTest, PixelsWrittenThroughALockReadBackInTheirRows)
{
    ClearQuarters();
    IDirect3DSurface8* target = nullptr;
    ASSERT_EQ(m_device->GetRenderTarget(&target), D3D_OK);
    D3DLOCKED_RECT locked{};
    // Right and bottom are exclusive: 16 columns (8 to 23) on rows 4 and 5, all inside the red
    // quadrant.
    RECT band{8, 4, 24, 6};  // two rows: blue then green
    ASSERT_EQ(target->LockRect(&locked, &band, 0), D3D_OK);
    for (int row = 0; row < 2; ++row) {
        // Pitch is in bytes, so each row is stepped in bytes before being viewed as 32-bit
        // colours.
        auto* pixels = reinterpret_cast<D3DCOLOR*>(static_cast<BYTE*>(locked.pBits) + row * locked.Pitch);
        for (int x = 0; x < 16; ++x)
            pixels[x] = row == 0 ? kBlue : kGreen;
    }
    ASSERT_EQ(target->UnlockRect(), D3D_OK);
    target->Release();
    // Row 3, column 24 and the white quadrant lie just outside the band and must keep their
    // cleared colours.
    EXPECT_EQ(Pixel(8, 3), kRed);
    EXPECT_EQ(Pixel(8, 4), kBlue);
    EXPECT_EQ(Pixel(23, 5), kGreen);
    EXPECT_EQ(Pixel(24, 5), kRed);
    EXPECT_EQ(Pixel(40, 40), kWhite);
}

INSTANTIATE_TEST_SUITE_P(Buffers, D3D8PresentTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             // Names each instance by where its back buffer lives.
                             return std::string(info.param ? "OnTheWindow" : "OffTheWindow");
                         });
