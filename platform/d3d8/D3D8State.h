#pragma once
#include <array>
#include <cstdint>
#include <map>

#include "platform/d3d8/D3D8.h"
#include "platform/d3d8/D3D8VertexLayout.h"

// The device state that the setters change and drawing reads.

// Groups of states the renderer turns into OpenGL state, as bits. Each group has a serial that
// changes whenever a value in the group does, so the renderer redoes only what changed.
constexpr uint32_t kD3D8ChangeProgram = 1u << 0;     // what picks the generated program
constexpr uint32_t kD3D8ChangeTransforms = 1u << 1;  // world and view matrices
constexpr uint32_t kD3D8ChangeLights = 1u << 2;      // lights, their enables and the view they are seen through
constexpr uint32_t kD3D8ChangeMaterial = 1u << 3;
constexpr uint32_t kD3D8ChangeFactor = 1u << 4;     // the texture factor
constexpr uint32_t kD3D8ChangeConstants = 1u << 5;  // viewport, point, fog, alpha reference and ambient values
constexpr uint32_t kD3D8ChangeProjection = 1u << 6;
constexpr size_t kD3D8ChangeGroups = 7;

// The groups a render state or a stage state belongs to.
uint32_t D3D8RenderStateChanges(DWORD state);
uint32_t D3D8StageStateChanges(DWORD type);

struct CD3D8Light {
    D3DLIGHT8 light;
    bool enabled;
};

// A field that changes what a draw shows is also in the hash (HashValues in D3D8State.cpp).
struct CD3D8State {
    std::array<DWORD, D3D8_RENDER_STATE_LIMIT> renderStates;
    std::array<std::array<DWORD, D3D8_STAGE_STATE_LIMIT>, D3D8_TEXTURE_STAGES> stageStates;
    std::array<IDirect3DBaseTexture8*, D3D8_TEXTURE_STAGES> textures;
    D3DMATRIX view;
    D3DMATRIX projection;
    std::array<D3DMATRIX, D3D8_TEXTURE_STAGES> textureTransforms;
    std::array<D3DMATRIX, 256> world;
    std::map<DWORD, CD3D8Light> lights;
    D3DMATERIAL8 material;
    D3DVIEWPORT8 viewport;
    IDirect3DVertexBuffer8* streamSource;
    UINT streamStride;
    IDirect3DIndexBuffer8* indices;
    UINT baseVertexIndex;
    DWORD vertexShader;
    CD3D8VertexLayout layout;  // of the vertex shader
    DWORD pixelShader;
    std::array<uint64_t, kD3D8ChangeGroups> serials;
    uint64_t lastSerial;
    // Of every value but the serials, kept up by the setters when hashed: states of equal hashes
    // draw alike.
    uint64_t hash;
    bool hashed = true;

    // The state of a new or reset device: its render target size, whether it has a depth
    // buffer and whether it does software vertex processing.
    void SetDefaults(UINT width, UINT height, bool depthBuffer, bool softwareProcessing);

    // Gives every group of the mask a new serial.
    void Touch(uint32_t changes);

    // The hash of the values as they are, made afresh.
    uint64_t HashValues() const;
    // The hash joined with the content versions of the textures set (0 for none).
    uint64_t HashWith(const std::array<uint64_t, D3D8_TEXTURE_STAGES>& contentVersions) const;
    // What a clear reads: the viewport's part of the hash.
    uint64_t ViewportHash() const;

    // The setters, as the device's: each answers whether the value changed, after giving the
    // groups it belongs to new serials and bringing the hash up to date. They hold no references
    // on textures and buffers.
    bool SetRenderState(DWORD state, DWORD value)
    {
        if (renderStates[state] == value)
            return false;
        ChangeRenderState(state, value);
        return true;
    }
    bool SetStageState(DWORD stage, DWORD type, DWORD value)
    {
        if (stageStates[stage][type] == value)
            return false;
        ChangeStageState(stage, type, value);
        return true;
    }
    bool SetTexture(DWORD stage, IDirect3DBaseTexture8* texture);
    bool SetTransform(DWORD state, const D3DMATRIX& matrix);
    bool SetLight(DWORD index, const D3DLIGHT8& light);
    bool SetLightEnable(DWORD index, bool enable);
    bool SetMaterial(const D3DMATERIAL8& value);
    bool SetViewport(const D3DVIEWPORT8& value);
    bool SetStreamSource(IDirect3DVertexBuffer8* buffer, UINT stride);
    bool SetIndices(IDirect3DIndexBuffer8* buffer, UINT baseVertex);
    bool SetVertexShader(DWORD handle);
    bool SetPixelShader(DWORD handle);
    uint64_t Serial(uint32_t group) const;

    // Null for a transform state that does not exist.
    D3DMATRIX* Transform(DWORD state);
    const D3DMATRIX* Transform(DWORD state) const;

    DWORD Render(D3DRENDERSTATETYPE state) const { return renderStates[state]; }
    float RenderFloat(D3DRENDERSTATETYPE state) const { return D3D8BitsFloat(renderStates[state]); }
    DWORD Stage(DWORD stage, D3DTEXTURESTAGESTATETYPE type) const { return stageStates[stage][type]; }

private:
    // The setters' work once the value differs.
    void ChangeRenderState(DWORD state, DWORD value);
    void ChangeStageState(DWORD stage, DWORD type, DWORD value);
    // The vertex or pixel shader's handle (which: its part of the hash).
    bool SetShader(DWORD& held, uint64_t which, DWORD handle);
};

// The light a light index gets when it is enabled without ever being set: white, directional,
// pointing along +z.
D3DLIGHT8 D3D8DefaultLight();
// A hash of the bytes, as the state hash makes of its values.
uint64_t D3D8HashBytes(const void* data, size_t size);
D3DMATRIX D3D8Identity();

// Whether a number names a render state or a stage state Direct3D 8 has.
bool D3D8IsRenderState(DWORD state);
bool D3D8IsStageState(DWORD type);
