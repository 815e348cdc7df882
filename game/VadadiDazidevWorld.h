#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/FileSave.h"
#include "core/Stream.h"
#include "engine3d/ObjectTypes.h"
#include "engine3d/PicturesAhead.h"
#include "game/GameData.h"
#include "game/GameStates.h"
#include "game/WorldComponentFactory.h"
#include "game/WorldMenuScreens.h"
#include "game/config/GameConfiguration.h"
#include "game/input/ClickAbuse.h"
#include "game/input/SceneCamera.h"
#include "game/input/WorldMenubar.h"
#include "game/levels/GameLevel.h"
#include "game/levels/LevelFactory.h"
#include "game/levels/LevelHost.h"
#include "game/menus/MenuDialog.h"
#include "game/menus/MenuNavigation.h"
#include "game/menus/MenuWorld.h"
#include "game/saves/ProfileFiles.h"
#include "game/saves/SaveFiles.h"
#include "game/saves/SavedGameState.h"
#include "game/scores/ScoreWorld.h"
#include "game/screens/KvoBackground.h"
#include "game/screens/KvoScreenshot.h"
#include "game/states/ScreenContext.h"
#include "game/texts/LanguageTexts.h"
#include "game/texts/MainFont.h"
#include "game/widgets/PopupScreens.h"
#include "world/World.h"

class CGameLabels;
class CGameTimer;
class CGameTooltip;
class CHint;
class CInertiaPosition;
class CKvoBackground;
class CKvoMusicManager;
class CKvoScreenshot;
class CMoreGamesNavigation;
class CMoreGamesPage;
class CPopupBackground;
class CPopupText;
class CScreenLayeredMenu;
class CStars;
class CStateScreens;
class CToolbar;
class CTouchScreen;
class CVarnFont;
class CWebScoring;
struct CStringFile;

constexpr uint32_t kInitialState = GS_FADE_TO_LOADING;

// The game world: it loads the configuration, the options, the profiles and the game's
// components and levels, keeps the state number and the pending state, and runs each frame's
// update and draw pass in a fixed order, handing the current state's share to its screen
// (game/states). The screens work on the world's components as its own parts.
class CVadadiDazidevWorld : public CWorld,
                            public CMenuWorld,
                            public CPopupLabels,
                            public CLevelHost,
                            public CScoreWorld,
                            public CScreenFlow,
                            public CScreenLayers,
                            public CScreenSession,
                            public CScreenPlay,
                            public CScreenSceneQueue,
                            public CScreenTexts,
                            public CCameraView,
                            public CSaveFilesHost,
                            public CProfileGame,
                            public CLanguageTextsHost,
                            public CConfigurationHost {

public:
    CVadadiDazidevWorld();
    ~CVadadiDazidevWorld() override;

    // CWorld::Load with the same arguments, then the game's loading between host events 14 and 15.
    Result Load(WindowHandle window, uint16_t width, uint16_t height, uint8_t colorDepth, uint8_t fullscreen,
                uint8_t resizable, uint8_t vSync, uint32_t orientation, const char16_t* dataFolder,
                uint16_t reserved1, uint16_t reserved2) override;
    // Saves the options and, while a game runs, its profile; then CWorld::Release.
    Result Release() override;
    // Decodes ahead, beside Load, the pictures the first frame's loading takes from the main pak.
    void LoadAhead() override;
    // The rest of the loading when Load left it (see CWorld::LeaveRestOfLoad).
    Result FinishLoad() override;
    // Activation, cursor, Alt+Enter, the developer keys and the pointer (scaled into the virtual
    // screen, recorded, then the reactions); every other message is recorded. RES_OK, so that
    // the default window procedure follows (Alt+F4, WM_CLOSE); RES_FAIL for a failed device step
    // at deactivation and for the focus messages. The window's destruction, unless it is being
    // re-created, posts the quit message.
    Result OnMessage(CWorldMessage* message) override;
    Result Update() override;
    Result Render() override;
    // The window title: the string table's title once a language is loaded, else the fallback.
    // The application name is not used. Result 0.
    Result GetTitle(const char16_t* appName, const char16_t* fallback, char16_t* out, size_t capacity) override;

    // ---- Save folder, options and developer switches (game/saves/SaveFiles.h) ----
    CSaveFiles& GetSaves() { return m_Saves; }
    Result LoadOptions(uint32_t language) override { return m_Saves.LoadOptions(language); }
    Result SaveOptions() override { return m_Saves.SaveOptions(); }

    // ---- Configuration (game/config/GameConfiguration.h) ----
    CGameConfiguration& GetConfiguration() { return m_Config; }

    // ---- Profiles (game/saves/ProfileFiles.h) ----
    CProfileFiles& GetProfiles() { return m_Profiles; }
    CProfileSlots& GetProfileSlots() override { return m_Profiles; }

    // ---- Construction files and level preparation ----
    // Seeds the random generator, then makes the levels, tooltips, labels and timer of the
    // construction file through the level factory, reads the tutorial table and, with an audio
    // engine, the sound-name table and the bank's empty sounds. Objects made before a failure
    // stay for Release. RES_FAIL on any failure, with a log line for a missing file.
    Result OnPrepareGame();
    // The makers of the levels and level objects, filled by the program before Load.
    CLevelFactory& GetLevelFactory() { return m_LevelFactory; }
    uint32_t GetSceneCount() const override { return m_nSceneCount; }

    // ---- String tables, languages, credits and legal texts (game/texts/LanguageTexts.h) ----
    CLanguageTexts& GetTexts() { return m_Texts; }
    CTextPages& GetTextPages() override { return m_Texts; }
    void OnLanguageLoaded() override;
    // The level labels object; null while the world holds none.
    CGameLabels* GetLabels() const override;

    CGameData* GetGameData() override { return &m_GameData; }
    CWorldData* GetData() const override { return CWorld::GetData(); }
    CAudioEngine* GetAudioEngine() const override { return CWorld::GetAudioEngine(); }
    CNetworkEngine* GetNetworkEngine() const override { return CWorld::GetNetworkEngine(); }

    // ---- Mini-game levels ----
    // True while the level or a tooltip reports itself busy (a tooltip slides).
    bool AreLevelObjectsBusy() const override { return m_nLevelBusy != 0 || m_nTooltipBusy != 0; }
    // True while a state change or a scene is waiting to be applied.
    bool IsChangePending() const override { return m_nPendingState != 0 || m_nNextScene != kNoIndex; }

    // ---- Web links and the more-games page ----
    // With a URL: keeps it to open at quit. With none: opens the kept URL with the shell, once.
    void OpenWebLink(const char16_t* url) override;
    // The more-games table of the language, then a new more-games page in place of the old one.
    // RES_FAIL, with neither kept, when either fails.
    Result ReloadMoreGames(uint32_t index) override;
    // Deletes the page, then frees the table.
    void ReleaseMoreGames() override;
    // The menu dialog and background a new more-games page is given.
    void SetMoreGamesScreens(CMoreGamesNavigation* navigation, CPopupBackground* background)
    {
        m_pMoreGamesNavigation = navigation;
        m_pMoreGamesBackground = background;
    }

    // ---- Scene camera (game/input/SceneCamera.h) ----
    // The level being played; null when none is.
    CGameLevel* GetCurrentLevel() const override;
    CSceneCamera& GetCamera() { return m_Camera; }
    CClickAbuse& GetClickAbuse() { return m_ClickAbuse; }
    void MoveCameraTo(const Vector3& position, float zoom) override { m_Camera.MoveTo(position, zoom); }
    void MoveCameraToMaxXMinY() override { m_Camera.MoveToMaxXMinY(); }
    void MoveCameraToMaxXMaxY() override { m_Camera.MoveToMaxXMaxY(); }
    float GetFitZoomRatioX(float width, bool ignoreWidth) const override;
    float GetFitZoomRatioY(float height, bool ignoreHeight) const override;
    float GetFitZoomRatio(float width, float height, bool ignoreHeight, bool ignoreWidth) const override;
    // The toolbar's width (its menubar) and height; 0 x 0 while the world holds no toolbar.
    Vector2 GetToolbarSize() const override;

    // ---- Input reactions, click abuse and developer keys ----
    // Reactions to the left button and the pointer in virtual-screen units (z is always 0);
    // RES_FAIL: the message is not consumed.
    Result OnMouseLeftDown(float x, float y, float z);
    // Only while the left button is down.
    Result OnMouseMove(float x, float y, float z);
    // A click (moved less than 3.0 since a press taken in the in-game state), a drag end (more
    // than 3.0) or the end of a credits throw.
    Result OnMouseLeftUp(float x, float y, float z);
    // Asks the next camera step for a zoom step, unless the level's zoom is locked.
    void OnMouseWheel(float step);
    // Asks the next camera step for the zoom toggle (the toolbar's zoom button).
    void RequestZoomToggle();
    // The tooltips' share of a click: a fully shown panel folds away, else the first tooltip
    // that answers the click. RES_OK when one took it.
    Result OnToolbarClick(float x, float y);
    // The renderer's orientation becomes 1 or 2; 3 and 4 change nothing.
    void SetDisplayOrientation(uint32_t orientation);
    // Developer shortcut: the pop-up state in front of the game gives way to it; in game, the
    // level's share (Ctrl passed on).
    void OnKeyShortcuts();

protected:
    CWorldMenubar m_Menubar{*this};
    uint8_t m_bPressTaken = 0;       // the last left press was taken in the in-game state
    uint8_t m_bAltEnterHandled = 0;  // until the next system key release

private:
    void OnPointerMessage(CWorldMessage& message);
    // The pointer of a message's lParam in virtual-screen units, turned by the renderer's
    // orientation.
    Vector2 VirtualPointer(LPARAM lParam) const;
    void OnSystemKeyDown(WPARAM key, LPARAM flags);
    Result OnActivate(HWND window, WPARAM state);
    void ClipPointer(HWND window);
    void OnDeveloperKey(WPARAM key);
    void OnSpeedKey(WPARAM key);
    void OnFunctionKey(uint32_t n);
    void ReloadSavedGame(bool save);
    void RouteClick(float x, float y);
    // The tooltips, the hint button, the menubar and the bars' area, in order; true when one took it.
    bool RouteClickToWidgets(CGameLevel* level, float x, float y);
    CGameTooltip* TooltipAt(uint32_t n) const;
    // A tooltip that is not hidden and not folded.
    bool IsTooltipOut() const;

public:
    // ---- Screens: stars, background and logos, screenshot fader, layered menus ----
    // Each makes and loads its component and, where it has one, reads its raw file; a failure
    // logs its line and answers RES_FAIL, and what was made stays for ReleaseScreens.
    // The stars with "<raw folder>_menu_stars.raw".
    Result MakeStars();
    // The background; a logo shown at once makes the start state its logo state (1 to 4).
    Result MakeBackground();
    Result MakeScreenshot();
    // The intro (0) and outro (1) menus with "<raw folder>_menu_<n>.raw".
    Result MakeLayeredMenus();
    // Releases and deletes the stars, the background, the fader and both menus.
    void ReleaseScreens();

    // ---- What the state screens reach (game/states/ScreenContext.h) ----
    Result RaiseHostEvent(uint32_t event) override { return CWorld::RaiseHostEvent(event); }
    uint32_t GetPreviousState() const override { return m_nPreviousState; }
    void ForgetPreviousState() override { m_nPreviousState = GS_NONE; }
    void StorePointerVector() override;
    // The time a load took is not carried into the next frame, and mouse messages wait for it.
    void Resync() override;
    void DrawBackdrop() override;
    CScreenLayeredMenu* GetCurrentMenu() const override { return m_pMenuCurrent; }
    void SwitchToLayeredMenu(bool intro) override { m_pMenuCurrent = intro ? LoadIntroScreen() : LoadOutroScreen(); }
    CKvoScreenshot* GetFader() const override { return m_pScreenshot.get(); }
    void SetBankVolume(float volume) override;
    void SetLevelBusy(uint32_t busy) override { m_nLevelBusy = busy; }
    void SetTooltipBusy(uint32_t busy) override { m_nTooltipBusy = busy; }
    bool StepAbusePenalty(float frames) override;
    uint32_t GetNextScene() const override { return m_nNextScene; }
    uint32_t GetSceneArgument() const override { return m_nSceneArgument; }
    void ClearSceneQueue() override { m_nNextScene = m_nSceneArgument = kNoIndex; }
    void SetSceneQueue(const uint32_t scenes[3]) override;
    // The parts above as one context, the one the state screens are given.
    const CScreenContext& GetScreenContext() const { return m_ScreenContext; }

    // ---- Loading, state machine, draw pass and sound bank ----
    // The makers of the world's components, filled by the program before Load.
    CWorldComponentFactory& GetComponentFactory() { return m_ComponentFactory; }
    uint32_t GetState() const override { return m_nState; }
    uint32_t GetPendingState() const override { return m_nPendingState; }
    // The in-game pop-up with the level's next queued pop-up, else a tooltip's; RES_FAIL when it
    // has nothing to show, else it shows its first page and state is asked for.
    Result ShowNextPopup(uint32_t state) override;
    // The waiting pop-up with the queued level's intro text and voice; RES_FAIL when it has none.
    Result ShowNextScenePopup() override;

    // Loads the bank entry on first use (a missing file is tried again next time), sets its loop
    // mode and the sound volume and marks it used. Nothing without an audio engine.
    void AddAudio(uint16_t index, uint8_t loop) override;
    // AddAudio, then the entry's sound starts.
    void PlayBankSound(uint16_t index);
    // Entries unused since the last sweep are unloaded; used ones become unused.
    void ReleaseUnusedSounds();
    void ApplySoundVolume();
    void ApplyMusicVolume();
    // The resource switches: each unloads what the other screens hold, loads its own and sweeps
    // the sound bank. The scene switch resumes the current level when a game of the slot runs and
    // no record is asked for, else starts the level; it saves the profile unless the developer
    // switch is on.
    CScreenLayeredMenu* LoadIntroScreen();
    CScreenLayeredMenu* LoadOutroScreen();
    void SwitchToNextScene(uint32_t scene) override;

    // A deferred request is applied at the end of this frame's draw pass (the latest one wins);
    // Ctrl held with the developer switch makes it immediate. Both clear the busy values and the
    // left button's edges.
    void SetState(uint32_t state, uint8_t deferred) override;
    // Queues a level; the current one leaves first unless it is the same and no record is asked.
    void GoToScene(uint32_t scene) override;
    void ReloadSceneWithArgument(uint32_t record) override;
    // Each sets the mode and reads the profile (the blank one for a new game), then queues the
    // level; RES_FAIL with the mode as it was when the profile cannot be read.
    Result StartNewGame(uint32_t mode) override;
    Result ContinueGame(uint32_t mode) override;
    // A game that could not be read: the mode's record of the slot starts afresh (its best time
    // kept) and the player is told, the play page next.
    void TellGameUnreadable(uint32_t mode) override;
    void OnGameFinished(uint8_t skip) override;
    void ChangeLanguage(uint32_t language);
    void ShowLevelMessage() override;
    void OpenInGameMenu();
    void LeaveToMainMenu();
    void LeaveToProfileMenu() override;
    void Quit();
    void StartSceneIntroStep(uint8_t direct) override;
    // Every tooltip object, the folded ones on top.
    void DrawTooltips() override;
    // The developer overlay of the in-game state: the current level's number, record and scene
    // kind, or with the level-list switch every level with its records.
    void DrawDeveloperOverlay();
    // The fader's alpha is exactly 0.0 (or there is no fader).
    bool IsFadeOver() const override;

    // ---- Levels, their timer, labels and tooltips, and the stars ----
    // Level n; null past the levels.
    CGameLevel* GetScene(uint32_t n) const override;
    uint32_t GetCurrentSceneIndex() const override { return m_nCurrentScene; }
    uint32_t GetTooltipCount() const override { return m_nTooltipCount; }
    // Tooltip n; null past the tooltips or when the object is no tooltip.
    CGameTooltip* GetTooltip(uint32_t n) const override;
    // The level timer; null while the world holds none.
    CGameTimer* GetTimer() const override;
    CStars* GetStars() const override { return m_pStars.get(); }
    CHint* GetHint() const override { return m_pHint.get(); }
    CToolbar* GetToolbar() const override { return m_pToolbar.get(); }
    CPopupText* GetTutorialPopup() const override { return m_pPopupTuto.get(); }
    // The pop-ups of the scene intro text and of the in-game and end texts.
    CPopupText* GetWaitingPopup() const override { return m_pPopupWaiting.get(); }
    CPopupText* GetIngamePopup() const override { return m_pPopupIngame.get(); }
    CVarnFont* GetMainFont() const override { return m_GameData.m_pMainFont; }
    // The scene zoom (the fit zoom while unset).
    float GetSceneZoom() const override { return m_Camera.GetSceneZoom(); }
    // Tooltip n unfolds (unless shown) and is no longer hidden; the tooltips count as busy.
    void ShowTooltip(uint8_t index) override;
    // Tooltip n folds (unless folded) and is hidden.
    void HideTooltip(uint8_t index) override;
    // A loaded bank entry is kept by the sweeps until it is used again.
    void MarkAudio(uint16_t index) override;
    // Time is up in the timed mode: the timer hides and an unfinished hidden-object scene restarts.
    void OnTimeUp() override;
    // The first pop-up page a tooltip leaves, taken from it; kNoPopupPage when none.
    int32_t TakeTooltipPage();
    // Every tooltip folds (a scene switch).
    void ResetTooltips();
    // The level becomes current: a scene argument (kNoIndex: none) becomes its record, it starts
    // fresh, its first-visit byte is cleared when the level kind asks for it, its effects re-arm.
    void StartLevel(CGameLevel& level, uint32_t record);
    // The timed mode's badge over the level with the timer's alpha; RES_OK when clicked.
    Result RenderTimerBadge(CMenuDialog& dialog, float alpha) override;
    // The queued level's record: the scene argument's, else its current one; null when none.
    const CLevelRecord* QueuedRecord() const override;
    // Registers the profile sections of the timer, the tooltips, the levels and the current scene
    // (the program does, with the level makers).
    void RegisterLevelSections();
    Result SaveTimerSection(CStream& stream);
    Result LoadTimerSection(CStream& stream, uint16_t version);
    Result SaveTooltipSections(CStream& stream);
    Result LoadTooltipSections(CStream& stream, uint16_t version);
    Result SaveLevelSections(CStream& stream);
    Result LoadLevelSections(CStream& stream, uint16_t version);
    // The current level's progress, then each tooltip's (their results are not looked at); a
    // hidden-object level's effects re-arm after reading.
    Result SaveSceneSection(CStream& stream);
    Result LoadSceneSection(CStream& stream, uint16_t version);

    // ---- Hidden-object scenes ----
    // With time attack enabled, the per-level extra seconds and zoom keys into the scenes' records.
    void ReadLevelTimeAttackKeys();
    // Neither the level nor a tooltip is busy (both cleared by every state change).
    bool IsLevelIdle() const override { return m_nLevelBusy == 0 && m_nTooltipBusy == 0; }
    CKvoBackground* GetBackground() const override { return m_pBackground.get(); }

protected:
    CGameData m_GameData;
    float m_fSpeedFactor = 1.0f;
    uint32_t m_nState = kInitialState;
    bool m_bRestPending = false;  // the first frame's loading steps ran, the others not yet
    CPicturesAhead m_PicturesAhead;
    uint32_t m_nPreviousState = 0;
    uint32_t m_nPendingState = 0;
    uint8_t m_bIgnoreMouse = 0;
    Vector2 m_vLastMouse = {};
    Vector2 m_vPressPoint = {};
    CSceneCamera m_Camera{*this, m_GameData};
    CClickAbuse m_ClickAbuse{m_GameData};
    std::unique_ptr<CKvoMusicManager> m_pMusicManager;
    std::unique_ptr<CWebScoring> m_pWebScoring;
    std::unique_ptr<CHint> m_pHint;
    std::unique_ptr<CStars> m_pStars;
    std::unique_ptr<CToolbar> m_pToolbar;
    std::unique_ptr<CKvoBackground> m_pBackground;
    std::unique_ptr<CKvoScreenshot> m_pScreenshot;
    std::unique_ptr<CTouchScreen> m_pTouchScreen;
    CMoreGamesPage* m_pMoreGames = nullptr;
    std::unique_ptr<CScreenLayeredMenu> m_pMenuIntro;
    std::unique_ptr<CScreenLayeredMenu> m_pMenuConclu;
    CScreenLayeredMenu* m_pMenuCurrent = nullptr;
    std::unique_ptr<CMenuDialog> m_pMenuDialog;
    std::unique_ptr<std::unique_ptr<CGameLevel>[]> m_pScenes;  // the levels in construction order
    uint32_t m_nSceneCount = 0;
    uint32_t m_nLevelBusy = 0;
    uint32_t m_nTooltipBusy = 0;
    uint32_t m_nCurrentScene = kNoIndex;
    uint32_t m_nNextScene = kNoIndex;
    uint32_t m_nSceneArgument = kNoIndex;
    std::unique_ptr<std::unique_ptr<CSceneObject3D>[]> m_pTooltips;
    uint32_t m_nTooltipCount = 0;
    std::unique_ptr<CSceneObject3D> m_pLabels;
    std::unique_ptr<CSceneObject3D> m_pTimer;
    std::unique_ptr<CPopupText> m_pPopupWaiting;
    std::unique_ptr<CPopupText> m_pPopupIngame;
    std::unique_ptr<CPopupText> m_pPopupTuto;
    CSaveFiles m_Saves{*this, m_GameData};
    CSavedGameState m_GameState{m_GameData, m_ClickAbuse, m_Camera, m_pPopupWaiting, m_pPopupIngame, m_pPopupTuto};
    CProfileFiles m_Profiles{*this, m_GameData, m_Saves, m_GameState};
    CLevelFactory m_LevelFactory;
    CLanguageTexts m_Texts{*this, m_GameData};
    CGameConfiguration m_Config{*this, m_GameData, m_Camera, m_ClickAbuse, m_fSpeedFactor};
    CMainFont m_Font{m_GameData, m_ComponentFactory, m_Config};
    // ---- More-games page screens ----
    CMoreGamesNavigation* m_pMoreGamesNavigation = nullptr;
    CPopupBackground* m_pMoreGamesBackground = nullptr;

    // ---- Loading, state machine, draw pass and sound bank ----
    CMenuNavigation m_Navigation{m_pMenuDialog, m_Saves.GetSaveFolder()};
    CScreenContext m_ScreenContext{m_GameData, *this, *this, m_Navigation, *this, *this, *this, *this, *this};
    std::unique_ptr<CStateScreens> m_pScreens;
    CWorldComponentFactory m_ComponentFactory;

    // ---- Levels, their timer, labels and tooltips, and the stars ----
    static constexpr uint32_t kLevelSectionCount = 4;
    std::unique_ptr<CProfileSection> m_pLevelSections[kLevelSectionCount];

private:
    using LoadStep = Result (CVadadiDazidevWorld::*)();
    Result LoadWorldAndGame(WindowHandle window, uint16_t width, uint16_t height, uint8_t colorDepth,
                            uint8_t fullscreen, uint8_t resizable, uint8_t vSync, uint32_t orientation,
                            const char16_t* dataFolder, uint16_t reserved1, uint16_t reserved2);
    // Steps of Load after the engine's; each logs its own failure line.
    Result LoadGame();
    template <size_t Count>
    Result RunLoadSteps(const LoadStep (&steps)[Count]);
    void StartFontPagesAhead();
    void StartFirstLogoAhead();
    void DropPicturesAhead();
    Result LogDriverVersion();
    Result PrepareGame();
    Result ShowMainPage();
    Result ReadProfiles();
    Result LoggedStep(Result result, const char16_t* failureLine);
    Result TickFrameTimer();
    Result ShowCursorAndTick();
    Result ReadConfiguration() { return m_Config.Read(); }
    Result MakeWebScoring();
    Result ScanLanguages() { return m_Texts.ScanLanguages(); }
    Result ChooseLanguage() { return m_Texts.ChooseLanguage(); }
    Result MakeMainFont() { return m_Font.Make(m_pData, m_p3DEngine.get()); }
    Result MakeMusicManager();
    Result MakeWidgets();
    Result MakeInputWidgets();
    Result MakeMenuDialog();
    Result MakePopups();
    Result ReadComponentFile(ComponentKind kind, CBaseObject* component, const char16_t* format, const char16_t* name);
    void ReleaseComponents();
    void ReleaseSoundBank();
    void KeepClickSound();
    void KeepSceneSounds(CGameLevel& level);
    void ReplayStartSound(CGameLevel& level);
    void ApplyPendingState();
    void UpdateState();
    void RenderState();

    // A raw file of pak (null: the main pak); null after logging missingLine with its path when
    // missing.
    std::unique_ptr<CStream> OpenRawFile(const char16_t* path, bool headerCheck, const char16_t* missingLine,
                                         CPackerFile* pak = nullptr);
    Result ReadConstructFile(std::unique_ptr<uint32_t[]>& levelTypes);
    Result MakeLevels(const uint32_t* levelTypes);
    Result MakeTooltips();
    Result MakeHelperObject(uint32_t type, const char16_t* nameFormat, std::unique_ptr<CSceneObject3D>& object);
    // Init, then the description "<raw folder><nameFormat with id>" through LoadDescription.
    Result DescribeObject(CSceneObject3D& object, const char16_t* nameFormat, uint32_t id);
    Result ReadTutorialTable();
    Result MakeSoundBank();
    void ReleaseLevels();
    void LogLine(const char16_t* text);

    // ---- Menu dialog, its navigation buttons and the web score client ----
public:
    // Re-creates the window in the other mode through the host; RES_FAIL without a host switch.
    Result ToggleFullscreen(uint8_t fullscreen) override;
    CMenuDialog* GetMenuDialog() const override { return m_pMenuDialog.get(); }
    // The more-games page while it is shown; null otherwise.
    CMoreGamesPage* GetMoreGamesPage() const override { return m_pMoreGames; }
    CWebScoring* GetWebScoring() const { return m_pWebScoring.get(); }

protected:
    CWorldPopupScreens m_PopupScreens{m_pScreenshot, m_pBackground};
    CDialogNavigation m_DialogNavigation{m_pMenuDialog};
};
