/*
 * Builds and tears down the world's screens and widgets through the component factory.
 * MakeFirstFrame and MakeRest each hand a fixed table of member steps to RunSteps. Each step makes
 * its components and has them read their raw file where they have one; on failure it answers
 * RES_FAIL after logging through LogLoadFailure or the missing-file line. The toolbar and the hint
 * are also registered as profile sections, and ReleaseScreens unregisters them before deleting
 * them. The pop-ups are given the fader, the background and the menu dialog, so MakeMenuDialog
 * comes before MakePopups in MakeRest's table.
 */
#include "game/widgets/WorldComponents.h"

#include <new>

#include "base/WideFormat.h"
#include "core/Log.h"
#include "game/ComponentSteps.h"
#include "game/GameData.h"
#include "game/config/GameConfiguration.h"
#include "game/levels/Construction.h"
#include "game/levels/LevelSet.h"
#include "game/menus/MoreGames.h"
#include "game/saves/ProfileFiles.h"
#include "game/screens/ScreenLayeredMenu.h"
#include "game/screens/Stars.h"
#include "game/texts/LanguageTexts.h"
#include "game/widgets/Hint.h"
#include "game/widgets/InertiaPosition.h"
#include "game/widgets/PopupText.h"
#include "game/widgets/Toolbar.h"
#include "game/widgets/TouchScreen.h"
#include "platform/win32/SessionEnd.h"

namespace {

// The missing-file line handed to every OpenConstruction call here; when no stream opens, the
// caller returns RES_FAIL without logging a second line.
const char16_t kFileMissing[] = u"# CVadadiDazidevWorld::Load failed! \"%s\" is missing !!!\n";
constexpr uint32_t kPopupCount = 3;

// Log names for pop-ups 0 to 2, in the same order as the holders in MakePopups and ReleasePopups.
const char16_t* const kPopupNames[kPopupCount] = {u"CPopupText waiting", u"CPopupText ingame", u"CPopupText tuto"};

struct CMenuLines {
    const char16_t* component;
    const char16_t* description;
};

// Indexed by the layered menu's number n: the first line is logged for a failed make or Init, the
// second for a failed description read.
const CMenuLines kMenuLines[2] = {
    {u"CScreenLayeredMenu intro", u"m_pMenuIntro"},
    {u"CScreenLayeredMenu outro", u"m_pMenuConclu"},
};

} // namespace

CWorldComponents::CWorldComponents(const CWorldComponentParts& parts) : m_parts(parts) {}

CWorldComponents::~CWorldComponents() = default;

Result CWorldComponents::MakeFirstFrame(uint32_t& state)
{
    // The widgets come before the stars; the background follows only when the table answers
    // without failure.
    static constexpr Step kSteps[] = {&CWorldComponents::MakeWidgets, &CWorldComponents::MakeStars};
    // The session-end check follows both steps, so a request made while they load stops the
    // background from being made.
    if (Failed(RunSteps(*this, kSteps)) || IsSessionEndRequested())
        return RES_FAIL;
    return MakeBackground(state);
}

Result CWorldComponents::MakeRest()
{
    static constexpr Step kSteps[] = {&CWorldComponents::MakeScreenshot, &CWorldComponents::MakeInputWidgets,
                                      &CWorldComponents::MakeLayeredMenus, &CWorldComponents::MakeMenuDialog,
                                      &CWorldComponents::MakePopups};
    return RunSteps(*this, kSteps);
}

// The toolbar and the hint, each carrying its section of the profile files.
Result CWorldComponents::MakeWidgets()
{
    const CWorldComponentFactory& factory = m_parts.factory;
    if (factory.HasMaker(kComponentToolbar)) {
        if (Failed(MakeComponent(factory, kComponentToolbar, m_parts.data, m_parts.engine.get(), m_pToolbar, u"CToolbar")))
            return RES_FAIL;
        m_parts.profiles.SetProfileSection(kProfileSectionToolbar, m_pToolbar.get());
    }
    if (!factory.HasMaker(kComponentHint))
        return RES_OK;
    if (Failed(MakeComponent(factory, kComponentHint, m_parts.data, m_parts.engine.get(), m_pHint, u"CHint")))
        return RES_FAIL;
    m_parts.profiles.SetProfileSection(kProfileSectionHint, m_pHint.get());
    return ReadComponentFile(kComponentHint, m_pHint.get(), u"%s_menu_hint.raw", u"m_pHint");
}

Result CWorldComponents::MakeStars()
{
    if (Failed(MakeComponent(m_parts.factory, kComponentStars, m_parts.data, m_parts.engine.get(), m_pStars, u"CStars")))
        return RES_FAIL;
    return ReadComponentFile(kComponentStars, m_pStars.get(), u"%s_menu_stars.raw", u"m_pStars");
}

Result CWorldComponents::MakeBackground(uint32_t& state)
{
    if (Failed(MakeComponent(m_parts.factory, kComponentBackground, m_parts.data, m_parts.engine.get(), m_pBackground,
                             u"CKvoBackground")))
        return RES_FAIL;
    // A logo whose step is k, shown at once, sets state to k + 1; with no logo, state keeps the
    // caller's value.
    if (m_pBackground->IsLogoShown())
        state = m_pBackground->GetLogoStep() + 1;
    return RES_OK;
}

Result CWorldComponents::MakeScreenshot()
{
    return MakeComponent(m_parts.factory, kComponentFader, m_parts.data, m_parts.engine.get(), m_pScreenshot,
                         u"CKvoScreenshot");
}

// The touch markers and the credits' inertia.
Result CWorldComponents::MakeInputWidgets()
{
    const CParamsReader& game = m_parts.config.GameParams();
    // TOUCH_WIDTH is halved, so the default 32 gives a side of 16.
    const float side = static_cast<float>(game.GetFloat(u"TOUCH_SCREEN", u"TOUCH_WIDTH", 32.0f)) * 0.5f;
    // The four channels are packed as ARGB, each shifted into its own byte; the defaults 255, 255,
    // 255 and 0 give 0xFFFFFF00.
    const uint32_t colour = uint32_t{game.GetU8(u"TOUCH_SCREEN", u"TOUCH_COLOR_A", 255)} << 24 |
                            uint32_t{game.GetU8(u"TOUCH_SCREEN", u"TOUCH_COLOR_R", 255)} << 16 |
                            uint32_t{game.GetU8(u"TOUCH_SCREEN", u"TOUCH_COLOR_G", 255)} << 8 |
                            game.GetU8(u"TOUCH_SCREEN", u"TOUCH_COLOR_B", 0);
    m_pTouchScreen = m_parts.factory.Make<CTouchScreen>(kComponentTouchMarkers, m_parts.data, m_parts.engine.get());
    // A null make and a failed Load are logged under the same name.
    if (!m_pTouchScreen || m_pTouchScreen->Load(side, colour, u"TOUCH_SCREEN", u"TOUCH_TEXTURE_FILE_NAME") != RES_OK) {
        LogLoadFailure(m_parts.data, u"m_pTouchScreen");
        return RES_FAIL;
    }
    return MakeComponent(m_parts.factory, kComponentInertia, m_parts.data, m_parts.engine.get(), m_parts.texts.GetScroll().m_pInertia,
                         u"CInertiaPosition credits");
}

Result CWorldComponents::MakeLayeredMenus()
{
    std::unique_ptr<CScreenLayeredMenu>* menus[2] = {&m_pMenuIntro, &m_pMenuConclu};
    for (uint32_t n = 0; n < 2; ++n) {
        std::unique_ptr<CScreenLayeredMenu>& menu = *menus[n];
        // The menu's number n goes to the maker, so 0 builds the intro and 1 the outro; the same n
        // picks the raw file and the log lines.
        menu = m_parts.factory.Make<CScreenLayeredMenu>(kComponentLayeredMenu, m_parts.data, m_parts.engine.get(), n);
        if (!menu || Failed(menu->Init())) {
            LogLoadFailure(m_parts.data, kMenuLines[n].component);
            return RES_FAIL;
        }
        char16_t path[kMaxPathUnits];
        // For the outro, n = 1 gives "<raw folder>_menu_1.raw".
        WFormat(path, kMaxPathUnits, u"%s_menu_%u.raw", m_parts.game.m_szRawFolder, n);
        std::unique_ptr<CStream> stream = OpenConstruction(m_parts.data, path, true, kFileMissing);
        if (!stream)
            return RES_FAIL;
        if (Failed(menu->LoadDescription(stream.get()))) {
            LogLoadFailure(m_parts.data, kMenuLines[n].description);
            return RES_FAIL;
        }
    }
    return RES_OK;
}

// The menu dialog reads "<raw folder>_menu_dialog.raw" before it loads; left out without a maker.
Result CWorldComponents::MakeMenuDialog()
{
    // Without a maker the dialog stays null, and MakePopups then hands the pop-ups a null dialog.
    if (!m_parts.factory.HasMaker(kComponentMenuDialog))
        return RES_OK;
    m_pMenuDialog = m_parts.factory.Make<CMenuDialog>(kComponentMenuDialog, m_parts.data, m_parts.engine.get());
    // The raw file is read into the new object before Load runs, so Load sees the read
    // description.
    if (Failed(ReadComponentFile(kComponentMenuDialog, m_pMenuDialog.get(), u"%s_menu_dialog.raw", u"m_pMenuDialog")))
        return RES_FAIL;
    if (!m_pMenuDialog || Failed(m_pMenuDialog->Load())) {
        LogLoadFailure(m_parts.data, u"CMenuDialog");
        return RES_FAIL;
    }
    return RES_OK;
}

Result CWorldComponents::MakePopups()
{
    std::unique_ptr<CPopupText>* popups[kPopupCount] = {&m_pPopupWaiting, &m_pPopupIngame, &m_pPopupTuto};
    // Each pop-up is loaded with the first two values of the game text size.
    const float* size = m_parts.game.m_TextStyles.m_GameSize;
    for (uint32_t n = 0; n < kPopupCount; ++n) {
        *popups[n] = m_parts.factory.Make<CPopupText>(kComponentPopup, m_parts.data, m_parts.engine.get(), n);
        // A null make and a failed Load are logged under the pop-up's name from kPopupNames.
        if (!*popups[n] || Failed((*popups[n])->Load(size[0], size[1]))) {
            LogLoadFailure(m_parts.data, kPopupNames[n]);
            return RES_FAIL;
        }
        (*popups[n])->SetScreens(m_PopupScreens.Fader(), m_PopupScreens.Background(), m_pMenuDialog.get());
        (*popups[n])->SetLabels(&m_parts.levels);
    }
    // The more-games page gets the dialog navigation and the same background the pop-ups use.
    m_parts.moreGames.SetScreens(m_DialogNavigation.Get(), m_PopupScreens.Background());
    return RES_OK;
}

Result CWorldComponents::ReadComponentFile(ComponentKind kind, CBaseObject* component, const char16_t* format,
                                           const char16_t* name)
{
    char16_t path[kMaxPathUnits];
    // The format's single %s takes the raw folder, so "%s_menu_stars.raw" becomes "<raw
    // folder>_menu_stars.raw".
    WFormat(path, kMaxPathUnits, format, m_parts.game.m_szRawFolder);
    std::unique_ptr<CStream> stream = OpenConstruction(m_parts.data, path, true, kFileMissing);
    if (!stream)
        return RES_FAIL;
    if (Failed(m_parts.factory.ReadConstruction(kind, component, stream.get()))) {
        LogLoadFailure(m_parts.data, name);
        return RES_FAIL;
    }
    return RES_OK;
}

void CWorldComponents::ReleaseScreens()
{
    // The sections are cleared before the hint and the toolbar are released, so the profile files
    // keep no pointer to a deleted widget.
    m_parts.profiles.SetProfileSection(kProfileSectionHint, nullptr);
    m_parts.profiles.SetProfileSection(kProfileSectionToolbar, nullptr);
    ReleaseComponent(m_pHint);
    ReleaseComponent(m_pToolbar);
    ReleaseComponent(m_pStars);
    ReleaseComponent(m_pBackground);
    ReleaseComponent(m_pScreenshot);
    // Cleared first, since it may point at the intro or outro menu released just below.
    m_pMenuCurrent = nullptr;
    ReleaseComponent(m_pMenuIntro);
    ReleaseComponent(m_pMenuConclu);
    ReleaseComponent(m_pTouchScreen);
}

void CWorldComponents::ReleaseMenuDialog()
{
    ReleaseComponent(m_pMenuDialog);
}

Result CWorldComponents::ReleasePopups()
{
    Result result = RES_OK;
    // A failure only marks the result; the loop goes on and resets every holder, null ones
    // included.
    for (std::unique_ptr<CPopupText>* popup : {&m_pPopupWaiting, &m_pPopupIngame, &m_pPopupTuto}) {
        if (*popup && Failed((*popup)->Release()))
            result = RES_FAIL;
        popup->reset();
    }
    return result;
}
