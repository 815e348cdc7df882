/*
 * Checks that a hidden-object level reads the extension that follows its base records, using bytes
 * produced by the level file writer tools. SetUp builds a two-part, two-record scene in which
 * record 0 keeps a default extension and record 1 fills every field. The fixture's Describe feeds
 * the bytes to LoadDescription through a read-only memory stream and keeps the count of unread
 * bytes, and Record casts a level record to the hidden-object type so its fields can be read back.
 * The other tests cut the stream at each extension byte, or change one value to a state, question
 * or part order the scene cannot use, and expect the load to fail.
 */
#include "levels/hiddenobject/LevelVadadiDazidev.h"

#include <gtest/gtest.h>

#include "tests/game/GameWorldFixture.h"
#include "tools/LevelFileWriter.h"

namespace {

// A record that fills every kind of field: actions everywhere, a quiz with a first outcome.
CHiddenObjectRecordModel FullExtension()
{
    CHiddenObjectRecordModel r;
    r.maxShownItems = 5, r.maxPickedItems = 3, r.initialState = 2, r.switchObjects = {0x0003};
    // The popup entries are read back by position: the first is the popup shown (6 in the switch
    // test of the scene tests) and the third is its value, read back here as 2.
    r.switchRecord = 1, r.switchNextState = kSceneStateFresh, r.switchPopup = {9, 1, 2, 0}, r.markObjects = {0x0001};
    r.states[2].hideTooltips = {4, 5}, r.states[2].showTooltips = {6}, r.states[2].nextState = kStateQuiz;
    r.states[2].randomPick = 1, r.states[2].extraSeconds = 30, r.states[3].endTargetScene = 2;
    r.ghostSound = 3, r.quizQuestion = 1, r.quizLayout = 1;
    // firstOutcome 1 makes outcomes[0] the chosen one, which the test reads back through Chosen()
    // as targetScene 1.
    r.answers[1].text = 2, r.answers[1].firstOutcome = 1, r.answers[1].outcomes[0].actions[0] = {0x0102};
    r.answers[1].outcomes[0].actions[5] = {0x0001}, r.answers[1].outcomes[1].actions[3] = {0x0004};
    // answers[2] keeps firstOutcome 0, so its chosen outcome is outcomes[1], and Chosen().soundId
    // reads back 7.
    r.answers[1].outcomes[0].targetScene = 1, r.answers[2].text = 3, r.answers[2].outcomes[1].soundId = 7;
    // Sounds and kNoSound gaps are mixed so that a read which shifted entries would show:
    // itemsDoneSounds[2] must come back as 6.
    r.hitSounds = {1, 2, kNoSound, 4}, r.itemsDoneSounds = {kNoSound, 5, 6, kNoSound};
    return r;
}

class HiddenObjectDescriptionTest : public GameWorldTest {
protected:
    void SetUp() override
    {
        GameWorldTest::SetUp();
        ASSERT_EQ(m_world.GetLevels().Resize(3, 0), RES_OK);
        m_model.level.scene.parts.resize(2);
        m_model.level.records.resize(2);
        // Extensions are written in record order after all base records, so record 0 gets the
        // default, minimal extension and record 1 the full one.
        m_model.extensions = {CHiddenObjectRecordModel{}, FullExtension()};
    }
    Result Describe(CLevelVadadiDazidev& level, const std::string& bytes)
    {
        CStreamMemory stream(kStreamRead, bytes.data(), static_cast<uint32_t>(bytes.size()));
        EXPECT_EQ(stream.Open(), RES_OK);
        const Result result = level.LoadDescription(&stream);
        // The count is kept so that a test can check that LoadDescription consumed the whole body,
        // leaving 0 bytes.
        m_left = stream.BytesLeft();
        return result;
    }
    Result Describe(const std::string& bytes) { return Describe(m_level, bytes); }
    CHiddenObjectRecord& Record(uint32_t n) { return *static_cast<CHiddenObjectRecord*>(m_level.GetRecord(n)); }

    CHiddenObjectLevelModel m_model;
    CLevelVadadiDazidev m_level{m_world.GetData(), nullptr, 0};
    uint32_t m_left = 0;
};

TEST_F(HiddenObjectDescriptionTest, TheMinimalExtensionIs378BytesAndEveryFieldReadsBack)
{
    const std::string base = LevelBody(m_model.level);
    const std::string bytes = HiddenObjectLevelBody(m_model);
    CByteWriter minimal;
    WriteHiddenObjectFields(minimal, CHiddenObjectRecordModel{});
    // Because record 0's extension is the default one, the 378 bytes right after the base body
    // must equal this minimal write.
    EXPECT_EQ(minimal.Bytes().size(), 378u);
    EXPECT_EQ(bytes.substr(base.size(), 378), minimal.Bytes()) << "extensions follow all base records";

    ASSERT_EQ(Describe(bytes), RES_OK);
    EXPECT_EQ(m_left, 0u);
    const CHiddenObjectRecord& plain = Record(0);
    EXPECT_FALSE(plain.HasQuiz());
    EXPECT_FALSE(plain.answers[0].IsPresent()) << "absent answers are still stored";
    // With firstOutcome 0 the first outcome's action lists are not stored, yet the second
    // outcome's lists are, even for a default record.
    EXPECT_EQ(plain.answers[0].outcomes[0].actions[0], nullptr) << "firstOutcome 0 stores no first actions";
    EXPECT_NE(plain.answers[0].outcomes[1].actions[5], nullptr);
    const CHiddenObjectRecord& full = Record(1);
    EXPECT_EQ(full.switchPopup.value, 2u);
    EXPECT_EQ(full.states[2].extraSeconds, 30u);
    EXPECT_EQ(full.switchNextState, kSceneStateFresh);
    EXPECT_EQ(full.states[2].hideTooltipsAction->GetElementBytes(), 1) << "tooltip indexes take one byte";
    EXPECT_EQ(full.states[2].hideTooltipsAction->GetElement(1), 5);
    EXPECT_EQ(full.states[3].endTargetScene, 2);
    EXPECT_EQ(full.answers[1].outcomes[0].actions[0]->GetElement(0), 0x0102);
    EXPECT_EQ(full.answers[1].Chosen().targetScene, 1);
    EXPECT_EQ(full.answers[2].Chosen().soundId, 7);
    EXPECT_EQ(full.itemsDoneSounds[2], 6);
}

TEST_F(HiddenObjectDescriptionTest, AStreamCutAtAnyFieldFailsAndReleaseFreesWhatWasRead)
{
    const std::string bytes = HiddenObjectLevelBody(m_model);
    const size_t base = LevelBody(m_model.level).size();
    // Cuts run from the end of the base body to one byte short of the whole body, so every cut
    // falls inside an extension. A fresh level each time lets Release show that whatever was read
    // before the failure is freed.
    for (size_t cut = base; cut < bytes.size(); ++cut) {
        CLevelVadadiDazidev level(m_world.GetData(), nullptr, 0);
        ASSERT_EQ(Describe(level, bytes.substr(0, cut)), RES_FAIL) << "cut at " << cut;
        EXPECT_EQ(level.Release(), RES_OK);
    }
}

TEST_F(HiddenObjectDescriptionTest, StatesAndQuizzesTheSceneCannotPlayAreRefused)
{
    // Each model is read into a fresh level, so a refused load never touches the fixture's
    // m_level.
    auto refused = [&](CHiddenObjectLevelModel model) {
        CLevelVadadiDazidev level(m_world.GetData(), nullptr, 0);
        return Describe(level, HiddenObjectLevelBody(model)) == RES_FAIL;
    };
    CHiddenObjectLevelModel model = m_model;
    // Scene states run from 0 to 7, and 14 marks a fresh entry, so 8 and 15 are out of range.
    model.extensions[1].initialState = 8;
    EXPECT_TRUE(refused(model)) << "initial state past 7";
    model = m_model;
    model.extensions[1].states[0].nextState = 9;
    EXPECT_TRUE(refused(model)) << "next state neither 0 to 7 nor 14";
    model = m_model;
    model.extensions[1].switchNextState = 15;
    EXPECT_TRUE(refused(model));
    model = m_model;
    // Record 0's default extension has no present answer, so any quiz question on it is refused.
    model.extensions[0].quizQuestion = 4;
    EXPECT_TRUE(refused(model)) << "a question without a present answer";
    model = m_model;
    model.level.scene.order = {0, 2};
    EXPECT_TRUE(refused(model)) << "a part order entry past the parts";
    model = m_model;
    // The fresh-entry state is a valid next state, so this model loads.
    model.extensions[1].states[1].nextState = kSceneStateFresh;
    EXPECT_FALSE(refused(model));
}

} // namespace
