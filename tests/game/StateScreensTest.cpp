/*
 * Checks that each game state maps to a screen and that each screen's draw pass contains
 * everything its widgets draw on their own. The fixture loads the sample game and records which
 * object and part pairs the memory renderer drew during a step. It then compares a full Render in
 * a state against each widget drawn alone in that same state. Helpers drive frames into the main
 * menu or a first level before these comparisons. A last test fills the scroll text with
 * one-character lines and counts the main font's draws to see which lines the credits and legal
 * texts show.
 */
#include <functional>
#include <memory>
#include <set>
#include <utility>

#include "engine3d/Font.h"
#include "game/GameStates.h"
#include "game/states/StateScreens.h"
#include "game/texts/CreditTexts.h"
#include "tests/game/GameLoadFixture.h"

namespace {

// The objects and parts a drawing step drew.
using Drawn = std::set<std::pair<const C3DObject*, uint32_t>>;

// A name for failure messages and a step that draws one widget directly.
struct Widget {
    const char* name;
    std::function<void()> draw;
};

// The sample loaded on the memory renderer, the fade over, with focus.
class StateScreensTest : public GameLoadTest {
protected:
    void SetUp() override
    {
        GameLoadTest::SetUp();
        // A skip in the base SetUp must end this one too, or Load would run on a world that was
        // never set up.
        if (IsSkipped())
            return;
        // The log's UTF-16 units are narrowed one by one into a std::string so they can be printed
        // with the failure.
        ASSERT_EQ(Load(), RES_OK) << std::string(s_log.begin(), s_log.end());
        Data()->hasFocus = 1;
        // The fade is stopped so the draws that follow are not tied to a fade in progress.
        m_world.GetComponents().GetFader()->StopFade();
    }

    CMemoryEngine& Engine() { return *static_cast<CMemoryEngine*>(m_world.Get3DEngine()); }
    Drawn Drawing(const std::function<void()>& step)
    {
        // Earlier draws are cleared so the returned set holds only what this step drew; repeated
        // draws of the same object and part count once.
        Engine().ClearDraws();
        step();
        Drawn drawn;
        for (const MemoryDraw& draw : Engine().Draws())
            drawn.insert({draw.object, draw.part});
        return drawn;
    }
    // Each widget drawn alone draws something, and all of it is drawn by the draw pass of state.
    void ExpectEveryWidgetDrawn(uint32_t state, std::initializer_list<Widget> widgets)
    {
        for (const Widget& widget : widgets) {
            // The state is set before the frame and again before the widget, because Render can
            // move the world on to another state, as GS_LOAD_CREDITS does to GS_CREDITS.
            m_world.SetState(state, 0);
            const Drawn frame = Drawing([this] { EXPECT_EQ(m_world.Render(), RES_OK); });
            m_world.SetState(state, 0);
            const Drawn alone = Drawing(widget.draw);
            EXPECT_FALSE(alone.empty()) << "state " << state << ": " << widget.name << " draws nothing";
            // Counts the widget's object and part pairs that the full frame never drew; any such
            // pair fails the state.
            size_t missing = 0;
            for (const auto& draw : alone)
                missing += frame.count(draw) == 0;
            EXPECT_EQ(missing, 0u) << "state " << state << ": " << widget.name << " left out";
        }
    }
    // The frames from the logos into the main menu.
    void EnterMainMenu()
    {
        // Stops after 400 frames, so a game that never reaches the main menu fails the ASSERT
        // below instead of looping forever.
        for (int frame = 0; frame < 400 && m_world.GetState() != GS_MAIN_MENU; ++frame) {
            Data()->frameFactor = 1.0;
            Frame();
        }
        ASSERT_EQ(m_world.GetState(), uint32_t{GS_MAIN_MENU});
        m_world.GetComponents().GetFader()->StopFade();
    }
    // A new story game played up to its first level.
    void EnterFirstLevel()
    {
        ASSERT_EQ(m_world.StartNewGame(0), RES_OK);
        // The fade is stopped after each frame so the loading steps do not wait on fades; 600
        // frames bound the wait for a level.
        for (int frame = 0; frame < 600 && !m_world.GetCurrentLevel(); ++frame) {
            Frame();
            m_world.GetComponents().GetFader()->StopFade();
        }
        ASSERT_NE(m_world.GetCurrentLevel(), nullptr);
    }

    Widget Backdrop() { return {"backdrop", [this] { EXPECT_EQ(m_world.GetComponents().GetFader()->Show(), RES_OK); }}; }
    Widget Background()
    {
        return {"background", [this] { EXPECT_EQ(m_world.GetBackground()->DrawBackground(255), RES_OK); }};
    }
    Widget Dialog() { return {"dialog", [this] { EXPECT_EQ(m_world.GetComponents().MenuDialog()->Render(), RES_OK); }}; }
    Widget NavButtons() { return {"navigation buttons", [this] { m_world.GetComponents().MenuDialog()->RenderNavButtons(); }}; }
};

} // namespace

TEST(StateScreens, EveryStateButTheIdleOnesHasAScreen)
{
    CVadadiDazidevWorld world;
    CStateScreens screens(world.GetScreenContext());
    // The loop runs up to and including kStateCount, so the value just past the last state is
    // checked as having no screen.
    for (uint32_t state = 0; state <= CStateScreens::kStateCount; ++state) {
        const bool idle = state == GS_NONE || state == 7 || state == CStateScreens::kStateCount;
        EXPECT_EQ(screens.ScreenOf(state) == nullptr, idle) << state;
    }
    EXPECT_EQ(screens.ScreenOf(0xFFFFFFFF), nullptr);
    EXPECT_EQ(screens.ScreenOf(GS_SCENE_INTRO_TEXT), screens.ScreenOf(GS_SCENE_CHANGE))
        << "the intro text pages where the level switches";
}

TEST_F(StateScreensTest, TheMenuScreensDrawEveryWidget)
{
    EnterMainMenu();
    CScreenLayeredMenu* menu = m_world.GetComponents().GetCurrentMenu();
    ASSERT_NE(menu, nullptr);
    m_world.GetComponents().MenuDialog()->SetPage(kPageOptions);  // with its close button
    ExpectEveryWidgetDrawn(GS_MAIN_MENU,
                           {{"layered menu", [menu] { EXPECT_EQ(menu->DrawIdle(true, false), RES_OK); }}, Dialog(),
                            NavButtons()});
    ExpectEveryWidgetDrawn(GS_FADE_TO_LOADING,
                           {Backdrop(),
                            {"loading", [this] { EXPECT_EQ(m_world.GetBackground()->DrawLoadingBig(), RES_OK); }}});
    ExpectEveryWidgetDrawn(GS_OUTRO_MENU,
                           {{"layered menu", [menu] { EXPECT_EQ(menu->DrawIdle(false, false), RES_OK); }},
                            NavButtons()});

    // One Render from GS_LOAD_CREDITS moves the world into GS_CREDITS, which the ASSERT confirms
    // before the credits widgets are checked.
    m_world.SetState(GS_LOAD_CREDITS, 0);
    EXPECT_EQ(m_world.Render(), RES_OK);
    ASSERT_EQ(m_world.GetState(), uint32_t{GS_CREDITS});
    ExpectEveryWidgetDrawn(GS_CREDITS,
                           {{"layered menu", [menu] { EXPECT_EQ(menu->DrawIdle(true, true), RES_OK); }}, Background(),
                            {"credits page", [this] { m_world.GetComponents().MenuDialog()->RenderCredits(); }}, NavButtons()});
}

TEST_F(StateScreensTest, TheGameScreensDrawEveryWidget)
{
    EnterFirstLevel();
    CGameLevel& level = *m_world.GetCurrentLevel();
    ASSERT_FALSE(level.IsToolbarHidden());
    CToolbar& toolbar = *m_world.GetToolbar();
    ASSERT_GT(m_world.GetLevels().GetTooltipCount(), 0u);
    // A tooltip is shown so the tooltips widget draws something; otherwise its drawn-alone set
    // would be empty and the test would fail.
    m_world.GetLevels().ShowTooltip(0);
    ExpectEveryWidgetDrawn(GS_IN_GAME, {{"level", [&level] { level.Render(); }},
                                        {"toolbar strip", [&toolbar] { toolbar.RenderToolbarStrip(); }},
                                        {"menubar", [&toolbar] { toolbar.RenderMenubar(); }},
                                        {"hint", [this] { m_world.GetHint()->RenderAt(0.0f); }},
                                        {"tooltips", [this] { m_world.GetLevels().DrawTooltips(); }}});
    ExpectEveryWidgetDrawn(GS_LEVEL_MESSAGE, {Backdrop(), Background(), NavButtons()});
    ExpectEveryWidgetDrawn(GS_ABUSE_PENALTY,
                           {Backdrop(),
                            {"abuse flash", [this] { EXPECT_EQ(m_world.GetBackground()->DrawAbuseFlash(), RES_OK); }}});
    ExpectEveryWidgetDrawn(GS_INGAME_MENU, {Background(), Dialog(), NavButtons()});

    CPopupText& popup = *m_world.GetComponents().GetIngamePopup();
    // The pop-up gets text and moves to its next page before its state is checked, so it has
    // something to draw.
    popup.SetText(1, kGameTable);
    popup.OnTextNext();
    ExpectEveryWidgetDrawn(GS_INGAME_POPUP,
                           {{"pop-up", [&popup] { EXPECT_EQ(popup.Render(), RES_OK); }}, NavButtons()});
}

// The credits and the legal texts show only their lines wholly inside the dialog background's
// box, between the navigation margins: clear of the version line and the close button.
TEST_F(StateScreensTest, TheCreditsAndLegalTextsShowOnlyInsideTheBox)
{
    EnterMainMenu();
    m_world.SetState(GS_LOAD_CREDITS, 0);
    EXPECT_EQ(m_world.Render(), RES_OK);
    const float margin = m_world.GetComponents().MenuDialog()->GetNavigationMargin(), screen = Data()->workingHeight;
    const float line = m_world.GetGameData()->m_TextStyles.m_LegalsSize[1];
    // The font's draws of a frame with lines of "7" (the legal texts one item of them).
    auto draws = [&](uint32_t state, float offset, size_t lines) {
        m_world.GetTexts().GetScroll().m_Legals.clear();
        m_world.GetTexts().GetScroll().m_Legals.push_back(std::make_unique<CLegalItem>());
        m_world.GetTexts().GetScroll().m_pText.reset(new char16_t[2 * lines + 1]());
        for (size_t n = 0; n < 2 * lines; ++n)
            m_world.GetTexts().GetScroll().m_pText[n] = m_world.GetTexts().GetScroll().m_Legals[0]->m_szWrapped[n] = n % 2 ? u'\n' : u'7';
        // The scroll height is set to 60 lines and entering is cleared, so the offset alone
        // decides which lines lie inside the box.
        m_world.GetTexts().GetScroll().m_fOffset = offset, m_world.GetTexts().GetScroll().m_bEntering = 0, m_world.GetTexts().GetScroll().m_fHeight = 60 * line;
        m_world.SetState(state, 0);
        Drawing([this] { EXPECT_EQ(m_world.Render(), RES_OK); });
        return Engine().DrawsOf(m_world.GetMainFont()->GetTextObject()).size();
    };
    // Subtracting the frame with no lines removes the draws that do not depend on the text,
    // leaving the draws made for one line.
    const size_t perLine = draws(GS_CREDITS, screen / 2, 1) - draws(GS_CREDITS, screen / 2, 0);
    const float box = screen - 2 * margin;
    // The credits from a quarter line above the box show their lines from the second on; the
    // legal texts from a line below its top as far as a line before its end.
    EXPECT_EQ(draws(GS_CREDITS, margin - line / 4, 60) - draws(GS_CREDITS, 0.0f, 0), size_t(box / line - 0.75f) * perLine);
    // With the same numbers, 600 / 20 = 30 lines fit, and one less, 29, are shown.
    EXPECT_EQ(draws(GS_LEGALS, 0.0f, 60) - draws(GS_LEGALS, 0.0f, 0), (size_t(box / line) - 1) * perLine);
    // A zero perLine would make both equalities above hold trivially, so it is checked here.
    EXPECT_GT(perLine, 0u);
}
