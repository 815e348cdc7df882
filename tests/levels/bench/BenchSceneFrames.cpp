// Frames per second of the in-game state at 1024 x 768 with a full hidden-object scene, through
// the Direct3D 8 module and the OpenGL module (needs an X display): the game world's own frame
// (update, draw pass, present) with a textured background and 60 textured parts, a toolbar of
// 12 items, the hint with its glow and a star fading in. Prints the frames per second of each.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/ModuleRegistrations.h"
#include "base/WideString.h"
#include "core/BuiltinSettings.h"
#include "engine3d/AutoLoad.h"
#include "engine3d/Engine.h"
#include "engine3d/Font.h"
#include "engine3d/Object.h"
#include "engine3d/Texture.h"
#include "game/GameStates.h"
#include "game/GameComponents.h"
#include "game/VadadiDazidevWorld.h"
#include "game/widgets/Hint.h"
#include "levels/hiddenobject/LevelVadadiDazidev.h"
#include "platform/win32/Win32Window.h"
#include "tests/support/FontFixtures.h"
#include "tests/support/ImageFixtures.h"
#include "tests/support/RendererTestRig.h"
#include "tests/support/TempDir.h"
#include "tools/LevelFileWriter.h"
#include "tools/PakWriter.h"
#include "tools/RawFileWriter.h"
#include "world/ModuleRegistry.h"

namespace {

// Size of the window, and the size the world is loaded at.
constexpr uint16_t kWidth = 1024;
constexpr uint16_t kHeight = 768;
// Parts on the grid, not counting the background.
constexpr uint32_t kParts = 60;
// Each part's item is p % 12, so every toolbar item names five parts.
constexpr uint32_t kItems = 12;
// These frames run before timing starts; only the kFrames after them are timed.
constexpr int kWarmUp = 30;
constexpr int kFrames = 300;

// The level current, none queued.
constexpr uint32_t kSceneCurrent[3] = {0, kNoIndex, kNoIndex};

// The scene with a star of its own fading in.
class CBenchLevel : public CLevelVadadiDazidev {
public:
    using CLevelVadadiDazidev::CLevelVadadiDazidev;
    // Gives the level two stars and makes star 1, at (512, 300), the one picked; m_pStars holds
    // the array.
    void ShowStar()
    {
        m_pStars.reset(new CLevelStar[2]());
        m_nStarCount = 2;
        m_pStars[1] = {512.0f, 300.0f, 0.0f, 0, 0.0f};
        PickStarSlot();
    }
};

// PNG colour type 6 is RGBA, so the rows hold width × height × 4 bytes, all set to shade; width is
// widened to size_t before the product.
std::string Picture(uint32_t width, uint32_t height, uint8_t shade)
{
    PngFixture png;
    png.width = width, png.height = height, png.colorType = 6;
    png.rows.assign(size_t{width} * height * 4, shade);
    return EncodePng(png);
}

// Part 0 the background over the whole screen, then the parts on a 10 x 6 grid, each a
// textured square of two triangles; false when the object refuses them.
bool BuildScene(C3DObject* object)
{
    // One more part for the background; each part takes 4 vertices and 6 indices.
    const uint32_t parts = kParts + 1;
    if (Failed(object->Create(parts, 4 * parts, 6 * parts)) || Failed(object->Lock()))
        return false;
    for (uint32_t p = 0; p < parts; ++p) {
        // Part p > 0 sits at column (p - 1) % 10 and row (p - 1) / 10. Part 11 starts at (60,
        // 140); part 60 runs from (870, 540) to (934, 604), inside the screen.
        const float x0 = p ? 60.0f + 90.0f * ((p - 1) % 10) : 0.0f, y0 = p ? 40.0f + 100.0f * ((p - 1) / 10) : 0.0f;
        const float x1 = p ? x0 + 64.0f : kWidth, y1 = p ? y0 + 64.0f : kHeight;
        const float corners[4][4] = {{x0, y0, 0, 0}, {x1, y0, 1, 0}, {x1, y1, 1, 1}, {x0, y1, 0, 1}};
        for (uint32_t c = 0; c < 4; ++c)
            object->SetVertex(4 * p + c, corners[c][0], corners[c][1], 0, 0xFFFFFFFFu, corners[c][2], corners[c][3],
                              0, 0, 1, 0);
        // Every part uses indices 0–3; its primitive group gives it vertex start 4p and index
        // start 6p.
        const uint32_t indices[6] = {0, 1, 2, 0, 2, 3};
        for (uint32_t i = 0; i < 6; ++i)
            object->SetIndex(6 * p + i, indices[i]);
        if (Failed(object->SetPrimitiveGroup(p, 4 * p, 4, 6 * p, 6, 2, kPrimitiveTriangleList, kCullNone,
                                             kPartNumberId)))
            return false;
    }
    return Succeeded(object->Unlock(1));
}

std::string SceneBytes()
{
    CHiddenObjectLevelModel model;
    CScenePartModel background;
    background.phase = 11, background.flags = kPartDrawn;
    model.level.scene.parts.push_back(background);
    for (uint32_t p = 0; p < kParts; ++p) {
        CScenePartModel part;
        part.phase = 1, part.flags = kPartDrawn | kPartClickable, part.itemId = p % kItems;
        model.level.scene.parts.push_back(part);
    }
    model.level.records.resize(1);
    return HiddenObjectLevelBody(model);
}

HWND OpenWindow(const std::u16string& className)
{
    WNDCLASSW windowClass{};
    // DefWindowProcW handles every message; the class is registered under the caller's name.
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.lpszClassName = className.c_str();
    RegisterClassW(&windowClass);
    // The window is the screen size, at the top left, and owned by the desktop window.
    HWND window = CreateWindowExW(0, className.c_str(), u"Scene", 0x06CA0000, 0, 0, kWidth, kHeight,
                                  GetDesktopWindow(), nullptr, GetModuleHandleW(nullptr), nullptr);
    ShowWindow(window, SW_SHOW);
    return window;
}

// The frames per second of the in-game state on the module; 0.0 when the world does not load or
// a frame fails.
double Measure(uint16_t module, const std::u16string& pak)
{
    // Putting the process id and module in the class name keeps the two runs, and any other bench
    // process, from sharing a class.
    const std::u16string className = u"BenchScene-" + Utf8ToUtf16(std::to_string(getpid()) + "-" +
                                                                  std::to_string(module));
    HWND window = OpenWindow(className);
    CParamsText engineSettings(kEngineSettingsText, kEngineSettingsLength);
    CParamsText gameSettings(kGameSettingsText, kGameSettingsLength);
    double fps = 0.0;
    {
        CVadadiDazidevWorld world;
        if (Failed(world.SetParameters(&engineSettings, &gameSettings, nullptr, pak.c_str(), 0, FindPackerEntry,
                                       nullptr)) ||
            Failed(world.GetSaves().GetDataFolder()))
            return 0.0;
        CWorldData* data = world.GetData();
        // Both renderer modules are registered, and ValidateModules selects the one asked for.
        if (Failed(RegisterModuleDX81(&world)) || Failed(RegisterModuleOpenGL(&world)) ||
            Failed(ValidateModules(module, 0, 0, 0, data)) ||
            Failed(world.CWorld::Load(window, kWidth, kHeight, 32, 0, 0, 0, 1, u"Data_full_Win32\\", 0, 0)))
            return 0.0;
        C3DEngine* engine = world.Get3DEngine();
        // The font lives only in this block while the game data holds its address, so it is
        // released with the world below.
        CVarnFont font(data, engine);
        const bool fontMade = Succeeded(font.Create(kFontScreenText, 64));
        LoadFixtureGlyphs(&font);
        world.GetGameData()->m_pMainFont = &font;
        CTextStyles& styles = world.GetGameData()->m_TextStyles;
        styles.m_ToolbarSize[0] = styles.m_ToolbarSize[1] = styles.m_GameSize[0] = styles.m_GameSize[1] = 1.0f;
        RegisterGameComponents(world.GetComponentFactory());
        // The world's levels take ownership through unique_ptr; level stays usable as a raw
        // pointer while the world lives.
        auto* level = new CBenchLevel(data, engine, 0);
        IgnoreResult(world.GetLevels().Resize(1, 0));
        world.GetLevels().SetScene(0, std::unique_ptr<CGameLevel>(level));
        world.SetSceneQueue(kSceneCurrent);
        const std::string bytes = SceneBytes();
        CStreamMemory stream(kStreamRead, bytes.data(), static_cast<uint32_t>(bytes.size()));
        C3DTexture* texture = nullptr;
        // The steps run in order and stop at the first failure. texture is assigned inside the
        // condition, so it is set only if every step before it succeeded.
        if (!fontMade || Failed(stream.Open()) || Failed(world.GetTexts().LoadLanguage(0)) || Failed(world.GetComponents().MakeWidgets()) ||
            Failed(world.GetComponents().MakeStars()) || Failed(level->LoadDescription(&stream)) ||
            Failed(level->Init()) ||
            !(texture = AutoLoadTextureFromParamEx(kSourcePacker, 0, 0, u"BENCH", u"SCENE", u"scene.png",
                                                   &gameSettings, engine))) {
            IgnoreResult(font.Release());
            IgnoreResult(world.Release());
            return 0.0;
        }
        // The display and collision objects get the same geometry, then the texture goes on all
        // groups of the display object.
        const bool built = BuildScene(level->GetDisplayObject()) && BuildScene(level->GetCollisionObject()) &&
                           Succeeded(level->GetDisplayObject()->SetTextureAll(texture, 0));
        world.GetGameData()->Progress(0, 0).m_FirstVisit[0] = 1;
        world.GetGameData()->m_nMode = 0;
        data->hasFocus = 1;
        world.SetState(GS_IN_GAME, 0);
        if (built && Succeeded(level->Start(kSceneStateFresh))) {
            level->ShowStar();
            world.GetHint()->StartHint({512.0f, 384.0f, 40.0f});
            bool framed = true;
            // OnFrame is called before the && so every frame runs even after a failure; framed
            // stays false from the first failed frame on.
            for (int frame = 0; frame < kWarmUp; ++frame)
                framed = Succeeded(world.OnFrame()) && framed;
            const auto start = std::chrono::steady_clock::now();
            for (int frame = 0; frame < kFrames; ++frame)
                framed = Succeeded(world.OnFrame()) && framed;
            const auto end = std::chrono::steady_clock::now();
            // For example, 300 frames in 2.5 seconds gives 120 fps; any failed frame leaves fps at
            // 0.
            if (framed)
                fps = kFrames / std::chrono::duration<double>(end - start).count();
        }
        // The texture, font and world are released in this order on this path too.
        IgnoreResult(texture->Release());
        IgnoreResult(font.Release());
        IgnoreResult(world.Release());
    }
    DestroyWindow(window);
    UnregisterClassW(className.c_str(), GetModuleHandleW(nullptr));
    return fps;
}

} // namespace

int main()
{
    if (!RendererTestRig::HasDisplay()) {
        fprintf(stderr, "needs an X display\n");
        return 1;
    }
    TempDir dir;
    CPakWriter pak;
    std::vector<std::u16string> names;
    // Item names run from Object A to Object L for the 12 items.
    for (uint32_t i = 0; i < kItems; ++i)
        names.push_back(u"Object " + std::u16string(1, static_cast<char16_t>(u'A' + i)));
    // Each Add runs only while every Add before it succeeded.
    bool written = Succeeded(pak.Add("strings/_strings.en.utf8.ucs2.raw", StringFileBytes(names))) &&
                   Succeeded(pak.Add("strings/_strings.en.commons.utf8.ucs2.raw", StringFileBytes({}))) &&
                   Succeeded(pak.Add("textures.Desktop/toolbar.1024x45.png", Picture(1024, 45, 0x60))) &&
                   Succeeded(pak.Add("textures.Desktop/menubar.60x768.png", Picture(60, 768, 0x70)));
    for (const char* name : {"textures/buttons.ingame.png", "textures/timer.png", "textures/hint.png", "stars.png"})
        written = written && Succeeded(pak.Add(name, Picture(256, 256, 0xA0)));
    written = written && Succeeded(pak.Add("scene.png", Picture(1024, 1024, 0xC0)));
    for (const char* name : {"_raw.full.Win32/_menu_hint.raw", "_raw.full.Win32/_menu_stars.raw"})
        written = written && Succeeded(pak.Add(name, RawFileBytes("VadadiDazidev", SoundIndexBody(kNoHintSound))));
    if (!written || Failed(pak.Write(dir.File("main.pak")))) {
        fprintf(stderr, "cannot write the scene's pak\n");
        return 1;
    }
    const std::u16string path = dir.WideFile("main.pak");
    // Direct3D 8 runs first, then OpenGL, both from the same pak; PlatformShutdown runs after
    // both.
    const double direct3D = Measure(kModuleId3DDX81, path);
    const double openGL = Measure(kModuleId3DOpenGL, path);
    PlatformShutdown();
    // 0.0 is Measure's failure value, so a failure of either module ends with an error.
    if (direct3D == 0.0 || openGL == 0.0) {
        fprintf(stderr, "cannot run the scene (Direct3D 8 %.1f, OpenGL %.1f)\n", direct3D, openGL);
        return 1;
    }
    printf("in-game frames at %ux%u, background, %u parts, %u toolbar items, hint and star, %d frames: "
           "Direct3D 8 %.1f fps, OpenGL %.1f fps\n",
           kWidth, kHeight, kParts, kItems, kFrames, direct3D, openGL);
    return 0;
}
