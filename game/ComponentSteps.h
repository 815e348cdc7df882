#pragma once
#include <memory>

#include "core/Log.h"
#include "core/WorldData.h"
#include "game/WorldComponentFactory.h"
#include "platform/win32/SessionEnd.h"

// The world's two steps for each of its components: made by the factory and loaded, or
// released and deleted.

// Logs "# CVadadiDazidevWorld::Load failed! <name> error".
inline void LogLoadFailure(const CWorldData* data, const char16_t* name)
{
    LogPrintf(data->logPath, 1, u"# CVadadiDazidevWorld::Load failed! %s error\n", name);
}

// A failure logs the component's load failure and answers RES_FAIL; what was made stays for the
// release.
template <class Component>
Result MakeComponent(const CWorldComponentFactory& factory, ComponentKind kind, CWorldData* data, C3DEngine* engine,
                     std::unique_ptr<Component>& component, const char16_t* name)
{
    component = factory.Make<Component>(kind, data, engine);
    if (component && Succeeded(component->Load()))
        return RES_OK;
    LogLoadFailure(data, name);
    return RES_FAIL;
}

template <class Component>
void ReleaseComponent(std::unique_ptr<Component>& component)
{
    if (component)
        IgnoreResult(component->Release());
    component.reset();
}

// The owner's steps in order until one fails; the end of the session stops them (the shutdown
// that follows saves what was read).
template <class Owner, size_t Count>
Result RunSteps(Owner& owner, Result (Owner::*const (&steps)[Count])())
{
    for (auto step : steps) {
        if (IsSessionEndRequested() || Failed((owner.*step)()))
            return RES_FAIL;
    }
    return RES_OK;
}
