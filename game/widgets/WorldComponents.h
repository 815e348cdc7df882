#pragma once
#include <cstdint>
#include <memory>

#include "base/Result.h"
#include "game/WorldComponentFactory.h"
#include "game/states/ScreenContext.h"
#include "game/widgets/WorldMenuScreens.h"
#include "world/World.h"

class CBaseObject;
class CGameConfiguration;
class CHint;
class CLanguageTexts;
class CLevelSet;
class CMoreGames;
class CPopupText;
class CProfileFiles;
class CScreenLayeredMenu;
class CStars;
class CToolbar;
class CTouchScreen;
struct CGameData;

// What the world's components need of the rest of the game: where the profile files keep the
// widgets' sections, the texts whose credits take the inertia, the level set whose labels place
// the pop-ups' pages and the more-games page that shares the dialog and the background.
struct CWorldComponentParts {
    CGameData& game;
    const CWorldComponentFactory& factory;
    const CGameConfiguration& config;
    CProfileFiles& profiles;
    CLanguageTexts& texts;
    const CLevelSet& levels;
    CMoreGames& moreGames;
    CWorldData* const& data;
    const ModulePtr<C3DEngine>& engine;  // null without a renderer
};

// The world's screens and widgets: the stars, the background and logos, the screenshot fader, the
// intro and outro layered menus, the hint, the toolbar, the touch markers, the menu dialog and
// the three pop-up texts. Each is made by the component factory as the world loads and, where it
// has one, reads its raw file; a failure logs its line and answers RES_FAIL, and what was made
// stays for the release. Each getter answers null while the world holds no such component; the
// state screens reach the layered menus, the fader and the pop-ups as their layers.
class CWorldComponents : public CScreenLayers {
public:
    explicit CWorldComponents(const CWorldComponentParts& parts);
    virtual ~CWorldComponents();
    CWorldComponents(const CWorldComponents&) = delete;
    CWorldComponents& operator=(const CWorldComponents&) = delete;

    // The toolbar, the hint, the stars and the background of the first frame; a logo shown at
    // once makes state its logo state (1 to 4).
    Result MakeFirstFrame(uint32_t& state);
    // The fader, the touch markers and the credits' inertia, the layered menus, the menu dialog
    // and the pop-ups.
    Result MakeRest();
    // Steps of the two above, each alone: the toolbar and the hint with "<raw folder>_menu_hint.raw"
    // (a kind without a maker left out), the stars with "<raw folder>_menu_stars.raw", the
    // background (and its logo state), the fader, the intro (0) and outro (1) menus with
    // "<raw folder>_menu_<n>.raw".
    Result MakeWidgets();
    Result MakeStars();
    Result MakeBackground(uint32_t& state);
    Result MakeScreenshot();
    Result MakeLayeredMenus();
    // Releases and deletes the widgets and screens, all but the menu dialog and the pop-ups.
    void ReleaseScreens();
    void ReleaseMenuDialog();
    // Every pop-up is released even after a failure, so that nothing stays loaded.
    Result ReleasePopups();

    CStars* GetStars() const { return m_pStars.get(); }
    CKvoBackground* GetBackground() const { return m_pBackground.get(); }
    CKvoScreenshot* GetFader() const override { return m_pScreenshot.get(); }
    CScreenLayeredMenu* GetIntroMenu() const { return m_pMenuIntro.get(); }
    CScreenLayeredMenu* GetOutroMenu() const { return m_pMenuConclu.get(); }
    CScreenLayeredMenu* GetCurrentMenu() const override { return m_pMenuCurrent; }
    void SetCurrentMenu(CScreenLayeredMenu* menu) { m_pMenuCurrent = menu; }
    CHint* GetHint() const { return m_pHint.get(); }
    CToolbar* GetToolbar() const { return m_pToolbar.get(); }
    CTouchScreen* GetTouchScreen() const { return m_pTouchScreen.get(); }
    CMenuDialog* GetMenuDialog() const { return m_pMenuDialog.get(); }
    CPopupText* GetWaitingPopup() const override { return m_pPopupWaiting.get(); }
    CPopupText* GetIngamePopup() const override { return m_pPopupIngame.get(); }
    CPopupText* GetTutorialPopup() const override { return m_pPopupTuto.get(); }

    // The holders, for the pieces that reach a component only while it exists.
    std::unique_ptr<CTouchScreen>& TouchScreen() { return m_pTouchScreen; }
    std::unique_ptr<CMenuDialog>& MenuDialog() { return m_pMenuDialog; }
    std::unique_ptr<CPopupText>& WaitingPopup() { return m_pPopupWaiting; }
    std::unique_ptr<CPopupText>& IngamePopup() { return m_pPopupIngame; }
    std::unique_ptr<CPopupText>& TutorialPopup() { return m_pPopupTuto; }

private:
    using Step = Result (CWorldComponents::*)();
    Result MakeInputWidgets();
    Result MakeMenuDialog();
    Result MakePopups();
    // Opens "<raw folder><name format>" and hands it to the kind's construction reader; logs the
    // missing file or the component's line.
    Result ReadComponentFile(ComponentKind kind, CBaseObject* component, const char16_t* format, const char16_t* name);

    CWorldComponentParts m_parts;
    std::unique_ptr<CHint> m_pHint;
    std::unique_ptr<CStars> m_pStars;
    std::unique_ptr<CToolbar> m_pToolbar;
    std::unique_ptr<CKvoBackground> m_pBackground;
    std::unique_ptr<CKvoScreenshot> m_pScreenshot;
    std::unique_ptr<CTouchScreen> m_pTouchScreen;
    std::unique_ptr<CScreenLayeredMenu> m_pMenuIntro;
    std::unique_ptr<CScreenLayeredMenu> m_pMenuConclu;
    CScreenLayeredMenu* m_pMenuCurrent = nullptr;
    std::unique_ptr<CMenuDialog> m_pMenuDialog;
    std::unique_ptr<CPopupText> m_pPopupWaiting;
    std::unique_ptr<CPopupText> m_pPopupIngame;
    std::unique_ptr<CPopupText> m_pPopupTuto;
    CWorldPopupScreens m_PopupScreens{m_pScreenshot, m_pBackground};
    CDialogNavigation m_DialogNavigation{m_pMenuDialog};
};
