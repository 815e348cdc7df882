#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/GameData.h"
#include "game/saves/SaveFiles.h"
#include "world/World.h"

class PrivateDisplay;

// Runs of the program in-process, for the tests of start-up, the loop and shutdown.

// Standard error holding every wanted text and none of the unwanted ones.
testing::Matcher<const std::string&> Output(std::vector<std::string> wanted, std::vector<std::string> unwanted = {});
testing::Matcher<const std::string&> Has(const std::string& text);

// What a run's world does at its steps besides reporting them; each step may be left out.
struct CRunSteps {
    // Runs until something from outside ends it (it gives up after many frames, saying "still
    // running"); else it asks to stop after three frames.
    bool endless = false;
    void (*load)(CWorld& world) = nullptr;              // before the Load line
    void (*frame)(CWorld& world, int frame) = nullptr;  // before each frame line, from frame 1
    void (*releasing)() = nullptr;                      // before the release
    void (*released)() = nullptr;                       // after it
};

// The world the program runs in these tests, in place of the game world: it loads no renderer and
// reports its Load arguments, frames and release on standard error. As the game world does, it
// reads and saves the options file through the game's save files, lets the default window
// procedure follow each message (Alt+F4, WM_CLOSE) and ends the run when its window is destroyed.
class CReportingWorld : public CWorld, public CSaveFilesHost {
public:
    explicit CReportingWorld(const CRunSteps& steps = {});

    Result LoadOptions(uint32_t language) override { return m_saves.LoadOptions(language); }
    Result Load(WindowHandle, uint16_t width, uint16_t height, uint8_t, uint8_t fullscreen, uint8_t, uint8_t, uint32_t,
                const char16_t*, uint16_t, uint16_t) override;
    Result Update() override;
    Result Release() override;
    Result OnMessage(CWorldMessage* message) override;
    CWorldData* GetData() const override { return CWorld::GetData(); }

private:
    static constexpr int kGiveUpFrames = 3000;  // 30 s of frames

    CRunSteps m_steps;
    CGameData m_game{};  // zeroed, as the game world holds it
    CSaveFiles m_saves{*this, m_game};
    int m_frames = 0;
};

CWorld* MakeReportingWorld();

// The built-in engine settings, with extra [WORLD] keys ahead of them (the first match wins).
std::string EngineText(const std::string& extraWorldKeys);
extern const std::string kBuiltinEngine;

// One run of the program in a fresh folder holding a main pak, with its own application-data
// folder; the platform is shut down afterwards unless told otherwise.
int RunInFreshFolder(const std::string& engineText, const std::string& gameText, const char16_t* commandLine,
                     CWorld* (*createWorld)(), const std::string& options = "", bool shutDown = true);
int RunDefault(const std::string& engineText, CWorld* (*createWorld)() = MakeReportingWorld,
               const std::string& options = "");
// A windowed run on an X server of its own, ended with the run; during it, RunningPrivateDisplay
// is that server.
int RunOnPrivateDisplay(const std::string& engineText, CWorld* (*createWorld)());
PrivateDisplay* RunningPrivateDisplay();

// Death tests re-run the test program; the platform is clean after each test.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
    void TearDown() override;
};
