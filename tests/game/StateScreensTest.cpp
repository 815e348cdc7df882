#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>
#include <set>
#include <utility>

#include "engine3d/Font.h"
#include "game/CreditTexts.h"
#include "game/GameStates.h"
#include "game/states/StateScreens.h"
#include "tests/game/GameLoadFixture.h"

namespace {

// The objects and parts a drawing step drew.
using Drawn = std::set<std::pair<const C3DObject*, uint32_t>>;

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
        if (IsSkipped())
            return;
        ASSERT_EQ(Load(), RES_OK) << std::string(s_log.begin(), s_log.end());
        Data()->hasFocus = 1;
        m_world.m_pScreenshot->StopFade();
    }

    CMemoryEngine& Engine() { return *static_cast<CMemoryEngine*>(m_world.Get3DEngine()); }
    Drawn Drawing(const std::function<void()>& step)
    {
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
            m_world.SetState(state, 0);
            const Drawn frame = Drawing([this] { EXPECT_EQ(m_world.Render(), RES_OK); });
            m_world.SetState(state, 0);
            const Drawn alone = Drawing(widget.draw);
            EXPECT_FALSE(alone.empty()) << "state " << state << ": " << widget.name << " draws nothing";
            size_t missing = 0;
            for (const auto& draw : alone)
                missing += frame.count(draw) == 0;
            EXPECT_EQ(missing, 0u) << "state " << state << ": " << widget.name << " left out";
        }
    }
    // The frames from the logos into the main menu.
    void EnterMainMenu()
    {
        for (int frame = 0; frame < 400 && m_world.GetState() != GS_MAIN_MENU; ++frame) {
            Data()->frameFactor = 1.0;
            Frame();
        }
        ASSERT_EQ(m_world.GetState(), uint32_t{GS_MAIN_MENU});
        m_world.m_pScreenshot->StopFade();
    }
    // A new story game played up to its first level.
    void EnterFirstLevel()
    {
        ASSERT_EQ(m_world.StartNewGame(0), RES_OK);
        for (int frame = 0; frame < 600 && !m_world.GetCurrentLevel(); ++frame) {
            Frame();
            m_world.m_pScreenshot->StopFade();
        }
        ASSERT_NE(m_world.GetCurrentLevel(), nullptr);
    }

    Widget Backdrop() { return {"backdrop", [this] { EXPECT_EQ(m_world.m_pScreenshot->Show(), RES_OK); }}; }
    Widget Background()
    {
        return {"background", [this] { EXPECT_EQ(m_world.GetBackground()->DrawBackground(255), RES_OK); }};
    }
    Widget Dialog() { return {"dialog", [this] { EXPECT_EQ(m_world.m_pMenuDialog->Render(), RES_OK); }}; }
    Widget NavButtons() { return {"navigation buttons", [this] { m_world.m_pMenuDialog->RenderNavButtons(); }}; }
};

} // namespace

TEST(StateScreens, EveryStateButTheIdleOnesHasAScreen)
{
    CVadadiDazidevWorld world;
    CStateScreens screens(world);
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
    CScreenLayeredMenu* menu = m_world.m_pMenuCurrent;
    ASSERT_NE(menu, nullptr);
    m_world.m_pMenuDialog->SetPage(kPageOptions);  // with its close button
    ExpectEveryWidgetDrawn(GS_MAIN_MENU,
                           {{"layered menu", [menu] { EXPECT_EQ(menu->DrawIdle(true, false), RES_OK); }}, Dialog(),
                            NavButtons()});
    ExpectEveryWidgetDrawn(GS_FADE_TO_LOADING,
                           {Backdrop(),
                            {"loading", [this] { EXPECT_EQ(m_world.GetBackground()->DrawLoadingBig(), RES_OK); }}});
    ExpectEveryWidgetDrawn(GS_OUTRO_MENU,
                           {{"layered menu", [menu] { EXPECT_EQ(menu->DrawIdle(false, false), RES_OK); }},
                            NavButtons()});

    m_world.SetState(GS_LOAD_CREDITS, 0);
    EXPECT_EQ(m_world.Render(), RES_OK);
    ASSERT_EQ(m_world.GetState(), uint32_t{GS_CREDITS});
    ExpectEveryWidgetDrawn(GS_CREDITS,
                           {{"layered menu", [menu] { EXPECT_EQ(menu->DrawIdle(true, true), RES_OK); }}, Background(),
                            {"credits page", [this] { m_world.m_pMenuDialog->RenderCredits(); }}, NavButtons()});
}

TEST_F(StateScreensTest, TheGameScreensDrawEveryWidget)
{
    EnterFirstLevel();
    CGameLevel& level = *m_world.GetCurrentLevel();
    ASSERT_FALSE(level.IsToolbarHidden());
    CToolbar& toolbar = *m_world.GetToolbar();
    ASSERT_GT(m_world.GetTooltipCount(), 0u);
    m_world.ShowTooltip(0);
    ExpectEveryWidgetDrawn(GS_IN_GAME, {{"level", [&level] { level.Render(); }},
                                        {"toolbar strip", [&toolbar] { toolbar.RenderToolbarStrip(); }},
                                        {"menubar", [&toolbar] { toolbar.RenderMenubar(); }},
                                        {"hint", [this] { m_world.GetHint()->RenderAt(0.0f); }},
                                        {"tooltips", [this] { m_world.DrawTooltips(); }}});
    ExpectEveryWidgetDrawn(GS_LEVEL_MESSAGE, {Backdrop(), Background(), NavButtons()});
    ExpectEveryWidgetDrawn(GS_ABUSE_PENALTY,
                           {Backdrop(),
                            {"abuse flash", [this] { EXPECT_EQ(m_world.GetBackground()->DrawAbuseFlash(), RES_OK); }}});
    ExpectEveryWidgetDrawn(GS_INGAME_MENU, {Background(), Dialog(), NavButtons()});

    CPopupText& popup = *m_world.GetIngamePopup();
    popup.SetText(1, kGameTable);
    popup.OnTextNext();
    ExpectEveryWidgetDrawn(GS_INGAME_POPUP,
                           {{"pop-up", [&popup] { EXPECT_EQ(popup.Render(), RES_OK); }}, NavButtons()});
}

// The credits and the legal texts scroll inside the dialog background's box, between the
// navigation margins: only the lines wholly inside it are drawn, away from the version line and
// the close button.
TEST_F(StateScreensTest, TheCreditsAndLegalTextsShowOnlyInsideTheBox)
{
    EnterMainMenu();
    m_world.SetState(GS_LOAD_CREDITS, 0);
    EXPECT_EQ(m_world.Render(), RES_OK);
    ASSERT_EQ(m_world.GetState(), uint32_t{GS_CREDITS});
    const float margin = m_world.m_pMenuDialog->GetNavigationMargin();
    const float line = m_world.GetGameData()->m_TextStyles.m_LegalsSize[1];
    const float screen = Data()->workingHeight;
    ASSERT_GT(margin, 0.0f);
    // Sixty one-digit lines (or one); the frame's text drawings with and without them.
    std::u16string lines;
    for (int n = 0; n < 60; ++n)
        lines += u"7\n";
    CScrollingText& scroll = m_world.m_Scroll;
    auto textDraws = [&](uint32_t state, float offset, bool withText, size_t units = 120) {
        const std::u16string text = lines.substr(0, units);
        scroll.m_fOffset = offset;
        scroll.m_bEntering = 0;
        scroll.m_fHeight = 60 * line;
        scroll.m_pText.reset(new char16_t[text.size() + 1]());
        std::copy(text.begin(), withText ? text.end() : text.begin(), scroll.m_pText.get());
        scroll.m_Legals.clear();
        if (withText && state == GS_LEGALS) {
            scroll.m_Legals.push_back(std::make_unique<CLegalItem>());
            std::copy(text.begin(), text.end(), scroll.m_Legals.back()->m_szWrapped);
            scroll.m_Legals.back()->m_Size = {10.0f, 60 * line, 0.0f};
        }
        m_world.SetState(state, 0);
        m_world.m_pScreenshot->StopFade();
        Drawing([this] { EXPECT_EQ(m_world.Render(), RES_OK); });
        return Engine().DrawsOf(m_world.GetMainFont()->GetTextObject()).size();
    };
    // The lines wholly inside the box, the text's top at top.
    auto inside = [&](float top) {
        size_t count = 0;
        for (int n = 0; n < 60; ++n)
            count += top + n * line > margin && top + (n + 1) * line < screen - margin;
        return count;
    };
    // The credits' top lies at the offset, the legal texts' a line below the box's top and the offset.
    for (auto [state, offset, top] : std::vector<std::tuple<uint32_t, float, float>>{
             {GS_CREDITS, margin - 0.25f * line, margin - 0.25f * line},
             {GS_CREDITS, screen - margin - 2.5f * line, screen - margin - 2.5f * line},
             {GS_CREDITS, -200.0f, -200.0f},
             {GS_LEGALS, 0.0f, margin + line},
             {GS_LEGALS, -3.5f * line, margin - 2.5f * line}}) {
        // Below the top, the credits also wrap round from above; a line takes the font's draws of
        // one line in the middle of the box.
        const size_t wrapped = state == GS_CREDITS && offset > 0.0f ? inside(offset - (screen * 0.5f + 60 * line)) : 0;
        const size_t perLine = textDraws(GS_CREDITS, screen * 0.5f, true, 2) - textDraws(GS_CREDITS, screen * 0.5f, false);
        const size_t drawn = textDraws(state, offset, true) - textDraws(state, offset, false);
        ASSERT_GT(perLine, 0u);
        EXPECT_EQ(drawn, (inside(top) + wrapped) * perLine) << "state " << state << " at " << offset;
    }
    EXPECT_EQ(inside(margin + line), size_t((screen - 2 * margin) / line) - 1) << "the legals start inside the box";
}
