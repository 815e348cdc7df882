#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/d3d8/D3D8State.h"

// What an entry of a frame's record does, and what its numbers, bytes, object and versions hold.
enum class ED3D8FrameOp : uint32_t {
    // The state changes the device's setters made.
    RenderState,     // state, value
    StageState,      // stage, type, value
    Texture,         // stage; the texture
    Transform,       // state; bytes: the matrix
    Light,           // index; bytes: the light
    LightEnable,     // index, enable
    Material,        // bytes: the material
    Viewport,        // bytes: the viewport
    StreamSource,    // stride; the buffer
    Indices,         // base vertex; the buffer
    VertexShader,    // handle
    PixelShader,     // handle
    // The work, with the hash of the state it runs in.
    Clear,        // flags, colour, depth bits, stencil, whether it leaves nothing as it was; bytes: the rectangles
    Draw,         // type, primitives, start vertex, vertices; the vertex bytes and their version
    DrawIndexed,  // type, primitives, start index, indices, index size; the vertex and index bytes, versions
    DrawUser,     // type, primitives, vertices, stride; bytes: the vertices
};

// One entry: numbers without padding, so that the work of two records compares byte for byte
// (without where the buffers' bytes lie).
struct CD3D8FrameOp {
    ED3D8FrameOp kind;
    std::array<uint32_t, 5> numbers;
    uint64_t offset;  // of the entry's bytes in the record
    uint64_t size;
    void* object;
    std::array<const BYTE*, 2> sources;
    std::array<uint64_t, 2> versions;
    uint64_t state;
};
static_assert(std::has_unique_object_representations_v<CD3D8FrameOp>);

inline CD3D8FrameOp D3D8FrameOp(ED3D8FrameOp kind, std::array<uint32_t, 5> numbers, void* object = nullptr)
{
    CD3D8FrameOp op{};
    op.kind = kind;
    op.numbers = numbers;
    op.object = object;
    return op;
}

inline CD3D8FrameOp D3D8WorkOp(ED3D8FrameOp kind, std::array<uint32_t, 5> numbers, uint64_t state,
                               std::array<const BYTE*, 2> sources = {}, std::array<uint64_t, 2> versions = {})
{
    CD3D8FrameOp op = D3D8FrameOp(kind, numbers);
    op.state = state;
    op.sources = sources;
    op.versions = versions;
    return op;
}

// Applies an entry that changes state to the state; false for work.
bool D3D8ApplyFrameOp(CD3D8State& state, const CD3D8FrameOp& op, const BYTE* bytes);

// A frame as its calls made it: its state changes, clears and draws in order, each clear and
// draw with the hash of the state it runs in. Textures and buffers are named, their content by
// versions; only vertices given by pointer are copied. A buffer written or gone before the work
// that reads it ran leaves its bytes to the record. Two records whose work is equal draw the same
// picture.
class CD3D8FrameRecord {
public:
    void Clear();
    void Add(const CD3D8FrameOp& op, const void* bytes = nullptr, size_t size = 0);
    void Keep(std::unique_ptr<BYTE[]> bytes) { m_kept.push_back(std::move(bytes)); }
    const std::vector<CD3D8FrameOp>& Ops() const { return m_ops; }
    const BYTE* Bytes(const CD3D8FrameOp& op) const;
    size_t Executed() const { return m_executed; }
    // The work so far has run: the buffer bytes kept for it are let go.
    void MarkExecuted();
    // A clear or draw of it has run.
    bool RanWork() const { return m_firstWork < m_executed; }
    // The picture depends on these entries alone: one of them clears the whole of every buffer.
    bool StandsAlone() const { return m_standsAlone; }
    // Whether the work so far begins the other record's. Once it does not, it never does again.
    bool StillMatches(const CD3D8FrameRecord& other);
    // StillMatches, and no work more or less.
    bool SameAs(const CD3D8FrameRecord& other);

private:
    std::vector<CD3D8FrameOp> m_ops;
    std::vector<BYTE> m_stateBytes;
    std::vector<CD3D8FrameOp> m_work;  // the clears and draws of m_ops, compared
    std::vector<BYTE> m_workBytes;
    std::vector<std::unique_ptr<BYTE[]>> m_kept;
    size_t m_executed = 0;
    size_t m_firstWork = SIZE_MAX;
    bool m_standsAlone = false;
    // How far StillMatches looked, and what it found.
    size_t m_matchedWork = 0;
    size_t m_matchedBytes = 0;
    bool m_differs = false;
};
