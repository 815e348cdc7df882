/*
 * Construction points the world's data block at the game data and sizes the level set; Open hands
 * the settings to the world, then names the data folder.
 */
#include "tests/support/ScoreClientWorld.h"

#include "engine3d/ObjectTypes.h"

CScoreClientWorld::CScoreClientWorld(CParamsReader& gameSettings, uint32_t levels) : m_settings(gameSettings)
{
    m_world.GetData()->gameData = &m_game;
    IgnoreResult(SetLevels(levels));
}

Result CScoreClientWorld::Open()
{
    if (Failed(m_world.SetParameters(nullptr, &m_settings, nullptr, nullptr, 0, nullptr, nullptr)))
        return RES_FAIL;
    return m_saves.GetDataFolder();
}

// No scene runs here, so each scene query answers kNoIndex.
uint32_t CScoreClientWorld::GetCurrentSceneIndex() const
{
    return kNoIndex;
}

uint32_t CScoreClientWorld::GetNextScene() const
{
    return kNoIndex;
}

uint32_t CScoreClientWorld::GetSceneArgument() const
{
    return kNoIndex;
}
