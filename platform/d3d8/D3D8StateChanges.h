/*
 * Collects which states changed since the last Clear, for one frame's record. Render, stage and
 * transform indices each appear once in their own list, in the order they first changed; textures
 * are one bit per stage, and single-valued states are EValue flags. Pairing each list with a
 * bitset makes noting a change constant time and makes Clear cost only as much as what changed.
 */
#pragma once
#include <bitset>
#include <cstdint>
#include <vector>

#include "platform/d3d8/D3D8Types.h"

// The values of a state changed since a frame's record last named them: a change undone before
// the next draw then costs the record nothing.
class CD3D8StateChanges {
public:
    enum EValue : uint32_t {
        kLights = 1u << 0,
        kMaterial = 1u << 1,
        kViewport = 1u << 2,
        kStream = 1u << 3,
        kIndices = 1u << 4,
        kVertexShader = 1u << 5,
        kPixelShader = 1u << 6,
    };

    void RenderState(DWORD state) { Note(m_renderStates, m_renderNoted, state); }
    void StageState(DWORD stage, DWORD type)
    {
        // Flattens the pair into one index: for example, stage 1 type 3 becomes
        // D3D8_STAGE_STATE_LIMIT + 3. The stage must be below D3D8_TEXTURE_STAGES and the type
        // below the limit for the index to stay inside the bitset.
        Note(m_stageStates, m_stageNoted, stage * D3D8_STAGE_STATE_LIMIT + type);
    }
    // One bit per stage in a 32-bit mask, so only stages 0 to 31 fit.
    void Texture(DWORD stage) { m_textures |= 1u << stage; }
    void Transform(DWORD state) { Note(m_transforms, m_transformNoted, state); }
    void Value(EValue value) { m_values |= value; }

    bool Any() const
    {
        return !m_renderStates.empty() || !m_stageStates.empty() || m_textures != 0 || !m_transforms.empty() ||
               m_values != 0;
    }
    const std::vector<DWORD>& RenderStates() const { return m_renderStates; }
    // As stage x D3D8_STAGE_STATE_LIMIT + type.
    const std::vector<DWORD>& StageStates() const { return m_stageStates; }
    uint32_t Textures() const { return m_textures; }  // bit s: stage s
    const std::vector<DWORD>& Transforms() const { return m_transforms; }
    bool Has(EValue value) const { return (m_values & value) != 0; }

    // Clears only the bits named in the lists rather than whole bitsets, which keeps lists and
    // bits in agreement and makes the cost follow the number of changes.
    void Clear()
    {
        for (DWORD state : m_renderStates)
            m_renderNoted[state] = false;
        for (DWORD at : m_stageStates)
            m_stageNoted[at] = false;
        for (DWORD state : m_transforms)
            m_transformNoted[state] = false;
        m_renderStates.clear();
        m_stageStates.clear();
        m_transforms.clear();
        m_textures = 0;
        m_values = 0;
    }

private:
    static constexpr size_t kTransformLimit = 512;  // one past the last world matrix

    template <size_t N>
    static void Note(std::vector<DWORD>& list, std::bitset<N>& noted, DWORD at)
    {
        // Noting an index a second time adds nothing, so each list holds an index at most once. at
        // must be below N, because bitset's operator[] does not check.
        if (noted[at])
            return;
        noted[at] = true;
        list.push_back(at);
    }

    std::vector<DWORD> m_renderStates;
    std::bitset<D3D8_RENDER_STATE_LIMIT> m_renderNoted;
    std::vector<DWORD> m_stageStates;
    std::bitset<D3D8_TEXTURE_STAGES * D3D8_STAGE_STATE_LIMIT> m_stageNoted;
    std::vector<DWORD> m_transforms;
    std::bitset<kTransformLimit> m_transformNoted;
    uint32_t m_textures = 0;
    uint32_t m_values = 0;
};
