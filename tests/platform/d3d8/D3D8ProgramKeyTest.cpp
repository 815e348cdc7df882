/*
 * Tests program keys, the state's change serials and running hash, and the sorted CD3D8Entries
 * container. FullKeys fills every key with eight stages, eight coordinate sets, lighting and
 * non-zero fields, so the tests can check that the key's last byte still counts and that stages
 * past the combiner count do not. The state tests change one setter at a time, then check the
 * serials of the touched change groups and that the hash kept up to date by the setters matches
 * one recomputed from the values.
 */
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "platform/d3d8/D3D8FixedFunction.h"
#include "platform/d3d8/D3D8State.h"
#include "platform/d3d8/D3D8StateBlock.h"

namespace {

// The fullest key there is: eight stages, eight coordinate sets, lit and fogged.
struct FullKeys {
    CD3D8VertexKey vertex;
    CD3D8FragmentKey fragment;
    CD3D8CombinerKey combiner;

    FullKeys()
    {
        vertex.texSets = 8;
        vertex.stagesWithCoordinates = 8;
        vertex.texCoordIndex.fill(0xFF);
        vertex.lighting = true;
        vertex.lights = 8;
        fragment.alphaFunc = D3DCMP_GREATEREQUAL;
        combiner.count = 8;
        for (CD3D8StageKey& stage : combiner.stages) {
            stage.colorOp = D3DTOP_LERP;
            stage.colorArgs = {0x3F, 0x3F, 0x3F};
            stage.alphaOp = D3DTOP_LERP;
            stage.alphaArgs = {0x3F, 0x3F, 0x3F};
        }
    }

    // The shader defaults to 0, so Key() is the key without a pixel shader.
    CD3D8ProgramKey Key(DWORD shader = 0) const { return D3D8ProgramKey(shader, vertex, fragment, combiner); }
};

} // namespace

TEST(D3D8ProgramKeyTest, KeysDifferExactlyWhenTheProgramsDo)
{
    FullKeys keys;
    CD3D8ProgramKey full = keys.Key();
    EXPECT_TRUE(full == keys.Key());
    // Equal keys must also hash equal, so the key can index a hash container.
    EXPECT_EQ(CD3D8ProgramKeyHash()(full), CD3D8ProgramKeyHash()(keys.Key()));

    // A stage past the count does not count.
    keys.combiner.count = 1;
    CD3D8ProgramKey one = keys.Key();
    // Only stage 0 is within count 1, so editing stage 5 leaves the key equal, while editing stage
    // 0 makes it differ.
    keys.combiner.stages[5].colorOp = D3DTOP_ADD;
    EXPECT_TRUE(one == keys.Key());
    keys.combiner.stages[0].alphaArgs[2] = 0x21;
    EXPECT_FALSE(one == keys.Key());

    // The last byte the fullest key holds still tells keys apart.
    FullKeys last;
    // With a count of 8, stage 7 is the last stage the key holds.
    last.combiner.stages[7].texture = true;
    EXPECT_FALSE(full == last.Key());
}

TEST(D3D8ProgramKeyTest, PixelShaderHandleComesBackWhole)
{
    FullKeys keys;
    // A handle with its top bit set must come back unchanged, 0 means no shader, and different
    // handles give different keys.
    EXPECT_EQ(D3D8ProgramKeyShader(keys.Key(0x81234567)), 0x81234567u);
    EXPECT_EQ(D3D8ProgramKeyShader(keys.Key()), 0u);
    EXPECT_FALSE(keys.Key(1) == keys.Key(2));
}

TEST(D3D8ProgramKeyTest, TouchRenewsTheSerialsOfItsGroupsOnly)
{
    CD3D8State state{};
    state.SetDefaults(64, 64, true, false);
    // Each change group has its own serial, and after SetDefaults the two differ.
    uint64_t program = state.Serial(kD3D8ChangeProgram);
    uint64_t factor = state.Serial(kD3D8ChangeFactor);
    EXPECT_NE(program, factor);
    // The texture factor touches only the factor group, so the program serial stays the same.
    state.Touch(D3D8RenderStateChanges(D3DRS_TEXTUREFACTOR));
    EXPECT_EQ(state.Serial(kD3D8ChangeProgram), program);
    EXPECT_GT(state.Serial(kD3D8ChangeFactor), factor);
    state.Touch(D3D8StageStateChanges(D3DTSS_COLOROP) | D3D8RenderStateChanges(D3DRS_FOGSTART));
    EXPECT_GT(state.Serial(kD3D8ChangeProgram), program);
    // Magnification filter and depth enable belong to no group and map to 0.
    EXPECT_EQ(D3D8StageStateChanges(D3DTSS_MAGFILTER), 0u);
    EXPECT_EQ(D3D8RenderStateChanges(D3DRS_ZENABLE), 0u);
}

TEST(D3D8ProgramKeyTest, TheStateHashFollowsEverySetterAndComesBackWithTheValues)
{
    CD3D8State state{};
    state.SetDefaults(64, 64, true, false);
    const uint64_t defaults = state.hash;
    EXPECT_EQ(defaults, state.HashValues());
    // Made-up non-null addresses give the texture, stream and index setters distinct pointer
    // values to store and hash.
    auto* texture = reinterpret_cast<IDirect3DBaseTexture8*>(uintptr_t{0x1000});
    auto* vertices = reinterpret_cast<IDirect3DVertexBuffer8*>(uintptr_t{0x2000});
    auto* indices = reinterpret_cast<IDirect3DIndexBuffer8*>(uintptr_t{0x3000});
    D3DMATRIX moved = D3D8Identity();
    moved.m[3][0] = 5.0f;
    D3DLIGHT8 light = D3D8DefaultLight();
    light.Range = 3.0f;
    D3DMATERIAL8 material{};
    material.Power = 2.0f;
    const D3DVIEWPORT8 viewport{1, 2, 30, 40, 0.0f, 1.0f};
    // Setting a light to its default values still changes the hash, because the light now counts
    // as set.
    EXPECT_TRUE(state.SetLight(1, D3D8DefaultLight()));
    EXPECT_NE(state.hash, defaults) << "a light set counts, on or off";
    // Each change, then its undoing.
    const std::pair<std::function<bool(CD3D8State&)>, std::function<bool(CD3D8State&)>> changes[] = {
        {[](CD3D8State& s) { return s.SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS); },
         [](CD3D8State& s) { return s.SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL); }},
        {[](CD3D8State& s) { return s.SetStageState(3, D3DTSS_COLOROP, D3DTOP_ADD); },
         [](CD3D8State& s) { return s.SetStageState(3, D3DTSS_COLOROP, D3DTOP_DISABLE); }},
        {[&](CD3D8State& s) { return s.SetTexture(2, texture); }, [](CD3D8State& s) { return s.SetTexture(2, nullptr); }},
        {[&](CD3D8State& s) { return s.SetTransform(D3DTS_WORLDMATRIX(7), moved); },
         [](CD3D8State& s) { return s.SetTransform(D3DTS_WORLDMATRIX(7), D3D8Identity()); }},
        {[&](CD3D8State& s) { return s.SetTransform(D3DTS_VIEW, moved); },
         [](CD3D8State& s) { return s.SetTransform(D3DTS_VIEW, D3D8Identity()); }},
        {[&](CD3D8State& s) { return s.SetMaterial(material); },
         [](CD3D8State& s) { return s.SetMaterial(D3DMATERIAL8{}); }},
        {[&](CD3D8State& s) { return s.SetViewport(viewport); },
         [](CD3D8State& s) { return s.SetViewport(D3DVIEWPORT8{0, 0, 64, 64, 0.0f, 1.0f}); }},
        {[&](CD3D8State& s) { return s.SetStreamSource(vertices, 24); },
         [](CD3D8State& s) { return s.SetStreamSource(nullptr, 0); }},
        {[&](CD3D8State& s) { return s.SetStreamSource(nullptr, 24); },
         [](CD3D8State& s) { return s.SetStreamSource(nullptr, 0); }},
        {[&](CD3D8State& s) { return s.SetIndices(indices, 4); }, [](CD3D8State& s) { return s.SetIndices(nullptr, 0); }},
        {[](CD3D8State& s) { return s.SetVertexShader(D3DFVF_XYZ); }, [](CD3D8State& s) { return s.SetVertexShader(0); }},
        {[](CD3D8State& s) { return s.SetPixelShader(5); }, [](CD3D8State& s) { return s.SetPixelShader(0); }},
        {[](CD3D8State& s) { return s.SetLightEnable(1, true); }, [](CD3D8State& s) { return s.SetLightEnable(1, false); }},
        {[&](CD3D8State& s) { return s.SetLight(1, light); },
         [](CD3D8State& s) { return s.SetLight(1, D3D8DefaultLight()); }},
    };
    // For each pair: the change returns true, and repeating it returns false. The hash moves and
    // matches HashValues computed from scratch, and the undo restores the exact earlier hash. The
    // second stream pair shows that a stride alone, with no buffer, also counts.
    for (const auto& [change, undo] : changes) {
        const uint64_t before = state.hash;
        EXPECT_TRUE(change(state));
        EXPECT_FALSE(change(state)) << "the same value again is no change";
        EXPECT_NE(state.hash, before);
        EXPECT_EQ(state.hash, state.HashValues());
        EXPECT_TRUE(undo(state));
        EXPECT_EQ(state.hash, before);
    }
    // All-zero per-stage content leaves the hash as it is, while any non-zero entry such as
    // content[0] = 7 changes it.
    const std::array<uint64_t, D3D8_TEXTURE_STAGES> none{};
    std::array<uint64_t, D3D8_TEXTURE_STAGES> content{};
    content[0] = 7;
    EXPECT_EQ(state.HashWith(none), state.hash);
    EXPECT_NE(state.HashWith(content), state.hash);
}

TEST(D3D8ProgramKeyTest, EntriesStaySortedAndSetReplaces)
{
    CD3D8Entries<DWORD, DWORD> entries;
    // Key 2 is set twice, so three entries remain, and iterating them yields strictly rising keys.
    for (DWORD key : {7u, 2u, 9u, 2u})
        entries.Set(key, key * 10);
    ASSERT_EQ(entries.size(), 3u);
    DWORD previous = 0;
    for (const auto& entry : entries) {
        EXPECT_GT(entry.first, previous);
        previous = entry.first;
    }
    // Set on an existing key replaces its value instead of adding a second entry.
    entries.Set(9, 1);
    ASSERT_NE(entries.Find(9), nullptr);
    EXPECT_EQ(*entries.Find(9), 1u);
    // Missing keys give nullptr both between stored keys (3) and past the largest (10).
    EXPECT_EQ(entries.Find(3), nullptr);
    EXPECT_EQ(entries.Find(10), nullptr);
}
