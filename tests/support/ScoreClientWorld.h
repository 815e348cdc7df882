#pragma once
#include <cstdint>
#include <memory>
#include <utility>

#include "game/GameData.h"
#include "game/saves/ProfileFiles.h"
#include "game/saves/SaveFiles.h"
#include "game/scores/ScoreWorld.h"
#include "modules/NetworkEngine.h"
#include "world/World.h"

class CParamsReader;

// What the score client reaches, built from the game's pieces: the engine's world for the data
// block over the game settings, the network engine given (none at first), and the save and
// profile files over a number of levels and an empty game state (no level, tooltip or pop-up).
class CScoreClientWorld : public CScoreWorld, public CSaveFilesHost, public CProfileGame {
public:
    CScoreClientWorld(CParamsReader& gameSettings, uint32_t levels);

    // The game settings read and the data folder named.
    Result Open();
    void SetLevels(uint32_t levels) { m_levels = levels; }
    void UseNetwork(std::unique_ptr<CNetworkEngine> network) { m_network = std::move(network); }
    CProfileFiles& GetProfiles() { return m_profiles; }

    CWorldData* GetData() const override { return m_world.GetData(); }
    CNetworkEngine* GetNetworkEngine() const override { return m_network.get(); }
    CGameData* GetGameData() override { return &m_game; }
    uint32_t GetSceneCount() const override { return m_levels; }
    Result SaveOptions() override { return m_saves.SaveOptions(); }
    Result SaveProfile(uint32_t slot, uint32_t mode) override { return m_profiles.SaveProfileSlot(mode, slot); }

    uint32_t GetTooltipCount() const override { return 0; }
    uint32_t GetCurrentSceneIndex() const override;
    CGameLevel* GetScene(uint32_t) const override { return nullptr; }
    void ClearPopups() override {}
    Result ReadGameState(CStream&, const uint32_t*) override { return RES_OK; }
    // The scene indexes, none of them set.
    bool WriteGameState(CStream& stream) override;

private:
    CParamsReader& m_settings;
    uint32_t m_levels;
    CWorld m_world;
    CGameData m_game{};
    std::unique_ptr<CNetworkEngine> m_network;
    CSaveFiles m_saves{*this, m_game};
    CProfileFiles m_profiles{*this, m_game, m_saves};
};
