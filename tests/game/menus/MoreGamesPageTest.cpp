/*
 * Tests the more-games page through a fixture that also acts as its navigation: it hands pressed
 * buttons to the page through GetClickedButton, records which navigation buttons the page shows,
 * and counts click sounds and navigation renders. SetUp writes a string table, a more-games switch
 * file and a uniform icon sheet. It then opens the data and registers the fixture as the page's
 * screens. Each test reloads the list and drives Process with button presses or pointer releases
 * on entry icons. It then checks paging, selection, drawn shadows and the links passed to the
 * shell launcher.
 */
#include "game/menus/MoreGamesPage.h"

#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <utility>

#include "engine3d/Container.h"
#include "game/menus/MoreGamesNavigation.h"
#include "game/widgets/PopupText.h"
#include "platform/win32/Win32System.h"
#include "tests/game/StringsFixture.h"
#include "tests/support/ImageFixtures.h"
#include "tests/support/platform/TestSwitches.h"

namespace {

using Buttons = std::set<uint32_t>;

// The built-in list on a 512 x 1024 sheet (icons of 128) in a 700 x 768 screen whose navigation
// line lies 150 above the bottom: 4 columns of 2 rows. The more-games file enables all 18 games,
// game 2 without a URL; the running game is the seventh.
class MoreGamesPageTest : public StringsTest, public CMoreGamesNavigation {
protected:
    void SetUp() override
    {
        StringsTest::SetUp();
        m_engine->SetDecodeImages(true);
        CWorldData* data = m_world.GetData();
        data->workingWidth = 700;
        data->workingHeight = 768;
        Data().m_TextStyles.m_MenuSize[0] = Data().m_TextStyles.m_MenuSize[1] = kFixtureScale / 0.75f;
        Data().m_bWebLinks = 1;
        WStrCopy(Data().m_szAppName, kAppNameUnits, u"vadadiDAZIDEV");
        std::vector<std::u16string> strings;
        std::string switches = "[MORE_GAMES]\n";
        // Each game adds two strings, its title and then its description, so the table holds 36
        // entries in game order.
        for (int i = 1; i <= 18; ++i) {
            strings.push_back(u"Game " + Utf8ToUtf16(std::to_string(i)));
            strings.push_back(u"About game " + Utf8ToUtf16(std::to_string(i)));
            switches += "MORE_GAMES_" + std::to_string(i) + "_ENABLE = 1\n";
            // Game 2 gets no URL line, which is why clicking its entry later shows no more-games
            // button.
            if (i != 2)
                switches += "MORE_GAMES_" + std::to_string(i) + "_URL = http://games.example/" + std::to_string(i) + "\n";
        }
        Table("en", ".moregames", strings);
        m_files["VadadiDazidev.MoreGames.Win32.ini"] = switches;
        PngFixture sheet;
        sheet.width = 512;
        sheet.height = 1024;
        // 512 by 1024 with icons of 128 gives a sheet of 4 by 8 icon cells.
        sheet.rows.assign(512 * 1024, 200);
        m_files["more_games.png"] = EncodePng(sheet);
        // Open runs before the packed params are built, since they read the switch file through
        // the data's pak lookup.
        Open();
        Data().m_pMoreGamesParams =
            std::make_unique<CPackedParams>(u"VadadiDazidev.MoreGames.Win32.ini", data->pakLookup, &data->pak);
        // Passing this makes the fixture the navigation the page calls back into.
        MoreGames().SetScreens(this, nullptr);
    }
    void TearDown() override
    {
        MoreGames().Release();
        StringsTest::TearDown();
    }

    // std::exchange returns the pending button and resets it to zero, so each press reaches only
    // one Process call.
    uint32_t GetClickedButton() override { return std::exchange(m_clicked, 0); }
    void HideNavButtons() override { m_shown.clear(); }
    void ShowNavButtons(bool previous, bool close, bool next) override
    {
        // Hidden slots insert 0, which the next line erases. With close and next shown, the set is
        // {24, 55}; with previous and next but no close, it is {25, 26}.
        m_shown.insert({previous ? 26u : 0u, close ? 24u : 0u, next ? (close ? 55u : 25u) : 0u});
        m_shown.erase(0);
    }
    void ShowMoreGamesButton() override { m_shown.insert(29); }
    // The same zero-then-erase step applies here, so an unhighlighted collection button leaves the
    // set unchanged.
    void ShowCollectionButton(bool highlight) override { m_shown.insert(highlight ? 1002 : 0), m_shown.erase(0); }
    void UpdateNavButtons() override {}
    void RenderNavButtons() override { ++m_navRenders; }
    float GetNavigationMargin() override { return 150.0f; }
    void PlayClickSound() override { ++m_clicks; }
    float GetFrameWidth() override { return 600.0f; }

    CMoreGames& MoreGames() { return m_world.GetMoreGames(); }
    CMoreGamesPage& Page() { return *MoreGames().GetPage(); }
    void Press(uint32_t button)
    {
        m_clicked = button;
        EXPECT_EQ(Page().Process(), RES_OK);
    }
    // A click on the entry's icon.
    void ClickEntry(uint32_t index)
    {
        // Ids count games from zero, and the parent check requires the entry to be on the page
        // currently shown.
        C3DContainer* node = Page().GetPages()->FindById(index);
        ASSERT_TRUE(node && node->GetParent()->IsVisible());
        Vector3 at;
        node->GetPosition(&at);
        CWorldData* data = m_world.GetData();
        // The pointer lands 10 units inside the icon, and the release flag is cleared after one
        // Process call so later calls do not repeat the click.
        data->pressX = data->pointerX = at.x + 10.0f;
        data->pressY = data->pointerY = at.y + 10.0f;
        data->mouseReleased[0] = 1;
        EXPECT_EQ(Page().Process(), RES_OK);
        data->mouseReleased[0] = 0;
    }

    size_t Shadows() const
    {
        const auto draws = m_engine->Draws();
        // Shadows are told apart by their colour; the tests expect one per icon drawn.
        return std::count_if(draws.begin(), draws.end(), [](const MemoryDraw& d) { return d.colour == 0x7F000000u; });
    }

    uint32_t m_clicked = 0;
    Buttons m_shown;
    int m_clicks = 0;
    int m_navRenders = 0;
};

} // namespace

TEST_P(MoreGamesPageTest, TheBuiltInListPagesWithoutTheRunningGame)
{
    ASSERT_EQ(MoreGames().Reload(0), RES_OK);
    // 18 enabled games minus the running seventh leaves 17.
    EXPECT_EQ(Page().GetListedCount(), 17u);
    EXPECT_EQ(Page().GetColumns() * Page().GetRows(), 8u);
    // 17 entries at 8 per page split as 8, 8 and 1, which gives 3 pages.
    EXPECT_EQ(Page().GetPageCount(), 3u);
    // Id 6 is the seventh game counted from zero, the running one, so it has no node.
    EXPECT_EQ(Page().GetPages()->FindById(6), nullptr);

    EXPECT_EQ(Page().Process(), RES_OK);
    EXPECT_EQ(m_shown, (Buttons{24, 55, 1002}));
    m_engine->ClearDraws();
    EXPECT_EQ(Page().Render(), RES_OK);
    EXPECT_EQ(Shadows(), 8u);

    Press(55);
    Press(55);
    // The third press, made on the last page, leaves the page at index 2.
    Press(55);
    EXPECT_EQ(Page().GetPage(), 2u);
    EXPECT_EQ(Page().Process(), RES_OK);
    EXPECT_EQ(m_shown, (Buttons{24, 26, 1002}));
    m_engine->ClearDraws();
    EXPECT_EQ(Page().Render(), RES_OK);
    EXPECT_EQ(Shadows(), 1u);  // the 17th game alone
    // There is one navigation render per Render call.
    EXPECT_EQ(m_navRenders, 2);

    // Centred: the title under the middle of its icon, the grid in the middle of the free area.
    C3DContainer* entry = Page().GetPages()->FindById(17);
    Vector3 icon, title;
    entry->GetPosition(&icon);
    ListObject<C3DContainer>(entry->GetChildren().GetLast())->GetPosition(&title);
    EXPECT_FLOAT_EQ(title.x, icon.x + 64.0f);
    EXPECT_GT(title.y, icon.y + 128.0f);
    // Four 160-wide columns take 640 of 700, leaving a 30 margin. Adding (160 - 128) / 2 = 16 to
    // centre the icon in its cell gives 46.
    EXPECT_FLOAT_EQ(icon.x, (700.0f - 4 * 160.0f) / 2 + (160.0f - 128.0f) / 2);
}

TEST_P(MoreGamesPageTest, ADescriptionOpensItsLinkOnceAtQuitAndOnlyWithWebLinks)
{
    TempDir dir;
    const std::string log = dir.File("opened.txt");
    // The script appends its first argument to the log, so each opened link becomes one line.
    std::string launcher = dir.Write("launcher.sh", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + log + "'\n");
    chmod(launcher.c_str(), 0755);
    SetShellLauncher(launcher.c_str());
    ASSERT_EQ(MoreGames().Reload(0), RES_OK);

    ClickEntry(0);
    EXPECT_EQ(Page().GetSelected(), 0);
    EXPECT_EQ(m_shown.count(29), 1u);
    m_engine->ClearDraws();
    EXPECT_EQ(Page().Render(), RES_OK);
    EXPECT_EQ(Shadows(), 0u);  // the pop-up's text, no icons
    // Starting from non-zero values shows that GetPosition really wrote the y checked below.
    Vector3 text{1.0f, 1.0f, 0.0f};
    Page().GetDescription()->GetTextNode()->GetPosition(&text);
    EXPECT_FLOAT_EQ(text.y, 0.0f) << "the description in the middle of the screen, not at its top";
    Press(29);
    MoreGames().OpenWebLink(nullptr);
    MoreGames().OpenWebLink(nullptr);
    // Waiting for the launched children makes the log complete before it is read.
    EXPECT_EQ(ReapShellChildren(true), 0);
    // Pressing 29 and then opening twice logs the link of game 1 only once.
    EXPECT_EQ(TempDir::Read(log), "http://games.example/1\n");

    // Pressing 25 while the pop-up is up returns to the list, which clears the selection to -1.
    Press(25);
    EXPECT_EQ(Page().GetSelected(), -1);
    ClickEntry(1);  // no URL: no more-games button
    EXPECT_EQ(m_shown, (Buttons{25, 26}));
    Press(25);

    Data().m_bWebLinks = 0;
    ClickEntry(2);
    EXPECT_EQ(m_shown.count(29), 0u);
    // The more-games button is hidden, so this press and the later OpenWebLink add nothing to the
    // log.
    Press(29);
    Press(25);
    Press(1002);
    MoreGames().OpenWebLink(nullptr);
    EXPECT_EQ(ReapShellChildren(true), 0);
    EXPECT_EQ(TempDir::Read(log), "http://games.example/1\n");
    EXPECT_EQ(m_clicks, 7);
    // Clearing the launcher keeps later tests from running the temporary script.
    SetShellLauncher(nullptr);
}

TEST_P(MoreGamesPageTest, EmptyAndOverlongConfigurationsStillGiveAUsablePage)
{
    const std::string zero = "[MORE_GAMES]\nMORE_GAMES_ROW_COUNT = 0\nMORE_GAMES_LINE_COUNT = 8\nMORE_GAMES_COUNT = 18\n";
    CParamsText zeroSizes(zero.c_str(), static_cast<uint32_t>(zero.size()));
    // The local params must outlive their use; they are replaced with m_game before the test ends.
    m_world.GetData()->gameParams = &zeroSizes;
    ASSERT_EQ(MoreGames().Reload(0), RES_OK);
    EXPECT_EQ(Page().GetPageCount(), 0u);
    EXPECT_EQ(Page().Process(), RES_OK);
    // With no pages, only close and the collection button show, not previous or next.
    EXPECT_EQ(m_shown, (Buttons{24, 1002}));
    // Pressing next with zero pages still processes without error.
    Press(55);
    EXPECT_EQ(Page().Render(), RES_OK);
    EXPECT_EQ(m_navRenders, 1);

    // Titles wider than the screen: one column; a huge count is capped.
    const std::string wide = "[MORE_GAMES]\nMORE_GAMES_ROW_COUNT = 4\nMORE_GAMES_LINE_COUNT = 8\n"
                             "MORE_GAMES_COUNT = 100000\nMORE_GAMES_1_ROW = 3\nMORE_GAMES_1_LINE = 7\n"
                             "MORE_GAMES_2_ROW = 4\nMORE_GAMES_2_LINE = 0\n";
    CParamsText wideTitles(wide.c_str(), static_cast<uint32_t>(wide.size()));
    // A title of 31 W glyphs is wider than the screen, and game 2 is placed off the sheet.
    Table("en", ".moregames", {std::u16string(31, u'W'), u"About", u"Off the sheet", u"About"});
    Open();
    m_world.GetData()->gameParams = &wideTitles;
    ASSERT_EQ(MoreGames().Reload(0), RES_OK);
    EXPECT_EQ(Page().GetListedCount(), 17u);  // the 18 enabled but game 2, off the sheet
    EXPECT_EQ(Page().GetColumns(), 1u);

    // The fixture's own params are restored before the local ones go out of scope.
    m_world.GetData()->gameParams = &m_game;
    m_files.erase("more_games.png");
    Open();
    // Without the icon sheet, the reload fails and the page is dropped.
    EXPECT_EQ(MoreGames().Reload(0), RES_FAIL);
    EXPECT_EQ(MoreGames().GetPage(), nullptr);
}

// The suite runs with the glyph font type only.
INSTANTIATE_TEST_SUITE_P(FixtureFont, MoreGamesPageTest, ::testing::Values(kFontTypeGlyph));
