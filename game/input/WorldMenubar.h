#pragma once
#include "game/widgets/MenubarActions.h"

class CVadadiDazidevWorld;

// The menubar's buttons acting on the world: the main menu, the zoom toggle and the tutorial.
class CWorldMenubar : public CMenubarActions {
public:
    explicit CWorldMenubar(CVadadiDazidevWorld& world) : m_world(world) {}
    void OnMenuButton() override;
    void OnZoomButton() override;
    void OnTutorialButton() override;

private:
    CVadadiDazidevWorld& m_world;
};
