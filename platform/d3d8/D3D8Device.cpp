/*
 * Implements a Direct3D 8 device on top of an OpenGL context: it checks the present parameters,
 * creates the context and back buffer, and records clears, draws and state changes into a frame
 * (m_frame) rather than running them at once. Recorded work runs through ExecuteRecorded into the
 * renderer against m_execState when a result is needed (present, back-buffer write, gamma change,
 * a buffer write that cannot keep its bytes) or right after recording, unless the frame so far
 * still matches the last shown one. When a whole frame matches the shown one, Present skips
 * drawing and the window keeps its picture. m_recordMark is bumped whenever pending work runs or
 * is discarded, so a buffer read mark that differs from it means no pending work reads that
 * buffer.
 */
#include "platform/d3d8/D3D8Device.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/d3d8/D3D8Formats.h"
#include "platform/d3d8/D3D8Object.h"
#include "platform/d3d8/D3D8Resources.h"
#include "platform/d3d8/D3D8Texture.h"
#include "platform/d3d8/D3D8Harness.h"
#include "platform/d3d8/D3D8VertexLayout.h"
#include "platform/win32/GLContext.h"
#include "platform/win32/Win32Window.h"

namespace {

// Only these three depth formats count as carrying stencil bits; DoClear and RecordClear use this
// to accept or judge D3DCLEAR_STENCIL.
bool HasStencil(D3DFORMAT format)
{
    return format == D3DFMT_D24S8 || format == D3DFMT_D15S1 || format == D3DFMT_D24X4S4;
}

HWND DeviceWindow(const D3DPRESENT_PARAMETERS& parameters, HWND focusWindow)
{
    // A window named in the parameters takes precedence; the focus window is used only when
    // hDeviceWindow is null.
    return parameters.hDeviceWindow ? parameters.hDeviceWindow : focusWindow;
}

// Checks the present parameters as CreateDevice and Reset do and fills in what is left to the
// device: one back buffer when none is asked for, the window's size for a window of size 0.
HRESULT CheckPresentation(D3DPRESENT_PARAMETERS& parameters, HWND window, const D3DCAPS8& caps)
{
    // Multisampling is never accepted, and the swap effect must lie between DISCARD and
    // COPY_VSYNC.
    if (!window || !IsWindow(window) || parameters.SwapEffect < D3DSWAPEFFECT_DISCARD ||
        parameters.SwapEffect > D3DSWAPEFFECT_COPY_VSYNC || parameters.MultiSampleType != D3DMULTISAMPLE_NONE)
        return D3DERR_INVALIDCALL;
    if (parameters.BackBufferCount == 0)
        parameters.BackBufferCount = 1;
    bool copies = parameters.SwapEffect == D3DSWAPEFFECT_COPY || parameters.SwapEffect == D3DSWAPEFFECT_COPY_VSYNC;
    // At most three back buffers, and the copy swap effects allow exactly one; a count of 0 was
    // already turned into 1 above.
    if (parameters.BackBufferCount > 3 || (copies && parameters.BackBufferCount != 1))
        return D3DERR_INVALIDCALL;
    if (parameters.EnableAutoDepthStencil && !D3D8IsDepthFormat(parameters.AutoDepthStencilFormat))
        return D3DERR_INVALIDCALL;
    // Windowed devices must match the desktop format and leave refresh rate and interval at their
    // defaults.
    if (parameters.Windowed) {
        D3DDISPLAYMODE desktop{};
        if (!D3D8DesktopMode(desktop))
            return D3DERR_NOTAVAILABLE;
        if (parameters.FullScreen_RefreshRateInHz != 0 ||
            parameters.FullScreen_PresentationInterval != D3DPRESENT_INTERVAL_DEFAULT ||
            parameters.BackBufferFormat != desktop.Format)
            return D3DERR_INVALIDCALL;
        RECT client{};
        GetClientRect(window, &client);
        // A zero size takes the client size; a client area of zero height or width still gives 1,
        // so a 640x0 client yields a 640x1 back buffer.
        if (parameters.BackBufferWidth == 0)
            parameters.BackBufferWidth = client.right > 0 ? static_cast<UINT>(client.right) : 1;
        if (parameters.BackBufferHeight == 0)
            parameters.BackBufferHeight = client.bottom > 0 ? static_cast<UINT>(client.bottom) : 1;
    } else {
        // A fullscreen interval is accepted when it is DEFAULT or every one of its bits is among
        // caps.PresentationIntervals.
        UINT interval = parameters.FullScreen_PresentationInterval;
        bool intervalKnown = interval == D3DPRESENT_INTERVAL_DEFAULT || (interval & caps.PresentationIntervals) == interval;
        if (parameters.BackBufferWidth == 0 || parameters.BackBufferHeight == 0 ||
            !D3D8IsDisplayFormat(parameters.BackBufferFormat) || !intervalKnown)
            return D3DERR_INVALIDCALL;
    }
    // Sizes beyond the caps' largest texture are refused as not available rather than invalid.
    if (parameters.BackBufferWidth > caps.MaxTextureWidth || parameters.BackBufferHeight > caps.MaxTextureHeight)
        return D3DERR_NOTAVAILABLE;
    return D3D_OK;
}

// Windowed, only COPY_VSYNC waits; fullscreen, every interval but IMMEDIATE waits, DEFAULT
// included.
bool WaitsForVerticalBlank(const D3DPRESENT_PARAMETERS& parameters)
{
    if (parameters.Windowed)
        return parameters.SwapEffect == D3DSWAPEFFECT_COPY_VSYNC;
    return parameters.FullScreen_PresentationInterval != D3DPRESENT_INTERVAL_IMMEDIATE;
}

} // namespace

// The AddRef on direct3D is balanced by the Release at the end of the destructor. The gamma ramp
// starts as identity: i * 257 maps 0..255 onto 0..65535, so 255 gives 65535.
CD3D8Device::CD3D8Device(CD3D8& direct3D, D3DDEVTYPE type, HWND focusWindow, DWORD behaviourFlags, const D3DCAPS8& caps)
    : m_direct3D(direct3D), m_type(type), m_focusWindow(focusWindow), m_behaviourFlags(behaviourFlags), m_caps(caps),
      m_backBuffer(m_gl), m_renderTarget(*this)
{
    direct3D.AddRef();
    D3D8NameObject(this);
    m_state.hashed = false;
    m_execState.hashed = false;
    for (WORD i = 0; i < 256; ++i)
        m_gamma.red[i] = m_gamma.green[i] = m_gamma.blue[i] = static_cast<WORD>(i * 257);
}

// Teardown order matters: the context is made current first so OpenGL deletes reach it, the frame
// (which may hold kept buffer bytes) is cleared before bindings are dropped, and the display mode
// is restored before the object is forgotten and Direct3D released.
CD3D8Device::~CD3D8Device()
{
    // Without its window the context cannot be made current; OpenGL calls then go nowhere and
    // deleting the context frees what they would have freed.
    if (m_context.Exists() && !m_context.MakeCurrent())
        wglMakeCurrent(nullptr, nullptr);
    m_frame.Clear();
    DropBindings();
    m_recording.reset();
    m_stateBlocks.clear();
    m_renderer.reset();
    LeaveDisplayMode();
    D3D8ForgetObject(this);
    m_direct3D.Release();
}

// On a failed Start the half-built device is disposed of through Release rather than delete;
// *device is written only on success.
HRESULT CD3D8Device::Create(CD3D8& direct3D, D3DDEVTYPE type, HWND focusWindow, DWORD behaviourFlags,
                            D3DPRESENT_PARAMETERS& parameters, const D3DCAPS8& caps, CD3D8Device** device)
{
    auto* made = new (std::nothrow) CD3D8Device(direct3D, type, focusWindow, behaviourFlags, caps);
    if (!made)
        return E_OUTOFMEMORY;
    HRESULT result = made->Start(parameters);
    if (result < 0) {
        made->Release();
        return result;
    }
    *device = made;
    return D3D_OK;
}

// The back buffer receives both the requested size and the window's client size, each client
// dimension clamped at 0.
HRESULT CD3D8Device::CreateBackBuffer(const D3DPRESENT_PARAMETERS& parameters, HWND window)
{
    RECT client{};
    GetClientRect(window, &client);
    return m_backBuffer.Create(parameters.BackBufferWidth, parameters.BackBufferHeight, parameters.BackBufferFormat,
                               parameters.EnableAutoDepthStencil != FALSE, static_cast<UINT>(std::max<LONG>(client.right, 0)),
                               static_cast<UINT>(std::max<LONG>(client.bottom, 0)));
}

// Works on a copy so the caller's parameters change only when every step succeeds; then the values
// filled in by CheckPresentation are written back.
HRESULT CD3D8Device::Start(D3DPRESENT_PARAMETERS& parameters)
{
    D3DPRESENT_PARAMETERS checked = parameters;
    HWND window = DeviceWindow(checked, m_focusWindow);
    HRESULT result = CheckPresentation(checked, window, m_caps);
    if (result < 0)
        return result;
    result = m_context.Create(window);
    if (result < 0)
        return result;
    result = CreateBackBuffer(checked, window);
    if (result < 0)
        return result;
    // The renderer is built only after the context and back buffer it is given exist.
    m_renderer = std::make_unique<CD3D8Renderer>(m_context, m_gl, m_backBuffer, m_caps);
    m_presentation = checked;
    parameters = checked;
    // ResetState reads m_presentation for the default viewport size, so it must follow the
    // assignment above.
    ResetState();
    GLSetSwapInterval(WaitsForVerticalBlank(checked) ? 1 : 0);
    EnterDisplayMode();
    return D3D_OK;
}

// A call at zero references does nothing and returns 0; the new count is logged before a possible
// delete.
ULONG CD3D8Device::Release()
{
    if (m_references == 0)
        return 0;
    ULONG left = --m_references;
    D3D8Record("IDirect3DDevice8::Release", {D3D8ObjectNumber(this)}, static_cast<HRESULT>(left));
    if (left == 0)
        delete this;
    return left;
}

// m_defaultPoolResources is what DoReset checks before allowing a reset.
void CD3D8Device::ResourceBorn(D3DPOOL pool)
{
    ++m_liveResources;
    if (pool == D3DPOOL_DEFAULT)
        ++m_defaultPoolResources;
}

void CD3D8Device::ResourceGone(D3DPOOL pool)
{
    --m_liveResources;
    if (pool == D3DPOOL_DEFAULT)
        --m_defaultPoolResources;
}

// Releases the texture, stream and index bindings held by m_state and clears the pointers.
void CD3D8Device::DropBindings()
{
    for (IDirect3DBaseTexture8*& texture : m_state.textures) {
        D3D8DropBinding(texture);
        texture = nullptr;
    }
    D3D8DropBinding(m_state.streamSource);
    m_state.streamSource = nullptr;
    D3D8DropBinding(m_state.indices);
    m_state.indices = nullptr;
}

// All three state copies get the same defaults, so the API state, the recorded state and the
// executed state agree again; the pending frame is discarded without running and the record mark
// moves on.
void CD3D8Device::ResetState()
{
    DropBindings();
    for (CD3D8State* state : {&m_state, &m_recorded, &m_execState})
        state->SetDefaults(m_presentation.BackBufferWidth, m_presentation.BackBufferHeight,
                           m_presentation.EnableAutoDepthStencil != FALSE,
                           (m_behaviourFlags & D3DCREATE_SOFTWARE_VERTEXPROCESSING) != 0);
    m_changes.Clear();
    m_frame.Clear();
    ++m_recordMark;
}

// Only fullscreen devices change the display mode; 4-byte back buffer formats ask for 32 bits per
// pixel, others for 16. A failed change is not reported, only remembered in m_displayModeSet so
// LeaveDisplayMode restores just a mode it set.
void CD3D8Device::EnterDisplayMode()
{
    if (m_presentation.Windowed)
        return;
    DEVMODEW mode{};
    mode.dmSize = sizeof(mode);
    mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
    mode.dmPelsWidth = m_presentation.BackBufferWidth;
    mode.dmPelsHeight = m_presentation.BackBufferHeight;
    mode.dmBitsPerPel = D3D8BytesPerPixel(m_presentation.BackBufferFormat) == 4 ? 32 : 16;
    m_displayModeSet = ChangeDisplaySettingsW(&mode, CDS_FULLSCREEN) == DISP_CHANGE_SUCCESSFUL;
}

void CD3D8Device::LeaveDisplayMode()
{
    if (m_displayModeSet)
        ChangeDisplaySettingsW(nullptr, 0);
    m_displayModeSet = false;
}

// ---- Device and frame -------------------------------------------------------------------------

HRESULT CD3D8Device::TestCooperativeLevel()
{
    HRESULT result = D3D_OK;
    if (m_loss == D3D8Loss::Lost)
        result = D3DERR_DEVICELOST;
    else if (m_loss == D3D8Loss::NotReset)
        result = D3DERR_DEVICENOTRESET;
    return D3D8Record("IDirect3DDevice8::TestCooperativeLevel", {}, result);
}

HRESULT CD3D8Device::GetDeviceCaps(D3DCAPS8* caps)
{
    if (caps)
        *caps = m_caps;
    return D3D8Record("IDirect3DDevice8::GetDeviceCaps", {}, caps ? D3D_OK : D3DERR_INVALIDCALL);
}

HRESULT CD3D8Device::Reset(D3DPRESENT_PARAMETERS* parameters)
{
    return D3D8Record("IDirect3DDevice8::Reset", {parameters ? 1u : 0u}, DoReset(parameters));
}

HRESULT CD3D8Device::DoReset(D3DPRESENT_PARAMETERS* parameters)
{
    if (!parameters)
        return D3DERR_INVALIDCALL;
    CD3D8Harness* harness = D3D8Harness();
    // A harness may inject a reset failure: D3DERR_DEVICELOST marks the device lost, any other
    // failure leaves it waiting for a reset.
    if (HRESULT failure = harness ? harness->NextResetResult(this) : D3D_OK; failure < 0) {
        SetLoss(failure == D3DERR_DEVICELOST ? D3D8Loss::Lost : D3D8Loss::NotReset);
        return failure;
    }
    if (m_loss == D3D8Loss::Lost)
        return D3DERR_DEVICELOST;
    // A reset is refused while any default-pool resource is alive or the render target is locked.
    if (m_defaultPoolResources > 0 || m_renderTarget.IsLocked())
        return D3DERR_INVALIDCALL;
    // Pending work runs against the old back buffer before anything is replaced, even if
    // validation below then fails.
    ExecuteRecorded();
    D3DPRESENT_PARAMETERS checked = *parameters;
    HWND window = DeviceWindow(checked, m_focusWindow);
    HRESULT result = CheckPresentation(checked, window, m_caps);
    if (result < 0)
        return result;
    // Failures after validation leave the device in NotReset, so the application must call Reset
    // again.
    if (m_context.MoveTo(window) < 0) {
        SetLoss(D3D8Loss::NotReset);
        return D3DERR_NOTAVAILABLE;
    }
    result = CreateBackBuffer(checked, window);
    if (result < 0) {
        SetLoss(D3D8Loss::NotReset);
        return result;
    }
    // The old mode is left before the new parameters are stored so EnterDisplayMode starts from
    // the desktop.
    LeaveDisplayMode();
    m_presentation = checked;
    *parameters = checked;
    ResetState();
    // The new back buffer gets the ramp kept from SetGammaRamp.
    m_backBuffer.SetGammaRamp(m_gamma.red, m_gamma.green, m_gamma.blue);
    GLSetSwapInterval(WaitsForVerticalBlank(checked) ? 1 : 0);
    EnterDisplayMode();
    // A reset ends any open scene and clears the loss, which also stops the first following
    // present from reusing the shown frame.
    m_inScene = false;
    SetLoss(D3D8Loss::None);
    ++m_stats.resets;
    return D3D_OK;
}

HRESULT CD3D8Device::BeginScene()
{
    HRESULT result = D3DERR_INVALIDCALL;
    // Nested BeginScene calls are refused.
    if (!m_inScene) {
        m_inScene = true;
        ++m_stats.scenes;
        result = D3D_OK;
    }
    return D3D8Record("IDirect3DDevice8::BeginScene", {}, result);
}

HRESULT CD3D8Device::EndScene()
{
    // The scene is closed even when none was open.
    HRESULT result = m_inScene ? D3D_OK : D3DERR_INVALIDCALL;
    m_inScene = false;
    return D3D8Record("IDirect3DDevice8::EndScene", {}, result);
}

HRESULT CD3D8Device::Present(const RECT* source, const RECT* destination, HWND overrideWindow, const void* dirtyRegion)
{
    return D3D8Record("IDirect3DDevice8::Present",
                      {source ? 1u : 0u, destination ? 1u : 0u, overrideWindow ? 1u : 0u, dirtyRegion ? 1u : 0u},
                      DoPresent(source, destination, overrideWindow, dirtyRegion));
}

HRESULT CD3D8Device::DoPresent(const RECT* source, const RECT* destination, HWND overrideWindow, const void* dirtyRegion)
{
    // While the device is lost the frame is dropped: its state changes still reach m_execState,
    // its draws never run.
    if (m_loss != D3D8Loss::None) {
        FinishFrame(EFrameEnd::Dropped);
        return D3DERR_DEVICELOST;
    }
    bool copies = m_presentation.SwapEffect == D3DSWAPEFFECT_COPY || m_presentation.SwapEffect == D3DSWAPEFFECT_COPY_VSYNC;
    // Source and destination rectangles are allowed only with copy swap effects; override windows
    // and dirty regions are never accepted.
    if (m_inScene || overrideWindow || dirtyRegion || ((source || destination) && !copies))
        return D3DERR_INVALIDCALL;
    RECT client{};
    RECT from{};
    if (!GetClientRect(m_context.Window(), &client) || !D3D8SurfaceRect(source, m_backBuffer.Width(), m_backBuffer.Height(), from) ||
        !m_context.MakeCurrent())
        return D3DERR_INVALIDCALL;
    // A null destination means the whole client area.
    RECT to = destination ? *destination : client;
    ++m_stats.presents;
    // A repeat of the shown frame counts as a present but draws and swaps nothing.
    if (ShowsRecordedFrameAgain(from, to, client)) {
        ++m_stats.retained;
        FinishFrame(EFrameEnd::ShownAgain);
        return D3D_OK;
    }
    ExecuteRecorded();
    // The copy is skipped for an empty destination or a client area of zero height, but the
    // buffers are still swapped.
    if (client.bottom > 0 && to.right > to.left && to.bottom > to.top)
        m_backBuffer.Present(from, to, static_cast<UINT>(client.right), static_cast<UINT>(client.bottom));
    m_context.SwapBuffers();
    // These rectangles are what the next present is compared with in ShowsRecordedFrameAgain.
    m_shownRects = {from, to, client};
    FinishFrame(EFrameEnd::Shown);
    return D3D_OK;
}

// Equal to the frame shown, untouched outside its record and none of its work run yet: the
// window may keep its picture, when it still has it.
bool CD3D8Device::ShowsRecordedFrameAgain(const RECT& from, const RECT& to, const RECT& client)
{
    // The three rectangles are compared bytewise against the ones stored at the last shown
    // present.
    std::array<RECT, 3> rects{from, to, client};
    bool same = m_shownReproducible && !m_backBufferWritten && !m_frame.RanWork() &&
                std::memcmp(rects.data(), m_shownRects.data(), sizeof(rects)) == 0 && m_frame.SameAs(m_shown);
    // The context is asked to keep the shown frame only when every other check already agreed.
    return same && m_context.KeepShownFrame();
}

// Ends the frame: a shown one becomes the frame the next is compared with; after one that was
// not shown there is nothing to compare with. What was not run still changes the state.
void CD3D8Device::FinishFrame(EFrameEnd end)
{
    if (end == EFrameEnd::Shown) {
        // A shown frame can be repeated later only if nothing outside the record wrote the back
        // buffer and the frame stands alone; the swap makes it m_shown, and the old m_shown comes
        // back in m_frame to be cleared.
        m_shownReproducible = !m_backBufferWritten && m_frame.StandsAlone();
        std::swap(m_frame, m_shown);
    } else {
        const std::vector<CD3D8FrameOp>& ops = m_frame.Ops();
        // Unexecuted ops are applied as state only, so m_execState still follows m_state for the
        // next frame.
        for (size_t i = m_frame.Executed(); i < ops.size(); ++i)
            D3D8ApplyFrameOp(m_execState, ops[i], m_frame.Bytes(ops[i]));
        // Repeatability survives a frame shown again and is lost after a dropped frame.
        m_shownReproducible = m_shownReproducible && end == EFrameEnd::ShownAgain;
    }
    m_frame.Clear();
    // The pending frame is gone, so buffers it read may be written freely from now on.
    ++m_recordMark;
    m_backBufferWritten = false;
}

void CD3D8Device::SetLoss(D3D8Loss loss)
{
    m_loss = loss;
    // Every change of loss state also forbids reusing the shown frame.
    m_shownReproducible = false;
}

void CD3D8Device::ExecuteRecorded()
{
    const std::vector<CD3D8FrameOp>& ops = m_frame.Ops();
    // Execution starts at m_frame.Executed(), so calling this twice never repeats an op.
    for (size_t i = m_frame.Executed(); i < ops.size(); ++i)
        Execute(ops[i]);
    m_frame.MarkExecuted();
    ++m_recordMark;
}

void CD3D8Device::RunUnlessRepeating()
{
    // Execution is deferred only while the frame so far still follows the shown one and nothing
    // disqualifies it; once any condition fails, everything pending runs at once, and later calls
    // keep running each new op.
    if (m_frame.RanWork() || !m_shownReproducible || m_backBufferWritten || !m_frame.StillMatches(m_shown))
        ExecuteRecorded();
}

void CD3D8Device::BackBufferWritten()
{
    // Pending work runs first so it lands before the outside write; the flag then prevents reuse
    // of the shown frame until FinishFrame.
    ExecuteRecorded();
    m_backBufferWritten = true;
}

// A buffer read by recorded work that did not run yet: the work keeps the bytes it reads.
void CD3D8Device::BeforeBufferWrite(CD3D8BufferMemory& memory)
{
    // A mark other than the current one means no pending work reads this buffer; a locked buffer
    // is left alone.
    if (memory.ReadMark() != m_recordMark || memory.IsLocked())
        return;
    // When Renew hands back the bytes that were read, the frame keeps them so pending draws still
    // see the old contents; otherwise pending work runs now, before the write.
    std::unique_ptr<BYTE[]> read = memory.Renew();
    if (read)
        m_frame.Keep(std::move(read));
    else
        ExecuteRecorded();
}

void CD3D8Device::BufferGone(CD3D8BufferMemory& memory)
{
    // A buffer destroyed while pending work still reads it gives its bytes to the frame.
    if (memory.ReadMark() == m_recordMark)
        m_frame.Keep(memory.TakeBytes());
}

void CD3D8Device::Execute(const CD3D8FrameOp& op)
{
    // State ops are consumed by D3D8ApplyFrameOp, which returns true for them; only clears and
    // draws reach the renderer.
    if (D3D8ApplyFrameOp(m_execState, op, m_frame.Bytes(op)))
        return;
    if (op.kind == ED3D8FrameOp::Clear)
        ExecuteClear(op);
    else
        ExecuteDraw(op);
}

void CD3D8Device::ExecuteClear(const CD3D8FrameOp& clear)
{
    // Clear numbers are flags, color, depth as float bits, stencil and the whole-target flag; the
    // last is not used here.
    const std::array<uint32_t, 5>& n = clear.numbers;
    const auto* rects = reinterpret_cast<const D3DRECT*>(m_frame.Bytes(clear));
    // The rectangle count is derived from the stored byte size; none stored means a null rectangle
    // list.
    const auto count = static_cast<DWORD>(clear.size / sizeof(D3DRECT));
    m_renderer->Clear(m_execState, count, count > 0 ? rects : nullptr, n[0], n[1], D3D8BitsFloat(n[2]), n[3]);
    ++m_stats.clears;
}

// The buffers' bytes are where the draw found them, as they were then; the buffers themselves
// may be gone.
void CD3D8Device::ExecuteDraw(const CD3D8FrameOp& draw)
{
    const std::array<uint32_t, 5>& n = draw.numbers;
    // Draw numbers are type, primitive count, a start (vertex or index) or vertex count, then
    // vertex count or stride, then index size.
    CD3D8DrawSource source{static_cast<D3DPRIMITIVETYPE>(n[0]), n[1], n[3], nullptr, m_execState.streamStride,
                           nullptr, 0};
    if (draw.kind == ED3D8FrameOp::Draw) {
        // A non-indexed draw starts at startVertex strides into the buffer: start 10 with stride
        // 32 begins 320 bytes in.
        source.vertices = draw.sources[0] + static_cast<size_t>(n[2]) * source.stride;
    } else if (draw.kind == ED3D8FrameOp::DrawIndexed) {
        // Indexed draws address vertices from the base vertex index and indices from startIndex
        // times the index size.
        source.vertices = draw.sources[0] + static_cast<size_t>(m_execState.baseVertexIndex) * source.stride;
        source.indices = draw.sources[1] + static_cast<size_t>(n[2]) * n[4];
        source.indexSize = n[4];
    } else {
        // A user-pointer draw carries its own vertex count and stride, and its vertices live in
        // the frame's bytes.
        source.vertexCount = n[2];
        source.stride = n[3];
        source.vertices = m_frame.Bytes(draw);
    }
    // A pixel shader handle not found in m_pixelShaders draws with no shader.
    auto shader = m_pixelShaders.find(m_execState.pixelShader);
    // Statistics count only draws the renderer accepted.
    if (m_renderer->Draw(m_execState, source, shader == m_pixelShaders.end() ? nullptr : &shader->second) >= 0) {
        ++m_stats.draws;
        m_stats.primitives += source.primitiveCount;
    }
}

HRESULT CD3D8Device::GetRenderTarget(IDirect3DSurface8** surface)
{
    if (surface) {
        // Each successful call adds a reference the caller must release.
        m_renderTarget.AddRef();
        *surface = &m_renderTarget;
    }
    return D3D8Record("IDirect3DDevice8::GetRenderTarget", {}, surface ? D3D_OK : D3DERR_INVALIDCALL);
}

HRESULT CD3D8Device::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil)
{
    return D3D8Record("IDirect3DDevice8::Clear", {count, flags, color, D3D8FloatBits(z), stencil},
                      DoClear(count, rects, flags, color, z, stencil));
}

HRESULT CD3D8Device::DoClear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil)
{
    bool depth = m_backBuffer.HasDepthStencil();
    bool stencilBits = depth && HasStencil(m_presentation.AutoDepthStencilFormat);
    // Rectangles are required when count is nonzero; depth and stencil may be cleared only when
    // the back buffer has those planes.
    if ((count > 0 && !rects) || (flags & ~(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) ||
        ((flags & D3DCLEAR_ZBUFFER) && !depth) || ((flags & D3DCLEAR_STENCIL) && !stencilBits))
        return D3DERR_INVALIDCALL;
    // While lost the clear is accepted but not recorded.
    if (m_loss == D3D8Loss::None)
        RecordClear(count, rects, flags, color, z, stencil);
    return D3D_OK;
}

void CD3D8Device::RecordClear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil)
{
    const D3DVIEWPORT8& viewport = m_state.viewport;
    // A clear is whole-target when it has no rectangles, the viewport covers the back buffer, and
    // every present plane is cleared: a 640x480 buffer with D24S8 needs a 0,0,640,480 viewport and
    // TARGET, ZBUFFER and STENCIL.
    bool wholeViewport = viewport.X == 0 && viewport.Y == 0 && viewport.Width == m_backBuffer.Width() &&
                         viewport.Height == m_backBuffer.Height();
    bool depth = m_backBuffer.HasDepthStencil();
    bool stencilBits = depth && HasStencil(m_presentation.AutoDepthStencilFormat);
    bool someRects = count > 0 && rects;
    bool wholeTarget = !someRects && wholeViewport && (flags & D3DCLEAR_TARGET) &&
                       (!depth || (flags & D3DCLEAR_ZBUFFER)) && (!stencilBits || (flags & D3DCLEAR_STENCIL));
    // State changes made before the clear are recorded first so they precede it in the frame.
    RecordStateChanges();
    m_frame.Add(D3D8WorkOp(ED3D8FrameOp::Clear, {flags, color, D3D8FloatBits(z), stencil, wholeTarget ? 1u : 0u},
                           m_recorded.ViewportHash()),
                rects, someRects ? count * sizeof(D3DRECT) : 0);
    RunUnlessRepeating();
}

void CD3D8Device::SetGammaRamp(DWORD flags, const D3DGAMMARAMP* ramp)
{
    // The call is logged as succeeding even with a null ramp.
    D3D8Record("IDirect3DDevice8::SetGammaRamp", {flags, ramp ? 1u : 0u}, D3D_OK);
    if (!ramp)
        return;
    // Pending work runs under the old ramp, and the shown frame can no longer be repeated because
    // its picture changes.
    ExecuteRecorded();
    m_shownReproducible = false;
    // The ramp is stored even if the context cannot be made current; DoReset applies it again to a
    // new back buffer.
    m_gamma = *ramp;
    if (m_context.MakeCurrent())
        m_backBuffer.SetGammaRamp(m_gamma.red, m_gamma.green, m_gamma.blue);
}

void CD3D8Device::GetGammaRamp(D3DGAMMARAMP* ramp)
{
    if (ramp)
        *ramp = m_gamma;
}

// ---- Resources --------------------------------------------------------------------------------

HRESULT CD3D8Device::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                   IDirect3DTexture8** texture)
{
    CD3D8Texture* made = nullptr;
    HRESULT result = CD3D8Texture::Create(*this, width, height, levels, usage, format, pool, &made);
    // The out pointer is written even on failure, then holding null.
    if (texture)
        *texture = made;
    return D3D8Record("IDirect3DDevice8::CreateTexture",
                      {width, height, levels, usage, format, pool, D3D8ObjectNumber(made)}, result);
}

HRESULT CD3D8Device::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                        IDirect3DVertexBuffer8** buffer)
{
    HRESULT result = D3DERR_INVALIDCALL;
    CD3D8VertexBuffer* made = nullptr;
    CD3D8VertexLayout layout(fvf);
    // An FVF of 0 accepts any length; otherwise the FVF must be valid and the buffer hold at least
    // one vertex.
    bool fits = fvf == 0 || (layout.valid && length >= layout.size);
    // Only pools up to D3DPOOL_SYSTEMMEM are accepted, and dynamic usage is refused in the managed
    // pool.
    if (buffer && pool <= D3DPOOL_SYSTEMMEM && fits && !(pool == D3DPOOL_MANAGED && (usage & D3DUSAGE_DYNAMIC))) {
        made = new (std::nothrow) CD3D8VertexBuffer(*this, usage, fvf, pool);
        result = made ? made->Allocate(length) : E_OUTOFMEMORY;
        // A buffer whose allocation failed is released and not handed out.
        if (result < 0 && made) {
            made->Release();
            made = nullptr;
        }
    }
    if (buffer)
        *buffer = made;
    return D3D8Record("IDirect3DDevice8::CreateVertexBuffer", {length, usage, fvf, pool, D3D8ObjectNumber(made)}, result);
}

HRESULT CD3D8Device::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                       IDirect3DIndexBuffer8** buffer)
{
    HRESULT result = D3DERR_INVALIDCALL;
    CD3D8IndexBuffer* made = nullptr;
    bool knownFormat = format == D3DFMT_INDEX16 || format == D3DFMT_INDEX32;
    // The same pool and usage rules as vertex buffers, with only 16- and 32-bit index formats.
    if (buffer && pool <= D3DPOOL_SYSTEMMEM && knownFormat && !(pool == D3DPOOL_MANAGED && (usage & D3DUSAGE_DYNAMIC))) {
        made = new (std::nothrow) CD3D8IndexBuffer(*this, usage, format, pool);
        result = made ? made->Allocate(length) : E_OUTOFMEMORY;
        if (result < 0 && made) {
            made->Release();
            made = nullptr;
        }
    }
    if (buffer)
        *buffer = made;
    return D3D8Record("IDirect3DDevice8::CreateIndexBuffer", {length, usage, format, pool, D3D8ObjectNumber(made)},
                      result);
}

// ---- Drawing ----------------------------------------------------------------------------------

HRESULT CD3D8Device::CheckDraw(D3DPRIMITIVETYPE type, UINT primitiveCount, UINT stride, UINT& vertexCount) const
{
    const CD3D8VertexLayout& layout = m_state.layout;
    // vertexCount is the number of vertices (or indices) the primitives need; 0 is refused along
    // with draws outside a scene, counts above the caps, an invalid layout or a stride shorter
    // than a vertex.
    vertexCount = D3D8VertexCount(type, primitiveCount);
    if (!m_inScene || vertexCount == 0 || primitiveCount > m_caps.MaxPrimitiveCount || !layout.valid ||
        stride < layout.size)
        return D3DERR_INVALIDCALL;
    return D3D_OK;
}

void CD3D8Device::Draw(CD3D8FrameOp draw, const void* vertices, size_t vertexBytes)
{
    // Draws while the device is lost are silently dropped.
    if (m_loss != D3D8Loss::None)
        return;
    RecordStateChanges();
    // The draw is stamped with a hash of the recorded state and the bound textures' versions, so a
    // change to texture contents makes a frame differ from the shown one.
    draw.state = DrawState();
    m_frame.Add(draw, vertices, vertexBytes);
    RunUnlessRepeating();
}

uint64_t CD3D8Device::DrawState() const
{
    std::array<uint64_t, D3D8_TEXTURE_STAGES> versions{};
    for (DWORD stage = 0; stage < D3D8_TEXTURE_STAGES; ++stage) {
        // Empty stages contribute version 0.
        if (const auto* texture = static_cast<const CD3D8Texture*>(m_recorded.textures[stage]))
            versions[stage] = texture->Version();
    }
    return m_recorded.HashWith(versions);
}

HRESULT CD3D8Device::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount)
{
    return D3D8Record("IDirect3DDevice8::DrawPrimitive", {type, startVertex, primitiveCount},
                      DoDrawPrimitive(type, startVertex, primitiveCount));
}

HRESULT CD3D8Device::DoDrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount)
{
    // A draw of zero primitives succeeds and records nothing.
    if (primitiveCount == 0)
        return D3D_OK;
    UINT vertexCount = 0;
    UINT stride = m_state.streamStride;
    HRESULT result = CheckDraw(type, primitiveCount, stride, vertexCount);
    auto* buffer = static_cast<CD3D8VertexBuffer*>(m_state.streamSource);
    if (result < 0 || !buffer)
        return D3DERR_INVALIDCALL;
    // The end is computed in 64 bits as the last vertex's offset plus one vertex: start 2, 3
    // vertices, stride 32 and size 28 give 4 * 32 + 28 = 156 bytes.
    uint64_t end = (static_cast<uint64_t>(startVertex) + vertexCount - 1) * stride + m_state.layout.size;
    if (end > buffer->Length())
        return D3DERR_INVALIDCALL;
    const UINT first = startVertex * stride;
    // Marking the buffer read by this record makes a later write keep its bytes or run the pending
    // work.
    buffer->Memory().NoteRead(m_recordMark);
    Draw(D3D8WorkOp(ED3D8FrameOp::Draw, {type, primitiveCount, startVertex, vertexCount}, 0, {buffer->Data()},
                    {buffer->Memory().Hash(first, static_cast<UINT>(end) - first)}));
    return D3D_OK;
}

HRESULT CD3D8Device::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, UINT minIndex, UINT vertexCount, UINT startIndex,
                                          UINT primitiveCount)
{
    return D3D8Record("IDirect3DDevice8::DrawIndexedPrimitive", {type, minIndex, vertexCount, startIndex, primitiveCount},
                      DoDrawIndexedPrimitive(type, startIndex, primitiveCount));
}

// minIndex and vertexCount are only logged; the checks use the index buffer's contents instead.
HRESULT CD3D8Device::DoDrawIndexedPrimitive(D3DPRIMITIVETYPE type, UINT startIndex, UINT primitiveCount)
{
    if (primitiveCount == 0)
        return D3D_OK;
    UINT indexCount = 0;
    UINT stride = m_state.streamStride;
    HRESULT result = CheckDraw(type, primitiveCount, stride, indexCount);
    auto* buffer = static_cast<CD3D8VertexBuffer*>(m_state.streamSource);
    auto* indices = static_cast<CD3D8IndexBuffer*>(m_state.indices);
    if (result < 0 || !buffer || !indices || static_cast<uint64_t>(startIndex) + indexCount > indices->Count())
        return D3DERR_INVALIDCALL;
    UINT vertexSize = m_state.layout.size;
    // The number of whole vertices in the buffer: 100 bytes, size 28, stride 32 give (100 - 28) /
    // 32 + 1 = 3.
    uint64_t available = buffer->Length() >= vertexSize ? (buffer->Length() - vertexSize) / stride + 1 : 0;
    uint64_t base = m_state.baseVertexIndex;
    // If even the buffer's largest index fits, no scan is needed; otherwise each index of the
    // range is checked.
    if (base + indices->Largest() >= available) {
        for (UINT i = 0; i < indexCount; ++i) {
            if (base + indices->Index(startIndex + i) >= available)
                return D3DERR_INVALIDCALL;
        }
    }
    // The vertices up to the buffer's largest index: the range's own may lie anywhere below it.
    const uint64_t first = base * stride;
    // The hashed bytes run from the base vertex through the largest index's vertex, clipped to the
    // buffer's end.
    const uint64_t reach = std::min(uint64_t{indices->Largest()} * stride + vertexSize, buffer->Length() - first);
    const UINT indexSize = indices->IndexSize();
    // Both buffers are marked as read by the pending record.
    buffer->Memory().NoteRead(m_recordMark);
    indices->Memory().NoteRead(m_recordMark);
    Draw(D3D8WorkOp(ED3D8FrameOp::DrawIndexed, {type, primitiveCount, startIndex, indexCount, indexSize}, 0,
                    {buffer->Data(), indices->Data()},
                    {buffer->Memory().Hash(static_cast<UINT>(first), static_cast<UINT>(reach)),
                     indices->Memory().Hash(startIndex * indexSize, indexCount * indexSize)}));
    return D3D_OK;
}

HRESULT CD3D8Device::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT stride)
{
    return D3D8Record("IDirect3DDevice8::DrawPrimitiveUP", {type, primitiveCount, vertices ? 1u : 0u, stride},
                      DoDrawPrimitiveUP(type, primitiveCount, vertices, stride));
}

HRESULT CD3D8Device::DoDrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT stride)
{
    if (primitiveCount == 0)
        return D3D_OK;
    UINT vertexCount = 0;
    HRESULT result = CheckDraw(type, primitiveCount, stride, vertexCount);
    if (result < 0 || !vertices)
        return D3DERR_INVALIDCALL;
    // The vertex bytes span the last vertex's offset plus one vertex, and execution reads them
    // from the frame.
    Draw(D3D8WorkOp(ED3D8FrameOp::DrawUser, {type, primitiveCount, vertexCount, stride}, 0), vertices,
         static_cast<size_t>(vertexCount - 1) * stride + m_state.layout.size);
    // The stream source is unbound after a user-pointer draw, so a following DrawPrimitive fails
    // until a stream is set again.
    PutStreamSource(nullptr, 0);
    return D3D_OK;
}
