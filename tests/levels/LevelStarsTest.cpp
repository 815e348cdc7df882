/*
 * Tests the level's stars on the LevelBaseTest world. It checks that placement keeps stars apart
 * and that a caught star fades and cannot be caught twice. It also checks that a timed catch adds
 * time and offers another star while story mode grants a hint. Two subclasses change the count and
 * width written into the star settings before the world opens: one crowds forty wide stars into
 * the box, and one sets zero stars to check that stars are disabled without a hang.
 */
#include "levels/Level.h"

#include <cmath>

#include "game/widgets/Hint.h"
#include "tests/game/GameWorldFixture.h"
#include "tests/levels/LevelFixture.h"

namespace {

TEST_F(LevelBaseTest, PlacedStarsKeepTwoRadiiApartAndACaughtStarIsFoundOnce)
{
    CLevelUnderTest& level = MakeLevel(TwoPartLevel());
    ASSERT_FALSE(level.AreStarsDisabled());
    level.PlaceStars();
    // Four stars 32 wide must sit pairwise at least 32 apart, two 16-unit radii.
    for (uint32_t a = 0; a < 4; ++a) {
        for (uint32_t b = a + 1; b < 4; ++b)
            EXPECT_GE(std::hypot(level.GetStar(a)->x - level.GetStar(b)->x, level.GetStar(a)->y - level.GetStar(b)->y),
                      32.0f);
    }
    level.PickStarSlot();
    const uint16_t active = level.GetActiveStar();
    ASSERT_LT(active, 4);
    const CLevelStar star = *level.GetStar(active);
    EXPECT_EQ(star.flags, kPartClickable | kPartFadingIn);
    // The catch area reaches half the 32 width, so 15 to the side hits and 17 misses.
    EXPECT_EQ(level.OnClick(star.x + 17.0f, star.y), RES_FAIL) << "beyond the half width";
    EXPECT_EQ(level.OnClick(star.x + 15.0f, star.y), RES_OK);
    EXPECT_EQ(level.GetStar(active)->flags & (kPartWaiting | kPartFadingOut), kPartWaiting | kPartFadingOut);
    EXPECT_EQ(level.OnClick(star.x, star.y), RES_FAIL) << "a found star is no catch";
    // At the fixture's fade speed of 0.0625, sixteen updates take alpha from 1.0 to exactly 0.0,
    // which ends the fade and clears drawn.
    for (int i = 0; i < 16; ++i)
        level.UpdateStars();
    EXPECT_EQ(level.GetStar(active)->flags & (kPartDrawn | kPartFadingIn | kPartFadingOut), 0u)
        << "a fade landing on 0.0 ends";
}

TEST_F(LevelBaseTest, ATimedCatchAddsTimeAndAnotherStarWhileStoryModeGivesAHint)
{
    CLevelUnderTest& level = MakeLevel(TwoPartLevel());
    level.PlaceStars();
    // In mode 1, the fixture's 15 seconds per star show as 450 remaining frames after one catch,
    // and a new star starts fading in.
    Game().m_nMode = 1;
    level.PickStarSlot();
    const uint16_t first = level.GetActiveStar();
    EXPECT_EQ(level.OnClick(level.GetStar(first)->x, level.GetStar(first)->y), RES_OK);
    EXPECT_FLOAT_EQ(m_timer->GetRemainingFrames(), 450.0f);
    EXPECT_NE(level.GetActiveStar(), first);
    EXPECT_TRUE(level.GetStar(level.GetActiveStar())->flags & kPartFadingIn);

    // From here the level reaches an empty hint button, which the mode 0 catch fills by one.
    const CHint& hint = EmptyHint();
    Game().m_nMode = 0;
    const uint16_t second = level.GetActiveStar(), hints = hint.GetCount();
    EXPECT_EQ(level.OnClick(level.GetStar(second)->x, level.GetStar(second)->y), RES_OK);
    EXPECT_EQ(level.GetActiveStar(), second) << "no new star in story mode";
    EXPECT_EQ(hint.GetCount(), hints + 1) << "but a hint";
    EXPECT_FLOAT_EQ(m_timer->GetRemainingFrames(), 450.0f);
    // A new empty hint replaces the filled one, so the fresh start below sees an empty button.
    EmptyHint();
    level.Stop();
    ASSERT_EQ(level.Start(kSceneStateFresh), RES_OK);
    EXPECT_LT(level.GetActiveStar(), 4) << "an empty hint button offers a star at a fresh start";
}

class CrowdedStarsTest : public LevelBaseTest {
protected:
    // Forty 400-wide stars cannot all keep their spacing. Placement logs a warning but still puts
    // every star down clickable and drawn.
    uint32_t StarsPerLevel() const override { return 40; }
    uint32_t StarsWidth() const override { return 400; }
};

TEST_F(CrowdedStarsTest, ACrowdedBoxStillPlacesEveryStar)
{
    CLevelUnderTest& level = MakeLevel(TwoPartLevel());
    ASSERT_EQ(level.GetStarCount(), 40);
    level.PlaceStars();
    EXPECT_NE(s_log.find(u"CLevel::PlaceStars warning"), std::u16string::npos);
    for (uint32_t n = 0; n < 40; ++n)
        EXPECT_EQ(level.GetStar(n)->flags, kPartClickable | kPartDrawn);
}

class NoStarsTest : public LevelBaseTest {
protected:
    // A count of zero is logged when the level loads and leaves stars disabled.
    uint32_t StarsPerLevel() const override { return 0; }
};

TEST_F(NoStarsTest, NoneOrOneStarPerLevelLeavesStarsOffWithoutAHang)
{
    CLevelUnderTest& level = MakeLevel(TwoPartLevel());
    EXPECT_NE(s_log.find(u"STARS_COUNT_PER_LEVEL 0"), std::u16string::npos);
    // The second pass runs after progress loaded one star, and stars must still stay disabled with
    // none active.
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_TRUE(level.AreStarsDisabled());
        level.PlaceStars();
        level.PickStarSlot();
        EXPECT_EQ(level.Start(kSceneStateFresh), RES_OK);
        level.UpdateStars();
        level.RenderStar();
        EXPECT_EQ(level.GetActiveStar(), kNoStar);
        // A saved level of one star, that star active.
        SceneBytes saved;
        saved.Put<uint32_t>(0);
        for (int effect = 0; effect < 2; ++effect)
            saved.Put<float>(0).Put<float>(0).Put<uint8_t>(0);
        saved.Put<uint16_t>(1).Put<uint16_t>(0).Put<float>(1).Put<float>(2).Put<float>(0).Put<uint32_t>(2).Put<float>(0);
        CSceneTestStream stream(saved.Bytes());
        ASSERT_EQ(level.LoadProgress(&stream, 63), RES_OK);
        EXPECT_EQ(level.GetStarCount(), 1);
    }
    // The timed mode's fresh start fills an empty hint button without stars too.
    const CHint& hint = EmptyHint();
    // Mode 1 with an empty hint button: the fresh start gives one hint even though stars are off.
    Game().m_nMode = 1;
    level.Stop();
    ASSERT_EQ(level.Start(kSceneStateFresh), RES_OK);
    EXPECT_EQ(hint.GetCount(), 1);
}

} // namespace
