/*
 * Loads an image into a malloc'd pixel buffer from memory, a pak entry or a file, decodes it with
 * the decoder chosen from the name, then accepts it. Accepting means an optional strict
 * power-of-two check, then fitting to the device limits in a temporary object, and only then
 * replacing the current buffer. Pak loads first try a picture already decoded ahead and decode it
 * themselves only when none is there. Failures are logged to the world data's log path, and some
 * results are also stored as its last error. Saving writes a PNG and deletes the partly written
 * file if writing fails.
 */
#include "engine3d/TextureRaw.h"

#include "base/FileSystem.h"
#include "core/Log.h"
#include "core/PackerFile.h"
#include "base/StringHelpers.h"
#include "core/WorldData.h"
#include "engine3d/ImageDecoders.h"
#include "engine3d/ImageSource.h"
#include "engine3d/PicturesAhead.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Caps the world's quality shift, so the shift of a 32-bit value stays in range and an oversized
// setting acts as 15.
constexpr uint32_t kMaxQualityShift = 15;

const char16_t* NameOrNone(const char16_t* name)
{
    return name ? name : u"N/A texture name";
}

// Each channel of a new pixel is the mean of the fx x fy source pixels it covers.
void BoxFilter(const uint8_t* source, uint32_t width, uint8_t* target, uint32_t newWidth, uint32_t newHeight,
               uint32_t fx, uint32_t fy, uint32_t pixelBytes)
{
    // Means are truncated: with fx = fy = 2, source values 10, 20, 30 and 41 sum to 101, and 101 /
    // 4 gives 25.
    uint64_t area = uint64_t(fx) * fy;
    for (uint32_t y = 0; y < newHeight; ++y) {
        for (uint32_t x = 0; x < newWidth; ++x) {
            for (uint32_t c = 0; c < pixelBytes; ++c) {
                uint64_t sum = 0;
                for (uint32_t j = 0; j < fy; ++j) {
                    // Source row y * fy + j, with channels interleaved, so channel c of source
                    // pixel x * fx + i is at (x * fx + i) * pixelBytes + c; the target is written
                    // in order.
                    const uint8_t* row = source + (size_t(y) * fy + j) * width * pixelBytes;
                    for (uint32_t i = 0; i < fx; ++i)
                        sum += row[(size_t(x) * fx + i) * pixelBytes + c];
                }
                *target++ = static_cast<uint8_t>(sum / area);
            }
        }
    }
}

// Closes the file on every early return; SaveToFile releases it instead, so that it can check what
// fclose returns.
struct FileCloser {
    void operator()(FILE* file) const { fclose(file); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

} // namespace

C3DTextureRaw::C3DTextureRaw(CWorldData* data) : m_pData(data) {}

Result C3DTextureRaw::Init()
{
    return RES_OK;
}

Result C3DTextureRaw::Release()
{
    // The fields are zeroed so that a later Attach or Release does not free the same buffer again.
    std::free(m_pixels);
    m_pixels = nullptr;
    m_bits = 0;
    m_width = 0;
    m_height = 0;
    return RES_OK;
}

Result C3DTextureRaw::CreateFromPixels(uint16_t width, uint16_t height, uint8_t bits, const uint8_t* pixels)
{
    if (!pixels || width == 0 || height == 0 || !IsPixelLayout(bits))
        return RES_FAIL;
    // 4x2 pixels at 24 bits give 4 * 2 * 3 = 24 bytes; the copy then belongs to this object
    // through Attach.
    size_t bytes = size_t(width) * height * (bits / 8);
    auto* copy = static_cast<uint8_t*>(std::malloc(bytes));
    if (!copy)
        return RES_FAIL;
    std::memcpy(copy, pixels, bytes);
    return Attach(width, height, bits, copy);
}

Result C3DTextureRaw::Attach(uint16_t width, uint16_t height, uint8_t bits, uint8_t* pixels)
{
    // Attaching the buffer already held must not free it; otherwise the old buffer is freed and
    // the new one, which must come from malloc, is taken over.
    if (m_pixels != pixels)
        std::free(m_pixels);
    m_width = width;
    m_height = height;
    m_bits = bits;
    m_pixels = pixels;
    return RES_OK;
}

Result C3DTextureRaw::LoadFromAddress(const uint8_t* data, uint32_t size, const char16_t* name)
{
    if (!data) {
        LogFailure(name, "no data");
        return RES_FAIL;
    }
    CImageSource source(data, size);
    // Memory loads report RES_NOT_POW2_FROM_MEMORY when the strict power-of-two check refuses
    // them, and file and pak loads report RES_NOT_POW2_FROM_FILE.
    return Load(source, name, RES_NOT_POW2_FROM_MEMORY);
}

Result C3DTextureRaw::LoadFromPacker(CPackerFile* pak)
{
    if (!pak || !pak->file) {
        LogFailure(pak ? pak->foundName : nullptr, "no open pak");
        return RES_FAIL;
    }
    CDecodedImage ahead;
    // A picture decoded ahead is used only when the world data has a CPicturesAhead holding one
    // for the entry the pak found last; otherwise foundSize bytes are decoded from the pak's file.
    if (m_pData && m_pData->picturesAhead && m_pData->picturesAhead->Take(*pak, pak->foundName, &ahead))
        return Accept(ahead, pak->foundName, RES_NOT_POW2_FROM_FILE);
    CImageSource source(pak->file, pak->foundSize);
    return Load(source, pak->foundName, RES_NOT_POW2_FROM_FILE);
}

Result C3DTextureRaw::LoadFromFile(const char16_t* path)
{
    FilePtr file(OpenFile(path, "rb"));
    if (!file) {
        // A missing file sets the last error but writes no log line.
        SetLastError(RES_MISSING_FILE);
        return RES_MISSING_FILE;
    }
    long long size = FileSizeOf(file.get());
    // A negative size means the size could not be read; sizes above 32 bits cannot be passed to
    // CImageSource.
    if (size < 0 || size > UINT32_MAX) {
        LogFailure(path, "file size out of range");
        return RES_FAIL;
    }
    CImageSource source(file.get(), static_cast<uint32_t>(size));
    return Load(source, path, RES_NOT_POW2_FROM_FILE);
}

Result C3DTextureRaw::SaveToFile(const char16_t* path)
{
    if (!EqualNoCase(GetFileExtension(path), u".png") || !m_pixels || m_width == 0 || m_height == 0 ||
        !IsPixelLayout(m_bits))
        return RES_FAIL;
    FilePtr file(OpenFile(path, "wb"));
    if (!file) {
        SetLastError(RES_PNG_NOT_CREATED);
        return RES_PNG_NOT_CREATED;
    }
    CDecodeError error;
    Result result = WritePng(file.get(), m_width, m_height, m_bits, m_pixels, error);
    // Buffered bytes may fail to write only at close. Release takes the FILE out of FilePtr so it
    // is not closed twice.
    if (fclose(file.release()) != 0 && Succeeded(result))
        result = error.Fail(RES_FAIL, "cannot finish writing the file");
    if (Failed(result)) {
        // Any failure removes the file, but only an out-of-memory result becomes the last error.
        std::remove(ResolvePath(path).c_str());
        LogPrintf(LogPath(), 1, u"# C3DTextureRaw failed to save \"%s\": %S\n", path, error.Text());
        if (result == RES_OUT_OF_MEMORY)
            SetLastError(result);
    }
    return result;
}

Result C3DTextureRaw::FitToDevice(const char16_t* name)
{
    uint32_t maxWidth = m_pData ? m_pData->maxTextureWidth : 0;
    uint32_t maxHeight = m_pData ? m_pData->maxTextureHeight : 0;
    uint32_t pixelBytes = m_bits / 8u;
    // Any of these cases leaves the image as it is and still returns RES_OK.
    if (!m_pixels || pixelBytes == 0 || !IsPowerOfTwo(maxWidth) || !IsPowerOfTwo(maxHeight) ||
        !IsPowerOfTwo(m_width) || !IsPowerOfTwo(m_height))
        return RES_OK;

    uint32_t shift = std::min<uint32_t>(m_pData->textureQualityShift, kMaxQualityShift);
    // For 1024x512 with shift 1 and a device maximum of 256x256, this gives 512x256, which is
    // clamped to 256x256, so fx = 4 and fy = 2. All sizes are powers of two, so these divisions
    // are exact.
    uint32_t newWidth = std::max<uint32_t>(m_width >> shift, 1);
    uint32_t newHeight = std::max<uint32_t>(m_height >> shift, 1);
    if (newWidth > maxWidth || newHeight > maxHeight) {
        newWidth = std::min(newWidth, maxWidth);
        newHeight = std::min(newHeight, maxHeight);
    }
    uint32_t fx = m_width / newWidth;
    uint32_t fy = m_height / newHeight;
    // The image is neither resized nor logged when it already fits.
    if (fx == 1 && fy == 1)
        return RES_OK;

    LogPrintf(LogPath(), 0, u"# C3DTextureRaw resized texture from %dx%d to %dx%d : \"%s\"\n", m_width,
              m_height, newWidth, newHeight, NameOrNone(name));
    auto* resized = static_cast<uint8_t*>(std::malloc(size_t(newWidth) * newHeight * pixelBytes));
    // A failed allocation leaves the pixels untouched; Accept turns it into an "out of memory
    // while resizing" failure.
    if (!resized)
        return RES_FAIL;
    BoxFilter(m_pixels, m_width, resized, newWidth, newHeight, fx, fy, pixelBytes);
    std::free(m_pixels);
    m_pixels = resized;
    // The new sizes never exceed the old ones, so they fit the 16-bit fields.
    m_width = static_cast<uint16_t>(newWidth);
    m_height = static_cast<uint16_t>(newHeight);
    return RES_OK;
}

Result C3DTextureRaw::Load(CImageSource& source, const char16_t* name, Result notPowerOfTwo)
{
    CDecodedImage image;
    CDecodeError error;
    ImageDecoder decode = FindImageDecoder(name);
    // A name with no matching decoder fails in the same way as a decoding error, and its text is
    // logged.
    Result result = decode ? decode(source, image, error) : error.Fail(RES_FAIL, "no decoder for this file name");
    if (Failed(result)) {
        if (result == RES_OUT_OF_MEMORY)
            SetLastError(result);
        LogFailure(name, error.Text());
        return result;
    }
    return Accept(image, name, notPowerOfTwo);
}

Result C3DTextureRaw::Accept(CDecodedImage& image, const char16_t* name, Result notPowerOfTwo)
{
    if (m_pData && m_pData->strictPow2 && (!IsPowerOfTwo(image.width) || !IsPowerOfTwo(image.height))) {
        SetLastError(notPowerOfTwo);
        LogFailure(name, "size is not a power of two");
        return notPowerOfTwo;
    }

    // The decoded image replaces the current one only once it has been fitted.
    C3DTextureRaw fitted(m_pData);
    // The pixels leave the decoded image here. If fitting fails they are freed, and the current
    // image stays as it was.
    IgnoreResult(fitted.Attach(image.width, image.height, image.bits, image.pixels.release()));
    if (Failed(fitted.FitToDevice(name))) {
        IgnoreResult(fitted.Release());
        LogFailure(name, "out of memory while resizing");
        return RES_FAIL;
    }
    // This object's Attach frees its old buffer; fitted's destructor does not free, so the buffer
    // now belongs only to this object.
    IgnoreResult(Attach(fitted.m_width, fitted.m_height, fitted.m_bits, fitted.m_pixels));
    return RES_OK;
}

void C3DTextureRaw::SetLastError(Result result)
{
    if (m_pData)
        m_pData->lastError = result;
}

const char16_t* C3DTextureRaw::LogPath() const
{
    // An empty log path is passed as nullptr.
    return m_pData && m_pData->logPath[0] ? m_pData->logPath : nullptr;
}

void C3DTextureRaw::LogFailure(const char16_t* name, const char* reason)
{
    LogPrintf(LogPath(), 1, u"# C3DTextureRaw failed to load \"%s\": %S\n", NameOrNone(name), reason);
}
