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
#include "game/config/GameConfiguration.h"
#include "game/input/ClickAbuse.h"
#include "game/input/SceneCamera.h"
#include "game/input/WorldInput.h"
#include "game/levels/GameLevel.h"
#include "game/levels/LevelHost.h"
#include "game/levels/LevelSections.h"
#include "game/levels/LevelSet.h"
#include "game/menus/MenuDialog.h"
#include "game/menus/MenuNavigation.h"
#include "game/menus/MenuWorld.h"
#include "game/menus/MoreGames.h"
#include "game/saves/ProfileFiles.h"
#include "game/saves/SaveFiles.h"
#include "game/saves/SavedGameState.h"
#include "game/scores/ScoreWorld.h"
#include "game/sounds/WorldSounds.h"
#include "game/states/ScreenContext.h"
#include "game/texts/LanguageTexts.h"
#include "game/texts/MainFont.h"
#include "game/widgets/WorldComponents.h"
#include "world/World.h"

class CStateScreens;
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
                            public CLevelHost,
                            public CScoreWorld,
                            public CScreenFlow,
                            public CScreenSession,
                            public CScreenPlay,
                            public CScreenSceneQueue,
                            public CScreenTexts,
                            public CCameraView,
                            public CWorldInputHost,
                            public CSaveFilesHost,
                            public CProfileGame,
                            public CLanguageTextsHost,
                            public CSoundBankHost,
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
    // Handed to the input (game/input/WorldInput.h).
    Result OnMessage(CWorldMessage* message) override { return m_Input.OnMessage(message); }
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
    // Seeds the random generator, then prepares the level set and, with an audio engine, reads
    // the sound-name table and makes the bank's empty sounds. RES_FAIL on any failure.
    Result OnPrepareGame();
    // The levels and the objects over them (game/levels/LevelSet.h).
    CLevelSet& GetLevels() override { return m_Levels; }

    // ---- String tables, languages, credits and legal texts (game/texts/LanguageTexts.h) ----
    CLanguageTexts& GetTexts() { return m_Texts; }
    CTextPages& GetTextPages() override { return m_Texts; }
    void OnLanguageLoaded() override;

    CGameData* GetGameData() override { return &m_GameData; }
    CWorldData* GetData() const override { return CWorld::GetData(); }
    CAudioEngine* GetAudioEngine() const override { return CWorld::GetAudioEngine(); }
    CNetworkEngine* GetNetworkEngine() const override { return CWorld::GetNetworkEngine(); }

    // ---- Mini-game levels ----
    // True while the level or a tooltip reports itself busy (a tooltip slides).
    bool AreLevelObjectsBusy() const override { return m_nLevelBusy != 0 || m_Levels.GetTooltipBusy() != 0; }
    // True while a state change or a scene is waiting to be applied.
    bool IsChangePending() const override { return m_nPendingState != 0 || m_nNextScene != kNoIndex; }

    // ---- Web links and the more-games page (game/menus/MoreGames.h) ----
    CMoreGames& GetMoreGames() { return m_MoreGames; }

    // ---- Scene camera (game/input/SceneCamera.h) ----
    // The level being played; null when none is.
    CGameLevel* GetCurrentLevel() const override;
    CSceneCamera& GetCamera() override { return m_Camera; }
    CClickAbuse& GetClickAbuse() override { return m_ClickAbuse; }
    // The toolbar's width (its menubar) and height; 0 x 0 while the world holds no toolbar.
    Vector2 GetToolbarSize() const override;

    // ---- Window messages, pointer reactions and developer keys (game/input/WorldInput.h) ----
    CWorldInput& GetInput() { return m_Input; }
    void RecordMessage(CWorldMessage& message) override { IgnoreResult(CWorld::OnMessage(&message)); }

    // ---- Screens and widgets (game/widgets/WorldComponents.h) ----
    CWorldComponents& GetComponents() { return m_Components; }

    // ---- What the state screens reach (game/states/ScreenContext.h) ----
    Result RaiseHostEvent(uint32_t event) override { return CWorld::RaiseHostEvent(event); }
    uint32_t GetPreviousState() const override { return m_nPreviousState; }
    void ForgetPreviousState() override { m_nPreviousState = GS_NONE; }
    void StorePointerVector() override;
    // The time a load took is not carried into the next frame, and mouse messages wait for it.
    void Resync() override;
    void DrawBackdrop() override;
    void SwitchToLayeredMenu(bool intro) override;
    void SetLevelBusy(uint32_t busy) override { m_nLevelBusy = busy; }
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

    // The sound bank and the music (game/sounds/WorldSounds.h).
    CWorldSounds& GetSounds() { return m_Sounds; }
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
    void OpenInGameMenu() override;
    void LeaveToMainMenu() override;
    void LeaveToProfileMenu() override;
    void Quit();
    void StartSceneIntroStep(uint8_t direct) override;
    // The fader's alpha is exactly 0.0 (or there is no fader).
    bool IsFadeOver() const override;

    // ---- Levels, their timer, labels and tooltips, and the stars ----
    uint32_t GetCurrentSceneIndex() const override { return m_nCurrentScene; }
    CStars* GetStars() const override { return m_Components.GetStars(); }
    CHint* GetHint() const override { return m_Components.GetHint(); }
    CToolbar* GetToolbar() const override { return m_Components.GetToolbar(); }
    CPopupText* GetTutorialPopup() const override { return m_Components.GetTutorialPopup(); }
    CVarnFont* GetMainFont() const override { return m_GameData.m_pMainFont; }
    // Time is up in the timed mode: the timer hides and an unfinished hidden-object scene restarts.
    void OnTimeUp() override;
    // The level becomes current: a scene argument (kNoIndex: none) becomes its record, it starts
    // fresh, its first-visit byte is cleared when the level kind asks for it, its effects re-arm.
    void StartLevel(CGameLevel& level, uint32_t record);
    // The timed mode's badge over the level with the timer's alpha; RES_OK when clicked.
    Result RenderTimerBadge(CMenuDialog& dialog, float alpha) override;
    // The queued level's record: the scene argument's, else its current one; null when none.
    const CLevelRecord* QueuedRecord() const override;
    // Registers the profile sections of the level set (the program does, with the level makers).
    void RegisterLevelSections() { m_LevelSections.Register(m_Profiles); }

    // ---- Hidden-object scenes ----
    // Neither the level nor a tooltip is busy (both cleared by every state change).
    bool IsLevelIdle() const override { return m_nLevelBusy == 0 && m_Levels.GetTooltipBusy() == 0; }
    CKvoBackground* GetBackground() const override { return m_Components.GetBackground(); }

    // ---- Menu dialog, its navigation buttons and the web score client ----
    // Re-creates the window in the other mode through the host; RES_FAIL without a host switch.
    Result ToggleFullscreen(uint8_t fullscreen) override { return CWorld::ToggleFullscreen(fullscreen); }
    CMenuDialog* GetMenuDialog() const override { return m_Components.GetMenuDialog(); }
    CWebScoring* GetWebScoring() const { return m_pWebScoring.get(); }

private:
    CGameData m_GameData;
    uint32_t m_nState = kInitialState;
    bool m_bRestPending = false;  // the first frame's loading steps ran, the others not yet
    CPicturesAhead m_PicturesAhead;
    uint32_t m_nPreviousState = 0;
    uint32_t m_nPendingState = 0;
    CSceneCamera m_Camera{*this, m_GameData};
    CClickAbuse m_ClickAbuse{m_GameData};
    CWorldSounds m_Sounds{*this, m_GameData};
    std::unique_ptr<CWebScoring> m_pWebScoring;
    uint32_t m_nLevelBusy = 0;
    uint32_t m_nCurrentScene = kNoIndex;
    uint32_t m_nNextScene = kNoIndex;
    uint32_t m_nSceneArgument = kNoIndex;
    CSaveFiles m_Saves{*this, m_GameData};
    CWorldComponents m_Components{
        {m_GameData, m_ComponentFactory, m_Config, m_Profiles, m_Texts, m_Levels, m_MoreGames, m_pData, m_p3DEngine}};
    CWorldInput m_Input{*this,
                        {m_ScreenContext, *this, m_Camera, m_ClickAbuse, m_Profiles, m_Texts, m_p3DEngine,
                         m_Components.TouchScreen()}};
    CSavedGameState m_GameState{m_GameData, m_ClickAbuse, m_Camera, m_Components.WaitingPopup(),
                                m_Components.IngamePopup(), m_Components.TutorialPopup()};
    CProfileFiles m_Profiles{*this, m_GameData, m_Saves, m_GameState};
    CLevelSet m_Levels{m_GameData};
    CLevelSections m_LevelSections{m_Levels, *this};
    CLanguageTexts m_Texts{*this, m_GameData};
    CGameConfiguration m_Config{*this, m_GameData, m_Camera, m_ClickAbuse};
    CMainFont m_Font{m_GameData, m_ComponentFactory, m_Config};

    // ---- Loading, state machine, draw pass and sound bank ----
    CMenuNavigation m_Navigation{m_Components.MenuDialog(), m_Saves.GetSaveFolder()};
    CMoreGames m_MoreGames{m_GameData, *this, m_Navigation, m_Texts, m_Levels};
    CScreenContext m_ScreenContext{m_GameData, *this, *this, m_Navigation, m_Components, *this, *this, *this, *this,
                                   m_Sounds,   m_MoreGames};
    std::unique_ptr<CStateScreens> m_pScreens;
    CWorldComponentFactory m_ComponentFactory;

    using LoadStep = Result (CVadadiDazidevWorld::*)();
    Result LoadWorldAndGame(WindowHandle window, uint16_t width, uint16_t height, uint8_t colorDepth,
                            uint8_t fullscreen, uint8_t resizable, uint8_t vSync, uint32_t orientation,
                            const char16_t* dataFolder, uint16_t reserved1, uint16_t reserved2);
    // Steps of Load after the engine's; each logs its own failure line.
    Result LoadGame();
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
    Result MakeMusicManager() { return m_Sounds.MakeMusicManager(m_ComponentFactory, m_p3DEngine.get()); }
    Result MakeFirstComponents() { return m_Components.MakeFirstFrame(m_nState); }
    Result MakeOtherComponents() { return m_Components.MakeRest(); }
    void ReleaseComponents();
    void ApplyPendingState();
    void UpdateState();
    void RenderState();

    void LogLine(const char16_t* text);
};
