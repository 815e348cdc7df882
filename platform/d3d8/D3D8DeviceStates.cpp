/*
 * Takes the device's state calls: each public setter checks its arguments, then hands the value to
 * the state block being recorded, when m_recording is set, or else to a Put method that writes
 * m_state. Put methods note in m_changes only what their m_state setter reports as changed, and
 * keep a binding hold on each bound texture and buffer. RecordStateChanges later turns the noted
 * changes into frame entries, checked against m_recorded so a value the record already names adds
 * nothing. Each public call returns what D3D8Record gives back for its name, arguments and result.
 * State blocks and pixel shaders are kept under handles counted up from 1.
 */
#include "platform/d3d8/D3D8Device.h"

#include "platform/d3d8/D3D8FixedFunction.h"
#include "platform/d3d8/D3D8ProgramCache.h"
#include "platform/d3d8/D3D8Resources.h"
#include "platform/d3d8/D3D8ShaderTokens.h"
#include "platform/d3d8/D3D8Texture.h"
#include "platform/d3d8/D3D8Harness.h"
#include "platform/d3d8/D3D8VertexLayout.h"

namespace {

// CreatePixelShader gets only a pointer to the token stream, with no length, so this bounds how
// far D3D8Shader::Decode reads from it.
constexpr size_t kLongestShader = 4096;  // tokens read before a missing end token is an error

// A null resource passes, so a setter can unbind; any other resource passes only when its Device()
// is this device. The setters static_cast the interface pointer to the concrete resource class
// before asking.
template <class Resource>
bool OwnedBy(Resource* resource, const CD3D8Device* device)
{
    return !resource || &resource->Device() == device;
}

} // namespace

// ---- What the setters put into the state ------------------------------------------------------

void CD3D8Device::PutRenderState(DWORD state, DWORD value)
{
    // A render state is noted in m_changes only when m_state.SetRenderState returns true, which is
    // all RecordStateChanges later looks at.
    if (m_state.SetRenderState(state, value))
        m_changes.RenderState(state);
}

void CD3D8Device::PutStageState(DWORD stage, DWORD type, DWORD value)
{
    if (m_state.SetStageState(stage, type, value))
        m_changes.StageState(stage, type);
}

// Entry points for CD3D8StateBlock::Apply, which reaches the device through the CD3D8StateSink
// interface: applied values go through the same Put methods as single setter calls, so they are
// noted and bound alike.
void CD3D8Device::PutRenderStates(const CD3D8RenderStateEntry* states, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        PutRenderState(states[i].first, states[i].second);
}

void CD3D8Device::PutStageStates(const CD3D8StageStateEntry* states, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        PutStageState(states[i].first.first, states[i].first.second, states[i].second);
}

// old must be read before SetTexture replaces it; the hold taken here on the new texture is given
// back when this stage is later set to something else.
void CD3D8Device::PutTexture(DWORD stage, IDirect3DBaseTexture8* texture)
{
    IDirect3DBaseTexture8* old = m_state.textures[stage];
    if (!m_state.SetTexture(stage, texture))
        return;
    D3D8HoldBinding(texture);
    D3D8DropBinding(old);
    m_changes.Texture(stage);
}

void CD3D8Device::PutTransform(DWORD state, const D3DMATRIX& matrix)
{
    if (m_state.SetTransform(state, matrix))
        m_changes.Transform(state);
}

void CD3D8Device::PutLight(DWORD index, const D3DLIGHT8& light)
{
    if (m_state.SetLight(index, light))
        m_changes.Value(CD3D8StateChanges::kLights);
}

void CD3D8Device::PutLightEnable(DWORD index, bool enable)
{
    if (m_state.SetLightEnable(index, enable))
        m_changes.Value(CD3D8StateChanges::kLights);
}

void CD3D8Device::PutMaterial(const D3DMATERIAL8& material)
{
    if (m_state.SetMaterial(material))
        m_changes.Value(CD3D8StateChanges::kMaterial);
}

void CD3D8Device::PutViewport(const D3DVIEWPORT8& viewport)
{
    if (m_state.SetViewport(viewport))
        m_changes.Value(CD3D8StateChanges::kViewport);
}

void CD3D8Device::PutStreamSource(IDirect3DVertexBuffer8* buffer, UINT stride)
{
    IDirect3DVertexBuffer8* old = m_state.streamSource;
    if (!m_state.SetStreamSource(buffer, stride))
        return;
    // A call may change only the stride; the buffer then keeps the hold it has, yet the stream
    // change is still noted.
    if (buffer != old) {
        D3D8HoldBinding(buffer);
        D3D8DropBinding(old);
    }
    m_changes.Value(CD3D8StateChanges::kStream);
}

void CD3D8Device::PutIndices(IDirect3DIndexBuffer8* buffer, UINT baseVertexIndex)
{
    IDirect3DIndexBuffer8* old = m_state.indices;
    if (!m_state.SetIndices(buffer, baseVertexIndex))
        return;
    // As for the stream: a change of base vertex index alone leaves the buffer's hold as it is,
    // while the change is still noted.
    if (buffer != old) {
        D3D8HoldBinding(buffer);
        D3D8DropBinding(old);
    }
    m_changes.Value(CD3D8StateChanges::kIndices);
}

void CD3D8Device::PutVertexShader(DWORD handle)
{
    if (m_state.SetVertexShader(handle))
        m_changes.Value(CD3D8StateChanges::kVertexShader);
}

void CD3D8Device::PutPixelShader(DWORD handle)
{
    if (m_state.SetPixelShader(handle))
        m_changes.Value(CD3D8StateChanges::kPixelShader);
}

// The changes since the record last named the state, as far as they leave values other than
// they were then, each with the state the work runs in.
void CD3D8Device::RecordStateChanges()
{
    // Nothing noted since the last call, so the record already names the current state.
    if (!m_changes.Any())
        return;
    // m_recorded filters out changes that came back: a render state set from 1 to 2 and back to 1
    // between two draws is listed in m_changes, but m_recorded still holds 1, so no entry is
    // added.
    for (DWORD state : m_changes.RenderStates()) {
        if (m_recorded.SetRenderState(state, m_state.renderStates[state]))
            m_frame.Add(D3D8FrameOp(ED3D8FrameOp::RenderState, {state, m_state.renderStates[state]}));
    }
    for (DWORD at : m_changes.StageStates()) {
        // Stage states are noted as one number, stage times D3D8_STAGE_STATE_LIMIT plus type;
        // stage 2, type 5 arrives as 2 * D3D8_STAGE_STATE_LIMIT + 5 and is split back here.
        const DWORD stage = at / D3D8_STAGE_STATE_LIMIT;
        const DWORD type = at % D3D8_STAGE_STATE_LIMIT;
        if (m_recorded.SetStageState(stage, type, m_state.stageStates[stage][type]))
            m_frame.Add(D3D8FrameOp(ED3D8FrameOp::StageState, {stage, type, m_state.stageStates[stage][type]}));
    }
    for (DWORD stage = 0; stage < D3D8_TEXTURE_STAGES; ++stage) {
        // Texture changes are a bit mask with bit n standing for stage n.
        if ((m_changes.Textures() & (1u << stage)) && m_recorded.SetTexture(stage, m_state.textures[stage]))
            m_frame.Add(D3D8FrameOp(ED3D8FrameOp::Texture, {stage}, m_state.textures[stage]));
    }
    for (DWORD state : m_changes.Transforms()) {
        // Transform gives null for a type it does not hold; only types SetTransform accepted are
        // ever noted, so a matrix stands behind the pointer.
        const D3DMATRIX& matrix = *m_state.Transform(state);
        if (m_recorded.SetTransform(state, matrix))
            m_frame.Add(D3D8FrameOp(ED3D8FrameOp::Transform, {state}), &matrix, sizeof matrix);
    }
    // RecordValueChanges reads m_changes, so the clear has to come after it; from here on only new
    // changes are seen by the next call.
    RecordValueChanges();
    m_changes.Clear();
}

void CD3D8Device::RecordValueChanges()
{
    // Lights are noted as one flag, so any change to any light walks every light in m_state; each
    // light's parameters and its enable flag are compared with m_recorded on their own, and only
    // those that differ are added.
    if (m_changes.Has(CD3D8StateChanges::kLights)) {
        for (const auto& [index, light] : m_state.lights) {
            if (m_recorded.SetLight(index, light.light))
                m_frame.Add(D3D8FrameOp(ED3D8FrameOp::Light, {index}), &light.light, sizeof light.light);
            // The enable flag goes into the entry as 1 or 0.
            if (m_recorded.SetLightEnable(index, light.enabled))
                m_frame.Add(D3D8FrameOp(ED3D8FrameOp::LightEnable, {index, light.enabled ? 1u : 0u}));
        }
    }
    if (m_changes.Has(CD3D8StateChanges::kMaterial) && m_recorded.SetMaterial(m_state.material))
        m_frame.Add(D3D8FrameOp(ED3D8FrameOp::Material, {}), &m_state.material, sizeof m_state.material);
    if (m_changes.Has(CD3D8StateChanges::kViewport) && m_recorded.SetViewport(m_state.viewport))
        m_frame.Add(D3D8FrameOp(ED3D8FrameOp::Viewport, {}), &m_state.viewport, sizeof m_state.viewport);
    if (m_changes.Has(CD3D8StateChanges::kStream) &&
        m_recorded.SetStreamSource(m_state.streamSource, m_state.streamStride))
        m_frame.Add(D3D8FrameOp(ED3D8FrameOp::StreamSource, {m_state.streamStride}, m_state.streamSource));
    if (m_changes.Has(CD3D8StateChanges::kIndices) && m_recorded.SetIndices(m_state.indices, m_state.baseVertexIndex))
        m_frame.Add(D3D8FrameOp(ED3D8FrameOp::Indices, {m_state.baseVertexIndex}, m_state.indices));
    if (m_changes.Has(CD3D8StateChanges::kVertexShader) && m_recorded.SetVertexShader(m_state.vertexShader))
        m_frame.Add(D3D8FrameOp(ED3D8FrameOp::VertexShader, {m_state.vertexShader}));
    if (m_changes.Has(CD3D8StateChanges::kPixelShader) && m_recorded.SetPixelShader(m_state.pixelShader))
        m_frame.Add(D3D8FrameOp(ED3D8FrameOp::PixelShader, {m_state.pixelShader}));
}

// ---- Setters and getters ----------------------------------------------------------------------

HRESULT CD3D8Device::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    // While a state block records, the value goes only into it and m_state is left as it was;
    // either way the call succeeds once the state type is known.
    HRESULT result = D3DERR_INVALIDCALL;
    if (D3D8IsRenderState(state)) {
        if (m_recording)
            m_recording->RecordRenderState(state, value);
        else
            PutRenderState(state, value);
        result = D3D_OK;
    }
    return D3D8Record("IDirect3DDevice8::SetRenderState", {state, value}, result);
}

HRESULT CD3D8Device::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value)
{
    HRESULT result = D3DERR_INVALIDCALL;
    // On a pure device this getter fails and *value is left unwritten; the same holds for the
    // other getters that test IsPure.
    if (value && !IsPure() && D3D8IsRenderState(state)) {
        *value = m_state.renderStates[state];
        result = D3D_OK;
    }
    return D3D8Record("IDirect3DDevice8::GetRenderState", {state}, result);
}

HRESULT CD3D8Device::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value)
{
    HRESULT result = D3DERR_INVALIDCALL;
    if (stage < D3D8_TEXTURE_STAGES && D3D8IsStageState(type)) {
        if (m_recording)
            m_recording->RecordStageState(stage, type, value);
        else
            PutStageState(stage, type, value);
        result = D3D_OK;
    }
    return D3D8Record("IDirect3DDevice8::SetTextureStageState", {stage, type, value}, result);
}

HRESULT CD3D8Device::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value)
{
    HRESULT result = D3DERR_INVALIDCALL;
    if (value && !IsPure() && stage < D3D8_TEXTURE_STAGES && D3D8IsStageState(type)) {
        *value = m_state.stageStates[stage][type];
        result = D3D_OK;
    }
    return D3D8Record("IDirect3DDevice8::GetTextureStageState", {stage, type}, result);
}

HRESULT CD3D8Device::SetTexture(DWORD stage, IDirect3DBaseTexture8* texture)
{
    HRESULT result = D3DERR_INVALIDCALL;
    // A null texture is accepted and unbinds the stage. The log gets the texture's object number
    // rather than its address.
    if (stage < D3D8_TEXTURE_STAGES && OwnedBy(static_cast<CD3D8Texture*>(texture), this)) {
        if (m_recording)
            m_recording->RecordTexture(stage, texture);
        else
            PutTexture(stage, texture);
        result = D3D_OK;
    }
    return D3D8Record("IDirect3DDevice8::SetTexture", {stage, D3D8ObjectNumber(texture)}, result);
}

HRESULT CD3D8Device::GetTexture(DWORD stage, IDirect3DBaseTexture8** texture)
{
    HRESULT result = D3DERR_INVALIDCALL;
    // The caller receives its own reference, taken with AddRef, and must Release it; an empty
    // stage gives null with no reference.
    if (texture && stage < D3D8_TEXTURE_STAGES) {
        *texture = m_state.textures[stage];
        if (*texture)
            (*texture)->AddRef();
        result = D3D_OK;
    }
    return D3D8Record("IDirect3DDevice8::GetTexture", {stage}, result);
}

HRESULT CD3D8Device::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix)
{
    HRESULT result = D3DERR_INVALIDCALL;
    // m_state.Transform is null for a transform type it does not hold, which makes it the check
    // for a valid type.
    if (matrix && m_state.Transform(state)) {
        if (m_recording)
            m_recording->RecordTransform(state, *matrix);
        else
            PutTransform(state, *matrix);
        result = D3D_OK;
    }
    // Only whether a matrix was given is logged, not its values.
    return D3D8Record("IDirect3DDevice8::SetTransform", {state, matrix ? 1u : 0u}, result);
}

HRESULT CD3D8Device::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix)
{
    HRESULT result = D3DERR_INVALIDCALL;
    if (matrix && !IsPure() && m_state.Transform(state)) {
        *matrix = *m_state.Transform(state);
        result = D3D_OK;
    }
    return D3D8Record("IDirect3DDevice8::GetTransform", {state}, result);
}

HRESULT CD3D8Device::SetViewport(const D3DVIEWPORT8* viewport)
{
    HRESULT result = D3DERR_INVALIDCALL;
    // The sums are taken in 64 bits so they cannot wrap: with X = 0xFFFFFFF0 and Width = 0x20,
    // 32-bit addition gives 0x10 and would pass, while here it gives 0x100000010 and fails. The
    // bound is the back buffer's current size, and a zero width or height fails.
    if (viewport && viewport->Width > 0 && viewport->Height > 0 &&
        static_cast<uint64_t>(viewport->X) + viewport->Width <= m_backBuffer.Width() &&
        static_cast<uint64_t>(viewport->Y) + viewport->Height <= m_backBuffer.Height()) {
        if (m_recording)
            m_recording->RecordViewport(*viewport);
        else
            PutViewport(*viewport);
        result = D3D_OK;
    }
    return D3D8Record("IDirect3DDevice8::SetViewport",
                      {viewport ? viewport->X : 0u, viewport ? viewport->Y : 0u, viewport ? viewport->Width : 0u,
                       viewport ? viewport->Height : 0u},
                      result);
}

HRESULT CD3D8Device::GetViewport(D3DVIEWPORT8* viewport)
{
    // Unlike most getters here, this one answers on a pure device too.
    if (viewport)
        *viewport = m_state.viewport;
    return D3D8Record("IDirect3DDevice8::GetViewport", {}, viewport ? D3D_OK : D3DERR_INVALIDCALL);
}

HRESULT CD3D8Device::SetMaterial(const D3DMATERIAL8* material)
{
    // The material's values are taken as they are; only a null pointer fails.
    if (material) {
        if (m_recording)
            m_recording->RecordMaterial(*material);
        else
            PutMaterial(*material);
    }
    return D3D8Record("IDirect3DDevice8::SetMaterial", {material ? 1u : 0u}, material ? D3D_OK : D3DERR_INVALIDCALL);
}

HRESULT CD3D8Device::GetMaterial(D3DMATERIAL8* material)
{
    HRESULT result = D3DERR_INVALIDCALL;
    if (material && !IsPure()) {
        *material = m_state.material;
        result = D3D_OK;
    }
    return D3D8Record("IDirect3DDevice8::GetMaterial", {}, result);
}

HRESULT CD3D8Device::SetLight(DWORD index, const D3DLIGHT8* light)
{
    HRESULT result = D3DERR_INVALIDCALL;
    // Only point, spot and directional types pass, and a negative range or attenuation fails;
    // colours, position, direction and the cone values are taken unchecked.
    bool known = light && light->Type >= D3DLIGHT_POINT && light->Type <= D3DLIGHT_DIRECTIONAL;
    if (known && light->Range >= 0.0f && light->Attenuation0 >= 0.0f && light->Attenuation1 >= 0.0f &&
        light->Attenuation2 >= 0.0f) {
        if (m_recording)
            m_recording->RecordLight(index, *light);
        else
            PutLight(index, *light);
        result = D3D_OK;
    }
    return D3D8Record("IDirect3DDevice8::SetLight", {index, light ? static_cast<uint64_t>(light->Type) : 0u}, result);
}

HRESULT CD3D8Device::GetLight(DWORD index, D3DLIGHT8* light)
{
    HRESULT result = D3DERR_INVALIDCALL;
    auto it = m_state.lights.find(index);
    // An index that m_state.lights does not hold fails, as does a pure device.
    if (light && !IsPure() && it != m_state.lights.end()) {
        *light = it->second.light;
        result = D3D_OK;
    }
    return D3D8Record("IDirect3DDevice8::GetLight", {index}, result);
}

HRESULT CD3D8Device::LightEnable(DWORD index, BOOL enable)
{
    // Any index is accepted and the call always succeeds; any nonzero BOOL counts as enabled.
    if (m_recording)
        m_recording->RecordLightEnable(index, enable != FALSE);
    else
        PutLightEnable(index, enable != FALSE);
    return D3D8Record("IDirect3DDevice8::LightEnable", {index, enable ? 1u : 0u}, D3D_OK);
}

HRESULT CD3D8Device::GetLightEnable(DWORD index, BOOL* enable)
{
    HRESULT result = D3DERR_INVALIDCALL;
    auto it = m_state.lights.find(index);
    if (enable && !IsPure() && it != m_state.lights.end()) {
        *enable = it->second.enabled ? TRUE : FALSE;
        result = D3D_OK;
    }
    return D3D8Record("IDirect3DDevice8::GetLightEnable", {index}, result);
}

// ---- State blocks -----------------------------------------------------------------------------

HRESULT CD3D8Device::BeginStateBlock()
{
    HRESULT result = D3DERR_INVALIDCALL;
    // A second BeginStateBlock before EndStateBlock fails; the new block starts empty and collects
    // the setter calls until it ends.
    if (!m_recording) {
        m_recording = std::make_unique<CD3D8StateBlock>();
        result = D3D_OK;
    }
    return D3D8Record("IDirect3DDevice8::BeginStateBlock", {}, result);
}

HRESULT CD3D8Device::EndStateBlock(DWORD* token)
{
    HRESULT result = D3DERR_INVALIDCALL;
    DWORD made = 0;
    if (m_recording && token) {
        // Tokens start at 1, so 0 is what the log shows when the call fails.
        made = m_nextStateBlock++;
        // Moving out of m_recording leaves it null, which ends recording for every setter.
        m_stateBlocks[made] = std::move(m_recording);
        *token = made;
        result = D3D_OK;
    }
    return D3D8Record("IDirect3DDevice8::EndStateBlock", {made}, result);
}

HRESULT CD3D8Device::ApplyStateBlock(DWORD token)
{
    HRESULT result = D3DERR_INVALIDCALL;
    auto it = m_stateBlocks.find(token);
    // Fails while a block records. Apply writes through this device's Put methods, so the applied
    // values are noted for the record and bound as if set one by one.
    if (!m_recording && it != m_stateBlocks.end()) {
        it->second->Apply(*this);
        result = D3D_OK;
    }
    return D3D8Record("IDirect3DDevice8::ApplyStateBlock", {token}, result);
}

HRESULT CD3D8Device::CaptureStateBlock(DWORD token)
{
    HRESULT result = D3DERR_INVALIDCALL;
    auto it = m_stateBlocks.find(token);
    if (!m_recording && it != m_stateBlocks.end()) {
        // Capture reads m_state into the block; which values it takes is decided by
        // CD3D8StateBlock.
        it->second->Capture(m_state);
        result = D3D_OK;
    }
    return D3D8Record("IDirect3DDevice8::CaptureStateBlock", {token}, result);
}

HRESULT CD3D8Device::DeleteStateBlock(DWORD token)
{
    HRESULT result = D3DERR_INVALIDCALL;
    // Fails while a block records or when the token is unknown; erase returns how many entries
    // went.
    if (!m_recording && m_stateBlocks.erase(token) > 0)
        result = D3D_OK;
    return D3D8Record("IDirect3DDevice8::DeleteStateBlock", {token}, result);
}

// ---- Vertex input -----------------------------------------------------------------------------

HRESULT CD3D8Device::SetVertexShader(DWORD handle)
{
    HRESULT result = D3DERR_INVALIDCALL;
    // The handle is checked by building a CD3D8VertexLayout from it, not by looking it up among
    // created objects.
    if (CD3D8VertexLayout(handle).valid) {
        if (m_recording)
            m_recording->RecordVertexShader(handle);
        else
            PutVertexShader(handle);
        result = D3D_OK;
    }
    return D3D8Record("IDirect3DDevice8::SetVertexShader", {handle}, result);
}

HRESULT CD3D8Device::GetVertexShader(DWORD* handle)
{
    if (handle)
        *handle = m_state.vertexShader;
    return D3D8Record("IDirect3DDevice8::GetVertexShader", {}, handle ? D3D_OK : D3DERR_INVALIDCALL);
}

HRESULT CD3D8Device::SetStreamSource(UINT stream, IDirect3DVertexBuffer8* buffer, UINT stride)
{
    HRESULT result = D3DERR_INVALIDCALL;
    // The stream number and stride are checked against the caps, and a null buffer unbinds.
    if (stream < m_caps.MaxStreams && stride <= m_caps.MaxStreamStride &&
        OwnedBy(static_cast<CD3D8VertexBuffer*>(buffer), this)) {
        if (m_recording)
            m_recording->RecordStreamSource(buffer, stride);
        else
            PutStreamSource(buffer, stride);
        result = D3D_OK;
    }
    return D3D8Record("IDirect3DDevice8::SetStreamSource", {stream, D3D8ObjectNumber(buffer), stride}, result);
}

HRESULT CD3D8Device::GetStreamSource(UINT stream, IDirect3DVertexBuffer8** buffer, UINT* stride)
{
    HRESULT result = D3DERR_INVALIDCALL;
    // Both out pointers are needed; the buffer comes back with its own reference for the caller to
    // Release.
    if (buffer && stride && stream < m_caps.MaxStreams) {
        *buffer = m_state.streamSource;
        *stride = m_state.streamStride;
        if (*buffer)
            (*buffer)->AddRef();
        result = D3D_OK;
    }
    return D3D8Record("IDirect3DDevice8::GetStreamSource", {stream}, result);
}

HRESULT CD3D8Device::SetIndices(IDirect3DIndexBuffer8* buffer, UINT baseVertexIndex)
{
    HRESULT result = D3DERR_INVALIDCALL;
    if (OwnedBy(static_cast<CD3D8IndexBuffer*>(buffer), this)) {
        if (m_recording)
            m_recording->RecordIndices(buffer, baseVertexIndex);
        else
            PutIndices(buffer, baseVertexIndex);
        result = D3D_OK;
    }
    return D3D8Record("IDirect3DDevice8::SetIndices", {D3D8ObjectNumber(buffer), baseVertexIndex}, result);
}

HRESULT CD3D8Device::GetIndices(IDirect3DIndexBuffer8** buffer, UINT* baseVertexIndex)
{
    HRESULT result = D3DERR_INVALIDCALL;
    if (buffer && baseVertexIndex) {
        *buffer = m_state.indices;
        *baseVertexIndex = m_state.baseVertexIndex;
        if (*buffer)
            (*buffer)->AddRef();
        result = D3D_OK;
    }
    return D3D8Record("IDirect3DDevice8::GetIndices", {}, result);
}

// ---- Pixel shaders ----------------------------------------------------------------------------

HRESULT CD3D8Device::CreatePixelShader(const DWORD* function, DWORD* handle)
{
    HRESULT result = DoCreatePixelShader(function, handle);
    // *handle is read for the log only on success, when DoCreatePixelShader has written it; on
    // failure handle may be null.
    return D3D8Record("IDirect3DDevice8::CreatePixelShader", {function ? 1u : 0u, result >= 0 ? *handle : 0u}, result);
}

HRESULT CD3D8Device::DoCreatePixelShader(const DWORD* function, DWORD* handle)
{
    if (!function || !handle)
        return D3DERR_INVALIDCALL;
    D3D8Shader::CProgram program;
    std::string error;
    CD3D8PixelShader shader;
    // The shader is taken only if its tokens decode within kLongestShader, translate to GLSL, and
    // the fragment program built from them with a default key compiles; compiling needs the
    // device's GL context current. Any failure returns before a handle is used up, so *handle and
    // m_nextPixelShader stay as they were.
    if (!D3D8Shader::Decode(function, kLongestShader, program, error) ||
        !D3D8TranslatePixelShader(program, shader.code, error) || !m_context.MakeCurrent() ||
        !CD3D8ProgramCache::Compiles(D3D8FragmentSource(shader.code.body, shader.code.samplers, CD3D8FragmentKey{})))
        return D3DERR_INVALIDCALL;
    *handle = m_nextPixelShader++;
    // Handles start at 1, leaving 0 for no pixel shader, which SetPixelShader accepts.
    m_pixelShaders[*handle] = std::move(shader);
    return D3D_OK;
}

HRESULT CD3D8Device::SetPixelShader(DWORD handle)
{
    HRESULT result = D3DERR_INVALIDCALL;
    // 0 selects no pixel shader; any other handle must name a created one.
    if (handle == 0 || m_pixelShaders.count(handle) > 0) {
        if (m_recording)
            m_recording->RecordPixelShader(handle);
        else
            PutPixelShader(handle);
        result = D3D_OK;
    }
    return D3D8Record("IDirect3DDevice8::SetPixelShader", {handle}, result);
}

HRESULT CD3D8Device::GetPixelShader(DWORD* handle)
{
    if (handle)
        *handle = m_state.pixelShader;
    return D3D8Record("IDirect3DDevice8::GetPixelShader", {}, handle ? D3D_OK : D3DERR_INVALIDCALL);
}

HRESULT CD3D8Device::DeletePixelShader(DWORD handle)
{
    HRESULT result = D3DERR_INVALIDCALL;
    // Recorded draws may still use this shader, so they run before it is erased; an unknown handle
    // skips this.
    if (m_pixelShaders.count(handle) > 0)
        ExecuteRecorded();
    if (m_pixelShaders.erase(handle) > 0) {
        // Goes through PutPixelShader so the switch to 0 is noted and reaches the record.
        if (m_state.pixelShader == handle)
            PutPixelShader(0);
        // The renderer drops anything it built for this handle.
        m_renderer->ForgetPixelShader(handle);
        result = D3D_OK;
    }
    return D3D8Record("IDirect3DDevice8::DeletePixelShader", {handle}, result);
}
