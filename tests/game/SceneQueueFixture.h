#pragma once
#include <cstdint>

#include "game/GameStates.h"
#include "game/VadadiDazidevWorld.h"

// The world's current scene set, the queued scene and its argument kept.
inline void SetCurrentScene(CVadadiDazidevWorld& world, uint32_t scene)
{
    const uint32_t scenes[3] = {scene, world.GetNextScene(), world.GetSceneArgument()};
    world.SetSceneQueue(scenes);
}

// The queued scene's argument set, the current and queued scenes kept.
inline void SetSceneArgument(CVadadiDazidevWorld& world, uint32_t argument)
{
    const uint32_t scenes[3] = {world.GetCurrentSceneIndex(), world.GetNextScene(), argument};
    world.SetSceneQueue(scenes);
}

// The pending state, then none pending, as a deferred change to no state leaves it.
inline uint32_t TakePendingState(CVadadiDazidevWorld& world)
{
    const uint32_t pending = world.GetPendingState();
    world.SetState(GS_NONE, 1);
    return pending;
}
