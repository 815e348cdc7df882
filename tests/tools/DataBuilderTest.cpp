/*
 * Tests the data builder from end to end: each test writes a small source tree through SetUp and
 * Source, runs the tool with Build into an output folder, and reads the resulting paks back with
 * PakEntries. The fixture's SetUp has to run before each Build, because it restores the whole tree
 * that a test or an error case then changes one file of. Some tests load the built pak into the
 * game world, or read the sources straight into levels, and compare their saved bytes with the
 * fresh sections the builder computes. The remaining tests check that a game written by names
 * builds the same pak as one written by numbers, that the reference document matches the keys the
 * readers ask for, and that every source error stops the build with its file and line.
 */
#include "tools/vddata/DataBuilder.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "base/WideString.h"
#include "game/levels/Construction.h"
#include "game/menus/MenuDialog.h"
#include "levels/hiddenobject/LevelVadadiDazidev.h"
#include "levels/jigsaw/LevelJigsaw.h"
#include "levels/shoot/LevelShoot.h"
#include "levels/sliding/LevelSliding.h"
#include "tests/support/WorldTestModules.h"
#include "tests/game/GameWorldFixture.h"
#include "tests/support/FontFixtures.h"
#include "tests/support/LevelTestKit.h"
#include "tests/support/ToolRun.h"
#include "tools/PakIndex.h"
#include "tools/RawFileWriter.h"
#include "tools/vddata/LevelTypeSources.h"

namespace {

// Construction source with one level in its own file and one written inline; the inline level is
// of the sliding type, which the world test checks as scene 1.
const char kConstruction[] = R"(app: VadadiDazidev
construction: 3
tutorial: 1
ratio: 0.75
tutorialTable: [5, 6]
charsetFont: fonts/main.charset
sounds: [click.wav]
menuDialog: {clickSound: 0, dialogBorder: 8, buttonBorder: 4}
menus:
  - scene: {parts: [{kind: 1}]}
    layers: [{part: 0, scale: 2}]
  - display: meshes/outro.3dx
    scene: {parts: [{kind: 1}, {kind: 2}]}
stars: {clickSound: 0}
hint: {sound: 0xFFFF}
levels: [levels/first.yaml, {type: 0x4004, records: [{}]}]
tooltips:
  - scene: {parts: [{flags: 3}]}
    steps: [{part: 0, eventValue: 0, eventObject: 1}]
    actions: {showObjects: [0x0001]}
labels: {scene: {parts: [{kind: 0}]}, labels: [{part: 0, value: 1, values: [1, 2, 3, 4]}]}
timer: {display: meshes/timer.3dx, x: 10, y: 20, size: 30}
prefetch: {debugKeys: 1}
)";

// Level file of the hidden-object type with two records; the second record, named by startRecord,
// is the current one once the game is prepared.
const char kFirstLevel[] = R"(type: 0x4001
display: meshes/level.3dx
collision: meshes/level.3dx
scene:
  parts:
    - {kind: 0, phase: 6, flags: 3, itemId: -1, x: 1.5, radius: 10}
    - {kind: 1}
pairs: [{part: 0, targetScene: 1}, {part: 1, targetScene: 2}]
records:
  - backgroundName: bg.jpg
    startActions: {showObjects: [0x0001], hideTooltips: [0]}
    leaveActions: {recordSwitch: [0x0100]}
    effects: [{minFrames: 30, maxFrames: 60, soundId: 0, loop: 1}]
    pairSounds: [0]
  - {}
startRecord: 1
)";

// One level of each type with its own part; the mini-games' meshes are quads.
const char kTypedLevels[] = R"(app: VadadiDazidev
sounds: [click.wav, found.wav]
tutorialTable: [0, 1]
menuDialog: {clickSound: 1}
tooltips:
  - {hidden: 1}
  - scene: {parts: [{flags: 3}]}
    slideState: 1
    steps: [{part: -1, eventValue: 3, eventObject: 1, nextPage: 1}]
    actions: {recordSwitch: [0x0000], enableObjects: [0x8100, 0x0301]}
    doneSound: 1
levels:
  - type: 0x4001
    scene: {parts: [{phase: 1, flags: 35, itemId: 1}, {phase: 6, flags: 3}]}
    pairs: [{part: 1, targetScene: 1}]
    records: [{introSound: 1, pairSounds: [0], leaveActions: {hideTooltips: [1]}}]
    hiddenObject:
      - initialState: 1
        maxPickedItems: 1
        switchObjects: [0x0000]
        switchNextState: 14
        switchTargetScene: -1
        switchPopup: {popupId: 1, repeat: 1}
        states: [{}, {randomPick: 1, nextState: 7, endTargetScene: 4, showTooltips: [1], endPopup: {popupId: 8}}]
        quizQuestion: 0
        quizLayout: 1
        answers:
          - {text: 4, outcomes: [{}, {popupId: 5, actions: {recordSwitch: [0x0100], tooltipEvent: [0x0101]}}]}
          - {text: 0, firstOutcome: 1, outcomes: [{targetScene: 1, soundId: 0xFFFF}]}
        hitSounds: [0, 1]
  - type: 0x4002
    quads:
      - {rect: [0, 0, 300, 300], texture: pictures/bg.png, phase: 11, flags: 1}
      - {rect: [400, 0, 440, 40], phase: 4, flags: 3}
    records: [{}]
    jigsaw:
      boardPart: 0
      maskPart: -1
      buttons: [{button: 12, part: 1, x: 420, y: 20}]
      records:
        - {columns: 3, rows: 3, modeFlags: 0x30, shuffleCount: 4, frontTexture: pictures/bg.png, exit: {nextScene: 4}}
  - type: 0x4003
    quads: [{rect: [0, 0, 100, 100], flags: 3, radius: 50}, {rect: [200, 0, 300, 100], flags: 3, radius: 50}]
    records: [{}]
    shoot:
      targets: [{part: 0}, {part: 1, entry: 1}]
      records: [{goal: 4, winTargetScene: 3, missSound: 1, entries: [{}, {hitPoints: 2}], entryOfTarget: [0, 1]}]
  - type: 0x4004
    quads: [{rect: [0, 0, 400, 400]}]
    records: [{}]
    sliding:
      boardPart: 0
      buttons: [{button: 3, part: 0, x: 1, y: 1}]
      records:
        - gridColumns: 4
          gridRows: 4
          pictureColumns: 4
          pictureRows: 4
          shapes: [{offsets: [0, 0, 1, 0], moveFlags: 1}]
          pieces: [{layout: 0, shape: 0, x: 0, y: 1, piece: 0, key: 1}, {layout: 1, shape: 0, x: 1, y: 1, piece: 0, key: 1}]
          targets: [{layout: 0, column: 3, row: 1}, {layout: 1, column: 3, row: 1}]
          exitDirections: [4, 1]
          exit: {nextScene: 4, moveSound: 0}
)";

// The same by names: sounds, lines, levels (the last by its file's name), tooltips, kinds,
// states, flags and the mini-games' words.
const char kNamedLevels[] = R"(app: VadadiDazidev
sounds: [click.wav, found.wav]
tutorialTable: [0, hello]
menuDialog: {clickSound: found}
tooltips:
  - {hidden: true}
  - name: note
    scene: {parts: [{flags: [drawn, clickable]}]}
    slideState: folded
    steps: [{part: none, eventValue: board, eventObject: 1, nextPage: hello}]
    actions:
      recordSwitch: [{scene: study, record: 0}]
      enableObjects: [{tooltip: note, part: 0}, {scene: board, part: 1}]
    doneSound: found
levels:
  - name: study
    type: hiddenObject
    scene: {parts: [{phase: hidden, flags: [drawn, clickable, toggles], itemId: hello}, {phase: AO, flags: 3}]}
    pairs: [{part: 1, targetScene: puzzle}]
    records: [{introSound: found, pairSounds: [click], leaveActions: {hideTooltips: [note]}}]
    hiddenObject:
      - initialState: HO
        maxPickedItems: 1
        switchObjects: [{scene: study, part: 0}]
        switchNextState: fresh
        switchTargetScene: none
        switchPopup: {popupId: hello, repeat: 1}
        states:
          - {}
          - {randomPick: 1, nextState: quiz, endTargetScene: end, showTooltips: [note], endPopup: {popupId: 8}}
        quizQuestion: yes
        quizLayout: oneColumn
        answers:
          - text: 4
            outcomes:
              - {}
              - popupId: 5
                actions: {recordSwitch: [{scene: puzzle, record: 0}], tooltipEvent: [{tooltip: note, object: 1}]}
          - {text: yes, firstOutcome: 1, outcomes: [{targetScene: puzzle, soundId: none}]}
        hitSounds: [click, found]
  - name: puzzle
    type: jigsaw
    quads:
      - {rect: [0, 0, 300, 300], texture: pictures/bg.png, phase: background, flags: drawn}
      - {rect: [400, 0, 440, 40], phase: buttons, flags: [drawn, clickable]}
    records: [{}]
    jigsaw:
      boardPart: 0
      maskPart: none
      buttons: [{button: shuffle, part: 1, x: 420, y: 20}]
      records:
        - {columns: 3, rows: 3, modeFlags: [swap, rotate], shuffleCount: 4, frontTexture: pictures/bg.png,
           exit: {nextScene: end}}
  - type: shoot
    quads: [{rect: [0, 0, 100, 100], flags: 3, radius: 50}, {rect: [200, 0, 300, 100], flags: 3, radius: 50}]
    records: [{}]
    shoot:
      targets: [{part: 0}, {part: 1, entry: 1}]
      records:
        - {goal: 4, winTargetScene: board, missSound: found, entries: [{}, {hitPoints: 2}], entryOfTarget: [0, 1]}
  - levels/board.yaml
)";

// Sliding level written by names, which kNamedLevels names by its file; it matches the fourth
// level of kTypedLevels, so both sources must build the same pak.
const char kNamedBoard[] = R"(type: sliding
quads: [{rect: [0, 0, 400, 400]}]
records: [{}]
sliding:
  boardPart: 0
  buttons: [{button: easyUnlocked, part: 0, x: 1, y: 1}]
  records:
    - gridColumns: 4
      gridRows: 4
      pictureColumns: 4
      pictureRows: 4
      shapes: [{offsets: [0, 0, 1, 0], moveFlags: alongRows}]
      pieces:
        - {layout: normal, shape: 0, x: 0, y: 1, piece: 0, key: 1}
        - {layout: easy, shape: 0, x: 1, y: 1, piece: 0, key: 1}
      targets: [{layout: normal, column: 3, row: 1}, {layout: easy, column: 3, row: 1}]
      exitDirections: [right, up]
      exit: {nextScene: end, moveSound: click}
)";

// A charset font whose codes are not its characters: ' ' 1, '#' 2, 'a' 3, 'b' 4, '日' 256.
std::string ShuffledCharset()
{
    // Page 0 holds codes 0 to 255 and page 1 starts at code 256, so '日', the first character of
    // page 1, takes code 256.
    std::vector<CharsetFilePage> pages(2);
    // The explicit length of 5 keeps the leading NUL, so ' ' lands at code 1 rather than 0.
    pages[0].characters = std::u16string(u"\0 #ab", 5);
    pages[1].characters = u"日";
    for (CharsetFilePage& page : pages) {
        // Each page gets 256 empty glyph rects, one for every code of the page.
        page.rects.assign(256, GlyphRect{});
        page.info = kFixtureInfo;
    }
    return CharsetFileBytes(pages, 2);
}

// The commons lines given, then an empty line named by each other text of the menu's table.
std::string WithMenuTexts(const std::string& commons)
{
    // A set keeps the table's texts unique and sorted, so each missing key is appended once, in a
    // stable order.
    std::set<std::string> keys;
    for (const CPageLine& row : CMenuDialog::PageLineTable())
        keys.insert(row.text);
    std::string text = commons;
    for (const std::string& key : keys)
        text += commons.find("[" + key + "]") == std::string::npos ? "\n[" + key + "]" : "";
    return text;
}

// Name-to-bytes map of a pak; it is empty when the index cannot be read, so a comparison of two
// failed reads would pass unless a test checks for a known entry.
std::map<std::string, std::string> PakEntries(const std::string& path)
{
    std::vector<PakIndexEntry> index;
    std::string error;
    std::map<std::string, std::string> entries;
    if (Failed(ReadPakIndex(path, 0, &index, &error)))
        return entries;
    std::ifstream pak(path, std::ios::binary);
    for (const PakIndexEntry& entry : index) {
        std::string bytes(entry.size, '\0');
        // Each entry is read at its own offset, so the order of the index does not matter; a
        // repeated name keeps the bytes of its last entry.
        pak.seekg(static_cast<std::streamoff>(entry.dataOffset));
        pak.read(bytes.data(), entry.size);
        entries[entry.name] = bytes;
    }
    return entries;
}

// Fixture holding a complete source tree in a temporary folder, with src for sources, ext for
// external files and out for the default build.
class DataBuilderTest : public GameWorldTest {
protected:
    void SetUp() override
    {
        // The base setup must run first, since the files below are written through its temporary
        // folder.
        GameWorldTest::SetUp();
        Source("construction.yaml", kConstruction);
        Source("levels/first.yaml", kFirstLevel);
        Source("fonts/main.charset", ShuffledCharset());
        Source("strings/en/main.txt", "ab\n[hello] # a\n");
        // m_commons is initialised when the fixture is constructed, before SetUp runs, so it is
        // ready here.
        Source("strings/en/commons.txt", m_commons);
        Source("levels/board.yaml", kNamedBoard);
        for (const char* sound : {"disk/click.wav", "disk/found.wav"})
            Source(sound, "RIFF");
        for (const char* mesh : {"meshes/level.3dx", "meshes/outro.3dx", "meshes/timer.3dx"})
            Source(mesh, mesh);
        Source("pictures/bg.png", "png");
        // The ext folder is written directly, not under src; its French table and settings file
        // make up the external pak checked below.
        m_dir.Write("ext/strings/fr/main.txt", "b");
        m_dir.Write("ext/VadadiDazidev.External.Desktop.ini", "[X]");
    }

    void Source(const std::string& name, const std::string& bytes) { m_dir.Write("src/" + name, bytes); }
    // Runs the tool on src, the chosen output folder and ext, and returns its exit code; the
    // tool's standard output is discarded and its errors go to err.
    int Build(std::string* err, const std::string& into = "out")
    {
        std::string out;
        const std::string folder = m_dir.File(into);
        return RunTool(RunDataBuilder, "vddata", {m_src.c_str(), folder.c_str(), m_ext.c_str()}, &out, err);
    }
    std::string Output(const std::string& name) const { return m_dir.File("out/" + name); }

    const std::string m_commons = WithMenuTexts("[yes] 日");
    const std::string m_src = m_dir.File("src");
    const std::string m_out = m_dir.File("out");
    const std::string m_ext = m_dir.File("ext");
};

// A full build packs meshes under raw names and source files unchanged, converts string tables
// into glyph codes, and writes the disk files and the external pak.
TEST_F(DataBuilderTest, ASourceTreeBuildsPaksAndDiskFilesThatTheGameReads)
{
    std::string err;
    ASSERT_EQ(Build(&err), 0) << err;
    std::map<std::string, std::string> pak = PakEntries(Output("VadadiDazidev_full_Win32.pak"));
    // Meshes appear only under their raw names: level 0's display and collision meshes, menu 1's
    // display and the timer.
    for (const char* name : {"_raw.full.Win32/_level_0.obj.3dx", "_raw.full.Win32/_level_0.col.3dx",
                             "_raw.full.Win32/_menu_1.obj.3dx", "_raw.full.Win32/_timer_0.obj.3dx",
                             "pictures/bg.png", "fonts/main.charset"})
        EXPECT_EQ(pak.count(name), 1u) << name;
    for (const char* name : {"meshes/level.3dx", "construction.yaml", "levels/first.yaml", "strings/en/main.txt",
                             "disk/click.wav"})
        EXPECT_EQ(pak.count(name), 0u) << name;
    // SetUp wrote each mesh as its own path, so this shows the raw entry holds the source mesh's
    // bytes unchanged.
    EXPECT_EQ(pak["_raw.full.Win32/_level_0.obj.3dx"], "meshes/level.3dx");
    // Keyed lines lose their "[key] " prefix: "[hello] # a" is stored as "# a".
    EXPECT_EQ(pak["strings/_strings.en.utf8.ucs2.raw"], StringFileBytes({u"ab", u"# a"}));
    // Indexed text uses the shuffled charset's codes: "ab" becomes {3, 4} and "# a" becomes {2, 1,
    // 3}.
    EXPECT_EQ(pak["strings/_strings.en.utf8.indexed.ucs2.raw"], StringFileBytes({{3, 4}, {2, 1, 3}}));
    std::vector<std::u16string> commons(std::count(m_commons.begin(), m_commons.end(), '\n') + 1);
    commons[0] = {256};
    EXPECT_EQ(pak["strings/_strings.en.commons.utf8.indexed.ucs2.raw"], StringFileBytes(commons));
    // Each line a page shows takes the commons line its table names; a free id none.
    const std::string& dialog = pak["_raw.full.Win32/_menu_dialog.raw"];
    // Reads the commons line index stored for a dialog line id, 4 bytes per id, after the raw
    // header and a 4-byte field.
    auto mapped = [&](uint32_t id) {
        uint32_t index = 0;
        dialog.copy(reinterpret_cast<char*>(&index), 4, RawHeaderBytes("VadadiDazidev").size() + 4 + 4 * id);
        return index;
    };
    // The commons line index of "[play]" is the number of newlines before it.
    const auto play = std::count(m_commons.begin(), m_commons.begin() + m_commons.find("[play]"), '\n');
    EXPECT_EQ(mapped(kLinePlay) * 1000 + mapped(kLineYes), play * 1000);
    EXPECT_EQ(mapped(kLineLanguage1 + kLanguageCount), 0xFFFFFFFFu) << "no page shows it, so it shows no other text";
    std::array<uint16_t, kCharsetRemapEntries> symbols{};
    for (uint32_t c = 0; c < kCharsetRemapEntries; ++c)
        symbols[c] = c == 35 ? 2 : (c == 10 || c == 13 ? c : (c == 97 ? 3 : (c == 98 ? 4 : 1)));
    symbols[256] = 0;
    EXPECT_EQ(pak["strings/_symbols.utf8.indexed.ucs2.raw"], SymbolsFileBytes(symbols));
    EXPECT_EQ(TempDir::Read(Output("click.wav")), "RIFF");
    EXPECT_EQ(TempDir::Read(Output("prefetch.params")), std::string("\x02\x01\x00\x01\x00\x00", 6));
    std::map<std::string, std::string> external = PakEntries(Output("VadadiDazidev_external_Win32.pak"));
    EXPECT_EQ(external.size(), 3u) << "the settings, and the French table plain and indexed";
    // The French line "b" becomes {4} through the same charset as English.
    EXPECT_EQ(external["strings/_strings.fr.utf8.indexed.ucs2.raw"], StringFileBytes({{4}}));
}

// Loads the built pak into the game world and checks that the blank profile it builds agrees with
// the counts and totals the world computes.
TEST_F(DataBuilderTest, TheBlankProfilesTotalsAreTheGamesOwn)
{
    std::string err;
    ASSERT_EQ(Build(&err), 0) << err;
    RegisterTestLevelMakers(m_world.GetLevels().GetFactory());
    const std::u16string pak = Utf8ToUtf16(Output("VadadiDazidev_full_Win32.pak"));
    ASSERT_EQ(m_world.SetParameters(nullptr, &m_game, nullptr, pak.c_str(), 0, FindPackerEntry, nullptr), RES_OK);
    ASSERT_NE(LoadMemoryRenderer(m_world, kModuleId3DOpenGL, CreateModuleOf<CEmptySoundEngine>), nullptr);
    // Both menus are loaded as layered menus before OnPrepareGame, so their data is already in
    // place when the totals are computed.
    for (const char16_t* menu : {u"_raw.full.Win32/_menu_0.raw", u"_raw.full.Win32/_menu_1.raw"}) {
        CTestLevelObject layered(m_world.GetData(), nullptr, 0, kSceneTypeLayeredMenu);
        std::unique_ptr<CStream> stream = CheckConstruction(m_world.GetData(), menu, true);
        ASSERT_NE(stream, nullptr);
        ASSERT_EQ(layered.LoadDescription(stream.get()), RES_OK);
    }
    ASSERT_EQ(m_world.OnPrepareGame(), RES_OK);
    EXPECT_EQ(Data().m_nSoundCount, 1u);
    EXPECT_EQ(std::u16string(&Data().m_pSoundNames[0]), u"click.wav");
    EXPECT_EQ(Data().m_nConstructionNumber, 3u);
    EXPECT_EQ(Data().m_TutorialTable[1], 6u);
    const CTestLevel& first = static_cast<CTestLevel&>(*m_world.GetLevels().GetScene(0));
    EXPECT_EQ(first.GetCurrentRecord(), 1u);
    EXPECT_EQ(m_world.GetLevels().GetScene(1)->GetType(), kLevelTypeSliding);
    EXPECT_EQ(Data().m_nElementTotal, 3u + 2u + 1u + 1u);
    EXPECT_EQ(Data().m_nParamTotal, 3u);
    ASSERT_EQ(m_world.GetProfiles().LoadProfiles(), RES_OK);
    // Loading the blank profile succeeds only when the profile's counts and totals match those of
    // the prepared world.
    EXPECT_EQ(m_world.GetProfiles().LoadBlankProfile(0, 1), RES_OK) << "the counts and totals match";
}

// Each type's part is read by the game's level of that type, and a level fresh from its file
// saves exactly the section that the blank profile gives it.
TEST_F(DataBuilderTest, EachLevelTypesPartReadsBackAndSavesAsItsFreshSection)
{
    // Reads the typed source into memory without running the tool, so each level's file body can
    // go straight to the game's level class of that type.
    Source("construction.yaml", kTypedLevels);
    CGameSource source;
    CSourceErrors errors;
    ASSERT_TRUE(ReadGameSource(m_src, &source, errors)) << errors.Text();
    ASSERT_EQ(source.levels.size(), 4u);
    // The world gets room for four scenes before the levels load.
    ASSERT_EQ(m_world.GetLevels().Resize(4, 0), RES_OK);
    CLevelVadadiDazidev scene(m_world.GetData(), nullptr, 0);
    CLevelJigsaw jigsaw(m_world.GetData(), nullptr, 1);
    CLevelShoot shoot(m_world.GetData(), nullptr, 2);
    CLevelSliding sliding(m_world.GetData(), nullptr, 3);
    CLevel* levels[] = {&scene, &jigsaw, &shoot, &sliding};
    for (size_t i = 0; i < 4; ++i) {
        const std::string body = LevelFileBody(source.levels[i]);
        CStreamMemory in(kStreamRead, body.data(), static_cast<uint32_t>(body.size()));
        ASSERT_EQ(in.Open(), RES_OK);
        ASSERT_EQ(levels[i]->LoadDescription(&in), RES_OK) << "level " << i;
        // Nothing may be left after loading: a reader that stops short of the body's end would
        // fail here.
        EXPECT_EQ(in.BytesLeft(), 0u) << "level " << i;
        CStringStream saved;
        ASSERT_EQ(levels[i]->SaveObjects(&saved), RES_OK);
        // A freshly loaded level's saved objects must match the section the builder writes for it
        // in the blank profile.
        EXPECT_EQ(saved.m_bytes, FreshLevelSection(source.levels[i])) << "level " << i;
    }
    const auto* record = static_cast<CHiddenObjectRecord*>(scene.GetRecord(0));
    EXPECT_EQ(record->states[1].randomPick, 1);
    // Answer 0 has two outcomes, and only the second one carries popup 5 and the tooltip event
    // action.
    EXPECT_EQ(record->answers[0].Chosen().popupId, 5);
    EXPECT_NE(record->answers[0].Chosen().actions[kOutcomeActionCount - 1], nullptr);
    EXPECT_EQ(record->answers[1].Chosen().targetScene, 1);
    const auto* board = static_cast<CLevelJigsawRecord*>(jigsaw.GetRecord(0));
    EXPECT_EQ(board->modeFlags, kJigsawSwap | kJigsawRotate);
    EXPECT_STREQ(board->frontTextureName, "pictures/bg.png");
    EXPECT_EQ(jigsaw.GetLayout().buttonParts[kJigsawShuffleButton], 1u);
    // The second quad spans x 400 to 440, so its part is placed at the centre, x 420.
    EXPECT_FLOAT_EQ(jigsaw.GetPart(1)->x, 420.0f) << "a quad's part stands at its centre";
    // Target 1 uses the quad spanning x 200 to 300, so it stands at x 250.
    EXPECT_FLOAT_EQ(shoot.GetTargets().points[1].x, 250.0f) << "a target stands at its part";
    EXPECT_EQ(static_cast<CLevelSlidingRecord*>(sliding.GetRecord(0))->exit.nextScene, 4u);
    for (CLevel* level : levels)
        EXPECT_EQ(level->Release(), RES_OK);
}

// Builds the numeric and the named sources into separate folders and compares their paks entry by
// entry.
TEST_F(DataBuilderTest, ASourceByNamesBuildsTheFilesOfItsNumbers)
{
    std::string err;
    Source("construction.yaml", kTypedLevels);
    ASSERT_EQ(Build(&err, "numbers"), 0) << err;
    Source("construction.yaml", kNamedLevels);
    ASSERT_EQ(Build(&err, "names"), 0) << err;
    const auto numbers = PakEntries(m_dir.File("numbers/VadadiDazidev_full_Win32.pak"));
    // Checks a known entry first, since PakEntries returns an empty map on failure and two failed
    // reads would otherwise compare equal.
    ASSERT_EQ(numbers.count("_raw.full.Win32/_level_3.raw"), 1u);
    EXPECT_EQ(PakEntries(m_dir.File("names/VadadiDazidev_full_Win32.pak")), numbers);
}

// Every key the readers ask for is listed in the sources' reference, and every key listed there
// is asked for.
TEST_F(DataBuilderTest, TheReferenceListsTheKeysTheReadersAsk)
{
    // The reference document is found through the source directory, which only the test runner
    // sets.
    const char* sourceDir = std::getenv("VD_SOURCE_DIR");
    if (!sourceDir)
        GTEST_SKIP() << "run through ctest";
    CSourceErrors errors;
    // One error collector is shared by all three sources, so the set of keys asked for is the
    // union across them.
    for (const char* construction : {kConstruction, kTypedLevels, kNamedLevels}) {
        Source("construction.yaml", construction);
        CGameSource source;
        ASSERT_TRUE(ReadGameSource(m_src, &source, errors)) << errors.Text();
    }
    std::set<std::string> listed;
    std::ifstream reference(std::string(sourceDir) + "/data/README.md");
    for (std::string line; std::getline(reference, line);) {
        // Only table rows starting with "| `" list keys; the key is the text up to the next
        // backtick.
        if (line.rfind("| `", 0) == 0)
            listed.insert(line.substr(3, line.find('`', 3) - 3));
    }
    const std::set<std::string>& asked = errors.KeysAsked();
    std::vector<std::string> unlisted, unread;
    // set_difference needs sorted ranges, which both std::set containers already provide.
    std::set_difference(asked.begin(), asked.end(), listed.begin(), listed.end(), std::back_inserter(unlisted));
    std::set_difference(listed.begin(), listed.end(), asked.begin(), asked.end(), std::back_inserter(unread));
    EXPECT_EQ(unlisted, std::vector<std::string>()) << "read, but not in data/README.md";
    EXPECT_EQ(unread, std::vector<std::string>()) << "in data/README.md, but never read";
}

TEST_F(DataBuilderTest, ASourceErrorNamesFileAndLineAndWritesNothing)
{
    // The first row of the menu table, whose text the commons error case expects to be reported as
    // missing.
    const CPageLine& first = *CMenuDialog::PageLineTable().begin();
    // Each case replaces one source file and gives the start of the expected error message.
    const struct {
        std::string file, content, message;
    } cases[] = {
        {"levels/first.yaml", "type: 0x4001\nrecords:\n  - {zoom: fast}\n",
         "levels/first.yaml:3: \"zoom\" needs a number"},
        {"levels/first.yaml", "type: 0x4001\nscene: {parts: [{}]}\npairs: [{part: 1, targetScene: 0}]\n",
         "levels/first.yaml:3: the click target's part is past the parts"},
        {"construction.yaml", std::string(kConstruction) + "colour: 1\n", "construction.yaml:24: unknown field \"colour\""},
        {"strings/en/main.txt", "a\nb\xC3\n", "strings/en/main.txt:2: not UTF-8 text"},
        {"strings/en/main.txt", "a\nZ", "strings/en/main.txt:2: the charset font has no glyph for U+005A"},
        {"construction.yaml", "app: [1\n", "construction.yaml:2: "},
        {"levels/first.yaml", "type: 0x4001\njigsaw: {boardPart: 0}\n",
         "levels/first.yaml:2: the level's type has no such part"},
        {"levels/first.yaml", "type: 0x4005\n",
         "levels/first.yaml:1: \"type\" needs a level type, hiddenObject, jigsaw, shoot, sliding, or 0x4001 to 0x4004"},
        {"levels/first.yaml", "type: puzzle\n", "levels/first.yaml:1: \"type\" needs a level type, hiddenObject"},
        {"levels/first.yaml", "type: 0x4004\nsliding: {}\nshoot: {}\n",
         "levels/first.yaml:3: the level's type has no such part"},
        {"levels/first.yaml", "type: 0x4002\nquads: [{texture: pictures/bg.png}]\n",
         "levels/first.yaml:2: a quad needs its \"rect\""},
        {"levels/first.yaml", "type: 0x4002\ndisplay: meshes/level.3dx\nquads: [{rect: [0, 0, 1, 1]}]\n",
         "levels/first.yaml:3: quads replace the mesh files and the scene's parts"},
        {"levels/first.yaml", "type: jigsaw\nrecords: [{introSound: clik}]",
         "levels/first.yaml:2: \"introSound\": no sound is named \"clik\" (the names: none, click)"},
        {"levels/first.yaml", "type: jigsaw\nscene: {parts: [{phase: 11, flags: [drawn, clicable]}]}",
         "levels/first.yaml:2: \"flags\": no part flag is named \"clicable\" (the names: drawn, clickable, disabled"},
        {"levels/first.yaml", "type: jigsaw\nscene: {parts: [{}]}\npairs: [{part: 0, targetScene: second}]",
         "levels/first.yaml:3: \"targetScene\": no level is named \"second\" (the names: first, end, none)"},
        {"levels/first.yaml", "type: jigsaw\nrecords: [{introPopup: {popupId: yes}}]",
         "levels/first.yaml:2: \"popupId\": no line of main.txt is named \"yes\""},
        {"levels/first.yaml", "type: jigsaw\nrecords: [{leaveActions: {recordSwitch: [{scene: first, part: 0}]}}]",
         "levels/first.yaml:2: an element of \"recordSwitch\" is a number or {scene, record}"},
        {"levels/first.yaml", "type: jigsaw\nrecords: [{startActions: {hideTooltips: [{tooltip: 0}]}}]",
         "levels/first.yaml:2: an element of \"hideTooltips\" is a number or a tooltip"},
        {"levels/first.yaml", "type: jigsaw\nrecords: [{startActions: {showObjects: [{tooltip: 128, part: 0}]}}]",
         "levels/first.yaml:2: an element of \"showObjects\" names scenes and tooltips 0 to 127 only"},
        {"levels/first.yaml", "type: jigsaw\nrecords: [{cameraMode: none}]",
         "levels/first.yaml:2: \"cameraMode\" needs an integer that fits 32 bits"},
        {"levels/first.yaml", "name: end\ntype: 0x4001\n",
         "levels/first.yaml:1: \"name\" needs a name that starts with a letter, other than end and none"},
        {"strings/en/main.txt", "a\n[a b] b", "strings/en/main.txt:2: a line that starts with \"[\" needs a key"},
        {"strings/en/main.txt", "[a] a\n[a] b", "strings/en/main.txt:2: the key \"a\" names another line already"},
        {"strings/en/commons.txt", "[yes] 日",
         "strings/en/commons.txt: menu line " + std::to_string(first.id) + " of page " + std::to_string(first.page) +
             " has no text: no line of commons.txt is named \"" + first.text + "\""},
        {"strings/fr/main.txt", "[hello] a\nb",
         "strings/fr/main.txt:1: the key \"hello\" names line 2 of strings/en/main.txt"},
    };
    // SetUp runs again for each case so that only one file differs from the valid tree the fixture
    // wrote.
    for (const auto& c : cases) {
        SetUp();
        Source(c.file, c.content);
        std::string err;
        // Exit code 1 marks a source error.
        EXPECT_EQ(Build(&err), 1) << c.message;
        // The message must appear at the very start of err after the tool's name, and is compared
        // as a prefix, so a case can give only the file and line, as the YAML syntax case does.
        EXPECT_EQ(err.find("vddata: " + c.message), 0u) << err;
        // A failed build must not leave a main pak behind in the output folder.
        EXPECT_FALSE(std::filesystem::exists(Output("VadadiDazidev_full_Win32.pak")));
    }
}

} // namespace
