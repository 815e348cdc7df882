#pragma once
#include <cstdint>

#include "core/Vector3.h"
#include "game/levels/LevelObjects.h"
#include "game/input/LevelCamera.h"

class CAudioEngine;
class CGameLevel;
class CHint;
class CKvoBackground;
class CMenuDialog;
class CPopupText;
class CStars;
class CToolbar;
class CVarnFont;

// What the levels, their objects and their actions ask of the game world: its widgets, the
// level set, the level flow and the scene camera (the sound bank: SoundBankOf).
class CLevelHost {
public:
    // ---- Widgets and screens; each null while the world holds none ----
    virtual CHint* GetHint() const = 0;
    virtual CStars* GetStars() const = 0;
    virtual CToolbar* GetToolbar() const = 0;
    // The toolbar's width (its menubar) and height; 0 x 0 without a toolbar.
    virtual Vector2 GetToolbarSize() const = 0;
    virtual CPopupText* GetTutorialPopup() const = 0;
    virtual CMenuDialog* GetMenuDialog() const = 0;
    virtual CKvoBackground* GetBackground() const = 0;
    virtual CVarnFont* GetMainFont() const = 0;
    virtual CAudioEngine* GetAudioEngine() const = 0;

    // ---- Levels, their timer and tooltips ----
    // The level set: each level, the tooltips and the timer.
    virtual CLevelObjects& GetLevels() = 0;
    // The level being played; null when none is.
    virtual CGameLevel* GetCurrentLevel() const = 0;
    virtual uint32_t GetCurrentSceneIndex() const = 0;

    // ---- The level flow ----
    virtual uint32_t GetState() const = 0;
    virtual uint32_t GetPendingState() const = 0;
    // A state change or a scene is waiting to be applied.
    virtual bool IsChangePending() const = 0;
    // The level or a tooltip reports itself busy; idle is neither.
    virtual bool AreLevelObjectsBusy() const = 0;
    virtual bool IsLevelIdle() const = 0;
    virtual void GoToScene(uint32_t scene) = 0;
    virtual void ReloadSceneWithArgument(uint32_t record) = 0;
    virtual void ShowLevelMessage() = 0;
    virtual void OnGameFinished(uint8_t skip) = 0;

    // ---- Scene camera ----
    virtual CLevelCamera& GetCamera() = 0;

protected:
    ~CLevelHost() = default;
};
