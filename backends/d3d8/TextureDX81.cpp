/*
 * Each C3DTextureDX81 keeps one managed, single-level Direct3D 8 texture. Create checks the bit
 * depth, creates the device texture, fills it from the bottom-up source image and only then calls
 * the base Create. Fill converts 8 and 16 bits to luminance-alpha and 24 and 32 bits to blue-first
 * texels. Apply sets the alpha, combiner, blending and sampling states of a stage from the object
 * flags, m_parameter and m_flags, then binds the texture, while Bind only binds it. GetPixel reads
 * a texel back through a read-only lock, and CopyFrom fills the level from the current render
 * target.
 */
#include "backends/d3d8/TextureDX81.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "backends/d3d8/DX81State.h"
#include "core/WorldData.h"
#include "engine3d/ObjectTypes.h"
#include "platform/d3d8/D3DX8.h"

using namespace DX81Sampling;

namespace {

// 8 and 16 bits both become A8L8, two bytes per texel. Any other depth is refused, so Create
// fails, for example for 15 bits.
bool FormatOfBits(uint8_t bits, D3DFORMAT* format)
{
    switch (bits) {
    case 8:
    case 16: *format = D3DFMT_A8L8; return true;
    case 24: *format = D3DFMT_X8R8G8B8; return true;
    case 32: *format = D3DFMT_A8R8G8B8; return true;
    default: return false;
    }
}

// Bytes of one texel on the device: 2 for the luminance formats, 4 for the others.
uint32_t DeviceTexelSize(uint8_t bits)
{
    return bits <= 16 ? 2 : 4;
}

// Red-first 32-bit texels into blue-first ones, four at a time where the processor has SSE2.
void SwapRedBlue(const uint8_t* from, uint8_t* to, uint32_t width)
{
    uint32_t x = 0;
#if defined(__SSE2__)
    // Per texel, green and alpha stay, byte 2 moves down to byte 0 and byte 0 up to byte 2. Bytes
    // 11 22 33 44 read as 0x44332211 become 0x44112233, stored as 33 22 11 44.
    const __m128i greenAlpha = _mm_set1_epi32(static_cast<int>(0xFF00FF00u));
    const __m128i low = _mm_set1_epi32(0xFF);
    for (; x + 4 <= width; x += 4) {
        // Unaligned loads and stores, since rows need not be 16-byte aligned.
        const __m128i texels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + size_t{x} * 4));
        const __m128i red = _mm_and_si128(texels, low);
        const __m128i blue = _mm_and_si128(_mm_srli_epi32(texels, 16), low);
        const __m128i swapped =
            _mm_or_si128(_mm_and_si128(texels, greenAlpha), _mm_or_si128(blue, _mm_slli_epi32(red, 16)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + size_t{x} * 4), swapped);
    }
#endif
    // Handles the width-modulo-4 remainder, or the whole row without SSE2; memcpy avoids unaligned
    // 32-bit access.
    for (; x < width; ++x) {
        uint32_t texel;
        std::memcpy(&texel, from + size_t{x} * 4, 4);
        texel = (texel & 0xFF00FF00u) | ((texel >> 16) & 0xFFu) | ((texel & 0xFFu) << 16);
        std::memcpy(to + size_t{x} * 4, &texel, 4);
    }
}

// One source row of the given bits into device texels: 8 and 16 bits into luminance and alpha,
// 24 and 32 bits (red first) into blue-first texels.
void ConvertRow(uint8_t bits, const uint8_t* from, uint8_t* to, uint32_t width)
{
    switch (bits) {
    case 8:
        for (uint32_t x = 0; x < width; ++x) {
            // Luminance is copied and alpha is forced opaque.
            to[2 * x] = from[x];
            to[2 * x + 1] = 0xFF;
        }
        break;
    case 16:
        // The source already holds luminance and alpha pairs.
        std::memcpy(to, from, size_t{width} * 2);
        break;
    case 24:
        for (uint32_t x = 0; x < width; ++x) {
            // Bytes 11 22 33 become 33 22 11 FF.
            to[4 * x] = from[3 * x + 2];
            to[4 * x + 1] = from[3 * x + 1];
            to[4 * x + 2] = from[3 * x];
            to[4 * x + 3] = 0xFF;
        }
        break;
    default:
        SwapRedBlue(from, to, width);
        break;
    }
}

uint32_t ReadTexel(uint8_t bits, const uint8_t* texel)
{
    // Returns 0xAARRGGBB with luminance in red, green and blue: L 0x80 and A 0x40 give 0x40808080.
    // At 8 and 24 bits alpha reads as opaque.
    if (bits <= 16) {
        const uint32_t luminance = texel[0];
        const uint32_t alpha = bits == 8 ? 0xFFu : texel[1];
        return (alpha << 24) | (luminance << 16) | (luminance << 8) | luminance;
    }
    const uint32_t alpha = bits == 24 ? 0xFFu : texel[3];
    return (alpha << 24) | (uint32_t{texel[2]} << 16) | (uint32_t{texel[1]} << 8) | texel[0];
}

bool InsideTexture(float coordinate)
{
    // Half-open range: 1.0 counts as outside.
    return coordinate >= 0.0f && coordinate < 1.0f;
}

} // namespace

C3DTextureDX81::~C3DTextureDX81()
{
    ReleaseDeviceTexture();
}

void C3DTextureDX81::ReleaseDeviceTexture()
{
    // Nulls the pointer, so Release followed by the destructor releases the device texture only
    // once.
    if (m_pTexture) {
        m_pTexture->Release();
        m_pTexture = nullptr;
    }
}

Result C3DTextureDX81::Release()
{
    // The base release runs first, and its result is returned whatever happens to the device
    // texture.
    const Result result = C3DTexture::Release();
    ReleaseDeviceTexture();
    return result;
}

Result C3DTextureDX81::Create(uint16_t width, uint16_t height, uint8_t bits, const uint8_t* pixels,
                              const char16_t* name)
{
    D3DFORMAT format = D3DFMT_UNKNOWN;
    IDirect3DDevice8* device = DX81DeviceOf(m_pWorldData);
    // All checks come before any member changes, so a refused call keeps the previous texture.
    if (!FormatOfBits(bits, &format) || !pixels || width == 0 || height == 0 || !device)
        return RES_FAIL;
    m_bits = bits;
    m_width = width;
    m_height = height;
    ReleaseDeviceTexture();
    // One level, no usage flags, managed pool; a negative HRESULT means failure.
    if (D3DXCreateTexture(device, width, height, 1, 0, format, D3DPOOL_MANAGED, &m_pTexture) < 0) {
        m_pTexture = nullptr;
        return RES_FAIL;
    }
    if (Failed(FillLevel(pixels)))
        return RES_FAIL;
    // The base Create runs only after the level was filled.
    return C3DTexture::Create(width, height, bits, pixels, name);
}

// Rows go in from the last source row up, so the bottom-up image lies top-down; each row starts
// at its row of the locked pitch. A level the utility made smaller or in another format than
// asked is refused rather than overrun.
Result C3DTextureDX81::FillLevel(const uint8_t* pixels)
{
    D3DSURFACE_DESC desc{};
    D3DFORMAT wanted = D3DFMT_UNKNOWN;
    // Create already accepted m_bits, so the format is found.
    FormatOfBits(m_bits, &wanted);
    if (m_pTexture->GetLevelDesc(0, &desc) < 0 || desc.Width < m_width || desc.Height < m_height ||
        desc.Format != wanted)
        return RES_FAIL;
    D3DLOCKED_RECT locked{};
    if (m_pTexture->LockRect(0, &locked, nullptr, 0) < 0 || !locked.pBits)
        return RES_FAIL;
    // Source rows are packed, so 3 texels at 24 bits make a 9-byte row. Device rows step by the
    // locked pitch, which may be wider.
    const uint32_t sourceSize = m_bits / 8u;
    const size_t sourcePitch = size_t{m_width} * sourceSize;
    for (uint32_t row = 0; row < m_height; ++row) {
        const uint8_t* from = pixels + size_t{m_height - 1u - row} * sourcePitch;
        uint8_t* to = static_cast<uint8_t*>(locked.pBits) + static_cast<size_t>(locked.Pitch) * row;
        ConvertRow(m_bits, from, to, m_width);
    }
    return m_pTexture->UnlockRect(0) < 0 ? RES_FAIL : RES_OK;
}

void C3DTextureDX81::Apply(uint32_t objectFlags, uint32_t stage)
{
    IDirect3DDevice8* device = DX81DeviceOf(m_pWorldData);
    if (!device)
        return;
    // Alpha test and blending are turned on together only when the object asks for it, the texture
    // has kAlpha and the world's first alpha-blending flag is set.
    const BOOL alpha =
        (objectFlags & kObjectAlphaBlend) && (m_parameter & kAlpha) && m_pWorldData->alphaBlending[0] ? TRUE : FALSE;
    device->SetRenderState(D3DRS_ALPHATESTENABLE, alpha);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, alpha);
    // Blending is set after the combiners because additive blending with a texture factor
    // overrides the alpha and colour ops set just before.
    SetCombiners(device, objectFlags, stage);
    SetBlending(device, objectFlags, stage);
    SetSampling(device, stage);
    device->SetTexture(stage, m_pTexture);
}

void C3DTextureDX81::SetCombiners(IDirect3DDevice8* device, uint32_t objectFlags, DWORD stage) const
{
    // With a texture factor, colour and alpha are the texture modulated by the factor.
    if (objectFlags & kObjectTextureFactor) {
        device->SetTextureStageState(stage, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        device->SetTextureStageState(stage, D3DTSS_ALPHAARG0, D3DTA_CURRENT);
        device->SetTextureStageState(stage, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(stage, D3DTSS_ALPHAARG2, D3DTA_TFACTOR);
        device->SetTextureStageState(stage, D3DTSS_COLOROP, D3DTOP_MODULATE);
        device->SetTextureStageState(stage, D3DTSS_COLORARG0, D3DTA_CURRENT);
        device->SetTextureStageState(stage, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(stage, D3DTSS_COLORARG2, D3DTA_TFACTOR);
    } else if ((m_parameter & kModulate) || !(m_parameter & kMultiplyAdd)) {
        device->SetTextureStageState(stage, D3DTSS_COLOROP, D3DTOP_MODULATE);
        device->SetTextureStageState(stage, D3DTSS_COLORARG0, D3DTA_CURRENT);
        device->SetTextureStageState(stage, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(stage, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        device->SetTextureStageState(stage, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        device->SetTextureStageState(stage, D3DTSS_ALPHAARG0, D3DTA_CURRENT);
        device->SetTextureStageState(stage, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(stage, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    } else {
        device->SetTextureStageState(stage, D3DTSS_COLOROP, D3DTOP_MULTIPLYADD);
        device->SetTextureStageState(stage, D3DTSS_COLORARG0, D3DTA_CURRENT);
        device->SetTextureStageState(stage, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(stage, D3DTSS_COLORARG2, D3DTA_DIFFUSE | D3DTA_COMPLEMENT);
        device->SetTextureStageState(stage, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
        device->SetTextureStageState(stage, D3DTSS_ALPHAARG0, D3DTA_CURRENT);
        device->SetTextureStageState(stage, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(stage, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
    }
}

void C3DTextureDX81::SetBlending(IDirect3DDevice8* device, uint32_t objectFlags, DWORD stage) const
{
    // Without kAdditive: ordinary source-alpha blending over the destination.
    if (!(m_parameter & kAdditive)) {
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        return;
    }
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    // Additive with a texture factor: the source is weighted by alpha, the destination is kept and
    // the alpha op is doubled.
    if (objectFlags & kObjectTextureFactor) {
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
        device->SetTextureStageState(stage, D3DTSS_ALPHAOP, D3DTOP_MODULATE2X);
        device->SetTextureStageState(stage, D3DTSS_COLOROP, D3DTOP_MODULATE);
    }
}

void C3DTextureDX81::SetSampling(IDirect3DDevice8* device, DWORD stage) const
{
    // Each axis wraps only with its repeat flag and clamps otherwise.
    const DWORD addressU = (m_flags & kTextureRepeatU) ? D3DTADDRESS_WRAP : D3DTADDRESS_CLAMP;
    const DWORD addressV = (m_flags & kTextureRepeatV) ? D3DTADDRESS_WRAP : D3DTADDRESS_CLAMP;
    device->SetTextureStageState(stage, D3DTSS_ADDRESSU, addressU);
    device->SetTextureStageState(stage, D3DTSS_ADDRESSV, addressV);
    device->SetTextureStageState(stage, D3DTSS_MINFILTER, (m_parameter & kNearestMin) ? D3DTEXF_POINT : D3DTEXF_LINEAR);
    DWORD magnify = D3DTEXF_LINEAR;
    DWORD mip = D3DTEXF_LINEAR;
    // kNearestMag wins. Anisotropic needs kAnisotropic without kLinearMag or kProjected, and
    // otherwise both are linear; the mip filter always matches the magnify filter.
    if (m_parameter & kNearestMag) {
        magnify = mip = D3DTEXF_POINT;
    } else if (!(m_parameter & kLinearMag) && (m_parameter & kAnisotropic) && !(m_parameter & kProjected)) {
        magnify = mip = D3DTEXF_ANISOTROPIC;
    }
    device->SetTextureStageState(stage, D3DTSS_MAGFILTER, magnify);
    device->SetTextureStageState(stage, D3DTSS_MIPFILTER, mip);
}

void C3DTextureDX81::Bind(uint32_t stage)
{
    // Only binds; the states from the last Apply stay in place.
    if (IDirect3DDevice8* device = DX81DeviceOf(m_pWorldData))
        device->SetTexture(stage, m_pTexture);
}

// The arguments are ignored; the whole render target is filtered and dithered into level 0 at the
// texture's size.
Result C3DTextureDX81::CopyFrom(uint8_t, uint8_t, uint8_t, int32_t)
{
    IDirect3DDevice8* device = DX81DeviceOf(m_pWorldData);
    if (!device || !m_pTexture)
        return RES_FAIL;
    IDirect3DSurface8* target = nullptr;
    IDirect3DSurface8* level = nullptr;
    HRESULT result = device->GetRenderTarget(&target);
    if (result >= 0)
        result = m_pTexture->GetSurfaceLevel(0, &level);
    if (result >= 0)
        result = D3DXLoadSurfaceFromSurface(level, nullptr, nullptr, target, nullptr, nullptr,
                                            D3DX_FILTER_TRIANGLE | D3DX_FILTER_DITHER, 0);
    // Each surface obtained is released, whichever step failed.
    if (level)
        level->Release();
    if (target)
        target->Release();
    return result < 0 ? RES_FAIL : RES_OK;
}

uint32_t C3DTextureDX81::GetPixel(float u, float v)
{
    if (!m_pTexture || !InsideTexture(u) || !InsideTexture(v))
        return 0;
    // For example, width 256 and u 0.5 give x 128; a u just below 1 can round up to the width,
    // which the next check catches.
    const uint32_t x = static_cast<uint32_t>(static_cast<float>(m_width) * u);
    const uint32_t y = static_cast<uint32_t>(static_cast<float>(m_height) * v);
    if (x >= m_width || y >= m_height)
        return 0;
    D3DLOCKED_RECT locked{};
    if (m_pTexture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY) < 0 || !locked.pBits)
        return 0;
    // The offset comes from the locked pitch and the device texel size, 2 or 4 bytes.
    const uint8_t* texel = static_cast<const uint8_t*>(locked.pBits) + static_cast<size_t>(locked.Pitch) * y +
                           size_t{x} * DeviceTexelSize(m_bits);
    const uint32_t colour = ReadTexel(m_bits, texel);
    // Every failure returns 0, the same value as a transparent black texel.
    return m_pTexture->UnlockRect(0) < 0 ? 0 : colour;
}
