/*
 * Provides a gtest fixture that builds a game world from text settings and an in-memory pak, then
 * loads it on the memory renderer. Tests add files through Raw or m_files and edit m_settings
 * before calling Open. Open writes the pak into the temporary folder, parses the settings, hands
 * both to the world, registers the game components, loads the renderer and sets the default world
 * data. Accessors then read the world data, the game data and the renderer's recorded draws. Log
 * lines collect in one static string that TearDown empties.
 */
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "base/WideString.h"
#include "core/Log.h"
#include "game/GameComponents.h"
#include "game/VadadiDazidevWorld.h"
#include "game/levels/GameTimer.h"
#include "game/levels/GameTooltip.h"
#include "game/screens/Stars.h"
#include "game/widgets/Hint.h"
#include "tests/game/SceneQueueFixture.h"
#include "tests/support/MemoryRenderer.h"
#include "tests/support/PrimitiveProbe.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"
#include "tests/support/WorldDataDefaults.h"
#include "tests/support/WorldTestModules.h"
#include "tools/PakWriter.h"
#include "tools/RawFileWriter.h"
#include "world/ModuleRegistry.h"

// The world of the application "Sample" over the game text m_settings and a pak of m_files,
// drawing through a 1024 x 768 memory renderer at frame factor 1, with the audio engine the open
// is given (none without); the data folder is the temporary folder. The game's log lines are
// collected.
class ScreensTest : public ::testing::Test {
protected:
    // The hook is a captureless lambda, so it can only reach static members; that is why the
    // collected log lives in the static s_log.
    void SetUp() override { SetLogDebugHook([](const char16_t* text) { s_log += text; }); }
    void TearDown() override
    {
        SetLogDebugHook(nullptr);
        // s_log is shared by every test of the process, so it is emptied here to keep one test's
        // lines out of the next test's checks.
        s_log.clear();
    }

    // Each raw file is keyed under the platform folder, and a second call with the same name
    // replaces the earlier bytes.
    void Raw(const std::string& name, const std::string& body) { m_files["_raw.full.Win32/" + name] = RawFileBytes("Sample", body); }
    // Files and settings must be in place before this call, because the pak and the parameters are
    // built from them only here; a failed ASSERT returns from Open alone, not from the test.
    void Open(uint16_t module = kModuleId3DOpenGL, ModuleCreate audio = nullptr)
    {
        CPakWriter pak;
        for (const auto& [name, bytes] : m_files)
            ASSERT_EQ(pak.Add(name, bytes), RES_OK) << name;
        ASSERT_EQ(pak.Write(m_dir.File("game.pak")), RES_OK);
        // The parsed settings are held in a member so they stay alive as long as the world they
        // are handed to.
        m_params = std::make_unique<CParamsText>(m_settings.c_str(), static_cast<uint32_t>(m_settings.size()));
        ASSERT_EQ(m_world.SetParameters(nullptr, m_params.get(), nullptr, m_dir.WideFile("game.pak").c_str(), 0,
                                        FindPackerEntry, nullptr),
                  RES_OK);
        ASSERT_EQ(m_world.GetSaves().GetDataFolder(), RES_OK);
        RegisterGameComponents(m_world.GetComponentFactory());
        ASSERT_NE(m_engine = LoadMemoryRenderer(m_world, module, audio), nullptr);
        // The data folder is written after SetDefaultWorld, so the temporary folder is the value
        // left in place.
        SetDefaultWorld(Data(), &m_math, 1024, 768);
        WStrCopy(Data()->dataFolder, kMaxPathUnits, m_dir.WideFile("").c_str());
        Data()->frameFactor = 1.0;
    }

    CWorldData* Data() { return m_world.GetData(); }
    CGameData& Game() { return *m_world.GetGameData(); }
    CMemoryEngine* Engine() { return m_engine; }
    uint32_t EngineObjects() { return Engine()->GetObjectCount() + Engine()->GetTextureCount(); }
    const std::vector<MemoryDraw>& Draws() { return Engine()->Draws(); }
    // x, y, u and v of each vertex.
    static std::vector<float> Corners(C3DObject* object)
    {
        std::vector<float> values;
        // Four floats are appended per vertex, so a quad of four vertices gives 16 values.
        for (const ProbeVertex& v : TakeSnapshot(object).vertices)
            values.insert(values.end(), {v.position.x, v.position.y, v.uv.x, v.uv.y});
        return values;
    }

    TempDir m_dir;
    // Members are built in declaration order, so m_dir exists before its appdata path is put into
    // APPDATA.
    ScopedEnv m_appData{"APPDATA", m_dir.File("appdata").c_str()};
    std::string m_settings = "[PATH]\nAPP_NAME = Sample\n";
    std::map<std::string, std::string> m_files;
    // Declared before m_world, so it is destroyed after the world that holds a pointer to it.
    std::unique_ptr<CParamsText> m_params;
    CMath3D m_math;
    CVadadiDazidevWorld m_world;
    CMemoryEngine* m_engine = nullptr;
    static inline std::u16string s_log;
};
