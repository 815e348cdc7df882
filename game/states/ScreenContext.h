#pragma once
#include <cstdint>

#include "base/Result.h"

class CClickAbuse;
class CGameLevel;
class CKvoScreenshot;
class CLevelHost;
class CMenuDialog;
class CMoreGames;
class CNetworkEngine;
class CPopupText;
class CProfileSlots;
class CScreenLayeredMenu;
class CSoundBank;
class CTextPages;
struct CGameData;
struct CLevelRecord;
struct CWorldData;

// What the screens of game/states ask of the game world, in narrow parts (as the levels reach it
// through CLevelHost and the menu dialog through CMenuWorld).

// The state machine as the screens drive it, and the frame's shared steps.
class CScreenFlow {
public:
    virtual CWorldData* GetData() const = 0;
    virtual uint32_t GetState() const = 0;
    virtual uint32_t GetPendingState() const = 0;
    // The state the last request left; a language change returns to it.
    virtual uint32_t GetPreviousState() const = 0;
    virtual void ForgetPreviousState() = 0;
    // A deferred request is applied at the end of this frame's draw pass.
    virtual void SetState(uint32_t state, uint8_t deferred) = 0;
    // The pointer's place becomes the game data's pointer offset.
    virtual void StorePointerVector() = 0;
    // The time a load took is not carried into the next frame.
    virtual void Resync() = 0;
    virtual void DrawBackdrop() = 0;
    // The intro (or outro) screen's resources switched in; its menu becomes the current one.
    virtual void SwitchToLayeredMenu(bool intro) = 0;
    // True when the screen fader's alpha is exactly 0.
    virtual bool IsFadeOver() const = 0;
    virtual Result RaiseHostEvent(uint32_t event) = 0;

protected:
    ~CScreenFlow() = default;
};

// The menu dialog's pages and navigation buttons; each does nothing (0) without a dialog.
class CScreenNavigation {
public:
    virtual void ShowMenuPage(uint32_t page) = 0;
    // The navigation buttons shown: previous, close and next.
    virtual void ShowNavButtons(bool previous, bool close, bool next) = 0;
    virtual void RenderNavButtons() = 0;
    virtual uint32_t ClickedButton() = 0;

protected:
    ~CScreenNavigation() = default;
};

// The layered menus, the screenshot fader and the pop-ups the world owns; null while it holds none.
class CScreenLayers {
public:
    virtual CScreenLayeredMenu* GetCurrentMenu() const = 0;
    virtual CKvoScreenshot* GetFader() const = 0;
    virtual CPopupText* GetWaitingPopup() const = 0;
    virtual CPopupText* GetIngamePopup() const = 0;
    virtual CPopupText* GetTutorialPopup() const = 0;

protected:
    ~CScreenLayers() = default;
};

// The game session as the menus start, continue and leave it.
class CScreenSession {
public:
    // Each RES_FAIL with the mode as it was when the profile cannot be read.
    virtual Result StartNewGame(uint32_t mode) = 0;
    virtual Result ContinueGame(uint32_t mode) = 0;
    virtual void TellGameUnreadable(uint32_t mode) = 0;
    virtual void OnGameFinished(uint8_t skip) = 0;
    virtual void LeaveToProfileMenu() = 0;
    virtual Result SaveOptions() = 0;
    // Null without a network module.
    virtual CNetworkEngine* GetNetworkEngine() const = 0;

protected:
    ~CScreenSession() = default;
};

// The level being played, as the in-game screen steps and draws it.
class CScreenPlay {
public:
    // The busy value of the level (cleared by every state change).
    virtual void SetLevelBusy(uint32_t busy) = 0;
    // The profile slots the play time is added to.
    virtual CProfileSlots& GetProfileSlots() = 0;
    virtual void OnTimeUp() = 0;
    // RES_OK when the timed mode's badge was clicked.
    virtual Result RenderTimerBadge(CMenuDialog& dialog, float alpha) = 0;
    // RES_FAIL when no pop-up has anything to show, else state is asked for.
    virtual Result ShowNextPopup(uint32_t state) = 0;
    virtual void StartSceneIntroStep(uint8_t direct) = 0;
    // The click-abuse count, whose penalty the in-game screen steps.
    virtual CClickAbuse& GetClickAbuse() = 0;

protected:
    ~CScreenPlay() = default;
};

// The level queued to come next, as the scene switch applies it.
class CScreenSceneQueue {
public:
    // kNoIndex when none is queued (or no record asked for).
    virtual uint32_t GetNextScene() const = 0;
    virtual uint32_t GetSceneArgument() const = 0;
    virtual void ClearSceneQueue() = 0;
    // The queued level's record; null when none.
    virtual const CLevelRecord* QueuedRecord() const = 0;
    // RES_FAIL when the queued level has no intro text.
    virtual Result ShowNextScenePopup() = 0;
    virtual void SwitchToNextScene(uint32_t scene) = 0;

protected:
    ~CScreenSceneQueue() = default;
};

// The pages of texts reached from the main menu: the language's texts (its tables, credits and
// legal texts).
class CScreenTexts {
public:
    virtual CTextPages& GetTextPages() = 0;

protected:
    ~CScreenTexts() = default;
};

// Every part a screen may reach; the world hands the same one to each.
struct CScreenContext {
    CGameData& game;
    CLevelHost& host;
    CScreenFlow& flow;
    CScreenNavigation& navigation;
    CScreenLayers& layers;
    CScreenSession& session;
    CScreenPlay& play;
    CScreenSceneQueue& queue;
    CScreenTexts& texts;
    CSoundBank& sounds;
    // The more-games page and the web links.
    CMoreGames& moreGames;
};
