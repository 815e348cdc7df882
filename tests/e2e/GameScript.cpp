/*
 * Drives the game as a player would, through clicks, keys and frame steps sent over the program's
 * drive socket, and checks each step against the state report the program gives. Most steps wait
 * through Until or StepUntil for a report condition within a frame budget, and the last report is
 * kept in m_report for the next step and for failure messages. Steps are chained with the pattern
 * "step = step ? next : step", so the first failure passes through to the end unchanged. Look and
 * Picture hand pop-up screens to an optional watcher and record the pictures that were written.
 */
#include "tests/e2e/GameScript.h"

namespace {

constexpr long kMenuButtonTool = 0;
// The logos and the intro screen at 30 frames a second.
constexpr int kIntroFrames = 3000;
// Extra frames run after the main menu settles, so its fade has finished before the next click.
constexpr int kFadeFrames = 60;
constexpr int kPageFrames = 120;
// Frames a control may take to show up.
constexpr int kShowFrames = 30;
// The frame budget for reaching or leaving a scene, and for every wait on a whole game state.
constexpr int kSceneFrames = 2000;
// Popup states whose popup the player answers by clicking it: end text, scene intro text, level
// popup.
bool AnswersPopup(long state)
{
    return state == GS_END_TEXT || state == GS_SCENE_INTRO_TEXT || state == GS_INGAME_POPUP;
}

bool Settled(const StateReport& report)
{
    // The report's "pending" has to be zero or negative; Look and PictureLogos need it to be
    // strictly negative.
    return report.Int("pending") <= 0;
}

} // namespace

GameScript::Step GameScript::Until(const std::function<bool(const StateReport&)>& done, int maxSteps,
                                   const std::string& what)
{
    m_report = m_program.StepUntil(done, maxSteps);
    // The last report is checked again, because StepUntil may have stopped at its frame limit
    // without the condition holding.
    if (m_report.Valid() && done(m_report))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << what << " not reached; last report: " << m_report.Line();
}

GameScript::Step GameScript::Click(const std::string& key, long id)
{
    // Waits up to kShowFrames for the control, then clicks the rectangle whose fields start at
    // index 1 of its report entry.
    m_report = m_program.StepUntil([&](const StateReport& r) { return r.Find(key, id).has_value(); }, kShowFrames);
    const auto fields = m_report.Find(key, id);
    if (!fields)
        return ::testing::AssertionFailure() << "no " << key << " " << id << " in: " << m_report.Line();
    if (!m_program.Click(StateReport::RectAt(*fields, 1)))
        return ::testing::AssertionFailure() << "the click on " << key << " " << id << " failed";
    return ::testing::AssertionSuccess();
}

GameScript::Step GameScript::ReachMainMenu()
{
    const Step menu = Until([](const StateReport& r) { return r.Int("state") == GS_MAIN_MENU && r.Int("page") == kPageMain && Settled(r); },
                            kIntroFrames, "the main menu");
    // The fade frames run only when the menu was reached. A failed Step here is not checked; the
    // menu result is returned either way.
    for (int frame = 0; menu && frame < kFadeFrames; ++frame)
        m_program.Step();
    return menu;
}

GameScript::Step GameScript::PictureLogos()
{
    constexpr long kLastLogo = 4, kLoadIntroScreen = 6;
    // Each logo state is pictured once: from shown = 0, state 1 (faded, nothing pending) gives
    // "logo1" and shown becomes 1, and so on until state 4 gives "logo4" and ends the loop. Any
    // state of 6 or more returns at once, so later logos are skipped.
    for (long shown = 0; shown < kLastLogo;) {
        const Step next = Until([shown](const StateReport& r) {
            const long state = r.Int("state");
            return state >= kLoadIntroScreen || (state > shown && r.Int("faded") == 1 && r.Int("pending") < 0);
        }, kIntroFrames, "a logo or the intro screen");
        if (!next || m_report.Int("state") >= kLoadIntroScreen)
            return next;
        shown = m_report.Int("state");
        if (const Step pictured = Picture("logo" + std::to_string(shown)); !pictured)
            return pictured;
    }
    return ::testing::AssertionSuccess();
}

GameScript::Step GameScript::ShowScreen(long id, long state)
{
    const Step clicked = ClickControl(id);
    return clicked ? Until([state](const StateReport& r) {
        return r.Int("state") == state && Settled(r) && r.Int("faded") == 1;
    }, kPageFrames, "state " + std::to_string(state)) : clicked;
}

GameScript::Step GameScript::ShowGameDescription(size_t n)
{
    // Reads the current report without stepping, so the grid must already be on screen.
    m_report = m_program.State();
    const auto games = m_report.All("game");
    if (games.size() <= n)
        return ::testing::AssertionFailure() << "no game " << n << " in: " << m_report.Line();
    if (!m_program.Click(StateReport::RectAt(games[n], 1)))
        return ::testing::AssertionFailure() << "the click on game " << n << " failed";
    return Until([](const StateReport& r) { return r.Int("selected") >= 0 && r.Int("faded") == 1; }, kPageFrames,
                 "the game's description");
}

GameScript::Step GameScript::LeaveMoreGames()
{
    Step step = Click("button", kMenuNext);
    // "selected" below zero means no description is open, so the grid is back.
    step = step ? Until([](const StateReport& r) { return r.Int("selected") < 0; }, kPageFrames, "the grid") : step;
    step = step ? Click("button", kMenuClose) : step;
    return step ? ReachMainMenu() : step;
}

GameScript::Step GameScript::Wait(int frames)
{
    // Stops at the first frame the program fails to take, and reports how many frames ran.
    for (int frame = 0; frame < frames; ++frame) {
        if (!m_program.Step())
            return ::testing::AssertionFailure() << "the program stopped after " << m_program.Frames() << " frames";
    }
    m_report = m_program.State();
    return ::testing::AssertionSuccess();
}

GameScript::Step GameScript::ClickControl(long id)
{
    m_report = m_program.StepUntil([id](const StateReport& r) { return r.Find("button", id) || r.Find("edit", id) || r.Find("line", id); },
                                   kShowFrames);
    // When both are present a button wins over an edit, and an edit over a line. If none showed
    // up, Click looks for a line and fails with the last report.
    return Click(m_report.Find("button", id) ? "button" : m_report.Find("edit", id) ? "edit" : "line", id);
}

GameScript::Step GameScript::ShowPage(long id, long page)
{
    const Step clicked = ClickControl(id);
    if (!clicked)
        return clicked;
    return Until([page](const StateReport& r) { return r.Int("page") == page && Settled(r) && r.Int("faded") == 1; },
                 kPageFrames, "page " + std::to_string(page));
}

GameScript::Step GameScript::UseWindow()
{
    Step step = ShowPage(kLineOptions, kPageOptions);
    // The window line shows in full screen, the full-screen line in a window.
    if (step && !m_program.StepUntil([](const StateReport& r) { return r.Find("button", kLineFullScreen) || r.Find("button", kLineWindowed); },
                                     kShowFrames).Find("button", kLineFullScreen))
        step = ClickControl(kLineWindowed);
    step = step ? Until([](const StateReport& r) { return r.Find("button", kLineFullScreen).has_value(); }, kPageFrames,
                        "the full-screen line")
                : step;
    return step ? ShowPage(kMenuClose, kPageMain) : step;
}

GameScript::Step GameScript::Type(const std::string& text)
{
    // As a keyboard sends it: the text, then its key (whose message carries the text on).
    for (char c : text) {
        // Upper-case letters send the key of their lower-case letter, '@' sends the key of the
        // digit 2, and every other character sends its own code. Each character takes one frame.
        const int key = c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c == '@' ? '2' : c;
        if (m_program.Command(std::string("text ") + c) != "ok" || m_program.Command("key " + std::to_string(key)) != "ok" ||
            !m_program.Step())
            return ::testing::AssertionFailure() << "cannot type '" << c << "'";
    }
    return ::testing::AssertionSuccess();
}

GameScript::Step GameScript::NameProfile(const std::string& name)
{
    Step step = ShowPage(kLineProfiles, kPageProfiles);
    step = step ? ShowPage(kLineRenameProfile, kPageProfileName) : step;
    // Typing goes into the name page's edit field, which is open after the second ShowPage.
    step = step ? Type(name) : step;
    // The name page shows the login page's OK line, reported by its line id.
    return step ? ShowPage(kLineLoginOk, kPageProfiles) : step;
}

GameScript::Step GameScript::StartStory()
{
    return EnterStory(kLineNewStory);
}

GameScript::Step GameScript::StartTimed()
{
    return EnterStory(kLineNewTimed);
}

GameScript::Step GameScript::ContinueStory()
{
    return EnterStory(kLineContinueStory);
}

GameScript::Step GameScript::ResumeStory()
{
    const Step chosen = ChooseStory(kLineContinueStory);
    // Waits only for GS_IN_GAME and not for Settled, so Report() holds the first in-game frame.
    return chosen ? Until([](const StateReport& r) { return r.Int("state") == GS_IN_GAME; }, kSceneFrames,
                          "the game continued")
                  : chosen;
}

GameScript::Step GameScript::ChooseStory(long line)
{
    // m_report decides whether the play page is already open, so it must be fresh from the step
    // before.
    const Step step = m_report.Int("page") == kPagePlay ? ::testing::AssertionSuccess() : ShowPage(kLinePlay, kPagePlay);
    return step ? ClickControl(line) : step;
}

GameScript::Step GameScript::EnterStory(long line)
{
    Step step = ChooseStory(line);
    // Each pass reads the report, answers any pop-up, then steps one frame, for up to kSceneFrames
    // passes. A failed click or stopped program breaks out and gives the failure.
    for (int frame = 0; step && frame < kSceneFrames; ++frame) {
        m_report = m_program.State();
        const long state = m_report.Int("state");
        // A modal scene that has settled also counts as arrival.
        if ((state == GS_IN_GAME || state == GS_SCENE_MODAL) && Settled(m_report))
            return step;
        if (AnswersPopup(state) && m_report.Has("popup")) {
            if (const Step looked = Look(); !looked)
                return looked;
            const auto popups = m_report.All("popup");
            // Only the first pop-up reported is clicked on each pass.
            if (!popups.empty() && !m_program.Click(StateReport::RectAt(popups.front(), 1)))
                break;
        }
        if (!m_program.Step())
            break;
    }
    return ::testing::AssertionFailure() << "the scene not reached; last report: " << m_report.Line();
}

GameScript::Step GameScript::ReachOutro()
{
    for (int frame = 0; frame < kSceneFrames; ++frame) {
        m_report = m_program.State();
        const long state = m_report.Int("state");
        if (state == GS_OUTRO_MENU && Settled(m_report) && m_report.Find("button", kMenuClose))
            return Picture("outro");
        if (state == GS_END_TEXT && m_report.Find("button", kMenuNextBesideClose)) {
            // The watcher sees each end-text page before it is paged on.
            if (const Step looked = Look(); !looked)
                return looked;
        }
        // Beside the close button the pop-up's next is button 55.
        const auto next = m_report.Find("button", kMenuNextBesideClose);
        // On end text with the next button, that button is clicked; otherwise a frame is stepped.
        // A failure of either ends the loop.
        if (!(m_report.Int("state") == GS_END_TEXT && next ? m_program.Click(StateReport::RectAt(*next, 1)) : m_program.Step()))
            break;
    }
    return ::testing::AssertionFailure() << "the outro menu not reached; last report: " << m_report.Line();
}

GameScript::Step GameScript::CreateAccountAndSend(const std::string& login, const std::string& password,
                                                  const std::string& email)
{
    Step step = Click("button", kMenuClose);
    // Clicking the outro's close leads to the main menu's account page within the scene budget.
    step = step ? Until([](const StateReport& r) { return r.Int("page") == kPageCreateAccount && r.Int("state") == GS_MAIN_MENU && Settled(r); },
                        kSceneFrames, "the account page")
                : step;
    step = step ? ShowPage(kLineWebYes, kPageLogin) : step;
    step = step ? Type(login) : step;
    step = step ? ShowPage(kLineLoginOk, kPagePassword) : step;
    step = step ? Type(password) : step;
    step = step ? ShowPage(kLinePasswordOk, kPageEmail) : step;
    step = step ? Type(email) : step;
    step = step ? ShowPage(kLineEmailOk, kPageAccountCreated) : step;
    step = step ? ShowPage(kMenuClose, kPageSendScores) : step;
    step = step ? ShowPage(kLineWebYes, kPageScoresSent) : step;
    return step ? ShowPage(kMenuClose, kPageMain) : step;
}

GameScript::Step GameScript::AwaitState(long state)
{
    // Uses the scene budget, since a whole state can take longer to reach than a page.
    return Until([state](const StateReport& r) { return r.Int("state") == state && Settled(r); }, kSceneFrames,
                 "state " + std::to_string(state));
}

GameScript::Step GameScript::Close(int* exitCode)
{
    // The close request only has to be acknowledged; the exit code is whatever the program exits
    // with.
    if (m_program.Command("close") != "ok")
        return ::testing::AssertionFailure() << "the close request was not taken";
    *exitCode = m_program.AwaitExit();
    return ::testing::AssertionSuccess();
}

GameScript::Step GameScript::LeaveScene()
{
    // Tool 0 is the toolbar's menu button.
    const Step step = Click("tool", kMenuButtonTool);
    return step ? ReachMainMenu() : step;
}

GameScript::Step GameScript::Quit(int* exitCode)
{
    const Step step = ShowPage(kLineQuit, kPageQuit);
    // The yes button comes from the report that ShowPage left, taken once the quit page settled.
    const auto yes = m_report.Find("button", kLineYes);
    if (!step || !yes)
        return step ? ::testing::AssertionFailure() << "no yes button in: " << m_report.Line() : step;
    // The program ends within the click's last frame, without answering it.
    m_program.Click(StateReport::RectAt(*yes, 1));
    *exitCode = m_program.AwaitExit();
    return ::testing::AssertionSuccess();
}

GameScript::Step GameScript::Picture(const std::string& name)
{
    if (!m_program.Shot(m_pictures + "/" + name + ".png"))
        return ::testing::AssertionFailure() << "no picture " << name;
    // The picture's report is read after the shot, and it is the one stored next to its name.
    m_pictureList.push_back({name, m_program.State()});
    return ::testing::AssertionSuccess();
}

GameScript::Step GameScript::Look()
{
    // With no watcher, screens are neither waited on nor shown.
    if (!m_watcher)
        return ::testing::AssertionSuccess();
    // A report without "faded" counts as faded.
    const Step steady = Until([](const StateReport& r) { return r.Int("faded", 1) == 1 && r.Int("pending") < 0; },
                              kPageFrames, "the end of the fade");
    if (!steady)
        return steady;
    // A screen is identified by its state, pop-up text and each tooltip's first field, and the
    // watcher is called once per distinct screen.
    std::string screen = m_report.Value("state") + " " + m_report.Value("popuptext");
    for (const auto& tooltip : m_report.All("tooltip"))
        screen += " tooltip " + tooltip.front();
    if (screen == m_lastLook)
        return steady;
    m_lastLook = screen;
    const Step looked = m_watcher(m_report);
    // The report is refreshed because the watcher may have run frames or clicked.
    m_report = m_program.State();
    return looked;
}
