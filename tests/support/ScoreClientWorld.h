#pragma once
#include <cstdint>
#include <memory>
#include <utility>

#include "game/GameData.h"
#include "game/input/ClickAbuse.h"
#include "game/input/SceneCamera.h"
#include "game/levels/LevelSet.h"
#include "game/saves/ProfileFiles.h"
#include "game/saves/SaveFiles.h"
#include "game/saves/SavedGameState.h"
#include "game/scores/ScoreWorld.h"
#include "game/widgets/PopupText.h"
#include "modules/NetworkEngine.h"
#include "world/World.h"

class CParamsReader;

// What the score client reaches, built from the game's pieces: the engine's world for the data
// block over the game settings, the network engine given (none at first), a level set of a number
// of empty levels, and the save and profile files over it with no level played, no camera moved
// and no pop-up.
class CScoreClientWorld : public CScoreWorld, public CSaveFilesHost, public CProfileGame, public CCameraView {
public:
    CScoreClientWorld(CParamsReader& gameSettings, uint32_t levels);

    // The game settings read and the data folder named.
    Result Open();
    Result SetLevels(uint32_t levels) { return m_levels.Resize(levels, 0); }
    void UseNetwork(std::unique_ptr<CNetworkEngine> network) { m_network = std::move(network); }
    CProfileFiles& GetProfiles() { return m_profiles; }

    CWorldData* GetData() const override { return m_world.GetData(); }
    CNetworkEngine* GetNetworkEngine() const override { return m_network.get(); }
    CGameData* GetGameData() override { return &m_game; }
    CLevelObjects& GetLevels() override { return m_levels; }
    Result SaveOptions() override { return m_saves.SaveOptions(); }
    CProfileSlots& GetProfileSlots() override { return m_profiles; }

    uint32_t GetCurrentSceneIndex() const override;
    uint32_t GetNextScene() const override;
    uint32_t GetSceneArgument() const override;
    void SetSceneQueue(const uint32_t*) override {}

    CGameLevel* GetCurrentLevel() const override { return nullptr; }
    Vector2 GetToolbarSize() const override { return {}; }
    uint32_t GetState() const override { return 0; }

private:
    CParamsReader& m_settings;
    CWorld m_world;
    CGameData m_game{};
    std::unique_ptr<CNetworkEngine> m_network;
    CLevelSet m_levels{m_game};
    CClickAbuse m_clickAbuse{m_game};
    CSceneCamera m_camera{*this, m_game};
    std::unique_ptr<CPopupText> m_waiting, m_ingame, m_tutorial;
    CSavedGameState m_state{m_game, m_clickAbuse, m_camera, m_waiting, m_ingame, m_tutorial};
    CSaveFiles m_saves{*this, m_game};
    CProfileFiles m_profiles{*this, m_game, m_saves, m_state};
};
