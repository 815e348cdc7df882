/*
 * Tests the world's mouse and key handling in game on the memory renderer; the suite is
 * instantiated once, with the plain font. The fixture builds the toolbar and hint and plays an
 * input level with two tooltips. It sets a click-abuse policy of a 2 s window, 2 misses and a 2 s
 * penalty, and timer values are these seconds times 30. Clicks go to OnMessage as WM_LBUTTONDOWN
 * and WM_LBUTTONUP records, and the shared log shows which taker got each one: the tooltips in id
 * order come before the hint and the level.
 */
#include <algorithm>
#include <iterator>
#include <utility>

#include "tests/game/WorldInputFixture.h"
#include "tests/game/widgets/WidgetFixture.h"
#include "tests/support/platform/TestSwitches.h"

namespace {

// The world on the memory renderer at 1024 x 768 with a loaded toolbar (menubar 60 wide, strip 45
// high, button 0 at y 505) and hint button (30, 738), in game on a hidden-object level with two
// tooltips; a miss window of 2 s, 2 misses, a 2 s penalty, the window timer at its limit.
class GameWorldInputTest : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        if (IsSkipped())
            return;
        MakeToolbarAndHint();
        m_level = &PlayInputLevel(m_world, 2, m_log);
        Abuse(2.0f, 2);
        m_world.GetData()->hasFocus = 1;
    }
    void TearDown() override { ResetTestSwitches(), WidgetTest::TearDown(); }

    void Abuse(float seconds, uint8_t clicks)
    {
        Data().m_fIsAbusingUnderSeconds = Data().m_fAbuseSecondsShowed = seconds, Data().m_nAbuseOverClick = clicks;
        // The window timer counts in seconds times 30 and starts at its limit, and one miss is
        // already counted.
        m_world.GetClickAbuse().SetTimer(seconds * 30.0f);
        m_world.GetClickAbuse().SetMisses(1);
    }
    Result Send(UINT message, int x, int y, WPARAM wParam = 0)
    {
        CWorldMessage record{nullptr, message, wParam, MAKELPARAM(WORD(x), WORD(y)), {0, 0, 0}};
        return m_world.OnMessage(&record);
    }
    std::string Click(int x, int y)
    {
        m_log.clear();
        EXPECT_EQ(Send(WM_LBUTTONDOWN, x, y), RES_OK);
        EXPECT_EQ(Send(WM_LBUTTONUP, x, y), RES_OK);
        return m_log;
    }
    // Misses and window timer, then the pending state (cleared).
    void ExpectCount(uint8_t misses, float timer, uint32_t pending = GS_NONE)
    {
        const CClickAbuse& abuse = m_world.GetClickAbuse();
        // Misses and timer are packed into one value, misses times 1000 plus the timer, so one
        // assertion checks both; for example, 2 misses at timer 0 give 2000.
        EXPECT_EQ(abuse.GetMisses() * 1000.0f + abuse.GetTimer(), misses * 1000.0f + timer);
        EXPECT_EQ(TakePendingState(m_world), pending);
    }
    CInputTooltip& Tooltip(uint32_t n) { return static_cast<CInputTooltip&>(*m_world.GetLevels().GetTooltipObject(n)); }

    std::string m_log;
    CInputLevel* m_level = nullptr;
};

} // namespace

TEST_P(GameWorldInputTest, ReleasesClickBelowThreeUnitsEndDragsAboveAndNeedATakenPress)
{
    m_level->dragEnabled = true;
    // With no tooltips, nothing can take the press before the level does.
    ASSERT_EQ(m_world.GetLevels().Resize(1, 0), RES_OK);
    // A release 2.9 units from the press is a click, one 3.1 units away ends a drag, and exactly
    // 3.0 reaches neither.
    for (auto [dx, expected] : {std::pair{2.9f, "click 102,100 "}, {3.0f, ""}, {3.1f, "release 103,100 "}}) {
        m_log.clear();
        SetPointer(100, 100, 100 + dx, 100);
        EXPECT_EQ(m_world.GetInput().OnMouseLeftDown(100, 100, 0), RES_FAIL) << "the reactions answer a failure";
        EXPECT_EQ(m_world.GetInput().OnMouseLeftUp(100 + dx, 100, 0), RES_FAIL);
        EXPECT_EQ(m_log, expected) << dx;
    }
    m_log.clear();
    m_world.GetInput().SetMouseIgnored(true);
    EXPECT_EQ(Send(WM_LBUTTONDOWN, 100, 100), RES_OK);  // dropped: the press point is the last one
    m_world.GetInput().SetMouseIgnored(false);
    EXPECT_EQ(Send(WM_LBUTTONUP, 100, 100), RES_OK);
    m_world.SetState(GS_MAIN_MENU, 0);
    EXPECT_EQ(Send(WM_LBUTTONDOWN, 100, 100), RES_OK);
    m_world.SetState(GS_IN_GAME, 0);
    EXPECT_EQ(Send(WM_LBUTTONUP, 100, 100), RES_OK);
    EXPECT_EQ(m_log, "") << "a dropped press, or one taken in the menu, leaves no click";
    Data().m_fMaxZoomRefRatio = 2.0f;
    m_world.GetInput().SetMouseIgnored(true);
    // While mouse input is ignored, a -120 notch is dropped. Update clears the ignore flag, so the
    // next notch gives a step of -0.05.
    EXPECT_EQ(Send(WM_MOUSEWHEEL, 0, 0, MAKEWPARAM(0, WORD(-120))), RES_OK);
    EXPECT_EQ(m_world.GetCamera().GetWheelStep(), 0.0f) << "dropped until the next frame";
    EXPECT_EQ(m_world.Update(), RES_OK);
    EXPECT_EQ(Send(WM_MOUSEWHEEL, 0, 0, MAKEWPARAM(0, WORD(-120))), RES_OK);
    EXPECT_EQ(m_world.GetCamera().GetWheelStep(), -0.05f);
}

TEST_P(GameWorldInputTest, AClickGoesToTheFirstTakerInOrder)
{
    m_world.GetHint()->StartHint({0, 0, 0});
    EXPECT_EQ(Click(500, 300), "tooltip0 tooltip1 click 500,300 ") << "the glow fades out and takes nothing";
    EXPECT_EQ(m_world.GetHint()->GetGlowState(), kGlowFadeOut);
    Tooltip(1).slide = kTooltipShown;
    // With the scene option and the quiz scene state, clicks go straight to the level, even over
    // menubar button 0 at 30, 505.
    m_level->pageUp = true, m_level->m_nSceneState = kSceneStateQuiz;
    EXPECT_EQ(Click(500, 300) + Click(30, 505), "click 500,300 click 30,505 ") << "the quiz page covers the widgets";
    EXPECT_EQ(Tooltip(1).slide, kTooltipShown);
    EXPECT_EQ(m_world.GetPendingState(), GS_NONE);
    m_level->pageUp = false, m_level->m_nSceneState = 0;
    // Out of the quiz, the shown panel 1 takes the click with only its step sound; neither tooltip
    // 0 nor the level sees it.
    EXPECT_EQ(Click(500, 300), "step1 ");
    Tooltip(1).clickResult = RES_OK;
    EXPECT_EQ(Click(500, 300), "tooltip0 tooltip1 ") << "panel 1 folding: each tooltip's own click test";
    Tooltip(1).clickResult = RES_FAIL;
    Data().m_bDebugKeys = 1;  // the hint needs no charge
    // The hint button at 30, 738 takes the click once both tooltips have declined it.
    EXPECT_EQ(Click(30, 738), "tooltip0 tooltip1 hint ");
    ASSERT_EQ(m_world.GetLevels().Resize(1, 0), RES_OK);
    EXPECT_EQ(Click(500, 740) + Click(30, 505), "") << "the strip, then menubar button 0";
    // Menubar button 0 leads to the loading fade.
    EXPECT_EQ(m_world.GetPendingState(), GS_FADE_TO_LOADING);
}

TEST_P(GameWorldInputTest, MissesInsideTheWindowStartThePenaltyUnlessTheClickCountsNot)
{
    ASSERT_EQ(m_world.GetLevels().Resize(1, 0), RES_OK);
    // The timer at its limit means the window had run out, so the first miss opens a new one at 1
    // miss and timer 0. The second miss inside it reaches the limit of 2 and requests the penalty,
    // which lasts 2 * 30 = 60.
    Click(500, 300), ExpectCount(1, 0.0f);
    Click(500, 300), ExpectCount(2, 0.0f, GS_ABUSE_PENALTY);
    EXPECT_EQ(m_world.GetClickAbuse().GetPenaltyTime(), 60.0f);
    m_world.SetState(GS_ABUSE_PENALTY, 0);
    m_world.GetData()->frameFactor = 61.0;
    EXPECT_EQ(m_world.Update(), RES_OK);
    // A frame factor of 61 runs past the 60 penalty in one Update, which returns to the game with
    // 1 miss and the timer back at 60.
    ExpectCount(1, 60.0f, GS_IN_GAME);
    m_world.SetState(GS_IN_GAME, 0);

    Abuse(1.0f, 3);
    // With 3 misses allowed in 1 s, two misses only count 2.
    Click(500, 300), Click(500, 300), ExpectCount(2, 0.0f);
    m_level->clickResult = RES_OK;
    // A hit sets the count to 1 with the timer at its limit of 30.
    Click(500, 300), ExpectCount(1, 30.0f);
    m_level->clickResult = RES_FAIL;
    Click(500, 300), ExpectCount(1, 0.0f);  // after a hit a miss only opens a window
    // In scene state 6 misses are not counted, and in state 7 a click acts like a hit.
    m_level->m_nSceneState = 6;
    Click(500, 300), Click(500, 300), ExpectCount(1, 0.0f);
    m_level->m_nSceneState = 7;
    Click(500, 300), ExpectCount(1, 30.0f);
    m_level->m_nSceneState = 0, m_level->penaltyFree = true;
    // A penalty-free click leaves the count untouched.
    Click(500, 300), ExpectCount(1, 30.0f);
    m_level->penaltyFree = false, m_world.GetClickAbuse().SetTimer(0.0f);
    ASSERT_EQ(m_world.GetLevels().Resize(1, 2), RES_OK);
    for (uint32_t i = 0; i < 2; ++i)
        m_world.GetLevels().SetTooltipObject(i, std::make_unique<CInputTooltip>(m_world.GetData(), i, m_log));
    Tooltip(0).clickResult = RES_OK, Data().m_bDebugKeys = 1;
    std::string taken = Click(500, 300);  // a tooltip, the hint, a menubar button, the strip
    Tooltip(0).clickResult = RES_FAIL;
    for (auto [x, y] : {std::pair{30, 738}, {30, 575}, {500, 740}})
        taken += Click(x, y);
    // None of these clicks reached the level, and the count is unchanged.
    EXPECT_EQ(taken.find("click"), std::string::npos) << taken;
    ExpectCount(1, 0.0f);
}

TEST_P(GameWorldInputTest, KeysActOnlyWithTheDeveloperSwitch)
{
    auto key = [this](WPARAM key) { return Send(WM_KEYDOWN, 0, 0, key); };
    // Without the developer switch, both the result and the pending state must be zero.
    EXPECT_EQ(key(VK_ESCAPE) + m_world.GetPendingState(), 0u);
    const auto& pressed = m_world.GetData()->keyPressed;
    EXPECT_EQ(std::count(std::begin(pressed), std::end(pressed), 1), 0) << "not even the recorder";
    EXPECT_EQ(Send(WM_SETFOCUS, 0, 0), RES_FAIL);
    Data().m_bDebugKeys = 1;
    for (auto [state, pending] : {std::pair{1u, 2u}, {4u, 5u}, {29u, 0u}, {10u, 0u}, {30u, 5u}}) {
        m_world.SetState(state, 0);
        EXPECT_EQ(key(VK_ESCAPE), RES_OK) << state;
        EXPECT_EQ(TakePendingState(m_world), pending) << state;
    }
    EXPECT_EQ(key(VK_DOWN), RES_OK);  // quarter turns change nothing
    EXPECT_EQ(key(VK_RIGHT), RES_OK);
    EXPECT_EQ(Send(WM_MOUSEMOVE, 100, 50), RES_OK);
    // After two quarter turns, the point 100, 50 maps to 1024 - 100 = 924 and 768 - 50 = 718,
    // packed as x * 1000 + y.
    EXPECT_EQ(m_world.GetData()->pointerX * 1000 + m_world.GetData()->pointerY, 924718.0f) << "a half turn";
    Data().m_fSpeedFactor = 0.1f;
    EXPECT_EQ(key(VK_SUBTRACT), RES_OK);
    EXPECT_EQ(key(VK_SUBTRACT), RES_OK);
    EXPECT_EQ(Data().m_fSpeedFactor, 0.0f);
    // Control is held through the test switch, so the level's shortcuts receive the control flag.
    SetTestKeyDown(VK_CONTROL, true);
    EXPECT_EQ(key(VK_F1 + 3), RES_OK);
    m_world.SetState(GS_INGAME_POPUP, 0);
    EXPECT_EQ(key(VK_F1 + 3), RES_OK);
    EXPECT_EQ(m_world.GetState(), GS_IN_GAME);
    EXPECT_EQ(m_log, "shortcut+ctrl ");
}

INSTANTIATE_TEST_SUITE_P(PlainFont, GameWorldInputTest, ::testing::Values(0u));
