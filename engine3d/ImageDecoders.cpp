/*
 * Picks an image decoder by file extension and records why a decode failed. It also gives decoders
 * a shared pixel allocator with size limits; the raw decoder is the one defined here. A decoder
 * returns its Result and leaves the reason in the CDecodeError passed in.
 */
#include "engine3d/ImageDecoders.h"

#include "engine3d/ImageSource.h"

#include "base/LargeMemory.h"
#include "base/StringHelpers.h"

#include <cstdarg>
#include <cstdio>

namespace {

constexpr uint32_t kRawSide = 256;
constexpr uint32_t kRawBytes = kRawSide * kRawSide * 3;

struct DecoderEntry {
    const char16_t* extension;
    ImageDecoder decode;
};

const DecoderEntry kDecoders[] = {
    {u".tga", DecodeTga}, {u".png", DecodePng}, {u".jpg", DecodeJpeg}, {u".raw", DecodeRaw}};

} // namespace

ImageDecoder FindImageDecoder(const char16_t* name)
{
    const char16_t* extension = GetFileExtension(name);
    for (const DecoderEntry& entry : kDecoders) {
        if (EqualNoCase(extension, entry.extension))
            return entry.decode;
    }
    return nullptr;
}

Result CDecodeError::Fail(Result result, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // vsnprintf cuts the reason to fit the 256-byte buffer and terminates it.
    vsnprintf(m_text, sizeof(m_text), format, args);
    va_end(args);
    return result;
}

Result AllocatePixels(CDecodedImage& image, uint64_t width, uint64_t height, uint32_t bits, CDecodeError& error)
{
    if (width == 0 || height == 0 || width > kMaxImageSide || height > kMaxImageSide)
        return error.Fail(RES_FAIL, "unsupported size %llux%llu", static_cast<unsigned long long>(width),
                          static_cast<unsigned long long>(height));
    // Both sides are at most 4096, so at 32 bits this is at most 64 MiB and the 64-bit product
    // cannot overflow. The 16-bit casts below also keep every value.
    uint64_t bytes = width * height * (bits / 8);
    image.pixels.reset(static_cast<uint8_t*>(AllocateLarge(static_cast<size_t>(bytes))));
    if (!image.pixels)
        return error.Fail(RES_OUT_OF_MEMORY, "out of memory for %llu bytes", static_cast<unsigned long long>(bytes));
    image.width = static_cast<uint16_t>(width);
    image.height = static_cast<uint16_t>(height);
    image.bits = static_cast<uint8_t>(bits);
    return RES_OK;
}

bool IsPowerOfTwo(uint64_t value)
{
    return value != 0 && (value & (value - 1)) == 0;
}

bool IsPixelLayout(uint32_t bits)
{
    return bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

Result DecodeRaw(CImageSource& source, CDecodedImage& image, CDecodeError& error)
{
    // A raw image is a bare 256 x 256 picture of 3 bytes a pixel, so its size must be exactly
    // 196608 bytes.
    if (source.Size() != kRawBytes)
        return error.Fail(RES_FAIL, "raw image of %u bytes, expected %u", source.Size(), kRawBytes);
    Result result = AllocatePixels(image, kRawSide, kRawSide, 24, error);
    if (Failed(result))
        return result;
    if (!source.Read(image.pixels.get(), kRawBytes))
        return error.Fail(RES_FAIL, "short read");
    return RES_OK;
}
