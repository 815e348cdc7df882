/*
 * Fills the world's component factory with one maker per component kind, plus a construction
 * reader for the hint and the stars. Each maker takes the world data, the 3D engine and a number,
 * and uses only what its component needs. Each allocates with nothrow new, so an allocation
 * failure gives null rather than an exception, and MakeComponent then logs the load failure and
 * answers RES_FAIL.
 */
#include "game/GameComponents.h"

#include <new>

#include "engine3d/FontCharset.h"
#include "game/WorldComponentFactory.h"
#include "game/screens/KvoBackground.h"
#include "game/screens/KvoScreenshot.h"
#include "game/screens/ScreenLayeredMenu.h"
#include "game/screens/Stars.h"
#include "game/sounds/KvoMusicManager.h"
#include "game/texts/CharsetRemap.h"
#include "game/widgets/Hint.h"
#include "game/widgets/InertiaPosition.h"
#include "game/widgets/PopupText.h"
#include "game/widgets/Toolbar.h"
#include "game/widgets/TouchScreen.h"
#include "world/World.h"

namespace {

template <class Component>
CBaseObject* MakeScreen(CWorldData* data, C3DEngine* engine, uint32_t)
{
    return new (std::nothrow) Component(data, engine);
}

CBaseObject* MakeFont(CWorldData* data, C3DEngine* engine, uint32_t type)
{
    // Only kFontTypeCharset gives the charset font; any other type, including 0 and 1, gives the
    // plain font.
    if (type == kFontTypeCharset)
        return new (std::nothrow) CVarnFontCharset(data, engine);
    return new (std::nothrow) CVarnFont(data, engine);
}

CBaseObject* MakeMusic(CWorldData* data, C3DEngine*, uint32_t)
{
    // Null unless game data is attached and the world is set, since the manager plays through the
    // world's audio engine; a null maker result counts as a failed load.
    CWorld* world = data->gameData ? data->world : nullptr;
    return world ? new (std::nothrow) CKvoMusicManager(data, world->GetAudioEngine()) : nullptr;
}

template <class Component>
CBaseObject* MakeWidget(CWorldData* data, C3DEngine*, uint32_t)
{
    return new (std::nothrow) Component(data);
}

CBaseObject* MakeLayeredMenu(CWorldData* data, C3DEngine* engine, uint32_t menu)
{
    return new (std::nothrow) CScreenLayeredMenu(data, engine, menu);
}

CBaseObject* MakePopup(CWorldData* data, C3DEngine*, uint32_t)
{
    return new (std::nothrow) CPopupText(data);
}

Result ReadStars(CBaseObject* stars, CStream* stream)
{
    return static_cast<CStars*>(stars)->ReadConstruction(stream);
}

Result ReadHint(CBaseObject* hint, CStream* stream)
{
    // Unlike ReadStars, a null stream is refused here with RES_FAIL, because the hint reads from a
    // reference.
    return stream ? static_cast<CHint*>(hint)->ReadConstruction(*stream) : RES_FAIL;
}

} // namespace

void RegisterGameComponents(CWorldComponentFactory& factory)
{
    factory.SetMaker(kComponentFont, MakeFont);
    factory.SetMaker(kComponentMusic, MakeMusic);
    factory.SetMaker(kComponentToolbar, MakeWidget<CToolbar>);
    factory.SetMaker(kComponentHint, MakeWidget<CHint>, ReadHint);
    factory.SetMaker(kComponentStars, MakeScreen<CStars>, ReadStars);
    factory.SetMaker(kComponentBackground, MakeScreen<CKvoBackground>);
    factory.SetMaker(kComponentFader, MakeScreen<CKvoScreenshot>);
    factory.SetMaker(kComponentTouchMarkers, MakeScreen<CTouchScreen>);
    factory.SetMaker(kComponentInertia, MakeWidget<CInertiaPosition>);
    factory.SetMaker(kComponentLayeredMenu, MakeLayeredMenu);
    factory.SetMaker(kComponentPopup, MakePopup);
}
