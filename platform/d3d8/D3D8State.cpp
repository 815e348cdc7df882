/*
 * Keeps the Direct3D 8 device state that setters change and draws read, with a running 64-bit hash
 * of it and a serial for each change group. Each setter compares the new value with the held one.
 * On a change it XORs out the old value's term and XORs in the new one, so the hash stays equal to
 * HashValues without rehashing everything, and it gives the value's groups new serials through
 * Touch. SetDefaults must run before any setter: it fills every field, renews all serials and
 * rebuilds the hash when hashed is set. HashWith layers texture content versions on top of the
 * hash for one draw.
 */
#include "platform/d3d8/D3D8State.h"

#include <cstring>

namespace {

// Render state numbers that D3D8IsRenderState accepts, apart from D3DRS_WRAP0 to D3DRS_WRAP7,
// which KnownRenderStates adds as a range; each entry indexes the table, so it must be below
// D3D8_RENDER_STATE_LIMIT.
constexpr DWORD kRenderStates[] = {
    D3DRS_ZENABLE, D3DRS_FILLMODE, D3DRS_SHADEMODE, D3DRS_LINEPATTERN, D3DRS_ZWRITEENABLE, D3DRS_ALPHATESTENABLE,
    D3DRS_LASTPIXEL, D3DRS_SRCBLEND, D3DRS_DESTBLEND, D3DRS_CULLMODE, D3DRS_ZFUNC, D3DRS_ALPHAREF, D3DRS_ALPHAFUNC,
    D3DRS_DITHERENABLE, D3DRS_ALPHABLENDENABLE, D3DRS_FOGENABLE, D3DRS_SPECULARENABLE, D3DRS_ZVISIBLE,
    D3DRS_FOGCOLOR, D3DRS_FOGTABLEMODE, D3DRS_FOGSTART, D3DRS_FOGEND, D3DRS_FOGDENSITY, D3DRS_EDGEANTIALIAS,
    D3DRS_ZBIAS, D3DRS_RANGEFOGENABLE, D3DRS_STENCILENABLE, D3DRS_STENCILFAIL, D3DRS_STENCILZFAIL,
    D3DRS_STENCILPASS, D3DRS_STENCILFUNC, D3DRS_STENCILREF, D3DRS_STENCILMASK, D3DRS_STENCILWRITEMASK,
    D3DRS_TEXTUREFACTOR, D3DRS_CLIPPING, D3DRS_LIGHTING, D3DRS_AMBIENT, D3DRS_FOGVERTEXMODE, D3DRS_COLORVERTEX,
    D3DRS_LOCALVIEWER, D3DRS_NORMALIZENORMALS, D3DRS_DIFFUSEMATERIALSOURCE, D3DRS_SPECULARMATERIALSOURCE,
    D3DRS_AMBIENTMATERIALSOURCE, D3DRS_EMISSIVEMATERIALSOURCE, D3DRS_VERTEXBLEND, D3DRS_CLIPPLANEENABLE,
    D3DRS_SOFTWAREVERTEXPROCESSING, D3DRS_POINTSIZE, D3DRS_POINTSIZE_MIN, D3DRS_POINTSPRITEENABLE,
    D3DRS_POINTSCALEENABLE, D3DRS_POINTSCALE_A, D3DRS_POINTSCALE_B, D3DRS_POINTSCALE_C,
    D3DRS_MULTISAMPLEANTIALIAS, D3DRS_MULTISAMPLEMASK, D3DRS_PATCHEDGESTYLE, D3DRS_PATCHSEGMENTS,
    D3DRS_DEBUGMONITORTOKEN, D3DRS_POINTSIZE_MAX, D3DRS_INDEXEDVERTEXBLENDENABLE, D3DRS_COLORWRITEENABLE,
    D3DRS_TWEENFACTOR, D3DRS_BLENDOP, D3DRS_POSITIONORDER, D3DRS_NORMALORDER,
};

// Indexed by state number, below D3D8_RENDER_STATE_LIMIT.
constexpr std::array<bool, D3D8_RENDER_STATE_LIMIT> KnownRenderStates()
{
    // Value-initialized, so any number not listed stays false.
    std::array<bool, D3D8_RENDER_STATE_LIMIT> known{};
    for (DWORD state : kRenderStates)
        known[state] = true;
    // The loop relies on the eight wrap states being consecutive numbers.
    for (DWORD state = D3DRS_WRAP0; state <= D3DRS_WRAP7; ++state)
        known[state] = true;
    return known;
}

// Built at compile time, so D3D8IsRenderState is a single table lookup.
constexpr std::array<bool, D3D8_RENDER_STATE_LIMIT> kKnownRenderStates = KnownRenderStates();

// The parts of the state hash: each value gives a term of its own, and the hash is the XOR of
// all, so that a setter replaces the term of the old value by that of the new one.
enum class EPart : uint64_t {
    // The values start at 1, so every part puts a nonzero tag into the key that Term builds.
    Render = 1, Stage, Texture, Transform, Light, Material, Viewport, Stream, Indices, Shader, Content };

// Each step, an xorshift or a multiplication by an odd constant, is invertible modulo 2^64, so
// distinct inputs always give distinct outputs.
uint64_t Mix(uint64_t x)
{
    x ^= x >> 30;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 27;
    x *= 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// Builds the key as part << 40 | index, spreads it by an odd multiplier, XORs in the value and
// mixes. Indexes must stay below 2^40 or they run into the part bits. Because Mix is invertible, a
// fixed part and index give a different term for each value. Because the hash is a plain XOR of
// terms, setters can swap terms in any order.
uint64_t Term(EPart part, uint64_t index, uint64_t value)
{
    return Mix(value ^ (((static_cast<uint64_t>(part) << 40) | index) * 0x9E3779B97F4A7C15ull));
}

// Hashes the object's raw bytes, which matches the memcmp comparisons the setters use to detect a
// change.
template <class T>
uint64_t BytesHash(const T& value)
{
    return D3D8HashBytes(&value, sizeof value);
}

// The memcpy reads 8 bytes at any alignment, in the host's byte order.
uint64_t Word(const unsigned char* bytes)
{
    uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// bits must be between 1 and 63; 0 would shift by 64. The callers use 31, 1, 7, 12 and 18.
uint64_t Rotate(uint64_t x, int bits)
{
    return (x << bits) | (x >> (64 - bits));
}

// The hash sees only the object's address. A texture's contents enter the hash only through
// HashWith's versions.
uint64_t PointerBits(const void* pointer)
{
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(pointer));
}

// Flattens a stage and a type into one index: stage 2 with type 5 gives 2 * D3D8_STAGE_STATE_LIMIT
// + 5. This is unique while type is below the limit.
uint64_t StageIndex(DWORD stage, DWORD type)
{
    return static_cast<uint64_t>(stage) * D3D8_STAGE_STATE_LIMIT + type;
}

// The enabled flag adds 1 to the byte hash, so toggling the enable alone changes the term. Callers
// must XOR out this term before they change either field.
uint64_t LightTerm(DWORD index, const CD3D8Light& light)
{
    return Term(EPart::Light, index, BytesHash(light.light) + (light.enabled ? 1 : 0));
}

// A buffer and the number set with it (stride or base vertex), one part of the hash.
template <class Buffer>
bool SetBuffer(EPart part, Buffer*& held, UINT& heldNumber, Buffer* buffer, UINT number, CD3D8State& state)
{
    // An unchanged buffer and number return false. Buffers belong to no change group, so nothing
    // is touched even on a change.
    if (held == buffer && heldNumber == number)
        return false;
    // The number goes in as the term's index and the pointer as its value, so a new stride with
    // the same buffer still changes the hash.
    if (state.hashed)
        state.hash ^= Term(part, heldNumber, PointerBits(held)) ^ Term(part, number, PointerBits(buffer));
    held = buffer;
    heldNumber = number;
    return true;
}

// These go in as the index of the Shader part, which keeps the vertex and pixel handles' terms
// apart.
constexpr uint64_t kVertexShader = 0;
constexpr uint64_t kPixelShader = 1;

// The default values for D3DRS_POSITIONORDER and D3DRS_NORMALORDER.
constexpr DWORD kOrderCubic = 3;
constexpr DWORD kOrderLinear = 1;

void SetRenderDefaults(std::array<DWORD, D3D8_RENDER_STATE_LIMIT>& states, bool depthBuffer, bool software)
{
    // Zeroing first means every state that is not listed below, the wrap states included, starts
    // as 0 and hashes as 0.
    states.fill(0);
    states[D3DRS_ZENABLE] = depthBuffer ? D3DZB_TRUE : D3DZB_FALSE;
    states[D3DRS_FILLMODE] = D3DFILL_SOLID;
    states[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
    states[D3DRS_ZWRITEENABLE] = TRUE;
    states[D3DRS_LASTPIXEL] = TRUE;
    states[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    states[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    states[D3DRS_CULLMODE] = D3DCULL_CCW;
    states[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    states[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    // Float states are stored as bit patterns, which RenderFloat turns back into floats.
    states[D3DRS_FOGSTART] = D3D8FloatBits(0.0f);
    states[D3DRS_FOGEND] = D3D8FloatBits(1.0f);
    states[D3DRS_FOGDENSITY] = D3D8FloatBits(1.0f);
    states[D3DRS_STENCILFAIL] = D3DSTENCILOP_KEEP;
    states[D3DRS_STENCILZFAIL] = D3DSTENCILOP_KEEP;
    states[D3DRS_STENCILPASS] = D3DSTENCILOP_KEEP;
    states[D3DRS_STENCILFUNC] = D3DCMP_ALWAYS;
    states[D3DRS_STENCILMASK] = 0xFFFFFFFF;
    states[D3DRS_STENCILWRITEMASK] = 0xFFFFFFFF;
    states[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFF;
    states[D3DRS_CLIPPING] = TRUE;
    states[D3DRS_LIGHTING] = TRUE;
    states[D3DRS_COLORVERTEX] = TRUE;
    states[D3DRS_LOCALVIEWER] = TRUE;
    states[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
    states[D3DRS_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
    states[D3DRS_AMBIENTMATERIALSOURCE] = D3DMCS_MATERIAL;
    states[D3DRS_EMISSIVEMATERIALSOURCE] = D3DMCS_MATERIAL;
    states[D3DRS_SOFTWAREVERTEXPROCESSING] = software ? TRUE : FALSE;
    states[D3DRS_POINTSIZE] = D3D8FloatBits(1.0f);
    states[D3DRS_POINTSIZE_MIN] = D3D8FloatBits(1.0f);
    states[D3DRS_POINTSCALE_A] = D3D8FloatBits(1.0f);
    states[D3DRS_POINTSCALE_B] = D3D8FloatBits(0.0f);
    states[D3DRS_POINTSCALE_C] = D3D8FloatBits(0.0f);
    states[D3DRS_MULTISAMPLEANTIALIAS] = TRUE;
    states[D3DRS_MULTISAMPLEMASK] = 0xFFFFFFFF;
    states[D3DRS_PATCHSEGMENTS] = D3D8FloatBits(1.0f);
    states[D3DRS_POINTSIZE_MAX] = D3D8FloatBits(64.0f);
    states[D3DRS_COLORWRITEENABLE] = 0x0000000F;
    states[D3DRS_TWEENFACTOR] = D3D8FloatBits(0.0f);
    states[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
    states[D3DRS_POSITIONORDER] = kOrderCubic;
    states[D3DRS_NORMALORDER] = kOrderLinear;
}

void SetStageDefaults(std::array<DWORD, D3D8_STAGE_STATE_LIMIT>& states, DWORD stage)
{
    states.fill(0);
    // Only stage 0 starts enabled: it modulates the texture by the current color and passes the
    // texture's alpha through. Every later stage starts disabled.
    states[D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
    states[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
    states[D3DTSS_COLORARG2] = D3DTA_CURRENT;
    states[D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
    states[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
    states[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
    // Each stage reads its own coordinate set by default: stage 3 reads set 3.
    states[D3DTSS_TEXCOORDINDEX] = stage;
    states[D3DTSS_ADDRESSU] = D3DTADDRESS_WRAP;
    states[D3DTSS_ADDRESSV] = D3DTADDRESS_WRAP;
    states[D3DTSS_ADDRESSW] = D3DTADDRESS_WRAP;
    states[D3DTSS_MAGFILTER] = D3DTEXF_POINT;
    states[D3DTSS_MINFILTER] = D3DTEXF_POINT;
    states[D3DTSS_MIPFILTER] = D3DTEXF_NONE;
    states[D3DTSS_MAXANISOTROPY] = 1;
    states[D3DTSS_TEXTURETRANSFORMFLAGS] = D3DTTFF_DISABLE;
    states[D3DTSS_COLORARG0] = D3DTA_CURRENT;
    states[D3DTSS_ALPHAARG0] = D3DTA_CURRENT;
    states[D3DTSS_RESULTARG] = D3DTA_CURRENT;
}

} // namespace

D3DMATRIX D3D8Identity()
{
    // Value-initialization zeroes the off-diagonal entries; the loop then sets the four diagonal
    // ones.
    D3DMATRIX matrix{};
    for (int i = 0; i < 4; ++i)
        matrix.m[i][i] = 1.0f;
    return matrix;
}

D3DLIGHT8 D3D8DefaultLight()
{
    D3DLIGHT8 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    // White diffuse light with alpha 0; every other color and the position stay zero.
    light.Diffuse = {1.0f, 1.0f, 1.0f, 0.0f};
    light.Direction = {0.0f, 0.0f, 1.0f};
    return light;
}

// Four lanes of 8 bytes at a time, so that large buffers hash at memory speed.
uint64_t D3D8HashBytes(const void* data, size_t size)
{
    // Takes whole 32-byte blocks through four lanes, then folds the rest in as 8-byte words, then
    // takes a tail of fewer than 8 bytes. For example, size 45 takes one block (at reaches 32),
    // one word (at reaches 40) and a 5-byte tail. The size is mixed in with the tail, so a
    // one-byte {1} and a three-byte {1,0,0} hash differently.
    constexpr uint64_t kOdd1 = 0x9E3779B185EBCA87ull;
    constexpr uint64_t kOdd2 = 0xC2B2AE3D27D4EB4Full;
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::array<uint64_t, 4> lanes{kOdd1, kOdd2, 0, ~kOdd1};
    size_t at = 0;
    for (; at + 32 <= size; at += 32) {
        for (size_t lane = 0; lane < lanes.size(); ++lane)
            lanes[lane] = Rotate(lanes[lane] + Word(bytes + at + 8 * lane) * kOdd2, 31) * kOdd1;
    }
    // The rotations differ so that lanes holding equal values do not cancel out. Below 32 bytes,
    // the lanes keep their seeds and this is a constant.
    uint64_t hash = Rotate(lanes[0], 1) + Rotate(lanes[1], 7) + Rotate(lanes[2], 12) + Rotate(lanes[3], 18);
    for (; at + 8 <= size; at += 8)
        hash = Mix(hash ^ Word(bytes + at));
    uint64_t tail = 0;
    // Copies the remaining bytes into the low bytes of the zeroed tail.
    if (at < size)
        std::memcpy(&tail, bytes + at, size - at);
    return Mix(hash ^ Mix(tail ^ size));
}

bool D3D8IsRenderState(DWORD state)
{
    // The limit is checked first, so a number at or above it answers false without indexing the
    // table.
    return state < D3D8_RENDER_STATE_LIMIT && kKnownRenderStates[state];
}

uint32_t D3D8RenderStateChanges(DWORD state)
{
    // Each render state belongs to at most one group. Only D3DRS_TEXTUREFACTOR belongs to
    // kD3D8ChangeFactor, and a state that returns 0 gives no serial change.
    switch (state) {
    case D3DRS_LIGHTING:
    case D3DRS_COLORVERTEX:
    case D3DRS_DIFFUSEMATERIALSOURCE:
    case D3DRS_AMBIENTMATERIALSOURCE:
    case D3DRS_SPECULARMATERIALSOURCE:
    case D3DRS_EMISSIVEMATERIALSOURCE:
    case D3DRS_SPECULARENABLE:
    case D3DRS_LOCALVIEWER:
    case D3DRS_NORMALIZENORMALS:
    case D3DRS_FOGENABLE:
    case D3DRS_FOGTABLEMODE:
    case D3DRS_FOGVERTEXMODE:
    case D3DRS_RANGEFOGENABLE:
    case D3DRS_POINTSCALEENABLE:
    case D3DRS_ALPHATESTENABLE:
    case D3DRS_ALPHAFUNC:
    case D3DRS_POINTSPRITEENABLE:
        return kD3D8ChangeProgram;
    case D3DRS_TEXTUREFACTOR:
        return kD3D8ChangeFactor;
    case D3DRS_POINTSIZE:
    case D3DRS_POINTSIZE_MIN:
    case D3DRS_POINTSIZE_MAX:
    case D3DRS_POINTSCALE_A:
    case D3DRS_POINTSCALE_B:
    case D3DRS_POINTSCALE_C:
    case D3DRS_FOGSTART:
    case D3DRS_FOGEND:
    case D3DRS_FOGDENSITY:
    case D3DRS_FOGCOLOR:
    case D3DRS_ALPHAREF:
    case D3DRS_AMBIENT:
        return kD3D8ChangeConstants;
    default:
        return 0;  // read at every draw
    }
}

uint32_t D3D8StageStateChanges(DWORD type)
{
    // The combiner operations, their arguments and the coordinate index pick the program. Address,
    // filter and the other stage states return 0.
    switch (type) {
    case D3DTSS_COLOROP:
    case D3DTSS_COLORARG0:
    case D3DTSS_COLORARG1:
    case D3DTSS_COLORARG2:
    case D3DTSS_ALPHAOP:
    case D3DTSS_ALPHAARG0:
    case D3DTSS_ALPHAARG1:
    case D3DTSS_ALPHAARG2:
    case D3DTSS_RESULTARG:
    case D3DTSS_TEXCOORDINDEX:
        return kD3D8ChangeProgram;
    default:
        return 0;  // sampling is read at every draw
    }
}

bool D3D8IsStageState(DWORD type)
{
    // Accepts the numbers from D3DTSS_COLOROP to D3DTSS_RESULTARG, except 12.
    return type >= D3DTSS_COLOROP && type <= D3DTSS_RESULTARG && type != 12;
}

void CD3D8State::SetDefaults(UINT width, UINT height, bool depthBuffer, bool softwareProcessing)
{
    // Every field is assigned before Touch and HashValues. HashValues reads all of them, so it has
    // to come last.
    SetRenderDefaults(renderStates, depthBuffer, softwareProcessing);
    for (DWORD stage = 0; stage < D3D8_TEXTURE_STAGES; ++stage)
        SetStageDefaults(stageStates[stage], stage);
    textures.fill(nullptr);
    view = D3D8Identity();
    projection = D3D8Identity();
    textureTransforms.fill(D3D8Identity());
    world.fill(D3D8Identity());
    // No light index exists until SetLight or SetLightEnable creates it.
    lights.clear();
    material = D3DMATERIAL8{};
    // The viewport covers the whole render target, with depth running from 0 to 1.
    viewport = D3DVIEWPORT8{0, 0, width, height, 0.0f, 1.0f};
    streamSource = nullptr;
    streamStride = 0;
    indices = nullptr;
    baseVertexIndex = 0;
    vertexShader = 0;
    layout = CD3D8VertexLayout(0);
    pixelShader = 0;
    // Bits beyond kD3D8ChangeGroups are ignored. Every group gets a new serial, so any serial held
    // from before the reset no longer matches.
    Touch(~0u);
    // When hashed is false, the hash stays 0 and the setters leave it alone.
    hash = hashed ? HashValues() : 0;
}

uint64_t CD3D8State::HashWith(const std::array<uint64_t, D3D8_TEXTURE_STAGES>& contentVersions) const
{
    uint64_t all = hash;
    for (DWORD stage = 0; stage < D3D8_TEXTURE_STAGES; ++stage) {
        // A version of 0 adds nothing. Versions use their own part, so they cannot cancel a
        // texture-pointer term.
        if (contentVersions[stage] != 0)
            all ^= Term(EPart::Content, stage, contentVersions[stage]);
    }
    return all;
}

uint64_t CD3D8State::ViewportHash() const
{
    return Term(EPart::Viewport, 0, BytesHash(viewport));
}

// Must XOR exactly the terms the setters keep up. A field added to the hash needs a term both here
// and in its setter, or the running hash drifts from this one. Every render state number below the
// limit is included, even the ones that are not known.
uint64_t CD3D8State::HashValues() const
{
    uint64_t all = 0;
    for (DWORD state = 0; state < D3D8_RENDER_STATE_LIMIT; ++state)
        all ^= Term(EPart::Render, state, renderStates[state]);
    for (DWORD stage = 0; stage < D3D8_TEXTURE_STAGES; ++stage) {
        for (DWORD type = 0; type < D3D8_STAGE_STATE_LIMIT; ++type)
            all ^= Term(EPart::Stage, StageIndex(stage, type), stageStates[stage][type]);
        all ^= Term(EPart::Texture, stage, PointerBits(textures[stage]));
    }
    // Texture transforms and all 256 world matrices follow. Any other transform number has no
    // term.
    for (DWORD state : {DWORD{D3DTS_VIEW}, DWORD{D3DTS_PROJECTION}})
        all ^= Term(EPart::Transform, state, BytesHash(*Transform(state)));
    for (DWORD stage = 0; stage < D3D8_TEXTURE_STAGES; ++stage)
        all ^= Term(EPart::Transform, D3DTS_TEXTURE0 + stage, BytesHash(textureTransforms[stage]));
    for (DWORD i = 0; i < world.size(); ++i)
        all ^= Term(EPart::Transform, D3DTS_WORLD + i, BytesHash(world[i]));
    for (const auto& [index, light] : lights)
        all ^= LightTerm(index, light);
    all ^= Term(EPart::Material, 0, BytesHash(material)) ^ ViewportHash();
    all ^= Term(EPart::Stream, streamStride, PointerBits(streamSource)) ^
           Term(EPart::Indices, baseVertexIndex, PointerBits(indices));
    return all ^ Term(EPart::Shader, kVertexShader, vertexShader) ^ Term(EPart::Shader, kPixelShader, pixelShader);
}

void CD3D8State::Touch(uint32_t changes)
{
    // Each group in the mask takes the next serial, so serials only increase and never repeat
    // across groups. For example, with lastSerial 10 and mask kD3D8ChangeProgram |
    // kD3D8ChangeLights, serials[0] becomes 11 and serials[2] becomes 12.
    for (size_t group = 0; group < kD3D8ChangeGroups; ++group) {
        if (changes & (1u << group))
            serials[group] = ++lastSerial;
    }
}

void CD3D8State::ChangeRenderState(DWORD state, DWORD value)
{
    // state must be below D3D8_RENDER_STATE_LIMIT. SetRenderState has already made sure the value
    // differs.
    DWORD& held = renderStates[state];
    if (hashed)
        hash ^= Term(EPart::Render, state, held) ^ Term(EPart::Render, state, value);
    held = value;
    Touch(D3D8RenderStateChanges(state));
}

void CD3D8State::ChangeStageState(DWORD stage, DWORD type, DWORD value)
{
    // stage must be below D3D8_TEXTURE_STAGES and type below D3D8_STAGE_STATE_LIMIT.
    DWORD& held = stageStates[stage][type];
    if (hashed)
        hash ^= Term(EPart::Stage, StageIndex(stage, type), held) ^ Term(EPart::Stage, StageIndex(stage, type), value);
    held = value;
    Touch(D3D8StageStateChanges(type));
}

bool CD3D8State::SetTexture(DWORD stage, IDirect3DBaseTexture8* texture)
{
    // Compares pointers only. Textures belong to no change group, so only the hash changes.
    if (textures[stage] == texture)
        return false;
    if (hashed)
        hash ^= Term(EPart::Texture, stage, PointerBits(textures[stage])) ^
                Term(EPart::Texture, stage, PointerBits(texture));
    textures[stage] = texture;
    return true;
}

bool CD3D8State::SetTransform(DWORD state, const D3DMATRIX& matrix)
{
    // Transform must not return null for state, so it must be a transform number that exists. The
    // comparison is bitwise, so 0.0f and -0.0f count as different.
    D3DMATRIX& held = *Transform(state);
    if (std::memcmp(&held, &matrix, sizeof matrix) == 0)
        return false;
    uint32_t changes = 0;
    // The view matrix touches the Lights group as well, since lights are seen through it. A
    // projection also touches Program when m[2][3] turns from zero to nonzero or back. Texture
    // matrices and world matrices other than D3DTS_WORLD touch no group and change only the hash.
    if (state == D3DTS_VIEW)
        changes = kD3D8ChangeTransforms | kD3D8ChangeLights;
    else if (state == D3DTS_PROJECTION)
        changes = kD3D8ChangeProjection | ((held.m[2][3] != 0.0f) != (matrix.m[2][3] != 0.0f) ? kD3D8ChangeProgram : 0);
    else if (state == D3DTS_WORLD)
        changes = kD3D8ChangeTransforms;
    if (hashed)
        hash ^= Term(EPart::Transform, state, BytesHash(held)) ^ Term(EPart::Transform, state, BytesHash(matrix));
    held = matrix;
    Touch(changes);
    return true;
}

bool CD3D8State::SetLight(DWORD index, const D3DLIGHT8& light)
{
    auto it = lights.find(index);
    // A new index starts disabled and has no old term. For an existing index, the old term must go
    // out before the light is overwritten.
    if (it == lights.end()) {
        it = lights.emplace(index, CD3D8Light{light, false}).first;
    } else if (std::memcmp(&it->second.light, &light, sizeof light) != 0) {
        hash ^= hashed ? LightTerm(index, it->second) : 0;
        it->second.light = light;
    } else {
        return false;
    }
    hash ^= hashed ? LightTerm(index, it->second) : 0;
    Touch(kD3D8ChangeLights);
    return true;
}

bool CD3D8State::SetLightEnable(DWORD index, bool enable)
{
    auto it = lights.find(index);
    if (it == lights.end()) {
        // An index never set gets the default light, even when enable is false, and the call then
        // returns true. An enable change touches Program as well as Lights.
        it = lights.emplace(index, CD3D8Light{D3D8DefaultLight(), enable}).first;
    } else if (it->second.enabled != enable) {
        hash ^= hashed ? LightTerm(index, it->second) : 0;
        it->second.enabled = enable;
    } else {
        return false;
    }
    hash ^= hashed ? LightTerm(index, it->second) : 0;
    Touch(kD3D8ChangeLights | kD3D8ChangeProgram);
    return true;
}

bool CD3D8State::SetMaterial(const D3DMATERIAL8& value)
{
    // Compared bytewise, matching the byte hash of its term.
    if (std::memcmp(&material, &value, sizeof value) == 0)
        return false;
    if (hashed)
        hash ^= Term(EPart::Material, 0, BytesHash(material)) ^ Term(EPart::Material, 0, BytesHash(value));
    material = value;
    Touch(kD3D8ChangeMaterial);
    return true;
}

bool CD3D8State::SetViewport(const D3DVIEWPORT8& value)
{
    if (std::memcmp(&viewport, &value, sizeof value) == 0)
        return false;
    // ViewportHash reads the current viewport, so it runs once before and once after the
    // assignment. The viewport belongs to the Constants group.
    hash ^= hashed ? ViewportHash() : 0;
    viewport = value;
    hash ^= hashed ? ViewportHash() : 0;
    Touch(kD3D8ChangeConstants);
    return true;
}

bool CD3D8State::SetStreamSource(IDirect3DVertexBuffer8* buffer, UINT stride)
{
    return SetBuffer(EPart::Stream, streamSource, streamStride, buffer, stride, *this);
}

bool CD3D8State::SetIndices(IDirect3DIndexBuffer8* buffer, UINT baseVertex)
{
    return SetBuffer(EPart::Indices, indices, baseVertexIndex, buffer, baseVertex, *this);
}

bool CD3D8State::SetVertexShader(DWORD handle)
{
    // The layout is rebuilt only when the handle actually changed.
    if (!SetShader(vertexShader, kVertexShader, handle))
        return false;
    layout = CD3D8VertexLayout(handle);
    return true;
}

bool CD3D8State::SetPixelShader(DWORD handle)
{
    return SetShader(pixelShader, kPixelShader, handle);
}

bool CD3D8State::SetShader(DWORD& held, uint64_t which, DWORD handle)
{
    // Shared by both shaders: which keeps their terms apart, and any handle change touches
    // Program.
    if (held == handle)
        return false;
    if (hashed)
        hash ^= Term(EPart::Shader, which, held) ^ Term(EPart::Shader, which, handle);
    held = handle;
    Touch(kD3D8ChangeProgram);
    return true;
}

uint64_t CD3D8State::Serial(uint32_t group) const
{
    // group must be a single group bit. Its trailing zero count is its index, so kD3D8ChangeLights
    // reads serials[2]. A zero group has no defined trailing zero count.
    return serials[static_cast<size_t>(__builtin_ctz(group))];
}

D3DMATRIX* CD3D8State::Transform(DWORD state)
{
    // Forwards to the const overload, so the mapping from state numbers to fields lives in one
    // place.
    return const_cast<D3DMATRIX*>(static_cast<const CD3D8State*>(this)->Transform(state));
}

const D3DMATRIX* CD3D8State::Transform(DWORD state) const
{
    if (state == D3DTS_VIEW)
        return &view;
    if (state == D3DTS_PROJECTION)
        return &projection;
    if (state >= D3DTS_TEXTURE0 && state <= D3DTS_TEXTURE7)
        return &textureTransforms[state - D3DTS_TEXTURE0];
    // World matrices run from D3DTS_WORLD to D3DTS_WORLD + 255. Any other number gives null.
    if (state >= D3DTS_WORLD && state < D3DTS_WORLD + 256)
        return &world[state - D3DTS_WORLD];
    return nullptr;
}
