/*
 * Tests the program's start-up and main loop by the text it writes to standard error. One test
 * forks the built binary in a temporary folder; most run the program inside gtest death tests, and
 * two call the language-event handler and the shell opener directly. The reporting worlds are
 * built from CRunSteps hooks. They print the renderer that was chosen, the focus flag on each
 * frame, whether the window was replaced, or whether the options were saved back unchanged. The
 * test switches are set inside each death-test child before RunDefault: Shift held, dialog
 * scripts, clock and sleep hooks, and instance scope.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/BuiltinSettings.h"
#include "app/MainWindow.h"
#include "app/Startup.h"
#include "base/WideString.h"
#include "tests/app/ProgramRun.h"
#include "tests/support/platform/TestSwitches.h"
#include "platform/dialog/Win32Dialog.h"
#include "platform/win32/Win32System.h"
#include "platform/win32/Win32Window.h"
#include "tests/support/DisplayCheck.h"
#include "tests/support/PrivateDisplay.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

namespace {

// Text of the loading-failure box as it reaches standard error; tests append the detail that
// should follow it, or a bare newline when no detail may follow.
const char kLoadingBox[] = "Error (v1,203): An error occurred while loading.\n\nThe application will now exit.";

// The reporting world that also names the renderer module start-up chose.
CWorld* MakeRendererReportingWorld()
{
    CRunSteps steps;
    steps.load = [](CWorld& world) {
        // Reads the descriptor that start-up stored for the 3D module slot; a null descriptor
        // prints 0, so a missing choice shows up in the output instead of crashing the child.
        const CModuleDescriptor* chosen = world.GetData()->chosenModules[kModule3D].descriptor;
        fprintf(stderr, "renderer %u\n", chosen ? chosen->id : 0u);
    };
    return new CReportingWorld(steps);
}

// A whole "options.sav" of that version with the full-screen choice, language 3, the brightness
// and all else zero.
std::string Options(uint16_t version, uint8_t fullscreen, uint8_t brightness = 127)
{
    // Only the low byte of version is written, at offset 0, and byte 1 stays zero; the versions
    // used here, 12 and 11, both fit.
    std::string bytes(322, '\0');
    bytes[0] = static_cast<char>(version);
    bytes[2] = 2;
    bytes[3] = static_cast<char>(fullscreen);
    bytes[4] = 3;
    bytes[17] = static_cast<char>(brightness);
    bytes[18] = bytes[83] = bytes[148] = 2;  // the name markers
    return bytes;
}

// The reporting world that also tells whether its release saved the options of a windowed run.
CWorld* MakeSavingWorld()
{
    CRunSteps steps;
    steps.released = [] {
        // The options file is looked up under the APPDATA set for the run. It is compared with
        // Options(12, 0), whose brightness is the default 127, so a run that started from
        // brightness 40 still prints "as read".
        std::string file = std::string(getenv("APPDATA")) + "/Kvo Adventure/VadadiDazidev/VadadiDazidev.v1.options.sav";
        fprintf(stderr, "saved %s\n", TempDir::Read(file) == Options(12, 0) ? "as read" : "otherwise");
    };
    return new CReportingWorld(steps);
}

// A world that replaces its main window on the first frame, as the switch between window and full
// screen does, and reports the focus flag of each frame.
CWorld* MakeWindowReplacingWorld()
{
    CRunSteps steps;
    steps.frame = [](CWorld& world, int frame) {
        CMainWindowInfo* info = world.GetMainWindowInfo();
        // Only frame 1 replaces the window: destroy, recreate at 640x480, then show. The || chain
        // stops at the first failing step and prints "not replaced", which the focus test forbids.
        if (frame == 1 && (Failed(DestroyMainWindow(info)) || Failed(CreateMainWindow(&world, 640, 480, 0, 32, info)) ||
                           Failed(ShowMainWindow(&world, info))))
            fprintf(stderr, "not replaced\n");
        // Printed on every frame, after the replacement on frame 1, so the test sees the focus
        // flag of the new window as well.
        fprintf(stderr, "focus %u\n", world.GetData()->hasFocus);
    };
    return new CReportingWorld(steps);
}

// A world that presses Alt+F4 on its first frame, as a user would, and gives up after many more.
CWorld* MakeAltF4World()
{
    CRunSteps steps;
    // The run is marked endless, and the expected output forbids "still running", so only the key
    // chord is meant to end it.
    steps.endless = true;
    steps.frame = [](CWorld&, int frame) {
        if (frame == 1)
            fprintf(stderr, "Alt+F4 %s\n", PressKeyChord({"Alt_L", "F4"}) ? "pressed" : "not pressed");
    };
    return new CReportingWorld(steps);
}

uint64_t g_clock = 0;

uint64_t RunningClock()
{
    // Each read moves the fake clock forward by the same fixed step, so every check sees time
    // passing.
    g_clock += 5000000;
    return g_clock;
}

uint32_t g_slept = 0;
uint32_t g_idleSleeps = 0;  // sleeps of the SLEEP_TIMER length the tests set
constexpr uint32_t kIdleSleepMs = 15;

void CountSleep(uint32_t milliseconds)
{
    g_slept += milliseconds;
    // Only sleeps of exactly kIdleSleepMs count as idle. For example, two sleeps of 15 give "slept
    // 30 in 2", which is what TheIdleLoopSleepsBetweenFrames expects.
    g_idleSleeps += milliseconds == kIdleSleepMs ? 1 : 0;
}

// Runs the built program in a folder with VD_HEADLESS=1; its standard error and exit code.
int RunBinary(const std::string& folder, std::string* errors)
{
    const char* binaryDir = getenv("VD_BINARY_DIR");
    std::string binary = std::string(binaryDir ? binaryDir : ".") + "/VadadiDazidev";
    std::string errorFile = folder + "/stderr.txt";
    // The child redirects standard error into the folder and then changes into it. Exit codes 97
    // (redirect or chdir failed) and 96 (exec failed) keep those failures apart from the program's
    // own codes.
    pid_t child = fork();
    if (child == 0) {
        FILE* out = freopen(errorFile.c_str(), "w", stderr);
        if (!out || chdir(folder.c_str()) != 0)
            _exit(97);
        setenv("VD_HEADLESS", "1", 1);
        setenv("APPDATA", folder.c_str(), 1);
        execl(binary.c_str(), binary.c_str(), "second-copy-allowed", static_cast<char*>(nullptr));
        _exit(96);
    }
    int status = 0;
    waitpid(child, &status, 0);
    *errors = TempDir::Read(errorFile);
    // A child ended by a signal gives -1, which no expected exit code matches.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST_F(StartupTest, TheProgramWithoutItsMainPakShowsTheMissingFile)
{
    TempDir dir;
    std::string errors;
    // 255 is the low byte of -1, the result that RunInFreshFolder reports directly in the
    // running-copy test.
    EXPECT_EQ(RunBinary(dir.Path(), &errors), 255);
    EXPECT_NE(errors.find(std::string(kLoadingBox) + "\n\n(Missing file: Data_full_Win32\\VadadiDazidev_full_Win32.pak)"),
              std::string::npos)
        << errors;
}

TEST_F(StartupTest, ACancelledDialogEndsWithThePlainBox)
{
    static const CDialogScriptStep kClose[] = {{DialogStepKind::Close, 0, 0, nullptr}};
    // A one-step script that closes the dialog. The forbidden list rules out both a detail after
    // the box and any Load line.
    static const CDialogScript kScript{kClose, 1, nullptr, nullptr, nullptr, false};
    EXPECT_EXIT(
        {
            SetDialogScript(&kScript);
            exit(RunDefault(EngineText("ASK_ME_ON_START = 1\n")));
        },
        testing::ExitedWithCode(255), Output({std::string(kLoadingBox) + "\n"}, {"\n\n(", "Load "}));
}

TEST_F(StartupTest, ShiftHeldForcesAWindowAndTheProgramRunsFramesToTheEnd)
{
    REQUIRE_DISPLAY();
    EXPECT_EXIT(
        {
            SetShiftHeldAtStart(true);
            exit(RunDefault(kBuiltinEngine));
        },
        testing::ExitedWithCode(0), Has("Load 1024x768 fullscreen=0\nframe 1\nframe 2\nframe 3\nRelease\n"));
}

TEST_F(StartupTest, OnlyTheTestSwitchChangesStartUpsRenderer)
{
    REQUIRE_DISPLAY();
    // Runs twice: with VD_MODULE_3D unset, start-up picks renderer 2; with it set to 4, renderer
    // 4. ResetTestSwitches runs after the variable is set.
    for (const char* module : {static_cast<const char*>(nullptr), "4"}) {
        EXPECT_EXIT(
            {
                ScopedEnv renderer("VD_MODULE_3D", module);
                ResetTestSwitches();
                SetShiftHeldAtStart(true);
                exit(RunDefault(kBuiltinEngine, MakeRendererReportingWorld));
            },
            testing::ExitedWithCode(0), Has(module ? "renderer 4\n" : "renderer 2\n"));
    }
}

TEST_F(StartupTest, WithoutShiftTheGameDefaultsChooseFullscreen)
{
    REQUIRE_DISPLAY();
    // The engine text asks for a window 800 wide, yet without Shift the load is still full screen
    // at 1024x768.
    EXPECT_EXIT(exit(RunDefault(EngineText("FULLSCREEN = 0\nWIDTH = 800\n"))), testing::ExitedWithCode(0),
                Has("Load 1024x768 fullscreen=1\n"));
}

TEST_F(StartupTest, TheSavedOptionsDecideFullscreen)
{
    REQUIRE_DISPLAY();
    // The run writes at its end what it read at its start (the brightness always as 127).
    EXPECT_EXIT(exit(RunDefault(kBuiltinEngine, MakeSavingWorld, Options(12, 0, 40))), testing::ExitedWithCode(0),
                Output({"Load 1024x768 fullscreen=0\n", "saved as read\n"}));
    // Options of version 11 are not taken: although the file asks for a window, the run loads full
    // screen.
    std::string foreign = Options(11, 0);
    EXPECT_EXIT(exit(RunDefault(kBuiltinEngine, MakeReportingWorld, foreign)), testing::ExitedWithCode(0),
                Has("Load 1024x768 fullscreen=1\n"));
}

TEST_F(StartupTest, ForceSettingsKeepsTheDialogsSizeButNotAgainstSavedOptions)
{
    REQUIRE_DISPLAY();
    // Selects item 9 in control 1027, checks control 1029 and clicks control 1. With saved
    // windowed options, the load comes out at 640x480 in a window.
    static const CDialogScriptStep kForce[] = {
        {DialogStepKind::Select, 1027, 9, nullptr},
        {DialogStepKind::Check, 1029, 1, nullptr},
        {DialogStepKind::Click, 1, 0, nullptr},
    };
    static const CDialogScript kScript{kForce, 3, nullptr, nullptr, nullptr, false};
    std::string windowed = Options(12, 0);
    EXPECT_EXIT(
        {
            SetDialogScript(&kScript);
            exit(RunDefault(EngineText("ASK_ME_ON_START = 1\n"), MakeReportingWorld, windowed));
        },
        testing::ExitedWithCode(0), Has("Load 640x480 fullscreen=0\n"));
    // kForce + 2 leaves only the click, so the dialog is accepted as shown. Even with 640x480 in
    // the engine text, the load is 1024x768 full screen.
    static const CDialogScript kAcceptOnly{kForce + 2, 1, nullptr, nullptr, nullptr, false};
    EXPECT_EXIT(
        {
            SetDialogScript(&kAcceptOnly);
            exit(RunDefault(EngineText("ASK_ME_ON_START = 1\nWIDTH = 640\nHEIGHT = 480\n")));
        },
        testing::ExitedWithCode(0), Has("Load 1024x768 fullscreen=1\n"));
}

TEST_F(StartupTest, AnEmptyAppNameStopsWithTheDataPathWarning)
{
    // APP_NAME is present but empty, which ends the run with 255 and the data-path warning instead
    // of a load.
    std::string game = "[PATH]\nAPP_NAME = \n";
    EXPECT_EXIT(exit(RunInFreshFolder(kBuiltinEngine, game, u"test", MakeReportingWorld)), testing::ExitedWithCode(255),
                Has("Warning (v1,203): The Data path is unreachable.\n\nThe application will now exit.\n"));
}

TEST_F(StartupTest, ARunningCopyIsBroughtForwardOnlyWithAnEmptyCommandLine)
{
    EXPECT_EXIT(
        {
            SetInstanceScope(std::to_string(getpid()).c_str());
            WNDCLASSW windowClass{};
            windowClass.lpfnWndProc = DefWindowProcW;
            windowClass.lpszClassName = u"Kvo Adventure";
            RegisterClassW(&windowClass);
            HWND running = CreateWindowExW(0, u"Kvo Adventure", u"running", 0, 0, 0, 32, 32, nullptr, nullptr, nullptr,
                                           nullptr);
            fprintf(stderr, "BEGIN %d\n", running != nullptr);
            int result = RunInFreshFolder(kBuiltinEngine, std::string(kGameSettingsText, kGameSettingsLength), u"",
                                          MakeReportingWorld, "", false);
            fprintf(stderr, "END %d visible %d\n", result, IsWindowVisible(running));
            exit(0);
        },
        testing::ExitedWithCode(0),
        Output({"BEGIN 1\nAnother copy of the game is running on this display: it was brought to the front, and this "
                "copy ends.\nEND -1 visible 1\n"},
               {"Error (", "Load "}));
}

// The loop may wait for the timer's messages, but never sleeps the idle sleep.
TEST_F(StartupTest, AFrameTimerDrivesTheFramesFromTheWindowProcedure)
{
    REQUIRE_DISPLAY();
    EXPECT_EXIT(
        {
            SetTestClock(RunningClock);
            SetSleepHook(CountSleep);
            int result = RunDefault(EngineText("FRAME_TIMER = 60\nSLEEP_TIMER = 15\n"));
            fprintf(stderr, "idle sleeps %u\n", g_idleSleeps);
            exit(result);
        },
        testing::ExitedWithCode(0), Has("frame 3\nRelease\nidle sleeps 0\n"));
}

// On a display of its own, so that the keys reach no other test's window.
TEST_F(StartupTest, AltF4EndsTheProgramWithItsNormalShutdown)
{
    if (!PrivateDisplay::ServerInstalled())
        GTEST_SKIP() << "needs Xvfb";
    // FRAME_TIMER keeps frames coming so the endless world reaches frame 1. "Release" must appear,
    // showing the normal shutdown ran after the chord.
    EXPECT_EXIT(exit(RunOnPrivateDisplay(EngineText("FRAME_TIMER = 100\n"), MakeAltF4World)),
                testing::ExitedWithCode(0),
                Output({"Alt+F4 pressed\n", "Release\n"}, {"still running", "Error ("}));
}

TEST_F(StartupTest, TheFocusFlagFollowsAReplacedMainWindow)
{
    REQUIRE_DISPLAY();
    // Without a frame timer, every frame reports focus 1, including the frames after the window
    // was replaced on frame 1.
    EXPECT_EXIT(exit(RunDefault(kBuiltinEngine, MakeWindowReplacingWorld)), testing::ExitedWithCode(0),
                Output({"focus 1\nframe 1\nfocus 1\nframe 2\nfocus 1\nframe 3\nRelease\n"}, {"not replaced"}));
    // Frames driven by the timer go on after the window that held it is gone.
    EXPECT_EXIT(exit(RunDefault(EngineText("FRAME_TIMER = 100\n"), MakeWindowReplacingWorld)),
                testing::ExitedWithCode(0), Output({"frame 3\nRelease\n"}, {"not replaced"}));
}

TEST_F(StartupTest, TheIdleLoopSleepsBetweenFrames)
{
    REQUIRE_DISPLAY();
    EXPECT_EXIT(
        {
            SetSleepHook(CountSleep);
            int result = RunDefault(EngineText("SLEEP_TIMER = 15\n"));
            fprintf(stderr, "slept %u in %u\n", g_slept, g_idleSleeps);
            exit(result);
        },
        testing::ExitedWithCode(0), Has("frame 3\nRelease\nslept 30 in 2\n"));
}

TEST_F(StartupTest, TheLanguageEventRetitlesTheWindow)
{
    REQUIRE_DISPLAY();
    // Answers every title request with a fixed text, so a retitle shows up in the window text.
    class CTitledWorld : public CWorld {
    public:
        Result GetTitle(const char16_t*, const char16_t*, char16_t* out, size_t capacity) override
        {
            WStrCopy(out, capacity, u"Localized title");
            return RES_OK;
        }
    };
    SetInstanceScope(std::to_string(getpid()).c_str());
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.lpszClassName = u"StartupTitle";
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(0, u"StartupTitle", u"before", 0, 0, 0, 32, 32, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    CTitledWorld world;
    // OnWorldEvent finds the world through the pWorld property of the window it is given.
    SetPropW(window, u"pWorld", &world);
    char16_t title[64];
    // Event 14 leaves the title alone; event 18 replaces it with GetTitle's text.
    EXPECT_EQ(OnWorldEvent(14, window), RES_OK);
    GetWindowTextW(window, title, 64);
    EXPECT_EQ(std::u16string(title), u"before");
    EXPECT_EQ(OnWorldEvent(18, window), RES_OK);
    GetWindowTextW(window, title, 64);
    EXPECT_EQ(std::u16string(title), u"Localized title");
    // Removed before the stack-held world goes out of scope.
    RemovePropW(window, u"pWorld");
}

TEST_F(StartupTest, WebLinksOpenWithoutAShellAndMayQuit)
{
    TempDir dir;
    std::string log = dir.File("arguments.txt");
    // The launcher appends each argument it receives as its own line in the log.
    std::string launcher =
        dir.Write("launcher.sh", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + log + "'; done\n");
    chmod(launcher.c_str(), 0755);
    SetShellLauncher(launcher.c_str());
    std::u16string url = u"http://example.test/?a=1&b=$(id)";
    // With 0 as the second argument, no WM_QUIT is queued; with 1, one is.
    OpenWithShell(url.c_str(), 0, nullptr);
    MSG message;
    EXPECT_FALSE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    OpenWithShell(url.c_str(), 1, nullptr);
    EXPECT_TRUE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    // Reaps the launchers before the log is read, so both lines are already written.
    EXPECT_EQ(ReapShellChildren(true), 0);
    // The URL holds $(...) and &. Finding it verbatim on exactly two lines shows each call passed
    // it as one argument, with no shell expansion.
    EXPECT_EQ(TempDir::Read(log), Utf16ToUtf8(url) + "\n" + Utf16ToUtf8(url) + "\n");
}
