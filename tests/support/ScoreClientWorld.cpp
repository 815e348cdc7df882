#include "tests/support/ScoreClientWorld.h"

#include "core/Stream.h"
#include "engine3d/ObjectTypes.h"

CScoreClientWorld::CScoreClientWorld(CParamsReader& gameSettings, uint32_t levels)
    : m_settings(gameSettings), m_levels(levels)
{
    m_world.GetData()->gameData = &m_game;
}

Result CScoreClientWorld::Open()
{
    if (Failed(m_world.SetParameters(nullptr, &m_settings, nullptr, nullptr, 0, nullptr, nullptr)))
        return RES_FAIL;
    return m_saves.GetDataFolder();
}

uint32_t CScoreClientWorld::GetCurrentSceneIndex() const
{
    return kNoIndex;
}

bool CScoreClientWorld::WriteGameState(CStream& stream)
{
    const uint32_t scenes[3] = {kNoIndex, kNoIndex, kNoIndex};
    return stream.Write(scenes, sizeof(uint32_t), 3);
}
