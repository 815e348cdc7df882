#pragma once
#include <cstdint>

#include "base/Result.h"
#include "game/levels/LevelObjects.h"

class CNetworkEngine;
class CProfileSlots;
struct CGameData;
struct CWorldData;

// What the score client asks of the game world: its data, the network module, and the saves
// after the server's answers.
class CScoreWorld {
public:
    virtual CWorldData* GetData() const = 0;
    // Null without a network module.
    virtual CNetworkEngine* GetNetworkEngine() const = 0;
    virtual CGameData* GetGameData() = 0;
    // The levels a finished game counts.
    virtual CLevelObjects& GetLevels() = 0;
    virtual Result SaveOptions() = 0;
    virtual CProfileSlots& GetProfileSlots() = 0;

protected:
    ~CScoreWorld() = default;
};
