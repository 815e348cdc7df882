// One in-game frame of the toolbar and the hint button on the memory renderer with 20 items
// listed: the item layout and labels, both strips, the menubar and the hint (glow, charge,
// button). Prints the median and quartiles of the frame time.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "core/BuiltinSettings.h"
#include "engine3d/Font.h"
#include "game/GameData.h"
#include "game/texts/LanguageTexts.h"
#include "game/widgets/Hint.h"
#include "game/widgets/Toolbar.h"
#include "tests/support/FontFixtures.h"
#include "tests/support/MemoryRenderer.h"
#include "tests/support/TempDir.h"
#include "tests/support/WorldTestModules.h"
#include "tools/PakWriter.h"
#include "tools/RawFileWriter.h"
#include "world/World.h"

namespace {

// Twenty items, labelled "Object A" to "Object T" by adding i to 'A'.
constexpr uint32_t kItems = 20;
// The number of timed frames; the percentiles are read from all of them.
constexpr int kFrames = 5000;

// The language texts' view of the bench: the world's data block and the fixture font; no host
// and nothing on screen to follow the language.
class CBenchTextsHost : public CLanguageTextsHost {
public:
    // Only references are kept, so the world and the font must outlive the host, as they do in
    // main.
    CBenchTextsHost(const CWorld& world, CVarnFont& font) : m_world(world), m_font(font) {}
    CWorldData* GetData() const override { return m_world.GetData(); }
    CVarnFont* GetMainFont() const override { return &m_font; }
    // Host events are accepted and dropped.
    Result RaiseHostEvent(uint32_t) override { return RES_OK; }
    void OnLanguageLoaded() override {}

private:
    const CWorld& m_world;
    CVarnFont& m_font;
};

} // namespace

int main()
{
    TempDir dir;
    CPakWriter pak;
    std::vector<std::u16string> names;
    for (uint32_t i = 0; i < kItems; ++i)
        names.push_back(u"Object " + std::u16string(1, static_cast<char16_t>(u'A' + i)));
    // The item names fill the strings table and the commons table stays empty; && stops adding
    // after the first failure.
    bool packed = Succeeded(pak.Add("strings/_strings.en.utf8.ucs2.raw", StringFileBytes(names))) &&
                  Succeeded(pak.Add("strings/_strings.en.commons.utf8.ucs2.raw", StringFileBytes({})));
    for (const char* picture : {"textures.Desktop/toolbar.1024x45.png", "textures.Desktop/menubar.60x768.png",
                                "textures/buttons.ingame.png", "textures/timer.png", "textures/hint.png"})
        packed = packed && Succeeded(pak.Add(picture, "picture"));
    // A failed add or write is reported with the packer's last error.
    if (!packed || Failed(pak.Write(dir.File("main.pak")))) {
        fprintf(stderr, "cannot write the pak: %s\n", pak.LastError().c_str());
        return 1;
    }

    // The engine's world on the memory renderer with the game's data and its strings.
    CParamsText game(kGameSettingsText, kGameSettingsLength);
    CWorld world;
    CGameData gameData{};
    CWorldData* data = world.GetData();
    data->gameData = &gameData;
    // The 3D module slot gets a memory engine, so every frame draws into memory.
    ChooseTestModule(data, kModule3D, [](CWorldData* d) -> CBaseObject* { return new CMemoryEngine(d); });
    if (Failed(world.SetParameters(nullptr, &game, nullptr, dir.WideFile("main.pak").c_str(), 0, FindPackerEntry,
                                   nullptr)) ||
        Failed(world.Load(MemoryRenderer::Window(), 1024, 768, 32, 0, 0, 0, 1, nullptr, 0, 0))) {
        fprintf(stderr, "cannot set up the world\n");
        return 1;
    }
    // The 3D engine is the memory engine chosen above, which is why this cast holds and ClearDraws
    // can be called on it.
    auto* engine = static_cast<CMemoryEngine*>(world.Get3DEngine());
    CVarnFont font(data, engine);
    if (Failed(font.Create(kFontScreenText, 64))) {
        fprintf(stderr, "cannot make the font\n");
        return 1;
    }
    // The fixture glyphs are loaded after Create, which made the font object.
    LoadFixtureGlyphs(&font);
    gameData.m_pMainFont = &font;
    CTextStyles& styles = gameData.m_TextStyles;
    // All four text sizes use the fixture scale so the glyphs measure as the fixtures expect.
    styles.m_ToolbarSize[0] = styles.m_ToolbarSize[1] = styles.m_GameSize[0] = styles.m_GameSize[1] = kFixtureScale;
    data->frameFactor = 1.0;
    CBenchTextsHost host(world, font);
    CLanguageTexts texts(host, gameData);
    if (Failed(texts.LoadTables(0))) {
        fprintf(stderr, "cannot load the strings\n");
        return 1;
    }
    CToolbar toolbar(data);
    CHint hint(data);
    if (Failed(toolbar.Load()) || Failed(hint.Load())) {
        fprintf(stderr, "cannot load the widgets\n");
        return 1;
    }
    // Every item is shown, so the layout and labels cover all twenty.
    toolbar.SetMaxShown(kItems);
    for (uint32_t i = 0; i < kItems; ++i)
        toolbar.AddItem(i, true);
    // A started hint makes the glow and charge steps do work in each frame.
    hint.StartHint({500.0f, 400.0f, 0.0f});

    std::vector<double> times;
    for (int frame = 0; frame < kFrames; ++frame) {
        // The recorded draws are cleared outside the timed span, so they do not build up across
        // frames and their clearing is not measured.
        engine->ClearDraws();
        const auto start = std::chrono::steady_clock::now();
        toolbar.Layout();
        hint.ProcessGlow();
        hint.Recharge();
        toolbar.RenderToolbarStrip();
        toolbar.RenderItems();
        toolbar.RenderMenubar();
        hint.RenderAt(0.0f);
        hint.RenderGlow();
        const auto end = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    // Sorting gives the order statistics: with 5000 times the median is at index 2500 and the
    // quartiles are at 1250 and 3750.
    std::sort(times.begin(), times.end());
    printf("toolbar and hint frame, %u items: median %.2f us (quartiles %.2f - %.2f us) over %d frames\n", kItems,
           times[times.size() / 2], times[times.size() / 4], times[times.size() * 3 / 4], kFrames);
    // Measured: what the releases answer changes nothing.
    IgnoreResult(toolbar.Release());
    IgnoreResult(hint.Release());
    // The font is released after the widgets that drew with it.
    IgnoreResult(font.Release());
    return 0;
}
