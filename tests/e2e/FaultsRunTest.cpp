#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <thread>

#include "tests/e2e/GameRunFixture.h"
#include "tests/e2e/GameScript.h"
#include "tests/support/DisplayInput.h"
#include "tests/support/PrivateDisplay.h"

// The program under faults, driven as a player meets them: a score server that answers slowly,
// not at all, cut off or with a redirect, a saved game that cannot be read, a save folder that
// cannot be made, the user's own files where the saves go, a desktop without a message-box tool,
// and a second copy on the same display or save folder. Each asserts what is kept and what the
// player is told, on the page the report gives, in the picture on screen, on standard error and in
// the log.

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kSeed = 4903;
constexpr int kWidth = 1024, kHeight = 768;
const auto kSlowAnswer = std::chrono::milliseconds(3000);

std::string SaveFile(const std::string& appData, const std::string& name)
{
    return appData + "/Kvo Adventure/VadadiDazidev/VadadiDazidev.v1." + name;
}

// The shipped program started from a shell in folder, as a user starts it (not driven, not
// headless), with the NAME=value settings and its standard error to "stderr.txt" there; its exit
// code (killed after two minutes).
int RunByHand(const std::string& folder, const std::string& settings)
{
    const std::string command = "cd '" + folder + "' && exec timeout -s KILL 120 env -u VD_HEADLESS -u WAYLAND_DISPLAY " +
                                settings + " '" + getenv("VD_BINARY_DIR") + "/VadadiDazidev' 2>stderr.txt";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class FaultsRunTest : public GameRunTest {
protected:
    // The game started, played to its main menu and quit there: its exit code, -1 when it got no
    // further (a failure of the test).
    int PlayToTheMainMenuAndQuit()
    {
        auto program = Launch(kOpenGL, kSeed);
        if (!program)
            return -1;
        GameScript play(*program, m_dir.Path());
        int exitCode = -1;
        if (const ::testing::AssertionResult reached = play.ReachMainMenu(); !reached)
            ADD_FAILURE() << reached.message();
        else if (const ::testing::AssertionResult quit = play.Quit(&exitCode); !quit)
            ADD_FAILURE() << quit.message();
        return exitCode;
    }
    // The save folder as the game's writers leave it after change, in a window of its size.
    void SeedSaves(const std::function<void(SavedGame&)>& change)
    {
        SavedGame saved(DataFolder(), AppData());
        ASSERT_TRUE(saved.Loaded());
        saved.World().GetData()->fullscreen = 0;
        change(saved);
        ASSERT_TRUE(saved.WriteTo(AppData()));
    }
    // A finished story of the slot, ready to be sent.
    static void Finish(SavedGame& saved, uint32_t slot)
    {
        CProfileProgress& record = saved.Game().Progress(0, slot);
        record.m_bInUse = record.m_bFinished = record.m_bDateSet = 1;
        record.m_nYear = 2026, record.m_nMonth = 12, record.m_nDay = 9;
        for (uint32_t level = 0; level < saved.World().GetLevels().GetSceneCount(); ++level)
            record.m_pLevelTimes[level] = {600.0f, 1, 0};
    }
    // Waits in another thread until the server has had one more request, then does act (while the
    // program waits for the answer).
    void WhileTheRequestWaits(const std::function<void()>& act)
    {
        const size_t before = m_server.Requests().size();
        m_user = std::thread([this, before, act] {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (m_server.Requests().size() == before && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            std::this_thread::sleep_for(kSlowAnswer / 3);
            act();
        });
    }
    void TearDown() override
    {
        if (m_user.joinable())
            m_user.join();
        GameRunTest::TearDown();
    }

    std::thread m_user;
};

} // namespace

// Scores sent to a slow server: "Sending the scores..." is on screen while the request waits, and
// a click made meanwhile is dropped; the answer to the second score is cut off, which the page of
// an absent answer tells. Sent again, a close asked for while the request waits ends the game
// once the answer is in, with the score and the options saved.
TEST_F(FaultsRunTest, AScoreRequestShowsItsPageFirstDropsClicksAndHonoursAClose)
{
    PrivateDisplay display;
    if (display.Name().empty())
        GTEST_SKIP() << "needs Xvfb";
    m_server.AddAccount("ada", {"pw", "ada@example.org"});
    SeedSaves([](SavedGame& saved) {
        CGameData& game = saved.Game();
        game.m_bAccount = 1;
        WStrCopy(game.m_szLogin, kLoginUnits, u"ada");
        WStrCopy(game.m_szPassword, kPasswordUnits, u"pw");
        WStrCopy(game.m_szEmail, kEmailUnits, u"ada@example.org");
        Finish(saved, 0);
        Finish(saved, 1);
    });
    ASSERT_FALSE(HasFatalFailure());
    auto program = Launch(kOpenGL, kSeed, {"DISPLAY=" + display.Name()});
    ASSERT_TRUE(program);
    GameScript play(*program, m_dir.Path());
    ASSERT_TRUE(play.ReachMainMenu());
    int originX = 0, originY = 0;
    ASSERT_TRUE(FindWindowOrigin(display.Name(), kWidth, kHeight, &originX, &originY));
    ASSERT_TRUE(play.ShowPage(kLineWebScores, kPageWebMenu));
    ASSERT_TRUE(play.ShowPage(kLineSendScores, kPageSendScores));
    const auto close = play.Report().Find("button", kMenuClose);
    ASSERT_TRUE(close);
    const ReportRect closeRect = StateReport::RectAt(*close, 1);

    HttpTestServer::Reply slow = ScoreAnswer("1");
    slow.delay = kSlowAnswer;
    HttpTestServer::Reply cut = ScoreAnswer("1");
    cut.contentLength = 9;
    m_server.SetFault(slow);
    WhileTheRequestWaits([&] {
        m_server.SetFault(cut);
        EXPECT_TRUE(ClickOnScreen(display.Name(), originX + closeRect.CentreX(), originY + closeRect.CentreY()));
    });
    ASSERT_TRUE(play.ShowPage(kLineWebYes, kPageNoAnswer));
    m_user.join();
    for (int frame = 0; frame < 30; ++frame)
        ASSERT_TRUE(program->Step());
    EXPECT_EQ(program->State().Int("page"), kPageNoAnswer) << "the click made while waiting is not replayed";
    EXPECT_TRUE(play.Picture("no-answer"));
    EXPECT_EQ(m_server.Requests().size(), 2u) << "the first score, then the second";

    // Sent again: the frame that shows "Sending the scores..." is what the screen holds while the
    // request waits, and Alt+F4 pressed meanwhile ends the game after the answer.
    ASSERT_TRUE(play.ShowPage(kMenuClose, kPageMain));
    ASSERT_TRUE(play.ShowPage(kLineWebScores, kPageWebMenu));
    ASSERT_TRUE(play.ShowPage(kLineSendScores, kPageSendScores));
    const auto yes = play.Report().Find("button", kLineWebYes);
    ASSERT_TRUE(yes);
    m_server.SetFault(slow);
    const std::string waiting = m_dir.File("waiting.png"), sending = m_dir.File("sending.png");
    WhileTheRequestWaits([&] {
        EXPECT_TRUE(CaptureScreen(display.Name(), originX, originY, kWidth, kHeight, waiting));
        EXPECT_TRUE(PressKeysOn(display.Name(), {"Alt_L", "F4"}));
    });
    ASSERT_TRUE(program->Click(StateReport::RectAt(*yes, 1)));
    EXPECT_EQ(program->State().Int("page"), kPageSendingScores);
    ASSERT_TRUE(program->Shot(sending));
    const int exitCode = program->AwaitExit();
    m_user.join();
    EXPECT_TRUE(EndedCleanly(exitCode));
    EXPECT_TRUE(PicturesAgree(waiting, sending, 8, 0.99)) << "the sending page is on screen while the request waits";
    EXPECT_GT(DifferingPixels(waiting, m_dir.File("no-answer.png"), {0, 0, kWidth, kHeight}), 1000u);
    SavedGame after(DataFolder(), AppData());
    ASSERT_TRUE(after.Loaded());
    EXPECT_TRUE(after.Game().Progress(0, 0).m_bSent && after.Game().Progress(0, 1).m_bSent);
    EXPECT_EQ(std::u16string(after.Game().m_szLogin), u"ada");
}

// A saved game cut right after its header, before the record says it is in use: its continue line
// leads to the notice, shown on screen, a copy of the file is kept, and the play page then starts a
// new story.
TEST_F(FaultsRunTest, ASavedGameThatCannotBeReadIsToldOnScreenAndANewGameStarts)
{
    SeedSaves([](SavedGame& saved) {
        WStrCopy(saved.Game().m_szProfileNames[0], kProfileNameUnits, u"Ada");
        ASSERT_EQ(saved.World().StartNewGame(0), RES_OK);
        saved.Game().Progress(0, 0).m_bInUse = 1;
    });
    ASSERT_FALSE(HasFatalFailure());
    const std::string profile = SaveFile(AppData(), "profile_normal_full_0.sav");
    const std::string whole = TempDir::Read(profile);
    ASSERT_GT(whole.size(), 200u);
    const std::string damaged = whole.substr(0, 19);  // the version, the four counts and one byte
    m_dir.Write(profile.substr(m_dir.Path().size() + 1), damaged);

    auto program = Launch(kOpenGL, kSeed);
    ASSERT_TRUE(program);
    GameScript play(*program, m_dir.Path());
    ASSERT_TRUE(play.ReachMainMenu());
    ASSERT_TRUE(play.ShowPage(kLinePlay, kPagePlay));
    ASSERT_TRUE(play.Picture("play"));
    ASSERT_TRUE(play.ShowPage(kLineContinueStory, kPageGameUnreadable));
    const auto line = play.Report().Find("line", kLineGameUnreadable);
    ASSERT_TRUE(line) << play.Report().Line();
    EXPECT_EQ(line->back(), "The saved game could not be read. A copy of it was kept.");
    ASSERT_TRUE(play.Picture("unreadable"));
    EXPECT_GT(DifferingPixels(m_dir.File("play.png"), m_dir.File("unreadable.png"), StateReport::RectAt(*line, 1)), 200u)
        << "the notice's text is drawn where its line stands";
    EXPECT_EQ(TempDir::Read(profile + ".damaged"), damaged);

    ASSERT_TRUE(play.ShowPage(kMenuClose, kPagePlay));
    ASSERT_TRUE(play.StartStory());
    ASSERT_TRUE(play.Settle());
    program.reset();  // the scene switch has saved the new story
    SavedGame after(DataFolder(), AppData());
    ASSERT_TRUE(after.Loaded());
    EXPECT_EQ(std::u16string(after.Game().m_szProfileNames[0]), u"Ada");
    EXPECT_TRUE(after.Game().Progress(0, 0).m_bInUse) << "the new story is saved in the slot";
}

// A save folder that cannot be made: the main menu first shows that nothing can be saved, the
// log says why, and the game plays on.
TEST_F(FaultsRunTest, ASaveFolderThatCannotBeMadeIsToldOnScreen)
{
    PrivateDisplay display;
    if (display.Name().empty())
        GTEST_SKIP() << "needs Xvfb";
    fs::remove_all(AppData());
    m_dir.Write("appdata", "a file in the way");
    auto program = Launch(kOpenGL, kSeed, {"DISPLAY=" + display.Name()});
    ASSERT_TRUE(program);
    const StateReport told = program->StepUntil(
        [](const StateReport& r) { return r.Int("state") == GS_MAIN_MENU && r.Int("page") == kPageNotSaved && r.Int("pending") <= 0; },
        3000);
    ASSERT_EQ(told.Int("page"), kPageNotSaved) << told.Line();
    const auto line = told.Find("line", kLineNotSaved);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->back(), "Your progress could not be saved.");
    GameScript play(*program, m_dir.Path());
    for (int frame = 0; frame < 60; ++frame)
        ASSERT_TRUE(program->Step());
    ASSERT_TRUE(play.Picture("not-saved"));
    ASSERT_TRUE(play.ShowPage(kMenuClose, kPageMain));
    ASSERT_TRUE(play.Picture("main"));
    EXPECT_GT(DifferingPixels(m_dir.File("main.png"), m_dir.File("not-saved.png"), StateReport::RectAt(*line, 1)), 200u);
    int exitCode = -1;
    ASSERT_TRUE(play.Quit(&exitCode));
    EXPECT_EQ(exitCode, 0);
    EXPECT_NE(TempDir::Read(m_dir.File("game/stderr.txt")).find("cannot be made"), std::string::npos);
    EXPECT_EQ(TempDir::Read(AppData()), "a file in the way");
}

// A second copy started on the save folder of a running one says why it ends, on standard error
// and in the log; one started on its display says so on standard error. Neither touches the first
// copy's files.
TEST_F(FaultsRunTest, ASecondCopyOnTheSaveFolderEndsTouchingNothing)
{
    SeedSaves([](SavedGame& saved) { WStrCopy(saved.Game().m_szProfileNames[1], kProfileNameUnits, u"Cy"); });
    ASSERT_FALSE(HasFatalFailure());
    auto first = Launch(kOpenGL, kSeed);
    ASSERT_TRUE(first);
    GameScript play(*first, m_dir.Path());
    ASSERT_TRUE(play.ReachMainMenu());
    std::map<std::string, std::string> before;
    for (const auto& entry : fs::recursive_directory_iterator(AppData()))
        before[entry.path().string()] = entry.is_regular_file() ? TempDir::Read(entry.path().string()) : "";

    TempDir other;
    GameRunFolder second(other.Path(), getenv("VD_BINARY_DIR"));
    ASSERT_EQ(second.Prepare(getenv("VD_SOURCE_DIR"), Utf16ToUtf8(m_server.BaseUrl())), "");
    fs::remove_all(second.AppData());
    fs::create_directory_symlink(AppData(), second.AppData());
    std::string error;
    auto copy = second.Launch(kOpenGL, kSeed, &error);
    ASSERT_TRUE(copy) << error;
    EXPECT_NE(copy->AwaitExit(), 0);
    const std::string errors = TempDir::Read(second.Game() + "/stderr.txt");
    EXPECT_NE(errors.find("# Another copy of the game is using the save folder \""), std::string::npos) << errors;
    EXPECT_NE(errors.find("(Another copy of the game is using the save folder)"), std::string::npos) << "the error box";
    EXPECT_NE(TempDir::Read(second.Game() + "/VadadiDazidev.log").find("Another copy of the game"), std::string::npos);
    // Started with no argument on the first copy's display, a copy ends at once, without a box.
    EXPECT_EQ(RunByHand(other.Path(), "DISPLAY=" + m_display->Name()), 255);
    EXPECT_EQ(TempDir::Read(other.File("stderr.txt")),
              "Another copy of the game is running on this display: it was brought to the front, and this copy ends.\n");

    std::map<std::string, std::string> after;
    for (const auto& entry : fs::recursive_directory_iterator(AppData()))
        after[entry.path().string()] = entry.is_regular_file() ? TempDir::Read(entry.path().string()) : "";
    EXPECT_EQ(after, before);
    ASSERT_TRUE(first->Step()) << "the first copy plays on";
    int exitCode = -1;
    ASSERT_TRUE(play.Quit(&exitCode));
    EXPECT_TRUE(EndedCleanly(exitCode));
}

// The score server answers with a redirect to another server: the game follows none, so neither a
// new account's login, password and e-mail nor the scores reach the other server; the page of an
// absent answer says so, and nothing counts as done. A request that then hangs is abandoned when
// the session ends: the game saves and ends, well before the request's 15 s time-out.
TEST_F(FaultsRunTest, ARedirectIsNoAnswerAndARequestThatHangsEndsWithTheSession)
{
    ScoreTestServer other;
    HttpTestServer::Reply moved = ScoreAnswer("1", 302);
    moved.extraHeaders = "Location: " + Utf16ToUtf8(other.BaseUrl()) + "?action=set_user&login=ada&password=pw\r\n";
    SeedSaves([](SavedGame& saved) { Finish(saved, 0); });
    ASSERT_FALSE(HasFatalFailure());
    auto program = Launch(kOpenGL, kSeed);
    ASSERT_TRUE(program);
    GameScript play(*program, m_dir.Path());
    ASSERT_TRUE(play.ReachMainMenu());
    const auto toldNoAnswer = [&] {
        const auto line = play.Report().Find("line", kLineNoAnswer);
        return line && line->back() == "The server does not answer." && play.ShowPage(kMenuClose, kPageMain);
    };
    m_server.SetFault(moved);
    ASSERT_TRUE(play.ShowPage(kLineWebScores, kPageCreateAccount) && play.ShowPage(kLineWebYes, kPageLogin) &&
                play.Type("ada") && play.ShowPage(kLineLoginOk, kPagePassword) && play.Type("pw") &&
                play.ShowPage(kLinePasswordOk, kPageEmail) && play.Type("ada@example.org") &&
                play.ShowPage(kLineEmailOk, kPageNoAnswer) && toldNoAnswer());
    // Made on the server itself (the login and e-mail as typed before), then the scores redirected.
    m_server.SetFault(std::nullopt);
    ASSERT_TRUE(play.ShowPage(kLineWebScores, kPageCreateAccount) && play.ShowPage(kLineWebYes, kPageLogin) &&
                play.ShowPage(kLineLoginOk, kPagePassword) && play.Type("pw") &&
                play.ShowPage(kLinePasswordOk, kPageEmail) && play.ShowPage(kLineEmailOk, kPageAccountCreated) &&
                play.ShowPage(kMenuClose, kPageSendScores));
    m_server.SetFault(moved);
    ASSERT_TRUE(play.ShowPage(kLineWebYes, kPageNoAnswer) && toldNoAnswer());
    EXPECT_TRUE(other.Requests().empty()) << "no redirect is followed";

    HttpTestServer::Reply silent;
    silent.behaviour = HttpTestServer::Behaviour::Silent;
    m_server.SetFault(silent);
    ASSERT_TRUE(play.ShowPage(kLineWebScores, kPageWebMenu) && play.ShowPage(kLineSendScores, kPageSendScores));
    const auto yes = play.Report().Find("button", kLineWebYes);
    ASSERT_TRUE(yes);
    std::chrono::steady_clock::time_point signalled;
    WhileTheRequestWaits([&] {
        signalled = std::chrono::steady_clock::now();
        EXPECT_TRUE(program->Signal(SIGTERM));
    });
    ASSERT_TRUE(program->Click(StateReport::RectAt(*yes, 1)));
    const int exitCode = program->AwaitExit();
    const auto ended = std::chrono::steady_clock::now();
    m_user.join();
    EXPECT_TRUE(EndedCleanly(exitCode));
    EXPECT_LT(ended - signalled, std::chrono::seconds(8));
    EXPECT_NE(TempDir::Read(m_dir.File("game/VadadiDazidev.log")).find("# The session ends (signal 15)"),
              std::string::npos);
    SavedGame after(DataFolder(), AppData());
    ASSERT_TRUE(after.Loaded());
    EXPECT_EQ(after.Game().m_bAccount, 1);
    EXPECT_FALSE(after.Game().Progress(0, 0).m_bSent);
    EXPECT_TRUE(m_server.Scores().empty());
}

// The user's own files where the saves go: a folder of theirs at the damaged copy's name, a link
// in a loop, a link to a file of theirs. Nothing of theirs is removed or written through (a
// damaged copy replaces only the game's own earlier copy); the log says what was found, and the
// game starts and saves as always.
TEST_F(FaultsRunTest, TheUsersOwnFilesAmongTheSavesAreNeitherRemovedNorWrittenThrough)
{
    SeedSaves([](SavedGame& saved) { WStrCopy(saved.Game().m_szProfileNames[0], kProfileNameUnits, u"Ada"); });
    ASSERT_FALSE(HasFatalFailure());
    const std::string options = SaveFile(AppData(), "options.sav");
    const std::string whole = TempDir::Read(options), cut = whole.substr(0, 100);  // the first name whole
    const std::string mine = m_dir.Write("mine/options copy", whole);
    const std::string log = m_dir.File("game/VadadiDazidev.log");
    // In the log the save's path is followed by what was found (and where it was kept).
    const struct {
        const char* name;
        std::function<void()> put;
        const char* told;
        const char* keptAs;         // the damaged copy's name, if any
        const char16_t* firstName;  // the first profile's name, read and saved again
    } cases[] = {
        {"a folder of the user's at the copy's name",
         [&] {
             m_dir.Write(options.substr(m_dir.Path().size() + 1), cut);
             m_dir.Write(options.substr(m_dir.Path().size() + 1) + ".damaged/letter.txt", "the user's");
         },
         "is damaged: kept as", ".damaged.2", u"Ada"},
        {"a link in a loop", [&] { ASSERT_EQ(symlink(options.c_str(), options.c_str()), 0); },
         "cannot be opened (Too many levels of symbolic links): kept as", ".damaged.2", u""},
        {"a link to a file of the user's", [&] { ASSERT_EQ(symlink(mine.c_str(), options.c_str()), 0); },
         "is a link to", nullptr, u"Ada"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(options);
        c.put();
        ASSERT_EQ(PlayToTheMainMenuAndQuit(), 0);
        const std::string told = TempDir::Read(log);
        const std::string kept = c.keptAs ? " \"" + options + c.keptAs + "\"" : "";
        EXPECT_NE(told.find("\"" + options + "\" " + c.told + kept), std::string::npos) << told;
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(options))) << "saved as a file of its own";
        SavedGame after(DataFolder(), AppData());
        ASSERT_TRUE(after.Loaded());
        EXPECT_EQ(std::u16string(after.Game().m_szProfileNames[0]), c.firstName);
    }
    EXPECT_EQ(TempDir::Read(options + ".damaged/letter.txt"), "the user's");
    EXPECT_EQ(TempDir::Read(mine), whole) << "the link's target is not written";
}

// On a desktop whose X server has no fonts for SDL's own box and no zenity or kdialog to ask, a
// loading error still shows its box (with GTK), which the player answers; the text is on standard
// error too.
TEST_F(FaultsRunTest, TheLoadingErrorBoxShowsOnADesktopWithoutABoxTool)
{
    PrivateDisplay bare("1024x768", true);
    if (bare.Name().empty())
        GTEST_SKIP() << "needs Xvfb";
    fs::remove(m_folder.MainPak());
    auto exitCode = std::async(std::launch::async, RunByHand, GameFolder(),
                               "DISPLAY=" + bare.Name() + " PATH=" + m_dir.File("no-tools"));
    int x = 0, y = 0;
    bool shown = false;
    for (int wait = 0; wait < 1200 && !shown; ++wait) {
        shown = FindWindowTitled(bare.Name(), "Error (v1,203)", &x, &y);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(shown) << "exit code " << exitCode.get();
    EXPECT_TRUE(ClickOnScreen(bare.Name(), x, y) && PressKeysOn(bare.Name(), {"Return"}));
    EXPECT_EQ(exitCode.get(), 255);
    EXPECT_NE(TempDir::Read(GameFolder() + "/stderr.txt")
                  .find("Error (v1,203): An error occurred while loading.\n\nThe application will now exit.\n\n"
                        "(Missing file: Data_full_Win32\\VadadiDazidev_full_Win32.pak)\n"),
              std::string::npos);
}

// The main pak with 4 GiB of zeros after its entries (a sparse file, no disk taken): its table
// ends where the zeros begin, the log says so, and the game starts and plays as from a sound pak.
TEST_F(FaultsRunTest, APakWithGigabytesAppendedStartsAsASoundOne)
{
    const std::string pak = m_folder.MainPak();
    const uintmax_t sound = fs::file_size(pak);
    fs::resize_file(pak, sound + (uintmax_t{4} << 30));
    EXPECT_TRUE(EndedCleanly(PlayToTheMainMenuAndQuit()));
    EXPECT_NE(TempDir::Read(m_dir.File("game/VadadiDazidev.log"))
                  .find("is damaged at byte " + std::to_string(sound) + " (a run of empty entries)"),
              std::string::npos);
}

// SIGTERM while the game loads (what its first frame shows is loaded, the rest is not): it ends
// with 0 before any frame, keeps the options it read and says why in its log.
TEST_F(FaultsRunTest, ASignalWhileLoadingEndsTheGameBeforeAnyFrame)
{
    SeedSaves([](SavedGame& saved) { WStrCopy(saved.Game().m_szProfileNames[2], kProfileNameUnits, u"Lin"); });
    ASSERT_FALSE(HasFatalFailure());
    auto program = Launch(kOpenGL, kSeed);
    ASSERT_TRUE(program);
    ASSERT_TRUE(program->State().Valid()) << "the first frame waits for its step";
    ASSERT_TRUE(program->Signal(SIGTERM));
    program->Command("state");
    EXPECT_TRUE(EndedCleanly(program->AwaitExit()));
    EXPECT_EQ(program->Frames(), 0);
    EXPECT_NE(TempDir::Read(m_dir.File("game/VadadiDazidev.log"))
                  .find("# The session ends (signal " + std::to_string(SIGTERM) + "): the program shuts down."),
              std::string::npos);
    SavedGame saved(DataFolder(), AppData());
    ASSERT_TRUE(saved.Loaded());
    EXPECT_EQ(std::u16string(saved.Game().m_szProfileNames[2]), u"Lin");
}

// Without its main pak the game shows the loading box naming it and leaves a log that names it
// too: in the working folder, or beside the saves where the working folder takes no log file.
TEST_F(FaultsRunTest, AMissingMainPakIsToldInTheLog)
{
    fs::remove(m_folder.MainPak());
    const std::string inFolder = m_dir.File("game/VadadiDazidev.log");
    const std::string besideSaves = AppData() + "/Kvo Adventure/VadadiDazidev/VadadiDazidev.log";
    for (const bool folderTakesNoLog : {false, true}) {
        SCOPED_TRACE(folderTakesNoLog ? "beside the saves" : "in the working folder");
        if (folderTakesNoLog) {
            fs::remove(inFolder);
            fs::create_directory(inFolder);
        }
        auto program = Launch(kOpenGL, kSeed);
        ASSERT_TRUE(program);
        EXPECT_EQ(program->AwaitExit(), 255);
        EXPECT_NE(TempDir::Read(m_dir.File("game/stderr.txt"))
                      .find("(Missing file: Data_full_Win32\\VadadiDazidev_full_Win32.pak)"),
                  std::string::npos)
            << "the box";
        EXPECT_NE(TempDir::Read(folderTakesNoLog ? besideSaves : inFolder)
                      .find("# CWorld::SetParameters failed! (\"Data_full_Win32\\VadadiDazidev_full_Win32.pak\")"),
                  std::string::npos);
    }
}
