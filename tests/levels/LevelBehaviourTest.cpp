/*
 * Tests the hidden-object level on a two-part model where both parts cover the same triangle. It
 * checks how clicks lead to a next scene or the game's end, start and leave actions with start
 * pop-ups, how Stop settles fading parts, and when effect sounds fire. It also checks the saved
 * objects and progress bytes and the rejection of damaged values. A last test checks that a random
 * index stays below its count, using a generator state built so a draw is all ones.
 */
#include "levels/Level.h"

#include "tests/levels/LevelFixture.h"

namespace {

// (120, 120) lies inside the triangle (100, 100), (200, 100), (100, 200). (190, 190) lies past its
// long edge, where x + y is 380 against 300. When both parts are hit, part 1 is taken.
TEST_F(LevelBaseTest, ClicksTakeTheLaterPartAndLeadOnOnlyFromTargets)
{
    CLevelModel model = TwoPartLevel();
    model.pairs = {{1, 1}};
    CLevelUnderTest& level = MakeLevel(model);
    EXPECT_EQ(level.OnClick(120, 120), RES_FAIL) << "not in the click-target state";
    // Clicks are handled only in the click-target state, so the test sets it directly.
    level.m_nSceneState = kSceneStateClickTargets;
    EXPECT_EQ(level.OnClick(190, 190), RES_FAIL) << "a miss";
    EXPECT_EQ(level.OnClick(120, 120), RES_OK);
    EXPECT_EQ(m_world.GetNextScene(), 1u) << "part 1 lies over part 0";

    m_world.ClearSceneQueue();
    // A waiting part drops out of the hit test, leaving part 0. The pairs give part 0 no target,
    // so nothing is queued or set.
    level.GetPart(1)->flags |= kPartWaiting;
    EXPECT_EQ(level.OnClick(120, 120), RES_OK) << "part 0 is hit but leads nowhere";
    EXPECT_EQ(m_world.GetNextScene(), kNoIndex);
    EXPECT_EQ(m_world.GetPendingState(), 0u);
}

TEST_F(LevelBaseTest, ATargetOfTheSceneCountFinishesTheGameWithAndWithoutAudio)
{
    CLevelModel model = TwoPartLevel();
    // Part 1 pairs with 2, which equals the two scenes the fixture makes, so the click ends the
    // game instead of queueing a scene.
    model.pairs = {{1, 2}};
    model.records[0].pairSounds = {2};
    // Effect 0 uses bank sound 3, so its stop when the game finishes can be counted.
    model.records[0].effects[0] = {1.0f, 1.0f, 3, 1};
    // The first pass has no audio engine, so the play and stop counts below come from the second
    // pass only.
    for (bool audio : {false, true}) {
        if (audio)
            UseAudio();
        CLevelUnderTest& level = MakeLevel(model);
        level.m_nSceneState = kSceneStateClickTargets;
        m_world.SetState(GS_NONE, 1);
        EXPECT_EQ(level.OnClick(150, 110), RES_OK);
        EXPECT_EQ(m_world.GetPendingState(), static_cast<uint32_t>(GS_GAME_FINISHED)) << audio;
    }
    EXPECT_EQ(m_sounds[2].m_nPlays, 1) << "the pair sound";
    EXPECT_EQ(m_sounds[3].m_nStops, 1) << "the effect sound stops";
}

TEST_F(LevelBaseTest, StartQueuesItsPopupByRepeatAndAppliesShowBeforeHide)
{
    CLevelModel model = TwoPartLevel();
    // The second field is the repeat setting that the pop-up counts below depend on.
    model.records[0].startPopup = {5, 0, 0, 0};
    model.records[1].startPopup = {6, 1, 0, 0};
    model.records[0].startActions[0] = {0x0000};  // show part 0 of scene 0
    model.records[0].startActions[1] = {0x0000};  // hide it again
    model.records[0].leaveActions[2] = {0x0001};  // record switch to 1, after
    model.records[0].leaveActions[3] = {0x0001};  // showing part 1
    CLevelUnderTest& level = MakeLevel(model);
    // Two fresh starts queue record 0's pop-up once. The show and hide actions run in order, so
    // part 0 ends hidden.
    for (int visit = 0; visit < 2; ++visit) {
        ASSERT_EQ(level.Start(kSceneStateFresh), RES_OK);
        EXPECT_EQ(level.GetSceneState(), kSceneStateFresh);
    }
    EXPECT_EQ(level.GetPopupQueueCount(), 1u) << "repeat 0 shows once";
    EXPECT_FALSE(level.GetPart(0)->flags & kPartDrawn);
    // Part 1's drawn bit is cleared so Stop's leave actions can be seen setting it again.
    level.GetPart(1)->flags &= ~kPartDrawn;
    level.Stop();
    EXPECT_EQ(level.GetCurrentRecord(), 1u);
    EXPECT_TRUE(level.GetPart(1)->flags & kPartDrawn);
    EXPECT_EQ(level.Start(kSceneStateFresh), RES_OK);
    EXPECT_EQ(level.Start(kSceneStateFresh), RES_OK);
    // Start(2) is not a fresh start and adds no pop-up. One from record 0 plus two fresh starts
    // make three.
    EXPECT_EQ(level.Start(2), RES_OK);
    EXPECT_EQ(level.GetPopupQueueCount(), 3u) << "repeat 1 at every fresh start";

    // With the level done and the record put back to 0, Stop switches no record.
    level.SetDone();
    level.GetPart(1)->flags &= ~kPartDrawn;
    level.SetCurrentRecord(0);
    level.Stop();
    EXPECT_EQ(level.GetCurrentRecord(), 0u) << "a done level keeps its leave actions";
}

TEST_F(LevelBaseTest, StopSettlesFadesAndFirstPhaseParts)
{
    CLevelModel model = TwoPartLevel();
    // Parts 2 and 3 are added, and part 3 keeps no flags to show that Stop leaves an idle part
    // alone.
    model.scene.parts.resize(4);
    CLevelUnderTest& level = MakeLevel(model);
    // Part 0 is fading in at alpha 1.0 and part 1 is fading out at 0.0, so both fades have reached
    // their bound. Part 0 ends drawn without its toggle flag, and part 1 loses its second-view
    // flag as well.
    level.GetPart(0)->flags = kPartFadingIn | kPartToggles, level.GetPart(0)->alpha = 1.0f;
    level.GetPart(1)->flags = kPartFadingOut | kPartDrawn | kPartSecondView, level.GetPart(1)->alpha = 0.0f;
    ScenePart& first = *level.GetPart(2);
    // A waiting, drawn, fading-out part in phase 1 becomes a clickable drawn part once Stop runs.
    first.phase = 1, first.flags = kPartWaiting | kPartDrawn | kPartFadingOut;
    // An active star is set so the check can show that Stop clears it.
    level.m_nActiveStar = 1;
    level.Stop();
    EXPECT_EQ(level.GetPart(0)->flags, kPartDrawn) << "a fade that reached its bound ends too";
    EXPECT_EQ(level.GetPart(1)->flags, 0u);
    EXPECT_EQ(first.flags, kPartClickable | kPartDrawn) << "its fade ends, then its drawn bit turns";
    EXPECT_EQ(level.GetPart(3)->flags, 0u);
    EXPECT_EQ(level.GetActiveStar(), kNoStar);
}

TEST_F(LevelBaseTest, ARecordPastTheRecordsNeitherCrashesNorPlays)
{
    UseAudio();
    CLevelModel model = TwoPartLevel();
    model.records[0].effects[0] = {1.0f, 1.0f, 0, 0};
    CLevelUnderTest& level = MakeLevel(model);
    // Record 9 is far past the model's two records. Every call below must run through, and effect
    // 0's sound must never play.
    level.SetCurrentRecord(9);
    EXPECT_EQ(level.Start(kSceneStateFresh), RES_OK);
    level.PlaySounds();
    for (int i = 0; i < 5; ++i)
        level.UpdateEffects();
    level.Stop();
    level.EndLevel();
    CSceneTestStream saved;
    EXPECT_EQ(level.SaveProgress(&saved), RES_OK);
    EXPECT_EQ(m_sounds[0].m_nPlays, 0);
}

TEST_F(LevelBaseTest, EffectsFireOncePerVisitOrUntilResetAndNeverOverThemselves)
{
    UseAudio();
    CLevelModel model = TwoPartLevel();
    // Effect 0 has min and max 10 on sound 0. Effect 1 has 2 and 4 on sound 1, and it needs
    // ResetEffects before it fires again.
    model.records[0].effects[0] = {10.0f, 10.0f, 0, 0};
    model.records[0].effects[1] = {2.0f, 4.0f, 1, 1};
    CLevelUnderTest& level = MakeLevel(model);
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i)
            level.UpdateEffects();
    };
    EXPECT_EQ(level.Start(kSceneStateFresh), RES_OK);
    // Marking sound 1 as playing keeps effect 1 from starting over it.
    m_sounds[1].m_bPlaying = 1;
    frames(40);
    EXPECT_EQ(m_sounds[0].m_nPlays, 1) << "min = max";
    EXPECT_EQ(m_sounds[1].m_nPlays, 0) << "still playing";
    m_sounds[1].m_bPlaying = 0;
    // With sound 1 idle and the effects reset, effect 1 fires within the next 40 frames.
    level.ResetEffects();
    frames(40);
    EXPECT_EQ(m_sounds[1].m_nPlays, 1);
    // A new visit rearms effect 0 and lets effect 1 fire once more. A further 40 frames bring no
    // third play without another reset.
    EXPECT_EQ(level.Start(kSceneStateFresh), RES_OK);
    frames(40);
    EXPECT_EQ(m_sounds[0].m_nPlays, 2) << "once more in the next visit";
    EXPECT_EQ(m_sounds[1].m_nPlays, 2);
    frames(40);
    EXPECT_EQ(m_sounds[1].m_nPlays, 2) << "a looping effect waits for ResetEffects";
}

TEST_F(LevelBaseTest, SavedSectionsRoundTripAndCutStreamsKeepWhatWasRead)
{
    CLevelModel model = TwoPartLevel();
    model.records[1].introPopup = {4, 1, 7, 0};
    CLevelUnderTest& level = MakeLevel(model);
    // Two queued pop-ups, record 1, scene state 3 and a picked star slot give the saved sections
    // non-default values.
    level.PushPopup(11);
    level.PushPopup(12);
    level.SetCurrentRecord(1);
    EXPECT_EQ(level.Start(3), RES_OK);
    level.PickStarSlot();
    const std::string objects = Saved(level, &CSceneObject3D::SaveObjects);
    const std::string progress = Saved(level, &CSceneObject3D::SaveProgress);

    CLevelUnderTest& copy = MakeLevel(model);
    CSceneTestStream objectStream(objects), progressStream(progress);
    ASSERT_EQ(copy.LoadObjects(&objectStream, 63), RES_OK);
    ASSERT_EQ(copy.LoadProgress(&progressStream, 63), RES_OK);
    // Re-saving the loaded copy must reproduce both byte strings exactly.
    EXPECT_EQ(Saved(copy, &CSceneObject3D::SaveObjects), objects);
    EXPECT_EQ(Saved(copy, &CSceneObject3D::SaveProgress), progress);
    // The queue comes back in order, with the first pushed pop-up at the front.
    EXPECT_EQ(copy.PeekPopup(), 11);

    CLevelUnderTest& cut = MakeLevel(model);
    // Dropping the last three bytes fails the load, yet fields read before the cut stay set in the
    // level.
    CSceneTestStream cutStream(objects.substr(0, objects.size() - 3));
    EXPECT_EQ(cut.LoadObjects(&cutStream, 63), RES_FAIL);
    EXPECT_EQ(cut.GetSceneState(), 3u) << "read before the cut";
    EXPECT_EQ(cut.GetPopupQueueCount(), 2u);

    // The offsets used below place the current record at byte 4 after the part states, a pop-up id
    // at 8, the queue count at 12 and the first queued pop-up at 16. The record count follows the
    // two four-byte queue entries and two more bytes.
    const size_t partBytes = 4 + 2 * 8;  // the part states before the level's fields
    std::string tooMany = objects;
    const uint32_t huge = 0xFFFFFFFFu;
    // A queue count of 0xFFFFFFFF makes the load fail.
    tooMany.replace(partBytes + 12, 4, reinterpret_cast<const char*>(&huge), 4);
    CSceneTestStream hugeQueue(tooMany);
    EXPECT_EQ(cut.LoadObjects(&hugeQueue, 63), RES_FAIL);
    std::string records = objects;
    const uint32_t three = 3;
    records.replace(partBytes + 16 + 2 * 4 + 2, 4, reinterpret_cast<const char*>(&three), 4);
    CSceneTestStream tooManyRecords(records);
    EXPECT_EQ(cut.LoadObjects(&tooManyRecords, 63), RES_FAIL) << "more records than the level has";

    // A damaged save names a record or a pop-up the level cannot show: the state is refused. The
    // table holds fifteen main strings and five commons.
    CStringTable& table = Game().m_GameStrings;
    table.m_nCount = 20;
    table.m_pUnits.reset(new char16_t[20]());
    table.m_pOffsets.reset(new uint32_t[20]());
    Game().m_nCommonsCount = 5;
    // Each call writes a four-byte value in native byte order at one offset of the saved objects.
    // It loads the result into a fresh level and returns that load's result.
    auto loads = [&](size_t at, int32_t value) {
        std::string bytes = objects;
        bytes.replace(at, 4, reinterpret_cast<const char*>(&value), 4);
        CSceneTestStream stream(bytes);
        return MakeLevel(model).LoadObjects(&stream, 63);
    };
    // With two records, the current record may be 1 but not 2.
    EXPECT_EQ(loads(partBytes + 4, 1), RES_OK);
    EXPECT_EQ(loads(partBytes + 4, 2), RES_FAIL) << "past the two records";
    // 14 is the highest accepted pop-up id. 15 and 19 fail even though 19 is within the twenty
    // entries, and negative ids fail too.
    EXPECT_EQ(loads(partBytes + 8, 14), RES_OK);
    for (int32_t popup : {15, 19, -2, INT32_MIN})
        EXPECT_EQ(loads(partBytes + 8, popup), RES_FAIL) << popup;
    // Queued pop-ups are checked against the table as well.
    EXPECT_EQ(loads(partBytes + 16, 40), RES_FAIL) << "a queued pop-up";
    // The last 60 bytes are two records of three 10-byte groups, so record 1's first group starts
    // 30 bytes from the end.
    const size_t introPopup = objects.size() - 2 * 3 * 10 + 3 * 10;  // record 1's first group
    EXPECT_EQ(loads(introPopup, 4), RES_OK);
    EXPECT_EQ(loads(introPopup, 99), RES_FAIL) << "a record's pop-up";
}

// Inverts y = x ^ (x >> shift). Each pass recovers at least shift more high bits, so 32 passes
// reach x for any shift of 1 or more.
uint32_t UndoRight(uint32_t y, int shift)
{
    uint32_t x = y;
    for (int i = 0; i < 32; ++i)
        x = y ^ (x >> shift);
    return x;
}

// Inverts y = x ^ ((x << shift) & mask) the same way, gaining low bits on each pass.
uint32_t UndoLeft(uint32_t y, int shift, uint32_t mask)
{
    uint32_t x = y;
    for (int i = 0; i < 32; ++i)
        x = y ^ ((x << shift) & mask);
    return x;
}

TEST(LevelRandom, AChoiceIsAlwaysBelowItsCount)
{
    CRandomMT random{};
    // The output shifts 18, 15, 7 and 11 are undone in reverse order to build a state word that
    // comes out as all ones. state[1] gets the same value.
    random.state[0] = UndoRight(UndoLeft(UndoLeft(UndoRight(0xFFFFFFFFu, 18), 15, 0xefc60000u), 7, 0x9d2c5680u), 11);
    random.state[1] = random.state[0];
    ASSERT_EQ(RandomNext(random), 0xFFFFFFFFu);
    // With this state, the index for a count of 4 must be 3, the top of the range.
    EXPECT_EQ(RandomIndex(random, 4), 3u) << "a float product would give 4";
    // A count of zero yields 0.
    EXPECT_EQ(RandomIndex(random, 0), 0u);
}

} // namespace
