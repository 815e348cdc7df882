/*
 * Records one frame's entries and compares the work of two records a little at a time. Add stores
 * each entry in m_ops and appends its bytes to one of two arenas, chosen by kind, each rounded up
 * to 8 bytes. Clears and draws are also copied into m_work with their sources zeroed, so the
 * comparison sees numbers, offsets, sizes, objects, versions and state hashes but not where buffer
 * bytes lie. StillMatches checks only what was added since its last call and keeps a mismatch once
 * found. D3D8ApplyFrameOp replays a state entry, with its bytes from Bytes, onto a CD3D8State.
 */
#include "platform/d3d8/D3D8FrameRecord.h"

#include <algorithm>
#include <cstring>

namespace {

// For example, a 12-byte entry takes 16 bytes, so the next entry starts on a multiple of 8.
// Because resize zero-fills, the padding is zero in both records and compares equal.
constexpr size_t kByteAlignment = 8;  // of each entry's bytes, read in place as their own type

bool SameRange(const void* a, const void* b, size_t size)
{
    // The size check keeps memcmp from being called on an empty range, where data() of an empty
    // vector may be null.
    return size == 0 || std::memcmp(a, b, size) == 0;
}

template <class T>
T Read(const BYTE* bytes)
{
    T value;
    // Copying rather than casting reads the value without needing the arena to be aligned for T.
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

bool IsWork(ED3D8FrameOp kind)
{
    // This depends on the enum's order: every kind declared from Clear onward counts as work.
    return kind >= ED3D8FrameOp::Clear;
}

} // namespace

bool D3D8ApplyFrameOp(CD3D8State& state, const CD3D8FrameOp& op, const BYTE* bytes)
{
    // The numbers are read in the order the enum's comments list. For Transform, Light, Material
    // and Viewport, bytes must hold at least the read type's size.
    const std::array<uint32_t, 5>& n = op.numbers;
    switch (op.kind) {
    case ED3D8FrameOp::RenderState:
        state.SetRenderState(n[0], n[1]);
        return true;
    case ED3D8FrameOp::StageState:
        state.SetStageState(n[0], n[1], n[2]);
        return true;
    case ED3D8FrameOp::Texture:
        state.SetTexture(n[0], static_cast<IDirect3DBaseTexture8*>(op.object));
        return true;
    case ED3D8FrameOp::Transform:
        state.SetTransform(n[0], Read<D3DMATRIX>(bytes));
        return true;
    case ED3D8FrameOp::Light:
        state.SetLight(n[0], Read<D3DLIGHT8>(bytes));
        return true;
    case ED3D8FrameOp::LightEnable:
        state.SetLightEnable(n[0], n[1] != 0);
        return true;
    case ED3D8FrameOp::Material:
        state.SetMaterial(Read<D3DMATERIAL8>(bytes));
        return true;
    case ED3D8FrameOp::Viewport:
        state.SetViewport(Read<D3DVIEWPORT8>(bytes));
        return true;
    case ED3D8FrameOp::StreamSource:
        state.SetStreamSource(static_cast<IDirect3DVertexBuffer8*>(op.object), n[0]);
        return true;
    case ED3D8FrameOp::Indices:
        state.SetIndices(static_cast<IDirect3DIndexBuffer8*>(op.object), n[0]);
        return true;
    case ED3D8FrameOp::VertexShader:
        state.SetVertexShader(n[0]);
        return true;
    case ED3D8FrameOp::PixelShader:
        state.SetPixelShader(n[0]);
        return true;
    // Clears and draws fall here and leave the state unchanged.
    default:
        return false;
    }
}

const BYTE* CD3D8FrameRecord::Bytes(const CD3D8FrameOp& op) const
{
    // Add measured the offset in the arena this same test chose. The pointer is valid only until
    // the next Add grows that arena.
    return (IsWork(op.kind) ? m_workBytes : m_stateBytes).data() + op.offset;
}

void CD3D8FrameRecord::Clear()
{
    m_ops.clear();
    m_stateBytes.clear();
    m_work.clear();
    m_workBytes.clear();
    m_kept.clear();
    m_executed = 0;
    // SIZE_MAX stands for no work yet, so RanWork is false for any m_executed.
    m_firstWork = SIZE_MAX;
    m_standsAlone = false;
    m_matchedWork = 0;
    m_matchedBytes = 0;
    m_differs = false;
}

void CD3D8FrameRecord::Add(const CD3D8FrameOp& op, const void* bytes, size_t size)
{
    const bool work = IsWork(op.kind);
    std::vector<BYTE>& arena = work ? m_workBytes : m_stateBytes;
    CD3D8FrameOp& added = m_ops.emplace_back(op);
    added.offset = arena.size();
    added.size = size;
    if (size > 0) {
        // For example, a 12-byte entry added to a 16-byte arena grows it to 32, and the entry sits
        // at 16.
        arena.resize(arena.size() + (size + kByteAlignment - 1) / kByteAlignment * kByteAlignment);
        std::memcpy(arena.data() + added.offset, bytes, size);
    }
    if (!work)
        return;
    CD3D8FrameOp& compared = m_work.emplace_back(added);
    // The copy in m_ops keeps the pointers; only this compared copy drops them.
    compared.sources = {};
    // The index in m_ops of the earliest work, which RanWork tests against m_executed.
    m_firstWork = std::min(m_firstWork, m_ops.size() - 1);
    m_standsAlone = m_standsAlone || (op.kind == ED3D8FrameOp::Clear && op.numbers[4] != 0);
}

void CD3D8FrameRecord::MarkExecuted()
{
    m_executed = m_ops.size();
    m_kept.clear();
}

bool CD3D8FrameRecord::StillMatches(const CD3D8FrameRecord& other)
{
    if (m_differs)
        return false;
    const size_t work = m_work.size();
    const size_t bytes = m_workBytes.size();
    // The length checks come first, so the ranges never read past the end of the other record.
    // With m_matchedWork 3 and 5 entries, only entries 3 and 4 are compared. Byte comparison is
    // sound because CD3D8FrameOp has no padding.
    m_differs = work > other.m_work.size() || bytes > other.m_workBytes.size() ||
                !SameRange(m_work.data() + m_matchedWork, other.m_work.data() + m_matchedWork,
                           (work - m_matchedWork) * sizeof(CD3D8FrameOp)) ||
                !SameRange(m_workBytes.data() + m_matchedBytes, other.m_workBytes.data() + m_matchedBytes,
                           bytes - m_matchedBytes);
    m_matchedWork = work;
    m_matchedBytes = bytes;
    return !m_differs;
}

bool CD3D8FrameRecord::SameAs(const CD3D8FrameRecord& other)
{
    // StillMatches runs first, so the matched positions advance even when the sizes differ.
    return StillMatches(other) && m_work.size() == other.m_work.size() &&
           m_workBytes.size() == other.m_workBytes.size();
}
