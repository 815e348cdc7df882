#pragma once
#include "game/widgets/MenubarActions.h"

class CWorldInput;
class CWorldInputHost;
struct CScreenContext;

// The menubar's buttons acting on the world: the main menu, the zoom toggle and the tutorial.
class CWorldMenubar : public CMenubarActions {
public:
    CWorldMenubar(CWorldInputHost& host, const CScreenContext& screens, CWorldInput& input)
        : m_host(host), m_screens(screens), m_input(input)
    {
    }
    void OnMenuButton() override;
    void OnZoomButton() override;
    void OnTutorialButton() override;

private:
    CWorldInputHost& m_host;
    const CScreenContext& m_screens;
    CWorldInput& m_input;
};
