/*
 * Checks the level description reader against records worked out byte by byte, and checks the
 * queries, refusals and pop-up queue that rest on what it reads. Models built in code go through
 * LevelBody from the file writer and into a read stream. The fixture's Describe hands that stream
 * to LoadDescription of one CTestLevel, whose records, pairs and counters the tests then read. The
 * fixture gives the world three scenes, and every pair's target scene is checked against that
 * count.
 */
#include "levels/Level.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/game/GameWorldFixture.h"
#include "tests/support/LevelTestKit.h"
#include "tools/LevelFileWriter.h"

namespace {

// Padding for the name field: "bg.jpg" takes 6 bytes and kZeros.substr(6) adds 254, so name and
// padding span 260 bytes. The whole record is 35 + 254 + 67 = 356 bytes, which the first test
// asserts is kLevelRecordBytes.
const std::string kZeros(260, '\0');

// A record with empty actions worked out by hand: 1, 2, 1 0 1 0, 0x0C, 1.5, sound 5, intro pop-up
// {7, 0, 9, 0}, "bg.jpg", start pop-up {-1, 1, 0, 0}, six empty actions, pop-up 3 none, no sound,
// leave pop-up {3, 0, 0, 1}, seven empty actions, effects {30, 60, 2, loop} and {0, 0, none, 0}.
const std::string kPlainRecord = std::string(
    "\x01" "\x02\x00\x00\x00" "\x01\x00\x01\x00" "\x0C\x00\x00\x00" "\x00\x00\xC0\x3F" "\x05\x00"
    "\x07\x00\x00\x00\x00\x09\x00\x00\x00\x00" "bg.jpg", 35) + kZeros.substr(6) + std::string(
    "\xFF\xFF\xFF\xFF\x01\x00\x00\x00\x00\x00" "\x00\x00\x00\x00\x00\x00"
    "\xFF\xFF\xFF\xFF\x00\x00\x00\x00\x00\x00" "\xFF\xFF" "\x03\x00\x00\x00\x00\x00\x00\x00\x00\x01"
    "\x00\x00\x00\x00\x00\x00\x00" "\x00\x00\xF0\x41\x00\x00\x70\x42\x02\x00\x01"
    "\x00\x00\x00\x00\x00\x00\x00\x00\xFF\xFF\x00", 67);

// Builds in model form the same record that kPlainRecord spells out, leaving the second effect and
// every action list at their defaults.
CLevelRecordModel PlainRecordModel()
{
    CLevelRecordModel r;
    r.clickPenaltyFree = 1, r.cameraMode = 2, r.dragEnabled = 1, r.toolbarHidden = 1, r.value0C = 0x0C;
    r.zoom = 1.5f, r.introSound = 5, r.introPopup = {7, 0, 9, 0}, r.backgroundName = "bg.jpg";
    r.startPopup = {-1, 1, 0, 0}, r.leavePopup = {3, 0, 0, 1};
    r.effects[0] = {30.0f, 60.0f, 2, 1};
    return r;
}

// The same record with two click targets: start actions show {0x8102, 0x0003} and hide tooltips
// {4}; leave actions show tooltips {1, 2} and record switch {0x0201}; pair sounds 9 and none.
std::string TargetRecordBytes()
{
    // Each replace swaps a stretch of the plain record for the target's action bytes: at 299, 6
    // bytes become 11; then at 332, 7 bytes become 11. The second offset counts in the string that
    // is already 5 bytes longer. With the 4 pair-sound bytes appended, the record ends 13 bytes
    // past kLevelRecordBytes.
    std::string bytes = kPlainRecord;
    bytes.replace(299, 6, std::string("\x02\x02\x81\x03\x00" "\x00\x00\x00" "\x01\x04" "\x00", 11));
    bytes.replace(332, 7, std::string("\x00" "\x02\x01\x02" "\x01\x01\x02" "\x00\x00\x00\x00", 11));
    return bytes + std::string("\x09\x00\xFF\xFF", 4);
}

// Two parts and two pairs, {part, target scene} = {0, 1} and {1, 3}. The second record carries the
// actions of TargetRecordBytes and is the record the level starts on.
CLevelModel TargetLevelModel()
{
    CLevelModel level;
    level.scene.parts.resize(2);
    level.pairs = {{0, 1}, {1, 3}};
    CLevelRecordModel r = PlainRecordModel();
    r.startActions[0] = {0x8102, 0x0003};
    r.startActions[4] = {4};
    r.leaveActions[1] = {1, 2};
    r.leaveActions[2] = {0x0201};
    r.pairSounds = {9, kNoSound};
    level.records = {PlainRecordModel(), r};
    level.startRecord = 1;
    return level;
}

// Each test gets a world with three scenes, so a pair may name target scene 3 but not 4.
class LevelTest : public GameWorldTest {
protected:
    void SetUp() override
    {
        GameWorldTest::SetUp();
        ASSERT_EQ(m_world.GetLevels().Resize(3, 0), RES_OK);
    }

    // Wraps the bytes in a read stream, which must be opened before LoadDescription reads it. A
    // failed open shows up as its own test failure rather than hiding in the load result.
    Result Describe(const std::string& bytes)
    {
        CStreamMemory stream(kStreamRead, bytes.data(), static_cast<uint32_t>(bytes.size()));
        EXPECT_EQ(stream.Open(), RES_OK);
        return m_level.LoadDescription(&stream);
    }

    // Level under test; a new fixture per test means queries made before Describe see the
    // fallbacks for a level with no records.
    CTestLevel m_level{m_world.GetData(), nullptr, 0, kLevelTypeHiddenObject};
};

TEST_F(LevelTest, HandWorkedRecordsAreWhatTheWriterMakesAndTheReaderReads)
{
    CLevelModel level = TargetLevelModel();
    // Only the records at the end of the writer's output were worked out by hand; the scene block,
    // counts and pairs before them are checked through what the reader makes of them.
    const std::string bytes = LevelBody(level);
    ASSERT_EQ(kPlainRecord.size(), kLevelRecordBytes);
    // TargetRecordBytes ends with 4 bytes for the sounds {9, none}, one 16-bit value per pair, so
    // the first record is followed by two none values.
    const std::string records = kPlainRecord + "\xFF\xFF\xFF\xFF" + TargetRecordBytes();  // no pair sounds given
    EXPECT_EQ(bytes.substr(bytes.size() - records.size()), records);

    ASSERT_EQ(Describe(bytes), RES_OK);
    EXPECT_EQ(m_level.GetRecordCount(), 2u);
    EXPECT_EQ(m_level.GetDescriptionWord(), 2u);
    EXPECT_EQ(m_level.GetCurrentRecord(), 1u);
    ASSERT_EQ(m_level.GetPairCount(), 2u);
    // Scene 3 equals the scene count set in SetUp and is still accepted; target scene 4 is refused
    // further down.
    EXPECT_EQ(m_level.GetPair(1)->targetScene, 3u) << "the scene count itself ends the game";
    const CLevelRecord* r = m_level.GetRecord(1);
    EXPECT_EQ(r->cameraMode, 2u);
    EXPECT_FLOAT_EQ(r->zoom, 1.5f);
    EXPECT_EQ(r->introPopup.value, 9u);
    EXPECT_STREQ(r->backgroundName, "bg.jpg");
    EXPECT_EQ(r->startPopup.popupId, -1);
    EXPECT_EQ(r->leavePopup.shown, 1);
    EXPECT_EQ(r->effects[0].soundId, 2);
    EXPECT_EQ(r->effects[1].soundId, kNoSound);
    EXPECT_EQ(r->startActions[0]->GetElement(0), 0x8102);
    EXPECT_EQ(r->startActions[4]->GetElement(0), 4);
    EXPECT_EQ(r->leaveActions[1]->GetCount(), 2);
    EXPECT_EQ(r->leaveActions[2]->GetElement(0), 0x0201);
    EXPECT_EQ(r->pairSounds[0], 9);
    EXPECT_EQ(m_level.GetRecord(0)->pairSounds[1], kNoSound);
    // The test expects both totals to be 2 for these two records; the cut file below gives 3 while
    // keeping only two.
    EXPECT_EQ(Data().m_nElementTotal, 2u);
    EXPECT_EQ(Data().m_nParamTotal, 2u);
}

TEST_F(LevelTest, RecordQueriesFollowTheCurrentRecordAndFallBackWithoutOne)
{
    // With no description loaded the queries fall back: zoom 1.0, zoom ratio 0, toolbar shown, and
    // help locked only while the scene state is click targets.
    EXPECT_FLOAT_EQ(m_level.GetRecordZoom(), 1.0f);
    EXPECT_FALSE(m_level.IsToolbarHidden());
    EXPECT_FALSE(m_level.IsPlayerHelpLocked());
    m_level.m_nSceneState = kSceneStateClickTargets;
    EXPECT_TRUE(m_level.IsPlayerHelpLocked());
    m_level.m_nSceneState = kSceneStateFresh;
    EXPECT_FLOAT_EQ(m_level.GetZoomRatio(), 0.0f);

    CLevelModel level;
    level.records = {PlainRecordModel()};
    ASSERT_EQ(Describe(LevelBody(level)), RES_OK);
    EXPECT_EQ(m_level.GetCameraMode(), 2u);
    EXPECT_TRUE(m_level.IsClickPenaltyFree());
    EXPECT_TRUE(m_level.IsDragEnabled());
    EXPECT_FALSE(m_level.IsCameraDraggable());
    EXPECT_TRUE(m_level.IsToolbarHidden());
    EXPECT_TRUE(m_level.IsHintRechargePaused());
    // Help is locked here even though the scene state was set back to fresh above.
    EXPECT_TRUE(m_level.IsPlayerHelpLocked());
    EXPECT_FALSE(m_level.IsToolbarHeightIgnored());
    EXPECT_FLOAT_EQ(m_level.GetRecordZoom(), 1.5f);
}

TEST_F(LevelTest, ACutInRecordKKeepsTheRecordsBeforeAndCountsTheTotals)
{
    // Records longer than the least a record takes, so that the cut file passes the count check.
    CLevelModel level;
    // Three parts, and 60 actions in each record's first start list.
    level.scene.parts.resize(3);
    CLevelRecordModel record = PlainRecordModel();
    record.startActions[0].assign(60, 0x0101);
    level.records = {record, record, record};
    const std::string bytes = LevelBody(level);
    // Cutting the last 10 bytes ends the stream inside the third record: the load fails, the two
    // whole records stay, and the third is not added.
    ASSERT_EQ(Describe(bytes.substr(0, bytes.size() - 10)), RES_FAIL);
    EXPECT_EQ(m_level.GetRecordCount(), 2u);
    EXPECT_EQ(m_level.GetRecord(1)->startActions[0]->GetCount(), 60);
    EXPECT_EQ(m_level.GetRecord(2), nullptr);
    // The totals match the file's three records, not the two that were kept.
    EXPECT_EQ(Data().m_nElementTotal, 3u);
    EXPECT_EQ(Data().m_nParamTotal, 3u);
}

TEST_F(LevelTest, ACutBeforeTheStartRecordLeavesAKeptRecordCurrent)
{
    CLevelModel level;
    CLevelRecordModel record = PlainRecordModel();
    record.startActions[0].assign(60, 0x0101);
    level.records = {record, record, record};
    // The start record is the one the cut removes; after the failure the current record falls to
    // 0, a record that was kept.
    level.startRecord = 2;
    const std::string bytes = LevelBody(level);
    ASSERT_EQ(Describe(bytes.substr(0, bytes.size() - 10)), RES_FAIL);
    EXPECT_EQ(m_level.GetRecordCount(), 2u);
    EXPECT_EQ(m_level.GetCurrentRecord(), 0u);
}

TEST_F(LevelTest, DescriptionsTheGameCannotUseAreRefused)
{
    // Loads into a fresh level each time, so every refusal is judged without the records or pairs
    // that an earlier attempt left behind.
    auto refused = [&](const CLevelModel& level) {
        CTestLevel fresh{m_world.GetData(), nullptr, 0, kLevelTypeHiddenObject};
        const std::string bytes = LevelBody(level);
        CStreamMemory stream(kStreamRead, bytes.data(), static_cast<uint32_t>(bytes.size()));
        EXPECT_EQ(stream.Open(), RES_OK);
        return fresh.LoadDescription(&stream) == RES_FAIL;
    };
    CLevelModel level = TargetLevelModel();
    level.startRecord = 2;
    // Start record 2 with two records: an index equal to the count is refused.
    EXPECT_TRUE(refused(level)) << "start record past R";
    level = TargetLevelModel();
    // Part 2 when the scene has two parts.
    level.pairs[0].part = 2;
    EXPECT_TRUE(refused(level)) << "target part past the parts";
    level = TargetLevelModel();
    level.pairs[0].targetScene = 4;
    EXPECT_TRUE(refused(level)) << "target scene past the scene count";
    // With its records and pairs emptied, the same model loads even with start record 9.
    level.pairs.clear();
    level.records.clear();
    level.startRecord = 9;
    EXPECT_FALSE(refused(level)) << "without records any start record stands";

    // Hand-written headers whose counts ask for far more than the few bytes that follow. Describe
    // loads into m_level, which has loaded nothing before this point.
    CByteWriter huge;  // no parts, then R, start, P
    WriteSceneBlock(huge, CSceneBlockModel{});
    for (uint32_t word : {0x10000000u, 0u, 0u})
        huge.U32(word);
    EXPECT_EQ(Describe(huge.Bytes()), RES_FAIL) << "R records past the stream's end";
    CByteWriter pairs;
    WriteSceneBlock(pairs, CSceneBlockModel{});
    for (uint32_t word : {0u, 0u, 0x20000000u})
        pairs.U32(word);
    EXPECT_EQ(Describe(pairs.Bytes()), RES_FAIL) << "P pairs past the stream's end";
    // The refused pair count is not kept.
    EXPECT_EQ(m_level.GetPairCount(), 0u);
}

TEST_F(LevelTest, PopupQueueAndRecordPopups)
{
    // Peeking an empty queue gives kNoPopup and popping it is allowed; pushed pop-ups come back
    // first in, first out.
    EXPECT_EQ(m_level.PeekPopup(), kNoPopup);
    m_level.PopPopup();
    m_level.PushPopup(4);
    m_level.PushPopup(8);
    EXPECT_EQ(m_level.PeekPopup(), 4);
    m_level.PopPopup();
    EXPECT_EQ(m_level.PeekPopup(), 8);
    m_level.PopPopup();
    EXPECT_EQ(m_level.GetPopupQueueCount(), 0u);

    CLevelModel level;
    level.records = {PlainRecordModel(), PlainRecordModel()};
    // Record 1's intro pop-up gets id 12 and 1 in its second field, the field the messages below
    // call repeat.
    level.records[1].introPopup = {12, 1, 0, 0};
    ASSERT_EQ(Describe(LevelBody(level)), RES_OK);
    // Record 0 is current because the model names no other start record, so its pop-up 7 is taken.
    EXPECT_EQ(m_level.TakeRecordPopup(kTakeCurrentRecord), 7);
    EXPECT_EQ(m_level.GetRecord(0)->introPopup.shown, 1) << "repeat 0: taken once";
    EXPECT_EQ(m_level.TakeRecordPopup(1), 12);
    EXPECT_EQ(m_level.GetRecord(1)->introPopup.shown, 0) << "repeat 1: offered again";
    // There is no record 5, so the call returns what the last take returned.
    EXPECT_EQ(m_level.TakeRecordPopup(5), 12) << "no record: the last pop-up stays";
}

} // namespace
