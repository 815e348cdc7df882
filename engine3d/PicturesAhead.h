#pragma once
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/Result.h"
#include "engine3d/ImageDecoders.h"

struct CPackerFile;

// Pictures of a pak decoded ahead of their loading on a few threads of their own, in the order
// they were asked for, for the texture loader to take in place of decoding them itself. Only the
// decoding moves: the loader checks, fits, logs and fails as before, and a picture that did not
// decode ahead is decoded by the loader as if none had been, so what is loaded and logged does
// not change.
class CPicturesAhead {
public:
    CPicturesAhead() = default;
    // Waits for the pictures being decoded.
    ~CPicturesAhead();
    CPicturesAhead(const CPicturesAhead&) = delete;
    CPicturesAhead& operator=(const CPicturesAhead&) = delete;

    // Asks for the named entry of the pak, which a decoding thread reads through a file of its own:
    // the record's file and its position are not touched. Nothing when the pak or a decoder for
    // the name's kind lacks.
    void Start(CPackerFile& pak, const char16_t* name);
    // The picture decoded ahead for the entry the pak record found last, decoded as name says
    // (waits for it); false when none was asked for or its decoding failed. Each is taken once.
    bool Take(const CPackerFile& pak, const char16_t* name, CDecodedImage* image);
    // Pictures asked for and not taken yet.
    size_t Left() const;
    // Drops what was not taken: what is being decoded is waited for, the rest not decoded.
    void Clear();

private:
    struct Picture {
        std::u16string pak;
        uint64_t offset;
        uint32_t size;
        ImageDecoder decode;
        bool taken = false;
        // Set by the decoding thread; read under the lock once done.
        bool done = false;
        Result result = RES_FAIL;
        CDecodedImage image;
    };

    void DecodeInTurn();
    static void Decode(Picture& picture);

    mutable std::mutex m_lock;
    std::condition_variable m_decoded;
    std::vector<std::unique_ptr<Picture>> m_pictures;  // in the order asked for
    size_t m_next = 0;                                 // the first not yet being decoded
    unsigned m_decoding = 0;                           // threads at work
    std::vector<std::thread> m_threads;
};
