/*
 * Runs the whole program in-process for the start-up tests. RunInFreshFolder builds a temporary
 * folder holding a main pak and an optional options file, points APPDATA at it and changes into
 * it. It then calls RunProgram with the given settings texts and world factory, shuts the platform
 * down and restores the directory. CReportingWorld stands in for the game world: it prints its
 * Load arguments, frames and release to standard error, calling the optional CRunSteps hooks
 * around them. Output and Has build gtest matchers over that text, and RunOnPrivateDisplay wraps a
 * default run in an X server exposed through g_running.
 */
#include "tests/app/ProgramRun.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unistd.h>

#include "app/Startup.h"
#include "core/BuiltinSettings.h"
#include "core/FrameTimer.h"
#include "platform/win32/Win32Window.h"
#include "tests/support/PrivateDisplay.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"
#include "tests/support/platform/TestSwitches.h"

namespace {

// Standard error holding every wanted text and none of the unwanted ones.
class COutputMatcher : public testing::MatcherInterface<const std::string&> {
public:
    COutputMatcher(std::vector<std::string> wanted, std::vector<std::string> unwanted)
        : m_wanted(std::move(wanted)), m_unwanted(std::move(unwanted))
    {
    }
    // Plain substring search: each wanted text must appear somewhere and each unwanted one
    // nowhere; the order of the texts is not checked.
    bool MatchAndExplain(const std::string& output, testing::MatchResultListener*) const override
    {
        for (const std::string& text : m_wanted) {
            if (output.find(text) == std::string::npos)
                return false;
        }
        for (const std::string& text : m_unwanted) {
            if (output.find(text) != std::string::npos)
                return false;
        }
        return true;
    }
    void DescribeTo(std::ostream* os) const override
    {
        for (const std::string& text : m_wanted)
            *os << "contains \"" << text << "\" ";
        for (const std::string& text : m_unwanted)
            *os << "lacks \"" << text << "\" ";
    }

private:
    std::vector<std::string> m_wanted;
    std::vector<std::string> m_unwanted;
};

PrivateDisplay* g_running = nullptr;

} // namespace

testing::Matcher<const std::string&> Output(std::vector<std::string> wanted, std::vector<std::string> unwanted)
{
    // The returned gtest matcher takes ownership of the new interface.
    return testing::MakeMatcher(new COutputMatcher(std::move(wanted), std::move(unwanted)));
}

testing::Matcher<const std::string&> Has(const std::string& text)
{
    return Output({text});
}

CReportingWorld::CReportingWorld(const CRunSteps& steps) : m_steps(steps)
{
    // The game data is linked into the world data; nothing is linked when GetData returns null.
    if (CWorldData* data = GetData())
        data->gameData = &m_game;
}

// The frame timer is made as the world's Load makes it.
Result CReportingWorld::Load(WindowHandle, uint16_t width, uint16_t height, uint8_t, uint8_t fullscreen, uint8_t,
                             uint8_t, uint32_t, const char16_t*, uint16_t, uint16_t)
{
    // The timer needs the world data. Load fails before any hook or report runs when its Init
    // fails.
    m_pTimerFactor = std::make_unique<CFrameTimer>(GetData());
    if (Failed(m_pTimerFactor->Init()))
        return RES_FAIL;
    if (m_steps.load)
        m_steps.load(*this);
    fprintf(stderr, "Load %ux%u fullscreen=%u\n", width, height, fullscreen);
    return RES_OK;
}

Result CReportingWorld::Update()
{
    ++m_frames;
    if (m_steps.frame)
        m_steps.frame(*this, m_frames);
    fprintf(stderr, "frame %d\n", m_frames);
    // Without endless, frame 3 is the first to return RES_FAIL (3 < 3 is false), which asks the
    // run to stop; endless worlds go on until frame 3000.
    if (m_frames < (m_steps.endless ? kGiveUpFrames : 3))
        return RES_OK;
    if (m_steps.endless)
        fprintf(stderr, "still running\n");
    return RES_FAIL;
}

Result CReportingWorld::Release()
{
    if (m_steps.releasing)
        m_steps.releasing();
    fprintf(stderr, "Release\n");
    // Options are saved before the base Release, and a failed save does not change the result.
    IgnoreResult(m_saves.SaveOptions());
    const Result result = CWorld::Release();
    if (m_steps.released)
        m_steps.released();
    return result;
}

Result CReportingWorld::OnMessage(CWorldMessage* message)
{
    IgnoreResult(CWorld::OnMessage(message));
    // A destroy during window recreation must not end the run; any other destroy posts the quit
    // that ends it.
    if (message->message == WM_DESTROY && !GetData()->recreating)
        PostQuitMessage(0);
    return RES_OK;
}

CWorld* MakeReportingWorld()
{
    return new CReportingWorld();
}

std::string EngineText(const std::string& extraWorldKeys)
{
    // The extra keys come first, so they win over built-in keys of the same name.
    return "[WORLD]\n" + extraWorldKeys + std::string(kEngineSettingsText, kEngineSettingsLength);
}

const std::string kBuiltinEngine(kEngineSettingsText, kEngineSettingsLength);

// One run of the program in a fresh folder holding a main pak, with its own application-data
// folder; the platform is shut down afterwards.
int RunInFreshFolder(const std::string& engineText, const std::string& gameText, const char16_t* commandLine,
                     CWorld* (*createWorld)(), const std::string& options, bool shutDown)
{
    TempDir dir;
    dir.Write("Data_full_Win32/VadadiDazidev_full_Win32.pak", std::string(8, '\0'));
    // An empty options string means the run starts with no options file at all.
    if (!options.empty())
        dir.Write("appdata/Kvo Adventure/VadadiDazidev/VadadiDazidev.v1.options.sav", options);
    // The run's application data goes into the temporary folder, not the user's.
    setenv("APPDATA", dir.File("appdata").c_str(), 1);
    // Each run in a separate process gets a different scope.
    SetInstanceScope(std::to_string(getpid()).c_str());
    SetFocusAssumed(true);
    std::string previous = std::filesystem::current_path().string();
    // The codes 99 and 98 tell a failed directory change apart from the program's own result.
    if (chdir(dir.Path().c_str()) != 0)
        return 99;
    CProgramSetup setup{GetModuleHandleW(nullptr),
                        commandLine,
                        SW_SHOWNORMAL,
                        engineText.c_str(),
                        static_cast<uint32_t>(engineText.size()),
                        gameText.c_str(),
                        static_cast<uint32_t>(gameText.size()),
                        createWorld};
    int result = RunProgram(setup);
    if (shutDown)
        PlatformShutdown();
    // The directory is restored after the shutdown, so the caller continues where it began.
    if (chdir(previous.c_str()) != 0)
        return 98;
    return result;
}

int RunDefault(const std::string& engineText, CWorld* (*createWorld)(), const std::string& options)
{
    return RunInFreshFolder(engineText, std::string(kGameSettingsText, kGameSettingsLength), u"test", createWorld,
                            options);
}

// A windowed run on an X server of its own, ended with the run.
int RunOnPrivateDisplay(const std::string& engineText, CWorld* (*createWorld)())
{
    PrivateDisplay display;
    // An empty name means no server could be started; 90 marks that case.
    if (display.Name().empty())
        return 90;
    ScopedEnv onDisplay("DISPLAY", display.Name().c_str());
    SetShiftHeldAtStart(true);
    // g_running is set only while the run lasts, so RunningPrivateDisplay is null outside it; the
    // server ends when display goes out of scope.
    g_running = &display;
    int result = RunDefault(engineText, createWorld);
    g_running = nullptr;
    return result;
}

PrivateDisplay* RunningPrivateDisplay()
{
    return g_running;
}

void StartupTest::TearDown()
{
    // Shutting down again after each test and clearing the switches keeps one test's run from
    // leaking into the next.
    PlatformShutdown();
    ResetTestSwitches();
}
