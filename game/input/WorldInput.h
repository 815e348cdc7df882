#pragma once
#include <cstdint>
#include <memory>

#include "base/Result.h"
#include "core/Vector3.h"
#include "game/input/WorldMenubar.h"
#include "platform/win32/Win32Types.h"
#include "world/World.h"

class CClickAbuse;
class CGameLevel;
class CLanguageTexts;
class CMenuWorld;
class CProfileFiles;
class CSceneCamera;
class CTouchScreen;
struct CScreenContext;

// What the input reaches of the world beyond the screens' parts: the engine's share of a
// message and the developer keys' ways out of the game.
class CWorldInputHost {
public:
    // The engine's recorder and pointer state.
    virtual void RecordMessage(CWorldMessage& message) = 0;
    virtual void LeaveToMainMenu() = 0;
    virtual void OpenInGameMenu() = 0;

protected:
    ~CWorldInputHost() = default;
};

// The pieces of the world the input works on besides its host.
struct CWorldInputParts {
    const CScreenContext& screens;
    CMenuWorld& menu;
    CSceneCamera& camera;
    CClickAbuse& clickAbuse;
    CProfileFiles& profiles;
    const CLanguageTexts& texts;
    const ModulePtr<C3DEngine>& engine;  // null without a renderer
    const std::unique_ptr<CTouchScreen>& touchScreen;
};

// The world's input: the window messages (activation, cursor, Alt+Enter, the developer keys and
// the pointer scaled into the virtual screen), the pointer's reactions and the routing of clicks
// to the widgets and the level.
class CWorldInput {
public:
    CWorldInput(CWorldInputHost& host, const CWorldInputParts& parts) : m_host(host), m_parts(parts) {}
    CWorldInput(const CWorldInput&) = delete;
    CWorldInput& operator=(const CWorldInput&) = delete;

    // Activation, cursor, Alt+Enter, the developer keys and the pointer (scaled into the virtual
    // screen, recorded, then the reactions); every other message is recorded. RES_OK, so that
    // the default window procedure follows (Alt+F4, WM_CLOSE); RES_FAIL for a failed device step
    // at deactivation and for the focus messages. The window's destruction, unless it is being
    // re-created, posts the quit message.
    Result OnMessage(CWorldMessage* message);

    // Reactions to the left button and the pointer in virtual-screen units (z is always 0);
    // RES_FAIL: the message is not consumed.
    Result OnMouseLeftDown(float x, float y, float z);
    // Only while the left button is down.
    Result OnMouseMove(float x, float y, float z);
    // A click (moved less than 3.0 since a press taken in the in-game state), a drag end (more
    // than 3.0) or the end of a credits throw.
    Result OnMouseLeftUp(float x, float y, float z);
    // Asks the next camera step for the zoom toggle (the toolbar's zoom button).
    void RequestZoomToggle();
    // Developer shortcut: the pop-up state in front of the game gives way to it; in game, the
    // level's share (Ctrl passed on).
    void OnKeyShortcuts();
    // Pointer messages are dropped until the next frame (a load's time is not carried over).
    void SetMouseIgnored(bool ignored) { m_bIgnoreMouse = ignored ? 1 : 0; }

private:
    void OnPointerMessage(CWorldMessage& message);
    // Asks the next camera step for a zoom step, unless the level's zoom is locked.
    void OnMouseWheel(float step);
    // The tooltips' share of a click: a fully shown panel folds away, else the first tooltip
    // that answers the click. RES_OK when one took it.
    Result OnToolbarClick(float x, float y);
    // The renderer's orientation becomes 1 or 2; 3 and 4 change nothing.
    void SetDisplayOrientation(uint32_t orientation);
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
    // A state whose pointer may zoom the camera, with no change pending.
    bool IsZoomState() const;

    CWorldInputHost& m_host;
    CWorldInputParts m_parts;
    CWorldMenubar m_Menubar{m_host, m_parts.screens, *this};
    uint8_t m_bPressTaken = 0;       // the last left press was taken in the in-game state
    uint8_t m_bAltEnterHandled = 0;  // until the next system key release
    uint8_t m_bIgnoreMouse = 0;
    Vector2 m_vLastMouse = {};
    Vector2 m_vPressPoint = {};
};
