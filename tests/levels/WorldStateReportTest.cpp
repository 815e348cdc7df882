/*
 * Checks the text report of the world's state: which state, page, level and scene are current, and
 * where buttons, parts, quiz answers, stars and mini-game pieces lie on screen. The report is
 * space-separated key=value tokens with comma-split values; Values pulls these apart and Centre
 * turns a rectangle into a click point. Each test builds a state, reports it and, where it can,
 * clicks the reported point and checks that the game took the click. Reporting twice, or comparing
 * the random generator around a report, shows that reporting changes nothing.
 */
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "game/GameStates.h"
#include "levels/jigsaw/LevelJigsaw.h"
#include "levels/shoot/LevelShoot.h"
#include "levels/sliding/LevelSliding.h"
#include "tests/game/GameLoadFixture.h"
#include "tests/levels/LevelFixture.h"
#include "tests/levels/hiddenobject/HiddenObjectFixture.h"
#include "tests/levels/minigames/MiniGameFixture.h"
#include "tests/support/game/LevelStateReport.h"
#include "tests/support/game/ReportTokens.h"
#include "tests/support/game/WorldStateReport.h"

namespace {

using Fields = std::vector<std::string>;

// Every value of the key, split into its sub-fields.
std::vector<Fields> Values(const std::string& report, const std::string& key)
{
    // Keeps each whitespace-separated token that starts with key and "=", so "part" does not match
    // "parts=", and splits the rest at commas. getline gives no field after a final comma, so one
    // is added: "k=a," yields {"a", ""}, while "k=" yields no fields at all.
    std::vector<Fields> values;
    std::istringstream tokens(report);
    for (std::string token; tokens >> token;) {
        if (token.compare(0, key.size() + 1, key + "=") != 0)
            continue;
        Fields fields;
        std::istringstream value(token.substr(key.size() + 1));
        for (std::string field; std::getline(value, field, ',');)
            fields.push_back(field);
        if (token.back() == ',')
            fields.emplace_back();
        values.push_back(fields);
    }
    return values;
}

// The centre of the rectangle at sub-fields first to first + 3.
Vector2 Centre(const Fields& fields, size_t first)
{
    // The sub-fields are x, y, width and height: rect=20,10,60,21 gives the centre (50, 20.5).
    return {std::stof(fields[first]) + std::stof(fields[first + 2]) / 2,
            std::stof(fields[first + 1]) + std::stof(fields[first + 3]) / 2};
}

bool SameRandomState(const CRandomMT& a, const CRandomMT& b)
{
    // Compares the generators byte for byte, so a report that drew a random number would show
    // here.
    return memcmp(&a, &b, sizeof a) == 0;
}

TEST(ReportTokensTest, TextsKeepOnlyThePlainBytesAndPixelsFollowTheWindowScale)
{
    // Letters, digits and -_.:/ stay as they are; every other byte, including both bytes of the
    // UTF-8 character, becomes %XX.
    EXPECT_EQ(CReportTokens::Encode("New game (1, 2)\n\xC3\xA9-a_b.c:d/e"), "New%20game%20%281%2C%202%29%0A%C3%A9-a_b.c:d/e");
    CWorldData data{};
    data.scaleX = 2.0f, data.scaleY = 0.5f;
    CReportTokens tokens(&data);
    // Scaled by 2 across and 0.5 down, then rounded: 10.2 × 2 = 20.4 gives 20, and 41 × 0.5 = 20.5
    // gives 21.
    tokens.Add("rect", tokens.Rect(10.2f, 20.0f, 30.0f, 41.0f));
    tokens.AddList("goal", {3, -1});
    EXPECT_EQ(tokens.Text(), "rect=20,10,60,21 goal=3,-1");
}

// The sample data's main menu: its page, lines and buttons where a release finds them.
class MenuStateReportTest : public GameLoadTest {};

TEST_F(MenuStateReportTest, TheMainMenuPageIsReportedWhereItsButtonsAreClicked)
{
    ASSERT_EQ(Load(), RES_OK);
    m_world.GetComponents().GetFader()->StopFade();
    m_world.SetState(GS_MAIN_MENU, 0);
    Data()->hasFocus = 1;
    Frame();
    // The generator is copied before reporting, so the check below shows that the two reports drew
    // nothing from it.
    const CRandomMT random = Data()->random;
    const std::string report = ReportWorldState(&m_world);
    EXPECT_EQ(ReportWorldState(&m_world), report);
    EXPECT_TRUE(SameRandomState(random, Data()->random));
    EXPECT_EQ(Values(report, "state"), std::vector<Fields>{{"10"}});
    EXPECT_EQ(Values(report, "page"), std::vector<Fields>{{"0"}});
    EXPECT_EQ(Values(report, "level"), std::vector<Fields>{{"none"}});
    Fields play;
    for (const Fields& button : Values(report, "button")) {
        // Every button has seven fields: its id, the rectangle Centre reads from field 1, two more
        // fields and its encoded label. The Play button is the one with id 2.
        ASSERT_EQ(button.size(), 7u) << report;
        if (button[0] == "2")
            play = button;
    }
    ASSERT_FALSE(play.empty()) << report;
    EXPECT_EQ(play[5], "1");
    EXPECT_EQ(play[6], "Play");

    const Vector2 at = Centre(play, 1);
    // With press and pointer at the same point and button 0 released, the next frame clicks the
    // reported Play button.
    Data()->pressX = Data()->pointerX = at.x;
    Data()->pressY = Data()->pointerY = at.y;
    Data()->mouseReleased[0] = 1;
    Frame();
    EXPECT_EQ(m_world.GetComponents().MenuDialog()->GetPage(), uint32_t{kPagePlay});
    EXPECT_EQ(Values(ReportWorldState(&m_world), "page"), std::vector<Fields>{{"1"}});
}

TEST(WorldStateReportTest, WithoutAWorldOnlyTheScalarsAreReported)
{
    // With no world every scalar is -1, the level is none, and nothing else is reported.
    EXPECT_EQ(ReportWorldState(nullptr),
              "state=-1 pending=-1 page=-1 scene=-1 record=-1 scenestate=-1 level=none hints=-1");
}

// A scene in the world's in-game state: each live part is reported at a point where a click
// takes it, also where a later part overlaps it.
class SceneStateReportTest : public HiddenObjectTest {
protected:
    // Builds the scene, enters the in-game state, plays profile slot 1 in mode 0, and moves the
    // level to its first scene state before running one frame.
    void Start(const CHiddenObjectLevelModel& model)
    {
        Build(model);
        m_world.SetState(GS_IN_GAME, 0);
        m_world.SetState(GS_NONE, 1);
        Data().m_nMode = 0, Data().m_nSlot = 1;
        ASSERT_EQ(m_level->AdvanceSceneState(true), RES_OK);
        ASSERT_TRUE(Succeeded(Frames(1)));
    }
};

TEST_P(SceneStateReportTest, LivePartsAreReportedWhereAClickTakesThem)
{
    CHiddenObjectRecordModel r;
    // Ghosts may be clicked in state 1, the state the scene starts in, so the ghost part is
    // reported.
    r.states[1].ghostsClickable = 1;
    // Part 1 covers the right half of part 0; part 3 waits for state 2 and part 4 is an arrow.
    Start(Scene({Part(1, kLive, 0, 100, 100), Part(1, kLive, 1, 115, 100), Part(kPhaseGhost, kLive, kNoItem, 300, 300),
                 Part(2, kLive, 2, 400, 100), Part(kPhaseArrows, kLive, kNoItem, 500, 500)},
                r));
    ASSERT_EQ(m_level->GetSceneState(), 1u);
    const std::string report = ReportWorldState(&m_world);
    EXPECT_EQ(Values(report, "level"), std::vector<Fields>{{"hiddenobject"}});
    EXPECT_EQ(Values(report, "scenestate"), std::vector<Fields>{{"1"}});
    EXPECT_EQ(Values(report, "record"), std::vector<Fields>{{"1"}}) << "the profile slot played";
    EXPECT_EQ(Values(report, "scenerecord"), std::vector<Fields>{{"0"}});
    // Two items, 0 and 1, come from the live parts of state 1; item 2 belongs to the part that
    // waits for state 2.
    const std::vector<Fields> items = Values(report, "item");
    ASSERT_EQ(items.size(), 2u) << report;
    EXPECT_EQ(items[0][0], "0");
    EXPECT_EQ(items[0][1], "0");
    EXPECT_EQ(items[0][6], "Name");
    EXPECT_EQ(Values(report, "tool").size(), 4u) << "menu, zoom, tutorial and the hint: " << report;

    // Parts are reported in reverse scene order: the ghost (part 2), then part 1, then part 0; the
    // state-2 part and the arrow are left out. indexes maps each report entry back to its part.
    const std::vector<Fields> parts = Values(report, "part");
    ASSERT_EQ(parts.size(), 3u) << report;
    const std::vector<std::pair<std::string, std::string>> expected = {{"part2", "ghost"}, {"Other", "object"},
                                                                       {"Name", "object"}};
    const uint32_t indexes[] = {2, 1, 0};
    for (size_t n = 0; n < parts.size(); ++n) {
        EXPECT_EQ(parts[n][0], expected[n].first);
        EXPECT_EQ(parts[n][3], expected[n].second);
    }
    // The covered part first, so that the part over it is still there.
    for (size_t n : {size_t{2}, size_t{1}, size_t{0}}) {
        // Fields 1 and 2 are the point where a click takes the part, and field 3 is the part's
        // kind.
        const float x = std::stof(parts[n][1]), y = std::stof(parts[n][2]);
        EXPECT_EQ(m_level->OnClick(x, y), RES_OK) << parts[n][0];
        EXPECT_TRUE(Flags(indexes[n]) & kPartWaiting) << parts[n][0] << " at " << x << ", " << y;
        EXPECT_TRUE(Succeeded(Frames(8)));
    }
}

TEST_P(SceneStateReportTest, TheQuizReportsItsAnswersWhereTheyAreChosen)
{
    CHiddenObjectRecordModel r;
    r.initialState = kStateQuiz, r.quizQuestion = 0, r.quizLayout = 1;
    // Table strings: 0 is the question, 1 and 2 are the answers. Answer slot 1 gets no text and is
    // not reported, so two answers come back, numbered 0 and 2.
    r.answers[0].text = 1, r.answers[2].text = 2;
    Table("en", ".commons", {u"Question?", u"Yes, sure", u"No"});
    Open();
    ASSERT_EQ(m_world.GetTexts().LoadLanguage(0), RES_OK);
    Start(Scene({Part(1, kLive, 0, 100, 100)}, r));
    ASSERT_EQ(m_level->GetSceneState(), kStateQuiz);
    // The report is taken twice: once for the answers and once to show that no parts are listed
    // while the quiz is up.
    const CRandomMT random = m_world.GetData()->random;
    const std::vector<Fields> answers = Values(ReportWorldState(&m_world), "quiz");
    EXPECT_TRUE(SameRandomState(random, m_world.GetData()->random));
    EXPECT_TRUE(Values(ReportWorldState(&m_world), "part").empty());
    ASSERT_EQ(answers.size(), 2u);
    for (const Fields& answer : answers) {
        // Field 5 is the encoded answer text; in "Yes, sure" the comma and space become %2C%20.
        EXPECT_EQ(answer[5], answer[0] == "0" ? "Yes%2C%20sure" : "No");
        const Vector2 at = Centre(answer, 1);
        // Clicking each reported centre and stepping the quiz must choose the answer with that
        // number.
        SetPointer(at.x, at.y, at.x, at.y);
        m_world.GetData()->mouseReleased[0] = 1;
        m_level->StepQuiz();
        EXPECT_EQ(m_level->GetChosenAnswer(), std::stoi(answer[0]));
    }
}

// Each SceneStateReportTest case runs twice, with parameter 0 and with parameter 2.
INSTANTIATE_TEST_SUITE_P(FontTypes, SceneStateReportTest, ::testing::Values(0u, 2u));

TEST_F(LevelBaseTest, TheActiveStarIsReportedWhereAClickCatchesIt)
{
    CLevelUnderTest& level = MakeLevel(TwoPartLevel());
    // Places the stars and picks the active one, so exactly one star is reported.
    level.PlaceStars();
    level.PickStarSlot();
    CReportTokens tokens(Data());
    ReportLevelState(tokens, m_world, level);
    const std::vector<Fields> star = Values(tokens.Text(), "star");
    ASSERT_EQ(star.size(), 1u) << tokens.Text();
    EXPECT_EQ(star[0][0], std::to_string(level.GetActiveStar()));
    // Fields 1 and 2 are the star's point; a click there must catch it.
    EXPECT_EQ(level.OnClick(std::stof(star[0][1]), std::stof(star[0][2])), RES_OK);
    CReportTokens caught(Data());
    ReportLevelState(caught, m_world, level);
    EXPECT_TRUE(Values(caught.Text(), "star").empty()) << "a caught star is gone";
}

// The mini-games' share of the report, read from the level alone.
class MiniGameStateReportTest : public MiniGameTest {
protected:
    // Reports only the level's share, without the world's scalars.
    std::string Report(CGameLevel& level)
    {
        CReportTokens tokens(m_world.GetData());
        ReportLevelState(tokens, m_world, level);
        return tokens.Text();
    }
};

// A 2 x 1 jigsaw with its shuffle and preview buttons (part 0 the board (100, 100)-(300, 200)).
TEST_F(MiniGameStateReportTest, AJigsawsBoardItsSlotsAndItsShownButtonsAreReported)
{
    // The board is 200 by 100 on a 2 x 1 grid, so each slot is 100 wide; the two buttons are
    // 40-pixel squares with 4 as a fifth value.
    const std::vector<CQuadPart> quads = {{100, 100, 300, 200}, {600, 100, 640, 140, 4}, {600, 200, 640, 240, 4}};
    CJigsawModel model;
    model.level.scene = Scene(quads);
    model.level.records.resize(1);
    model.layout.boardPart = 0;
    model.layout.buttonParts[kJigsawShuffleButton] = 1;
    model.layout.buttonParts[kJigsawPreviewLocked] = 2;
    model.records = {CJigsawRecordModel{}};
    auto* level = Make<CLevelJigsaw>(JigsawBody(model), quads);
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->BuildPieces(), RES_OK);
    ASSERT_EQ(level->Start(kSceneStateFresh), RES_OK);

    // The board lists the kind, columns and rows, then piece:rotation for each cell in order.
    const std::string report = Report(*level);
    const std::vector<Fields> board = Values(report, "board");
    ASSERT_EQ(board.size(), 1u) << report;
    const JigsawCell& first = *level->GetCells().Cell(0);
    EXPECT_EQ(board[0], (Fields{"jigsaw", "2", "1", std::to_string(first.piece) + ":" + std::to_string(first.rotation),
                                std::to_string(level->GetCells().Cell(1)->piece) + ":" +
                                    std::to_string(level->GetCells().Cell(1)->rotation)}));
    const std::vector<Fields> slots = Values(report, "slot");
    ASSERT_EQ(slots.size(), 2u);
    for (uint32_t n = 0; n < 2; ++n) {
        // Starting both at 9 shows whether CellAt wrote the column and row.
        uint32_t column = 9, row = 9;
        const Vector2 at = Centre(slots[n], 1);
        EXPECT_TRUE(level->CellAt(at.x, at.y, &column, &row));
        EXPECT_EQ(column, n);
        // Field 3 is the slot width, 200 / 2 = 100.
        EXPECT_EQ(slots[n][3], "100");
    }
    const std::vector<Fields> buttons = Values(report, "button");
    ASSERT_EQ(buttons.size(), 2u) << report;
    // Button ids are 2000 plus the layout index.
    EXPECT_EQ(buttons[0][0], std::to_string(2000 + kJigsawShuffleButton));
    EXPECT_EQ(buttons[1][0], std::to_string(2000 + kJigsawPreviewLocked));
    const Vector2 shuffle = Centre(buttons[0], 1);
    // The shuffle quad spans 600–640 by 100–140, so its centre is (620, 120).
    EXPECT_NEAR(shuffle.x, 620, 20);
    EXPECT_NEAR(shuffle.y, 120, 20);
    EXPECT_EQ(level->OnClick(shuffle.x, shuffle.y), RES_OK);
}

// Two targets of radius 80: the first drawn at its part's centre, the second's point below its
// part, so that a click must land on the part within the radius.
TEST_F(MiniGameStateReportTest, ShootTargetsAreReportedWhereAClickHitsThem)
{
    const std::vector<CQuadPart> quads = {{0, 0, 1024, 768, 11},
                                          {100, 100, 200, 200, 0, kPartDrawn | kPartClickable, 80},
                                          {500, 100, 600, 200, 0, kPartDrawn | kPartClickable, 80}};
    CShootModel model;
    model.level.scene = Scene(quads);
    model.level.records.resize(1);
    model.targets = {{1, 1, {150, 150, 0}}, {2, 1, {550, 230, 0}}};
    model.records.resize(1);
    model.records[0].goal = 5;
    auto* level = Make<CLevelShoot>(ShootBody(model), quads);
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->Start(kSceneStateFresh), RES_OK);
    // The slots are overwritten so that both targets are shown, whatever Start chose.
    ASSERT_GE(level->GetField().SlotCount(), 2u);
    for (uint8_t target = 0; target < 2; ++target)
        level->GetField().Slots()[target] = ShootSlot{target, {}, 1.0f, 9, {}, kShootShown};

    const std::string report = Report(*level);
    // The goal reports 0 against the record's goal of 5.
    EXPECT_EQ(Values(report, "goal"), (std::vector<Fields>{{"0", "5"}}));
    const std::vector<Fields> targets = Values(report, "target");
    ASSERT_EQ(targets.size(), 2u) << report;
    // Target fields: the index, the point a click takes, and a final 0.
    EXPECT_EQ(targets[0], (Fields{"0", "150", "150", "0"}));
    for (uint32_t n = 0; n < 2; ++n) {
        EXPECT_EQ(level->OnClick(std::stof(targets[n][1]), std::stof(targets[n][2])), RES_OK) << report;
        EXPECT_EQ(level->GetField().Slot(n)->state, kShootHit);
    }
    EXPECT_TRUE(Values(Report(*level), "target").empty()) << "hit targets are no longer live";
}

// A 4 x 3 sliding board (part 0 (100, 100)-(500, 400)) with a two-cell key piece at (0, 1) and its
// targets at (2, 1) and (3, 1).
TEST_F(MiniGameStateReportTest, TheSlidingBoardReportsItsKeyPieceAndWhereItMustGo)
{
    const std::vector<CQuadPart> quads = {{100, 100, 500, 400}};
    CSlidingModel model;
    model.level.scene = Scene(quads);
    model.level.records.resize(1);
    model.layout.boardPart = 0;
    CSlidingRecordModel r;
    r.gridColumns = 4, r.gridRows = 3, r.pictureColumns = 4, r.pictureRows = 3;
    r.shapes = {{{{0, 0}, {1, 0}}, kSlideAlongRows}, {{{0, 0}}, 0}};
    r.Place(0, 0, 0, 1, 1, 0, true);
    r.Place(0, 1, 1, 0, 2, 2, false);
    r.MarkTarget(0, 2, 1);
    r.MarkTarget(0, 3, 1);
    r.exitDirections[0] = 4;
    model.records = {r};
    auto* level = Make<CLevelSliding>(SlidingBody(model), quads);
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->Start(kSceneStateFresh), RES_OK);

    const std::string report = Report(*level);
    // Cells come row by row after the kind, columns and rows. The key piece, reported as 1, fills
    // (0, 1) and (1, 1); the other piece, 2, sits at (1, 0); -1 marks an empty cell.
    EXPECT_EQ(Values(report, "board"), (std::vector<Fields>{{"sliding", "4", "3", "-1", "2", "-1", "-1", "1", "1", "-1",
                                                             "-1", "-1", "-1", "-1", "-1"}}));
    EXPECT_EQ(Values(report, "key"), std::vector<Fields>{{"1"}});
    // The exit rectangle covers the target cells (2, 1) and (3, 1), each 100 pixels square: x =
    // 100 + 2 × 100 = 300, y = 100 + 100 = 200, two cells wide and one high.
    EXPECT_EQ(Values(report, "exit"), (std::vector<Fields>{{"300", "200", "200", "100"}}));
    EXPECT_EQ(Values(report, "exitdir"), std::vector<Fields>{{"4"}});
    // One slot per cell, 4 × 3.
    EXPECT_EQ(Values(report, "slot").size(), 12u);
}

} // namespace
