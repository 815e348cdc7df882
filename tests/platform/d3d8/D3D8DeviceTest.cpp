/*
 * Exercises a Direct3D 8 layer built on OpenGL through its own COM interfaces: creation and
 * argument checks, the fall-back order for device creation, reference counts, lost devices and
 * resets, caps, the call trace, scenes and full-screen modes. Each test works with the D3D8Test
 * fixture's Direct3D object, window and device slot and steers the layer through hooks: injected
 * failures and losses, display-mode and caps overrides, and read-outs such as D3D8InspectDevice
 * and the trace. A hook is set before the call it should affect, so the order of steps inside a
 * test carries the meaning.
 */
#include <cstdio>
#include <cstdlib>

#include "platform/d3d8/D3D8GL.h"
#include "platform/win32/DesktopState.h"
#include "tests/platform/d3d8/D3D8TestSupport.h"
#include "tests/support/ScopedEnv.h"

namespace {

// The three vertex-processing kinds; CreateDevice accepts exactly one of them per call, as the
// behaviour-flag test checks.
constexpr DWORD kHardware = D3DCREATE_HARDWARE_VERTEXPROCESSING;
constexpr DWORD kSoftware = D3DCREATE_SOFTWARE_VERTEXPROCESSING;
constexpr DWORD kMixed = D3DCREATE_MIXED_VERTEXPROCESSING;

// Adds nothing to D3D8Test, so these tests get their own suite name while sharing its set-up.
class D3D8DeviceTest : public D3D8Test {};

// The fall-back order the renderer tries: hardware (twice), mixed, software, on HAL then REF.
HRESULT CreateWithFallbacks(IDirect3D8* direct3D, HWND window, D3DPRESENT_PARAMETERS& parameters,
                            IDirect3DDevice8** device, D3DDEVTYPE& type, DWORD& flags)
{
    // With hardware listed twice, each device type gets up to four CreateDevice calls, eight in
    // all before giving up.
    const DWORD tries[] = {kHardware, kHardware, kMixed, kSoftware};
    for (D3DDEVTYPE candidate : {D3DDEVTYPE_HAL, D3DDEVTYPE_REF}) {
        for (DWORD behaviour : tries) {
            // A negative HRESULT is a failure; the next behaviour, or the next device type, is
            // tried.
            if (direct3D->CreateDevice(0, candidate, window, behaviour, &parameters, device) < 0)
                continue;
            // A device that was made but is already lost or waiting for a reset is of no use, so
            // it is released and the slot nulled before trying on; the caller never receives such
            // a device.
            if ((*device)->TestCooperativeLevel() < 0) {
                (*device)->Release();
                *device = nullptr;
                continue;
            }
            // type and flags are written only on success, so after a total failure they still hold
            // the caller's values.
            type = candidate;
            flags = behaviour;
            return D3D_OK;
        }
    }
    // Reached only after every behaviour on both HAL and REF failed or gave an unusable device.
    return D3DERR_NOTAVAILABLE;
}

} // namespace

TEST_F(D3D8DeviceTest, Direct3DCreate8TakesOnlyItsOwnVersionAndCanBeMadeToFail)
{
    // Only the exact SDK version is accepted; one above it gives null, not a newer object.
    EXPECT_EQ(Direct3DCreate8(D3D_SDK_VERSION + 1), nullptr);
    // The forced failure stays on until it is switched off again below, so every creation in
    // between gives null.
    D3D8FailDirect3DCreate(true);
    EXPECT_EQ(Direct3DCreate8(D3D_SDK_VERSION), nullptr);
    D3D8FailDirect3DCreate(false);
    IDirect3D8* direct3D = Direct3DCreate8(D3D_SDK_VERSION);
    ASSERT_NE(direct3D, nullptr);
    // The layer offers a single adapter, which is why adapter 1 is refused in the next test.
    EXPECT_EQ(direct3D->GetAdapterCount(), 1u);
    // Release returns the remaining count; 0 means this object held its only reference and is
    // gone.
    EXPECT_EQ(direct3D->Release(), 0u);
}

TEST_F(D3D8DeviceTest, AdapterModeIsTheDesktopOrTheOverride)
{
    D3DDISPLAYMODE mode{};
    ASSERT_EQ(m_direct3D->GetAdapterDisplayMode(0, &mode), D3D_OK);
    EXPECT_GT(mode.Width, 0u);
    EXPECT_GT(mode.Height, 0u);
    // The desktop mode can be 32-bit or 16-bit, so either format is accepted here.
    EXPECT_TRUE(mode.Format == D3DFMT_X8R8G8B8 || mode.Format == D3DFMT_R5G6B5);
    EXPECT_EQ(m_direct3D->GetAdapterDisplayMode(1, &mode), D3DERR_INVALIDCALL);
    D3DDISPLAYMODE sixteen{800, 600, 60, D3DFMT_R5G6B5};
    // The override replaces the desktop mode for every later query, which lets the test force a
    // 16-bit desktop on any machine.
    D3D8OverrideDisplayMode(&sixteen);
    ASSERT_EQ(m_direct3D->GetAdapterDisplayMode(0, &mode), D3D_OK);
    EXPECT_EQ(mode.Format, D3DFMT_R5G6B5);
    EXPECT_EQ(mode.Width, 800u);
    // A window must use the desktop format.
    D3DPRESENT_PARAMETERS parameters = Windowed(64, 64);
    // Windowed() picks up the adapter's current format, here the overridden R5G6B5.
    EXPECT_EQ(parameters.BackBufferFormat, D3DFMT_R5G6B5);
    // Asking a window for a format other than the desktop's must be refused.
    parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
    EXPECT_EQ(m_direct3D->CreateDevice(0, D3DDEVTYPE_HAL, m_window, kHardware, &parameters, &m_device),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(MakeDevice(), D3D_OK);
    EXPECT_EQ(D3D8InspectDevice(m_device).presentation.BackBufferFormat, D3DFMT_R5G6B5);
}

TEST_F(D3D8DeviceTest, BehaviourFlagsNeedExactlyOneKindOfVertexProcessing)
{
    D3DPRESENT_PARAMETERS parameters = Windowed(64, 64);
    // Zero flags name no vertex-processing kind and two name too many; both are refused.
    EXPECT_EQ(m_direct3D->CreateDevice(0, D3DDEVTYPE_HAL, m_window, 0, &parameters, &m_device), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_direct3D->CreateDevice(0, D3DDEVTYPE_HAL, m_window, kHardware | kSoftware, &parameters, &m_device),
              D3DERR_INVALIDCALL);
    // A pure device with software vertex processing is refused.
    EXPECT_EQ(m_direct3D->CreateDevice(0, D3DDEVTYPE_HAL, m_window, kSoftware | D3DCREATE_PUREDEVICE, &parameters,
                                       &m_device),
              D3DERR_INVALIDCALL);
    // The software-rasterizer device type is not offered at all, and a failed call leaves m_device
    // null.
    EXPECT_EQ(m_direct3D->CreateDevice(0, D3DDEVTYPE_SW, m_window, kHardware, &parameters, &m_device),
              D3DERR_NOTAVAILABLE);
    EXPECT_EQ(m_device, nullptr);
    // REF with mixed processing is accepted; the device keeps both and reports REF in its caps
    // too.
    ASSERT_EQ(m_direct3D->CreateDevice(0, D3DDEVTYPE_REF, m_window, kMixed, &parameters, &m_device), D3D_OK);
    CD3D8DeviceInfo info = D3D8InspectDevice(m_device);
    EXPECT_EQ(info.type, D3DDEVTYPE_REF);
    EXPECT_EQ(info.behaviourFlags, kMixed);
    D3DCAPS8 caps{};
    EXPECT_EQ(m_device->GetDeviceCaps(&caps), D3D_OK);
    EXPECT_EQ(caps.DeviceType, D3DDEVTYPE_REF);
}

TEST_F(D3D8DeviceTest, PresentParametersAreCheckedAndCompleted)
{
    // Width, height 0 and BackBufferCount 0 are filled in: the count becomes 1 and the size
    // becomes D3D8Scenarios::kWidth x kHeight, written back into the caller's structure.
    D3DPRESENT_PARAMETERS parameters = Windowed(0, 0);
    parameters.BackBufferCount = 0;
    ASSERT_EQ(m_direct3D->CreateDevice(0, D3DDEVTYPE_HAL, m_window, kHardware, &parameters, &m_device), D3D_OK);
    EXPECT_EQ(parameters.BackBufferCount, 1u);
    EXPECT_EQ(parameters.BackBufferWidth, static_cast<UINT>(D3D8Scenarios::kWidth));
    EXPECT_EQ(parameters.BackBufferHeight, static_cast<UINT>(D3D8Scenarios::kHeight));
    // The device is released so m_device is free for the refused attempts below.
    ReleaseDevice();

    D3DPRESENT_PARAMETERS wrong = Windowed(64, 64);
    // A window may not ask for a full-screen presentation interval.
    wrong.FullScreen_PresentationInterval = D3DPRESENT_INTERVAL_ONE;
    EXPECT_EQ(m_direct3D->CreateDevice(0, D3DDEVTYPE_HAL, m_window, kHardware, &wrong, &m_device), D3DERR_INVALIDCALL);
    wrong = Windowed(64, 64);
    // COPY_VSYNC is refused with more than one back buffer.
    wrong.SwapEffect = D3DSWAPEFFECT_COPY_VSYNC;
    wrong.BackBufferCount = 2;
    EXPECT_EQ(m_direct3D->CreateDevice(0, D3DDEVTYPE_HAL, m_window, kHardware, &wrong, &m_device), D3DERR_INVALIDCALL);
    wrong = Windowed(64, 64);
    // A colour format is not a depth-stencil format.
    wrong.AutoDepthStencilFormat = D3DFMT_X8R8G8B8;
    EXPECT_EQ(m_direct3D->CreateDevice(0, D3DDEVTYPE_HAL, m_window, kHardware, &wrong, &m_device), D3DERR_INVALIDCALL);
    wrong = Windowed(64, 64);
    // With no window in either the parameters or the call, creation has nowhere to present.
    wrong.hDeviceWindow = nullptr;
    EXPECT_EQ(m_direct3D->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, kHardware, &wrong, &m_device), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device, nullptr);
}

TEST_F(D3D8DeviceTest, InjectedFailuresDriveTheFallbackOrder)
{
    // Traced through CreateWithFallbacks: HAL hardware fails twice, HAL mixed runs out of video
    // memory, HAL software is made but starts lost and is dropped, and REF hardware succeeds. That
    // gives five CreateDevice results and two TestCooperativeLevel calls, one per device made.
    D3D8FailCreateDevice(D3DDEVTYPE_HAL, kHardware, D3DERR_NOTAVAILABLE);
    D3D8FailCreateDevice(D3DDEVTYPE_HAL, kMixed, D3DERR_OUTOFVIDEOMEMORY);
    D3D8StartLost(D3DDEVTYPE_HAL, kSoftware, D3D8Loss::Lost);
    D3DPRESENT_PARAMETERS parameters = Windowed(64, 64);
    // The trace starts here so it holds only the calls made by the fall-back search.
    D3D8TraceStart();
    D3DDEVTYPE type = D3DDEVTYPE_HAL;
    DWORD flags = 0;
    ASSERT_EQ(CreateWithFallbacks(m_direct3D, m_window, parameters, &m_device, type, flags), D3D_OK);
    EXPECT_EQ(type, D3DDEVTYPE_REF);
    EXPECT_EQ(flags, kHardware);
    std::vector<HRESULT> results;
    for (const CD3D8TraceCall& call : D3D8TraceCalls()) {
        if (call.name == "IDirect3D8::CreateDevice")
            results.push_back(call.result);
    }
    std::vector<HRESULT> expected = {D3DERR_NOTAVAILABLE, D3DERR_NOTAVAILABLE, D3DERR_OUTOFVIDEOMEMORY, D3D_OK, D3D_OK};
    EXPECT_EQ(results, expected);
    EXPECT_EQ(D3D8TraceCount("IDirect3DDevice8::TestCooperativeLevel"), 2u);
}

TEST_F(D3D8DeviceTest, ReferencesCountResourcesAndSurfaces)
{
    ASSERT_EQ(MakeDevice(), D3D_OK);
    IDirect3DVertexBuffer8* buffer = nullptr;
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(m_device->CreateVertexBuffer(64, D3DUSAGE_WRITEONLY, 0, D3DPOOL_SYSTEMMEM, &buffer), D3D_OK);
    ASSERT_EQ(m_device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
    EXPECT_EQ(D3D8InspectDevice(m_device).liveResources, 2u);
    // 4 = the caller's reference, one held by each of the two resources, and this AddRef.
    EXPECT_EQ(m_device->AddRef(), 4u);  // the caller's, one per resource, this one
    EXPECT_EQ(m_device->Release(), 3u);

    IDirect3DSurface8* level = nullptr;
    ASSERT_EQ(texture->GetSurfaceLevel(0, &level), D3D_OK);
    // 3 = the caller's reference, one for the surface level fetched above, and this AddRef.
    EXPECT_EQ(texture->AddRef(), 3u);  // a surface counts for its texture
    texture->Release();
    level->Release();
    IDirect3DSurface8* target = nullptr;
    ASSERT_EQ(m_device->GetRenderTarget(&target), D3D_OK);
    // 5 = caller, two resources, the render-target surface just fetched, and this AddRef.
    EXPECT_EQ(m_device->AddRef(), 5u);
    m_device->Release();
    target->Release();

    // Bound to stage 0, a texture the caller let go of lives on without holding the device.
    m_device->SetTexture(0, texture);
    // The caller's last reference is gone, yet the stage binding keeps the texture alive, as
    // GetTexture below shows.
    EXPECT_EQ(texture->Release(), 0u);
    IDirect3DBaseTexture8* bound = nullptr;
    // GetTexture hands back the same object with a new reference, given up again by the Release
    // after the check.
    ASSERT_EQ(m_device->GetTexture(0, &bound), D3D_OK);
    EXPECT_EQ(bound, static_cast<IDirect3DBaseTexture8*>(texture));
    EXPECT_EQ(bound->GetLevelCount(), 1u);
    bound->Release();

    // The renderer releases the Direct3D object and the device before its own objects.
    EXPECT_EQ(m_direct3D->Release(), 1u);
    m_direct3D = nullptr;
    // The device keeps one reference, the vertex buffer's; the texture released earlier held none,
    // so releasing the buffer ends the device as well.
    EXPECT_EQ(m_device->Release(), 1u);
    EXPECT_EQ(buffer->Release(), 0u);
    m_device = nullptr;
}

TEST_F(D3D8DeviceTest, LostDeviceSkipsFramesUntilReset)
{
    ASSERT_EQ(MakeDevice(), D3D_OK);
    // While lost, Reset is refused and scenes and draws still report success, but nothing is drawn
    // (draws stays 0) and Present reports the loss.
    D3D8SetLoss(m_device, D3D8Loss::Lost);
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    D3DPRESENT_PARAMETERS parameters = Windowed(64, 64);
    EXPECT_EQ(m_device->Reset(&parameters), D3DERR_DEVICELOST);
    EXPECT_EQ(m_device->BeginScene(), D3D_OK);
    CD3D8ScreenVertex quad[] = {{0, 0, 0, 1, 0xFFFFFFFF, 0, 0}, {64, 0, 0, 1, 0xFFFFFFFF, 0, 0},
                                {0, 64, 0, 1, 0xFFFFFFFF, 0, 0}};
    m_device->SetVertexShader(kD3D8ScreenFvf);
    EXPECT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, quad, sizeof(CD3D8ScreenVertex)), D3D_OK);
    EXPECT_EQ(m_device->EndScene(), D3D_OK);
    EXPECT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    EXPECT_EQ(D3D8InspectDevice(m_device).stats.draws, 0u);

    // Once the loss turns into waiting for a reset, Reset succeeds and the device presents
    // normally again.
    D3D8SetLoss(m_device, D3D8Loss::NotReset);
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(m_device->Reset(&parameters), D3D_OK);
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3D_OK);
    EXPECT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
}

TEST_F(D3D8DeviceTest, FailedResetLeavesTheDeviceWaitingForAnother)
{
    ASSERT_EQ(MakeDevice(), D3D_OK);
    // Only the next reset fails; the device then waits for another, and only the successful one
    // counts in stats.resets.
    D3D8FailResets(m_device, 1, D3DERR_NOTAVAILABLE);
    D3DPRESENT_PARAMETERS parameters = Windowed(32, 48);
    EXPECT_EQ(m_device->Reset(&parameters), D3DERR_NOTAVAILABLE);
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(m_device->Reset(&parameters), D3D_OK);
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3D_OK);
    D3DVIEWPORT8 viewport{};
    m_device->GetViewport(&viewport);
    // The successful reset sets the viewport to the new 32 x 48 back buffer.
    EXPECT_EQ(viewport.Width, 32u);
    EXPECT_EQ(viewport.Height, 48u);
    EXPECT_EQ(D3D8InspectDevice(m_device).stats.resets, 1u);
}

TEST_F(D3D8DeviceTest, ResetIsRefusedWhileDefaultPoolResourcesAreHeld)
{
    ASSERT_EQ(MakeDevice(), D3D_OK);
    IDirect3DVertexBuffer8* buffer = nullptr;
    // A DEFAULT-pool resource blocks Reset until it is released.
    ASSERT_EQ(m_device->CreateVertexBuffer(48, 0, 0, D3DPOOL_DEFAULT, &buffer), D3D_OK);
    D3DPRESENT_PARAMETERS parameters = Windowed(64, 64);
    EXPECT_EQ(m_device->Reset(&parameters), D3DERR_INVALIDCALL);
    buffer->Release();
    EXPECT_EQ(m_device->Reset(&parameters), D3D_OK);
}

TEST_F(D3D8DeviceTest, CapsAreTheLayersOwnOrTheOverride)
{
    ASSERT_EQ(MakeDevice(), D3D_OK);
    D3DCAPS8 caps{};
    ASSERT_EQ(m_device->GetDeviceCaps(&caps), D3D_OK);
    // The layer's own caps include table and W fog, all eight low stencil-op bits, textures of at
    // least 1024 and pixel shader 1.4.
    EXPECT_EQ(caps.RasterCaps & (D3DPRASTERCAPS_FOGTABLE | D3DPRASTERCAPS_WFOG),
              D3DPRASTERCAPS_FOGTABLE | D3DPRASTERCAPS_WFOG);
    EXPECT_EQ(caps.StencilCaps & 0xFF, 0xFFu);
    EXPECT_GE(caps.MaxTextureWidth, 1024u);
    EXPECT_EQ(caps.PixelShaderVersion, D3DPS_VERSION(1, 4));
    ReleaseDevice();

    // Starting from the layer's own HAL caps keeps every other field valid while only W fog and
    // the texture width are lowered.
    D3DCAPS8 weak = D3D8OwnCaps(D3DDEVTYPE_HAL);
    weak.RasterCaps &= ~D3DPRASTERCAPS_WFOG;
    weak.MaxTextureWidth = 512;
    D3D8OverrideCaps(&weak);
    ASSERT_EQ(MakeDevice(), D3D_OK);
    ASSERT_EQ(m_device->GetDeviceCaps(&caps), D3D_OK);
    EXPECT_EQ(caps.RasterCaps & D3DPRASTERCAPS_WFOG, 0u);
    EXPECT_EQ(caps.MaxTextureWidth, 512u);
    IDirect3DTexture8* texture = nullptr;
    // The overridden caps limit resource creation too: a 1024-wide texture is refused once the
    // maximum is 512.
    EXPECT_EQ(m_device->CreateTexture(1024, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3DERR_INVALIDCALL);
}

// The layer needs OpenGL 2.1 with framebuffer and sampler objects: an older context is refused. The
// features it asks about come from the version or the extensions, read one by one from 3.0 and
// from the one extension text before. (The driver reads the version it is told once a process.)
TEST_F(D3D8DeviceTest, TheContextNeedsOpenGL21AndItsFeaturesAreReadAtEachVersion)
{
    // The threadsafe style runs each EXPECT_EXIT body in a fresh process, which the header comment
    // makes necessary because the driver reads its version once per process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char* version;  // the driver's version told to the layer; null: its own
        // A pattern looked for in the child's stderr: whether the device was made and whether all
        // four features were found.
        const char* outcome;
    } cases[] = {{"2.0", "made 0 features 0\n"},
                 {"2.1", "made 1 features 1\n"},
                 {"3.3", "made 1 features 1\n"},
                 {nullptr, "made 1 features 1\n"}};
    for (const auto& test : cases) {
        ScopedEnv version("MESA_GL_VERSION_OVERRIDE", test.version);
        // The child prints its result and exits 0; a crash or other exit code fails the case.
        EXPECT_EXIT(
            {
                const bool made = MakeDevice() == D3D_OK;
                const CD3D8GLFeatures& features = D3D8GLFeatures();
                fprintf(stderr, "made %d features %d\n", made,
                        features.clipControl && features.provokingVertex && features.rgb565 && features.mirrorClampToEdge);
                ReleaseDevice();
                exit(0);
            },
            testing::ExitedWithCode(0), testing::ContainsRegex(test.outcome))
            << (test.version ? test.version : "own");
    }
}

TEST_F(D3D8DeviceTest, TraceRecordsCallsWithTheirArguments)
{
    ASSERT_EQ(MakeDevice(), D3D_OK);
    // Only calls between start and stop are recorded, so the ZENABLE call after the stop adds
    // nothing and three calls remain.
    D3D8TraceStart();
    m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    m_device->SetRenderState(static_cast<D3DRENDERSTATETYPE>(11), 1);
    m_device->SetTexture(0, nullptr);
    D3D8TraceStop();
    m_device->SetRenderState(D3DRS_ZENABLE, FALSE);
    const std::vector<CD3D8TraceCall>& calls = D3D8TraceCalls();
    ASSERT_EQ(calls.size(), 3u);
    // The text shows the arguments in decimal (CULLMODE is 22, D3DCULL_NONE is 1) and the result
    // in hex.
    EXPECT_EQ(calls[0].Text(), "IDirect3DDevice8::SetRenderState(22, 1) = 0x00000000");
    // A refused call is still recorded, with its failing result.
    EXPECT_EQ(calls[1].result, D3DERR_INVALIDCALL);
    // SetTexture's stage and null pointer are recorded as two zeros.
    EXPECT_EQ(calls[2].args, (std::vector<uint64_t>{0, 0}));
}

TEST_F(D3D8DeviceTest, ScenesAndPresentFollowTheRules)
{
    ASSERT_EQ(MakeDevice(), D3D_OK);
    // EndScene without a scene, a nested BeginScene and Present inside a scene are all refused.
    EXPECT_EQ(m_device->EndScene(), D3DERR_INVALIDCALL);
    ASSERT_EQ(m_device->BeginScene(), D3D_OK);
    EXPECT_EQ(m_device->BeginScene(), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_INVALIDCALL);
    ASSERT_EQ(m_device->EndScene(), D3D_OK);
    RECT half{0, 0, 32, 32};
    // A source rectangle is accepted only with a copy swap effect, which Windowed() does not ask
    // for.
    EXPECT_EQ(m_device->Present(&half, nullptr, nullptr, nullptr), D3DERR_INVALIDCALL);  // needs a copy swap effect
    EXPECT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    // Drawing outside a scene is refused.
    CD3D8ScreenVertex vertex{1, 1, 0, 1, 0xFFFFFFFF, 0, 0};
    m_device->SetVertexShader(kD3D8ScreenFvf);
    EXPECT_EQ(m_device->DrawPrimitiveUP(D3DPT_POINTLIST, 1, &vertex, sizeof(vertex)), D3DERR_INVALIDCALL);
    // Only the one successful Present is counted; refused calls leave the stats alone.
    EXPECT_EQ(D3D8InspectDevice(m_device).stats.presents, 1u);
}

TEST_F(D3D8DeviceTest, FullScreenSetsTheDisplayModeUntilReleased)
{
    UINT width = static_cast<UINT>(GetSystemMetrics(SM_CXSCREEN));
    UINT height = static_cast<UINT>(GetSystemMetrics(SM_CYSCREEN));
    D3DPRESENT_PARAMETERS parameters = Windowed(width, height);
    parameters.Windowed = FALSE;
    parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
    parameters.FullScreen_PresentationInterval = D3DPRESENT_INTERVAL_TWO;
    // The caps list no interval of two, so full-screen creation with it is refused.
    EXPECT_EQ(m_direct3D->CreateDevice(0, D3DDEVTYPE_HAL, m_window, kHardware, &parameters, &m_device),
              D3DERR_INVALIDCALL);  // not among the caps' intervals
    parameters.FullScreen_PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    ASSERT_EQ(m_direct3D->CreateDevice(0, D3DDEVTYPE_HAL, m_window, kHardware, &parameters, &m_device), D3D_OK);
    // A full-screen device changes the display mode, recorded in CDesktopState with the width
    // asked for.
    EXPECT_TRUE(CDesktopState::Get().modeSet);
    EXPECT_EQ(CDesktopState::Get().modeWidth, static_cast<int>(width));
    EXPECT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    // Back to a window: the desktop mode returns.
    D3DPRESENT_PARAMETERS windowed = Windowed(64, 64);
    // Resetting to a window gives the desktop mode back.
    ASSERT_EQ(m_device->Reset(&windowed), D3D_OK);
    EXPECT_FALSE(CDesktopState::Get().modeSet);
    ReleaseDevice();

    // A size the display does not have is the mode all the same: the display shows it scaled.
    parameters.BackBufferWidth = 123;
    parameters.BackBufferHeight = 77;
    ASSERT_EQ(m_direct3D->CreateDevice(0, D3DDEVTYPE_HAL, m_window, kHardware, &parameters, &m_device), D3D_OK);
    EXPECT_TRUE(CDesktopState::Get().modeSet);
    // The display now reports the odd size itself.
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 123);
    EXPECT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
}

// New buffers read black until cleared; a clear of a part leaves the rest black.
TEST_F(D3D8DeviceTest, NewBackBufferIsBlackAroundAPartialClear)
{
    ASSERT_EQ(MakeDevice(), D3D_OK);
    // Before any clear the new back buffer reads opaque black.
    EXPECT_EQ(Pixel(5, 5), 0xFF000000u);
    D3DRECT part{0, 0, 8, 8};
    // The rectangle runs from (0, 0) to (8, 8), so (4, 4) turns red and (20, 20) stays black.
    ASSERT_EQ(m_device->Clear(1, &part, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0), D3D_OK);
    EXPECT_EQ(Pixel(4, 4), 0xFFFF0000u);
    EXPECT_EQ(Pixel(20, 20), 0xFF000000u);
}
