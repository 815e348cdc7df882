/*
 * Checks how the world prepares a game from a pack built during the test. The checks cover the
 * construction file's level and tooltip counts, the level, tooltip, labels and timer objects made
 * from it, the tutorial table, the sound-name table, the random seed and the blank profile. The
 * fixture keeps every file as bytes in m_files. SetUp fills in a valid set, and each test may
 * replace or erase entries. Prepare then packs the files into game.pak, points the world at it and
 * calls OnPrepareGame. A test may call Prepare more than once, each time over the current m_files.
 */
#include <map>
#include <random>

#include "base/Clock.h"
#include "base/WideString.h"
#include "game/sounds/SoundNames.h"
#include "tests/support/WorldTestModules.h"
#include "tests/game/GameWorldFixture.h"
#include "tests/support/LevelTestKit.h"
#include "tools/PakWriter.h"
#include "tools/RawFileWriter.h"

namespace {

// Two names, worked out by hand: "a.wav" at unit 0, "b" at unit 6.
const std::string kTwoSounds("\x02" "\x08\x00\x00\x00" "\x02" "\x02\x00\x00\x00"
                             "a\x00.\x00w\x00" "a\x00v\x00\x00\x00" "b\x00\x00\x00" "\x00\x00\x06\x00", 30);

// A game of two levels (hidden-object and sliding) and one tooltip, worked out by hand:
// construction 7, tutorial on, ratio 0.5.
const std::string kTwoLevelConstruct("\x07\x00\x00\x00" "\x02\x00\x00\x00" "\x01\x40\x00\x00" "\x04\x40\x00\x00"
                                     "\x01\x00\x00\x00" "\x01" "\x00\x00\x00\x3F", 25);

class PrepareGameTest : public GameWorldTest {
protected:
    void SetUp() override
    {
        GameWorldTest::SetUp();
        // The test makers build CTestLevel and CTestLevelObject, whose counters the tests read
        // through Level and Object.
        RegisterTestLevelMakers(Levels().GetFactory());
        CLevelModel level;
        // Each level has two scene parts and three records; the one-part scene below serves the
        // tooltip, labels and timer, which fixes the element total checked later.
        level.scene.parts.resize(2);
        level.records.resize(3);
        CSceneBlockModel scene;
        scene.parts.resize(1);
        std::array<uint32_t, kTutorialEntries> tutorial{};
        // A single marked entry shows whether the tutorial table reaches the game data.
        tutorial[49] = 99;
        Raw("_construct.raw", kTwoLevelConstruct);
        Raw("_level_0.raw", LevelBody(level));
        Raw("_level_1.raw", LevelBody(level));
        CTooltipModel tooltip;
        CLabelsModel labels;
        CTimerModel timer;
        tooltip.scene = labels.scene = timer.scene = scene;
        Raw("_tooltip_0.raw", TooltipBody(tooltip));
        Raw("_labels_0.raw", LabelsBody(labels));
        Raw("_timer_0.raw", TimerBody(timer));
        Raw("_menu_tuto.raw", TutorialBody(tutorial));
        m_files["strings/_sounds.ascii.ucs2.raw"] = kTwoSounds;
    }

    void Raw(const std::string& name, const std::string& body)
    {
        // Every raw file sits under one folder of the pack and is wrapped by RawFileBytes before
        // packing.
        m_files["_raw.full.Win32/" + name] = RawFileBytes("VadadiDazidev", body);
    }

    Result Prepare()
    {
        CPakWriter pak;
        for (const auto& [name, bytes] : m_files)
            EXPECT_EQ(pak.Add(name, bytes), RES_OK) << name;
        EXPECT_EQ(pak.Write(m_dir.File("game.pak")), RES_OK);
        EXPECT_EQ(m_world.SetParameters(nullptr, &m_game, nullptr, m_dir.WideFile("game.pak").c_str(), 0,
                                        FindPackerEntry, nullptr),
                  RES_OK);
        // The result is returned rather than asserted so tests can expect failures.
        return m_world.OnPrepareGame();
    }

    void WithAudio()
    {
        // Without this engine, preparation skips the sound table altogether.
        ASSERT_NE(LoadMemoryRenderer(m_world, kModuleId3DOpenGL, CreateModuleOf<CEmptySoundEngine>), nullptr);
    }
    // The downcasts hold only because the registered test makers built these objects.
    CTestLevel& Level(uint32_t i) { return static_cast<CTestLevel&>(*Levels().GetScene(i)); }
    CTestLevelObject& Object(CSceneObject3D* object) { return static_cast<CTestLevelObject&>(*object); }
    CLevelSet& Levels() { return m_world.GetLevels(); }

    std::map<std::string, std::string> m_files;
};

TEST_F(PrepareGameTest, AHandWorkedTwoLevelConstructionMakesEveryObject)
{
    CConstructModel construct{7, {kLevelTypeHiddenObject, kLevelTypeSliding}, 1, 1, 0.5f};
    // Rebuilding the construction from its model confirms the hand-worked bytes before they are
    // used.
    EXPECT_EQ(ConstructBody(construct), kTwoLevelConstruct);
    ASSERT_EQ(Prepare(), RES_OK);
    EXPECT_EQ(Data().m_nConstructionNumber, 7u);
    EXPECT_EQ(Data().m_bTutorial, 1);
    EXPECT_FLOAT_EQ(Data().m_fConstructRatio, 0.5f);
    ASSERT_EQ(Levels().GetSceneCount(), 2u);
    EXPECT_EQ(Level(0).GetType(), kLevelTypeHiddenObject);
    EXPECT_EQ(Level(1).GetType(), kLevelTypeSliding);
    EXPECT_EQ(Level(1).GetId(), 1u);
    EXPECT_EQ(Level(1).m_nInits, 1u);
    EXPECT_EQ(Level(1).GetRecordCount(), 3u);
    ASSERT_EQ(Levels().GetTooltipCount(), 1u);
    EXPECT_EQ(Levels().GetTooltipObject(0)->GetType(), kSceneTypeTooltip);
    // The tooltip object is made but not loaded from its file during preparation, unlike the
    // labels and timer objects.
    EXPECT_EQ(Object(Levels().GetTooltipObject(0)).m_nFileLoads, 0u);
    EXPECT_EQ(Object(Levels().GetLabelsObject()).m_nFileLoads, 1u);
    EXPECT_EQ(Object(Levels().GetTimerObject()).m_nInits, 1u);
    EXPECT_EQ(Object(Levels().GetTimerObject()).m_nFileLoads, 1u);
    EXPECT_EQ(Data().m_TutorialTable[49], 99u);
    // Two parts for each of the two levels, plus one each for the tooltip, labels and timer: 7 in
    // all.
    EXPECT_EQ(Data().m_nElementTotal, 2u + 2u + 1u + 1u + 1u);
    // This equals the three records of each of the two levels.
    EXPECT_EQ(Data().m_nParamTotal, 6u);
    EXPECT_EQ(Data().m_nSoundCount, 0u) << "no audio engine: no sound table";
    // Release drops the scenes and the timer object.
    EXPECT_EQ(m_world.Release(), RES_OK);
    EXPECT_EQ(Levels().GetScene(0), nullptr);
    EXPECT_EQ(Levels().GetTimerObject(), nullptr);
}

TEST_F(PrepareGameTest, NoLevelsGoesOnWithTheTooltips)
{
    // No level types and one tooltip, placed in the same fields as the hand-worked construction
    // above.
    Raw("_construct.raw", ConstructBody({1, {}, 1, 0, 1.0f}));
    ASSERT_EQ(Prepare(), RES_OK);
    EXPECT_EQ(Levels().GetSceneCount(), 0u);
    EXPECT_NE(Levels().GetTooltipObject(0), nullptr);
    EXPECT_NE(Levels().GetTimerObject(), nullptr);
}

TEST_F(PrepareGameTest, AnUnknownLevelTypeFailsWithoutALogLine)
{
    // The second type has no maker; the first level already exists when preparation fails, and
    // nothing is logged.
    Raw("_construct.raw", ConstructBody({1, {kLevelTypeHiddenObject, 0x4005}, 0, 0, 1.0f}));
    EXPECT_EQ(Prepare(), RES_FAIL);
    EXPECT_EQ(s_log, u"");
    EXPECT_NE(Levels().GetScene(0), nullptr) << "made before the failure, kept for Release";
}

TEST_F(PrepareGameTest, AMissingFileIsLoggedByItsPath)
{
    m_files.erase("_raw.full.Win32/_level_1.raw");
    EXPECT_EQ(Prepare(), RES_FAIL);
    EXPECT_EQ(s_log, u"# CVadadiDazidevWorld::OnPrepareGame failed! \"_raw.full.Win32/_level_1.raw\" is missing !!!\n");
    // Besides the log line, the error detail shown to the player is set.
    EXPECT_EQ(m_world.GetData()->errorDetail, std::u16string(u"Invalid construction,\na new construction must be made"));
}

TEST_F(PrepareGameTest, CountsPastTheConstructionFileAreRefused)
{
    // Cut to its first 20 bytes, the body still declares a level type but ends before the rest of
    // the construction.
    Raw("_construct.raw", ConstructBody({1, {kLevelTypeHiddenObject}, 0, 0, 1.0f}).substr(0, 20));
    EXPECT_EQ(Prepare(), RES_FAIL) << "one level type, but no room for the rest";
    // A construction refused while it is read makes no level.
    EXPECT_EQ(Levels().GetSceneCount(), 0u);
    Raw("_construct.raw", ConstructBody({1, {}, 257, 0, 1.0f}));
    EXPECT_EQ(Prepare(), RES_FAIL) << "more tooltips than one byte addresses";
}

TEST_F(PrepareGameTest, TheSoundTableGivesTheBankItsEmptySounds)
{
    // The hand-worked table equals what StringFileBytes writes for the same two names.
    EXPECT_EQ(StringFileBytes({u"a.wav", u"b"}), kTwoSounds);
    WithAudio();
    ASSERT_EQ(Prepare(), RES_OK);
    ASSERT_EQ(Data().m_nSoundCount, 2u);
    // Offsets index into the shared name buffer, so entry 1 reads from where its name starts.
    EXPECT_EQ(std::u16string(&Data().m_pSoundNames[Data().m_pSoundNameOffsets[1]]), u"b");
    EXPECT_NE(Data().m_pSounds[1].m_pSound, nullptr);
    // Each sound starts in state 0, with an object made by the empty engine.
    EXPECT_EQ(Data().m_pSounds[1].m_nState, 0u);
}

TEST_F(PrepareGameTest, DamagedSoundTablesAreRefused)
{
    std::string unitSize = kTwoSounds, offsetPast = kTwoSounds, tooMany = kTwoSounds, huge = kTwoSounds;
    unitSize[5] = 1;
    offsetPast[28] = 8;
    tooMany[6] = 3;
    huge[8] = 1;  // N = 0x10002
    // Each copy changes one byte of the valid table, and the last item is cut to 11 bytes; every
    // one must fail and leave no names buffer allocated.
    for (const std::string& table : {unitSize, offsetPast, tooMany, huge, std::string(kTwoSounds, 0, 10) + "a"}) {
        CStreamMemory stream(kStreamRead, table.data(), static_cast<uint32_t>(table.size()));
        ASSERT_EQ(stream.Open(), RES_OK);
        CSoundNames names;
        EXPECT_EQ(ReadSoundNames(stream, names), RES_FAIL);
        EXPECT_EQ(names.units, nullptr);
    }
    std::string unterminated = kTwoSounds;
    // Overwriting this byte takes away the last name's terminator.
    unterminated[24] = 'c';
    CStreamMemory stream(kStreamRead, unterminated.data(), static_cast<uint32_t>(unterminated.size()));
    ASSERT_EQ(stream.Open(), RES_OK);
    CSoundNames names;
    EXPECT_EQ(ReadSoundNames(stream, names), RES_FAIL) << "the last name ends past U";

    m_files["strings/_sounds.ascii.ucs2.raw"] = unitSize;
    // The same damaged table passes without audio and fails once an engine makes preparation read
    // it.
    EXPECT_EQ(Prepare(), RES_OK) << "without an audio engine the table is not read";
    WithAudio();
    EXPECT_EQ(Prepare(), RES_FAIL);
}

TEST_F(PrepareGameTest, TheTickCountSeedsTheTwisterThroughTheStandardGenerator)
{
    // The clock answers 123456789 times 1,000,000, and the expected seed below is built from
    // 123456789 itself; the clock source is reset right after preparation.
    SetClockSource([] { return uint64_t{123456789} * 1000000u; });
    ASSERT_EQ(Prepare(), RES_OK);
    SetClockSource(nullptr);
    // One step of the classic rand linear congruential generator from that count; bits 16 to 30 of
    // the new state seed mt19937, whose first output must equal the world's first random number.
    uint32_t state = 123456789u * 214013u + 2531011u;
    std::mt19937 expected((state >> 16) & 0x7FFF);
    EXPECT_EQ(RandomNext(m_world.GetData()->random), expected());
}

// A separate suite name for the blank-profile test over the same fixture.
class BlankProfileTest : public PrepareGameTest {};

TEST_F(BlankProfileTest, ANewGameTakesTheBlankProfileAndKeepsTheDate)
{
    CBlankProfileModel blank;
    blank.tooltipCount = 1;
    blank.elementTotal = 7;
    blank.paramTotal = 6;
    blank.levelTimes = {{0.0f, 0, 0}, {5.0f, 1, 0}};
    blank.record.m_fPlayUnits = 3.0f;
    blank.record.m_bDateSet = 0;
    blank.scenes = {kNoIndex, 1, kNoIndex};
    Raw("_profile.full.raw", BlankProfileBody(blank));
    ASSERT_EQ(Prepare(), RES_OK);
    ASSERT_EQ(m_world.GetProfiles().LoadProfiles(), RES_OK);
    CProfileProgress& record = Data().Progress(1, 2);
    // This flag is set before loading so the test can see it kept, even though the blank holds 0.
    record.m_bDateSet = 1;
    ASSERT_EQ(m_world.GetProfiles().LoadBlankProfile(1, 2), RES_OK);
    // The play units and the second level time come from the blank.
    EXPECT_FLOAT_EQ(record.m_fPlayUnits, 3.0f);
    EXPECT_EQ(record.m_pLevelTimes[1].m_nMinutes, 1);
    EXPECT_EQ(record.m_bDateSet, 1);
    EXPECT_EQ(m_world.GetNextScene(), 1u) << "the world takes the blank game state";

    // Without the profile file, preparation still succeeds; only LoadBlankProfile fails, and it
    // logs the missing path.
    m_files.erase("_raw.full.Win32/_profile.full.raw");
    ASSERT_EQ(Prepare(), RES_OK);
    s_log.clear();
    EXPECT_EQ(m_world.GetProfiles().LoadBlankProfile(0, 0), RES_FAIL);
    EXPECT_EQ(s_log, u"# CVadadiDazidevWorld::OnLoadVirginProfile failed! \"_raw.full.Win32/_profile.full.raw\" is "
                     u"missing !!!\n");
}

} // namespace
