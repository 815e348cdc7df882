/*
 * Builds the fixtures shared by the fuzz targets: a set of raw game files that a target can
 * override, packed into a pak written to the fuzz folder, and a world that reads that pak.
 * CFuzzGame sends APPDATA to the fuzz folder and registers the test level makers. Its Prepare runs
 * the world's game preparation and then checks every level, the tooltip count and the sound name
 * table, whatever preparation returned. CFuzzTextGame adds a memory renderer, default world
 * settings, text sizes and a fixture font; its Open then reads the symbols, the indivisible
 * characters and language 0 in that order. WalkPopupPages and PrepareGameWith are shared fuzz
 * drivers.
 */
#include "fuzz/FuzzGame.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "base/WideString.h"
#include "engine3d/Font.h"
#include "engine3d/Object.h"
#include "fuzz/FuzzSupport.h"
#include "game/sounds/SoundNames.h"
#include "game/texts/CharsetRemap.h"
#include "game/widgets/PopupText.h"
#include "levels/Level.h"
#include "tests/support/FontFixtures.h"
#include "tests/support/LevelTestKit.h"
#include "tests/support/MemoryRenderer.h"
#include "tests/support/WorldDataDefaults.h"
#include "tests/support/WorldTestModules.h"
#include "tools/ObjectFileWriter.h"
#include "tools/PakWriter.h"
#include "tools/RawFileWriter.h"

namespace {

// The build name that RawFileBytes writes into each raw header.
const char kBuild[] = "VadadiDazidev";

// Two parts, three records starting at record 1, and one pair; records 0 and 1 carry start and
// leave actions, and record 2 carries a pair sound.
CLevelModel SampleLevel()
{
    CLevelModel level;
    level.scene.parts.resize(2);
    level.startRecord = 1;
    level.pairs = {{1, 1}};
    level.records.resize(3);
    level.records[0].backgroundName = "room.png";
    level.records[0].startActions[0] = {0x0001, 0x8101};
    level.records[1].leaveActions[0] = {3};
    level.records[1].leaveActions[2] = {0x0102};
    level.records[2].pairSounds = {7};
    return level;
}

// A level's current record, click targets and records are as its description promised.
void CheckLevel(CLevel& level, uint32_t sceneCount)
{
    // The current record must be in range only when the level has records.
    FUZZ_CHECK(level.GetRecordCount() == 0 || level.GetCurrentRecord() < level.GetRecordCount());
    for (uint32_t n = 0; n < level.GetPairCount(); ++n)
        FUZZ_CHECK(level.GetPair(n)->part < level.GetPartCount() && level.GetPair(n)->targetScene <= sceneCount);
    for (uint32_t r = 0; r < level.GetRecordCount(); ++r) {
        const CLevelRecord* record = level.GetRecord(r);
        // Each background name needs its terminator within kBackgroundNameBytes.
        FUZZ_CHECK(record && memchr(record->backgroundName, 0, kBackgroundNameBytes));
        FUZZ_CHECK(level.GetPairCount() == 0 || record->pairSounds);
        // TouchBytes is handed the whole pair-count span of pairSounds, so a shorter array shows
        // up here.
        TouchBytes(record->pairSounds.get(), level.GetPairCount() * sizeof(uint16_t));
        // The record popup of every record is taken as well.
        level.TakeRecordPopup(r);
    }
}

// Every sound name starts inside the table and ends within a path's length.
void CheckSoundNames(const CGameData& data)
{
    for (uint16_t i = 0; i < data.m_nSoundCount; ++i) {
        const char16_t* name = data.m_pSoundNames.get() + data.m_pSoundNameOffsets[i];
        size_t length = 0;
        // A name of exactly kMaxSoundNameUnits units passes; one more unit fails the check.
        while (name[length])
            FUZZ_CHECK(++length <= kMaxSoundNameUnits);
    }
}

} // namespace

std::string GameRawName(const std::string& file)
{
    // rfind at position 0 tests for a prefix: "strings/..." names stay as given, and
    // "_level_0.raw" becomes "_raw.full.Win32/_level_0.raw".
    return file.rfind("strings/", 0) == 0 ? file : "_raw.full.Win32/" + file;
}

std::map<std::string, std::string> GameRawFiles()
{
    CSceneBlockModel scene;
    scene.parts.resize(1);
    CTooltipModel tooltip;
    CLabelsModel labels;
    CTimerModel timer;
    // The tooltip, labels and timer all share one scene of a single part.
    tooltip.scene = labels.scene = timer.scene = scene;
    std::array<uint32_t, kTutorialEntries> tutorial{};
    tutorial[3] = 2;
    const CConstructModel construct{7, {kLevelTypeHiddenObject, kLevelTypeSliding}, 1, 1, 0.5f};
    // Callers replace single entries by the GameRawName key before the files are packed.
    return {
        {GameRawName("_construct.raw"), RawFileBytes(kBuild, ConstructBody(construct))},
        {GameRawName("_level_0.raw"), RawFileBytes(kBuild, LevelBody(SampleLevel()))},
        {GameRawName("_level_1.raw"), RawFileBytes(kBuild, LevelBody(SampleLevel()))},
        {GameRawName("_tooltip_0.raw"), RawFileBytes(kBuild, TooltipBody(tooltip))},
        {GameRawName("_labels_0.raw"), RawFileBytes(kBuild, LabelsBody(labels))},
        {GameRawName("_timer_0.raw"), RawFileBytes(kBuild, TimerBody(timer))},
        {GameRawName("_menu_tuto.raw"), RawFileBytes(kBuild, TutorialBody(tutorial))},
        {GameRawName("strings/_sounds.ascii.ucs2.raw"), StringFileBytes({u"click.wav", u"music/theme.wav"})},
    };
}

CFuzzGame::CFuzzGame()
{
    // Being static, setenv runs once per process; APPDATA must point into the fuzz folder before
    // the data folder is looked up below.
    static const bool appData = setenv("APPDATA", (FuzzFolder() + "/appdata").c_str(), 1) == 0;
    FUZZ_CHECK(appData);
    RegisterTestLevelMakers(m_world.GetLevels().GetFactory());
    // This first call names no pak; UsePak calls SetParameters again with the pak's path and
    // FindPackerEntry.
    FUZZ_CHECK(m_world.SetParameters(nullptr, &m_game, nullptr, nullptr, 0, nullptr, nullptr) == RES_OK);
    FUZZ_CHECK(m_world.GetSaves().GetDataFolder() == RES_OK);
}

CFuzzGame::~CFuzzGame()
{
    IgnoreResult(m_world.Release());
}

void CFuzzGame::UsePak(const std::map<std::string, std::string>& files)
{
    CPakWriter pak;
    for (const auto& [name, bytes] : files)
        FUZZ_CHECK(pak.Add(name, bytes) == RES_OK);
    const std::string bytes = pak.Bytes();
    // Every call writes the same "game.pak", replacing the pak written before.
    const std::string path = WriteFuzzFile("game.pak", reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    FUZZ_CHECK(m_world.SetParameters(nullptr, &m_game, nullptr, Utf8ToUtf16(path).c_str(), 0, FindPackerEntry,
                                     nullptr) == RES_OK);
}

Result CFuzzGame::Prepare(const std::map<std::string, std::string>& files)
{
    UsePak(files);
    UseAudio();
    const Result result = m_world.OnPrepareGame();
    // The checks run even when preparation fails, over whatever scenes exist; only scenes that are
    // CLevel are checked.
    for (uint32_t i = 0; i < m_world.GetLevels().GetSceneCount(); ++i) {
        if (auto* level = dynamic_cast<CLevel*>(m_world.GetLevels().GetScene(i)))
            CheckLevel(*level, m_world.GetLevels().GetSceneCount());
    }
    FUZZ_CHECK(m_world.GetLevels().GetTooltipCount() <= 256);
    CheckSoundNames(Data());
    return result;
}

void CFuzzGame::UseAudio()
{
    // A renderer is loaded only when there is no audio engine yet, so repeated calls, or a
    // CFuzzTextGame that has already loaded one, do not load a second.
    if (!m_world.GetAudioEngine())
        FUZZ_CHECK(LoadMemoryRenderer(m_world, kModuleId3DOpenGL, CreateModuleOf<CEmptySoundEngine>) != nullptr);
}

void CFuzzGame::UseSoundBank(uint16_t count)
{
    UseAudio();
    CGameData& game = Data();
    game.m_pSounds.reset(new CSoundBankEntry[count]());
    // Each entry gets its own audio from the engine and 1 as its second field.
    for (uint16_t i = 0; i < count; ++i)
        game.m_pSounds[i] = {m_world.GetAudioEngine()->CreateAudio(0, 0), 1};
    game.m_nSoundCount = count;
    game.m_fSoundVolume = 1.0f;
}

CFuzzTextGame::CFuzzTextGame(bool charset)
{
    CWorldData* data = World().GetData();
    FUZZ_CHECK(LoadMemoryRenderer(World(), kModuleId3DOpenGL, CreateModuleOf<CEmptySoundEngine>) != nullptr);
    SetDefaultWorld(data, &m_math, 1024, 768);
    CTextStyles& styles = Data().m_TextStyles;
    for (float* size : {styles.m_MenuSize, styles.m_GameSize, styles.m_ToolbarSize, styles.m_LegalsSize})
        size[0] = size[1] = kFixtureScale;
    styles.m_nPopupBorder = 100;
    // The charset flag chooses the font type that the text loading will use.
    Data().m_nLoadFontType = charset ? kFontTypeCharset : kFontTypeGlyph;
    m_font.reset(new CVarnFont(data, &Engine()));
    FUZZ_CHECK(m_font->Create(kFontScreenText, 64) == RES_OK);
    LoadFixtureGlyphs(m_font.get());
    Data().m_pMainFont = m_font.get();
}

CFuzzTextGame::~CFuzzTextGame()
{
    // The main font pointer is cleared before the font is destroyed, because the base destructor
    // releases the world only after this destructor has run.
    Data().m_pMainFont = nullptr;
    m_font.reset();
}

Result CFuzzTextGame::Open(const std::map<std::string, std::string>& files)
{
    UsePak(files);
    // Stops at the first failed step: RES_FAIL for symbols or indivisible characters, otherwise
    // the result of LoadLanguage.
    if (Failed(World().GetTexts().OnSymbols()) || Failed(World().GetTexts().OnIndivisibleChars()))
        return RES_FAIL;
    return World().GetTexts().LoadLanguage(0);
}

CMemoryEngine& CFuzzTextGame::Engine()
{
    return *static_cast<CMemoryEngine*>(World().Get3DEngine());
}

std::string StringTableName(const std::string& language, const std::string& section, bool charset)
{
    // ("en", ".credits_main", false) gives "strings/_strings.en.credits_main.utf8.ucs2.raw";
    // charset tables end in ".utf8.indexed.ucs2.raw".
    return "strings/_strings." + language + section + (charset ? ".utf8.indexed.ucs2.raw" : ".utf8.ucs2.raw");
}

std::map<std::string, std::string> StringTables(const std::vector<std::u16string>& strings,
                                                const std::vector<std::u16string>& commons, bool charset)
{
    return {{StringTableName("en", "", charset), StringFileBytes(strings)},
            {StringTableName("en", ".commons", charset), StringFileBytes(commons)}};
}

std::map<std::string, std::string> WidgetFiles()
{
    std::map<std::string, std::string> files = StringTables({u"Name", u"Other", u"Third", u"Fourth", u"Fifth"});
    for (const char* name : {"textures.Desktop/toolbar.1024x45.png", "textures.Desktop/menubar.60x768.png",
                             "textures/buttons.ingame.png", "textures/timer.png", "textures/hint.png", "timer.png",
                             "hint.png", "textures/toolbar.png"})
        files[name] = "picture";
    return files;
}

std::map<std::string, std::string> LayeredMenuFiles()
{
    C3dxModel mesh;
    for (uint32_t part = 0; part < kLayeredMenuParts; ++part) {
        // Each part is one triangle: the vertex array grows to 3 * part + 3 with identical
        // vertices, and indices 0, 1, 2 are appended for it.
        mesh.parts.emplace_back().record = {part, 3 * part, 3, 3 * part, 3, 1, kPrimitiveTriangleList, kCullNone};
        mesh.vertices.resize(3 * part + 3, C3dxVertex{{1, 2, 0}, {0, 0, -1}, 0xFFFFFFFFu, 0, {0, 0}});
        mesh.indices.insert(mesh.indices.end(), {0, 1, 2});
    }
    std::map<std::string, std::string> files = StringTables({u"zero"});
    files[GameRawName("_menu_0.obj.3dx")] = Make3dxBytes(mesh, 16, kWrite3dxPositions | kWrite3dxUVs);
    return files;
}

void WalkPopupPages(CFuzzTextGame& game, uint32_t count)
{
    CPopupText popup(game.World().GetData());
    FUZZ_CHECK(popup.Load(kFixtureScale, kFixtureScale) == RES_OK);
    const int32_t numbers[] = {-7, INT32_MAX};
    // Even passes set string i / 2 as plain text, odd passes format the same string with -7 and
    // INT32_MAX. With count 2 this gives text 0, format 0, text 1, format 1.
    for (uint32_t i = 0; i < 2 * count; ++i) {
        if (i % 2)
            popup.SetTextFormat(i / 2, kGameTable, numbers, 2);
        else
            popup.SetText(i / 2, kGameTable);
        // OnButton returns 0 while the popup stays open; the third page is answered with Back
        // instead of Next.
        for (uint32_t page = 0; popup.OnButton(page == 2 ? kPopupButtonBack : kPopupButtonNext, 0.0f) == 0; ++page) {
            FUZZ_CHECK(page <= kPopupTextUnits + 1);
            FUZZ_CHECK(std::find(popup.GetPage(), popup.GetPage() + kPopupTextUnits, 0) != popup.GetPage() + kPopupTextUnits);
        }
        // After the last page the popup must hold no text.
        FUZZ_CHECK(!popup.HoldsText());
    }
    FUZZ_CHECK(popup.Release() == RES_OK);
}

void PrepareGameWith(const std::string& file, const uint8_t* data, size_t size)
{
    std::map<std::string, std::string> files = GameRawFiles();
    files[GameRawName(file)] = std::string(reinterpret_cast<const char*>(data), size);
    CFuzzGame game;
    // The result is ignored: the checks inside Prepare are what this driver tests.
    IgnoreResult(game.Prepare(files));
}
