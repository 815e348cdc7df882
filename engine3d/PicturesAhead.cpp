/*
 * Decodes pictures of the main pak on worker threads ahead of their use. Start queues a picture
 * found in the entry table and starts a worker while fewer than the chosen count run. Workers
 * claim pictures in queue order under the lock and decode them outside it. Take matches the
 * loader's current entry against the queue and waits until that picture is done; Clear stops new
 * claims and joins the workers.
 */
#include "engine3d/PicturesAhead.h"

#include <algorithm>
#include <cstdio>

#include "base/FileSystem.h"
#include "core/PackerFile.h"
#include "engine3d/ImageSource.h"

namespace {

// The main thread goes on loading beside the decoding threads.
unsigned DecodingThreads()
{
    // With 8 hardware threads reported this gives 7; with 1 reported it gives 1.
    return std::max(1u, std::thread::hardware_concurrency() - 1);
}

} // namespace

CPicturesAhead::~CPicturesAhead()
{
    Clear();
}

void CPicturesAhead::Start(CPackerFile& pak, const char16_t* name)
{
    const ImageDecoder decode = name ? FindImageDecoder(name) : nullptr;
    // The table lookup leaves the shared FILE's position alone.
    const CPakTable::Entry* entry = decode ? FindPackerTableEntry(name, &pak) : nullptr;
    if (!entry)
        return;
    auto picture = std::make_unique<Picture>();
    picture->pak = pak.path;
    picture->offset = entry->dataOffset;
    picture->size = entry->size;
    picture->decode = decode;
    std::lock_guard<std::mutex> hold(m_lock);
    m_pictures.push_back(std::move(picture));
    if (m_decoding < DecodingThreads()) {
        ++m_decoding;
        m_threads.emplace_back(&CPicturesAhead::DecodeInTurn, this);
    }
}

// Decodes the pictures not yet taken up by another thread, in order, until none is left.
void CPicturesAhead::DecodeInTurn()
{
    std::unique_lock<std::mutex> hold(m_lock);
    while (m_next < m_pictures.size()) {
        Picture& picture = *m_pictures[m_next++];
        hold.unlock();
        Decode(picture);
        hold.lock();
        picture.done = true;
        m_decoded.notify_all();
    }
    --m_decoding;
}

void CPicturesAhead::Decode(Picture& picture)
{
    // Each decode opens its own FILE, so the main thread's read position is untouched.
    FILE* file = OpenFile(picture.pak.c_str(), "rb");
    if (!file)
        return;
    if (fseeko(file, static_cast<off_t>(picture.offset), SEEK_SET) == 0) {
        CImageSource source(file, picture.size);
        CDecodeError error;
        picture.result = picture.decode(source, picture.image, error);
    }
    fclose(file);
}

bool CPicturesAhead::Take(const CPackerFile& pak, const char16_t* name, CDecodedImage* image)
{
    if (!pak.file || !name)
        return false;
    // The FILE's current position, as FindPackerEntry leaves it, together with the found size
    // identifies the entry.
    const off_t offset = ftello(pak.file);
    const ImageDecoder decode = FindImageDecoder(name);
    std::unique_lock<std::mutex> hold(m_lock);
    for (const std::unique_ptr<Picture>& picture : m_pictures) {
        if (picture->taken || offset < 0 || picture->offset != static_cast<uint64_t>(offset) ||
            picture->size != pak.foundSize || picture->decode != decode || picture->pak != pak.path)
            continue;
        m_decoded.wait(hold, [&picture] { return picture->done; });
        // The picture is marked taken even on failure, so a failed picture is matched no more.
        picture->taken = true;
        if (Failed(picture->result))
            return false;
        *image = std::move(picture->image);
        return true;
    }
    return false;
}

size_t CPicturesAhead::Left() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return static_cast<size_t>(std::count_if(m_pictures.begin(), m_pictures.end(),
                                             [](const std::unique_ptr<Picture>& picture) { return !picture->taken; }));
}

void CPicturesAhead::Clear()
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        // Moving m_next to the end makes every worker leave its loop after its current picture, so
        // the joins below end.
        m_next = m_pictures.size();
    }
    for (std::thread& thread : m_threads)
        thread.join();
    m_threads.clear();
    m_pictures.clear();
    m_next = 0;
}
