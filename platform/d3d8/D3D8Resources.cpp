/*
 * Counts references for buffers and textures and holds the bytes of vertex and index buffers.
 * CD3D8Resource counts caller references and device bindings separately. Caller references hold a
 * device reference and the pool count; bindings keep only the object; the object is deleted once
 * both counts reach zero. CD3D8BufferMemory holds zero-filled bytes, counts nested locks, keeps
 * hashes of up to 16 ranges until a write lock, and can hand its bytes over while continuing in a
 * copy. The buffer classes warn the device before write locks and report each lock and unlock to
 * the harness.
 */
#include "platform/d3d8/D3D8Resources.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/d3d8/D3D8Device.h"
#include "platform/d3d8/D3D8Texture.h"
#include "platform/d3d8/D3D8Harness.h"

template <class Interface>
CD3D8Resource<Interface>::CD3D8Resource(CD3D8Device& device, D3DPOOL pool, DWORD usage)
    : m_device(&device), m_pool(pool), m_usage(usage)
{
    // The object starts with one caller reference, so the device reference and pool count are
    // taken here rather than in AddRef.
    device.AddRef();
    device.ResourceBorn(pool);
    D3D8NameObject(this);
}

template <class Interface>
CD3D8Resource<Interface>::~CD3D8Resource()
{
    D3D8ForgetObject(this);
}

template <class Interface>
ULONG CD3D8Resource<Interface>::AddRef()
{
    // Rising from 0 happens when a still-bound object is handed out again. The device hold and
    // pool count are retaken, matching Release, which gives them up at zero.
    if (m_references++ == 0) {
        m_device->AddRef();
        m_device->ResourceBorn(m_pool);
    }
    return m_references;
}

template <class Interface>
ULONG CD3D8Resource<Interface>::Release()
{
    // A Release past zero does nothing and returns 0, so the count cannot wrap.
    if (m_references == 0)
        return 0;
    ULONG left = --m_references;
    if (left > 0)
        return left;
    // The device is copied first because delete this may run before the device is released. With
    // bindings left, the object stays but its device hold is dropped.
    CD3D8Device* device = m_device;
    device->ResourceGone(m_pool);
    if (m_bindings == 0)
        delete this;
    device->Release();
    return 0;
}

template <class Interface>
void CD3D8Resource<Interface>::DropBinding()
{
    // Deletes only when the last binding goes after every caller reference is already gone.
    if (m_bindings > 0 && --m_bindings == 0 && m_references == 0)
        delete this;
}

template <class Interface>
HRESULT CD3D8Resource<Interface>::GetDevice(IDirect3DDevice8** device)
{
    if (!device)
        return D3DERR_INVALIDCALL;
    m_device->AddRef();
    *device = m_device;
    return D3D_OK;
}

template class CD3D8Resource<IDirect3DVertexBuffer8>;
template class CD3D8Resource<IDirect3DIndexBuffer8>;
template class CD3D8Resource<IDirect3DTexture8>;

uint64_t D3D8NewContentVersion()
{
    static uint64_t last = 0;
    return ++last;
}

namespace {

constexpr size_t kHashesKept = 16;  // ranges of a buffer whose hashes are kept

} // namespace

HRESULT CD3D8BufferMemory::Allocate(UINT length)
{
    // Sizes above D3D8_LARGEST_ALLOCATION report out of video memory. A failed allocation reports
    // E_OUTOFMEMORY. The trailing () zero-fills the bytes.
    if (length == 0)
        return D3DERR_INVALIDCALL;
    if (length > D3D8_LARGEST_ALLOCATION)
        return D3DERR_OUTOFVIDEOMEMORY;
    m_data.reset(new (std::nothrow) BYTE[length]());
    if (!m_data)
        return E_OUTOFMEMORY;
    m_length = length;
    return D3D_OK;
}

HRESULT CD3D8BufferMemory::Lock(UINT offset, UINT size, BYTE** data, DWORD flags)
{
    // Size is checked against the remainder, so offset plus size cannot wrap. For example, length
    // 100, offset 90 and size 20 fails.
    if (!data || offset > m_length || size > m_length - offset)
        return D3DERR_INVALIDCALL;
    *data = m_data.get() + offset;
    // Locks nest, and each needs its own Unlock. Any lock without READONLY drops every cached
    // hash, since the bytes may change.
    ++m_locks;
    if (!(flags & D3DLOCK_READONLY))
        m_hashes.clear();
    return D3D_OK;
}

uint64_t CD3D8BufferMemory::Hash(UINT offset, UINT size)
{
    for (const CHashed& hashed : m_hashes) {
        if (hashed.offset == offset && hashed.size == size)
            return hashed.hash;
    }
    const uint64_t hash = D3D8HashBytes(m_data.get() + offset, size);
    // While locked the bytes may still change, so the hash is returned but not kept.
    if (IsLocked())
        return hash;
    // At 16 entries the oldest is dropped first.
    if (m_hashes.size() == kHashesKept)
        m_hashes.erase(m_hashes.begin());
    m_hashes.push_back(CHashed{offset, size, hash});
    return hash;
}

std::unique_ptr<BYTE[]> CD3D8BufferMemory::Renew()
{
    // The copy is made before the swap, so on failure m_data is untouched. The returned block is
    // the old one; the memory carries on at the copy's new address.
    std::unique_ptr<BYTE[]> copy(new (std::nothrow) BYTE[m_length]);
    if (!copy)
        return nullptr;
    std::memcpy(copy.get(), m_data.get(), m_length);
    std::swap(copy, m_data);
    return copy;
}

HRESULT CD3D8BufferMemory::Unlock()
{
    if (m_locks == 0)
        return D3DERR_INVALIDCALL;
    --m_locks;
    return D3D_OK;
}

CD3D8VertexBuffer::CD3D8VertexBuffer(CD3D8Device& device, DWORD usage, DWORD fvf, D3DPOOL pool)
    : CD3D8Resource(device, pool, usage), m_fvf(fvf)
{
}

CD3D8VertexBuffer::~CD3D8VertexBuffer()
{
    Device().BufferGone(m_memory);
}

HRESULT CD3D8VertexBuffer::Lock(UINT offset, UINT size, BYTE** data, DWORD flags)
{
    // The device hears before the address is handed out, so it can move the bytes away from draws
    // that still read them.
    if (!(flags & D3DLOCK_READONLY))
        Device().BeforeBufferWrite(m_memory);
    // Without a harness the lock's result passes straight through.
    return D3D8Record("IDirect3DVertexBuffer8::Lock", {D3D8ObjectNumber(this), offset, size, flags},
                      m_memory.Lock(offset, size, data, flags));
}

HRESULT CD3D8VertexBuffer::Unlock()
{
    return D3D8Record("IDirect3DVertexBuffer8::Unlock", {D3D8ObjectNumber(this)}, m_memory.Unlock());
}

HRESULT CD3D8VertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC* desc)
{
    if (!desc)
        return D3DERR_INVALIDCALL;
    *desc = D3DVERTEXBUFFER_DESC{D3DFMT_UNKNOWN, D3DRTYPE_VERTEXBUFFER, Usage(), Pool(), m_memory.Length(), m_fvf};
    return D3D_OK;
}

CD3D8IndexBuffer::CD3D8IndexBuffer(CD3D8Device& device, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : CD3D8Resource(device, pool, usage), m_format(format)
{
}

CD3D8IndexBuffer::~CD3D8IndexBuffer()
{
    Device().BufferGone(m_memory);
}

HRESULT CD3D8IndexBuffer::Lock(UINT offset, UINT size, BYTE** data, DWORD flags)
{
    if (!(flags & D3DLOCK_READONLY))
        Device().BeforeBufferWrite(m_memory);
    // Every lock forgets the cached largest index, read-only locks included.
    m_largestKnown = false;
    return D3D8Record("IDirect3DIndexBuffer8::Lock", {D3D8ObjectNumber(this), offset, size, flags},
                      m_memory.Lock(offset, size, data, flags));
}

HRESULT CD3D8IndexBuffer::Unlock()
{
    return D3D8Record("IDirect3DIndexBuffer8::Unlock", {D3D8ObjectNumber(this)}, m_memory.Unlock());
}

HRESULT CD3D8IndexBuffer::GetDesc(D3DINDEXBUFFER_DESC* desc)
{
    if (!desc)
        return D3DERR_INVALIDCALL;
    *desc = D3DINDEXBUFFER_DESC{m_format, D3DRTYPE_INDEXBUFFER, Usage(), Pool(), m_memory.Length()};
    return D3D_OK;
}

DWORD CD3D8IndexBuffer::Index(UINT position) const
{
    // The bytes are assembled little-endian one by one, so any position reads the same. For
    // example, bytes 0x34 0x12 give 0x1234 in a 16-bit buffer.
    const BYTE* at = m_memory.Data() + static_cast<size_t>(position) * IndexSize();
    if (m_format == D3DFMT_INDEX32)
        return static_cast<DWORD>(at[0]) | (static_cast<DWORD>(at[1]) << 8) | (static_cast<DWORD>(at[2]) << 16) |
               (static_cast<DWORD>(at[3]) << 24);
    return static_cast<DWORD>(at[0]) | (static_cast<DWORD>(at[1]) << 8);
}

DWORD CD3D8IndexBuffer::Largest()
{
    if (m_largestKnown)
        return m_largest;
    DWORD largest = 0;
    for (UINT i = 0; i < Count(); ++i)
        largest = std::max(largest, Index(i));
    m_largest = largest;
    // A result found while locked is returned but not kept, since the caller may still be writing.
    m_largestKnown = !m_memory.IsLocked();
    return largest;
}

void D3D8HoldBinding(IDirect3DBaseTexture8* texture)
{
    // The cast relies on every pointer passed here being one of this layer's own objects.
    if (texture)
        static_cast<CD3D8Texture*>(texture)->HoldBinding();
}

void D3D8DropBinding(IDirect3DBaseTexture8* texture)
{
    if (texture)
        static_cast<CD3D8Texture*>(texture)->DropBinding();
}

void D3D8HoldBinding(IDirect3DVertexBuffer8* buffer)
{
    if (buffer)
        static_cast<CD3D8VertexBuffer*>(buffer)->HoldBinding();
}

void D3D8DropBinding(IDirect3DVertexBuffer8* buffer)
{
    if (buffer)
        static_cast<CD3D8VertexBuffer*>(buffer)->DropBinding();
}

void D3D8HoldBinding(IDirect3DIndexBuffer8* buffer)
{
    if (buffer)
        static_cast<CD3D8IndexBuffer*>(buffer)->HoldBinding();
}

void D3D8DropBinding(IDirect3DIndexBuffer8* buffer)
{
    if (buffer)
        static_cast<CD3D8IndexBuffer*>(buffer)->DropBinding();
}
