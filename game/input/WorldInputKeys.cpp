/*
 * Handles the developer keys that OnMessage passes on when the developer switch is set, plus the
 * shortcut that F4 also reaches. Function keys become numbers 1 to 12 for OnFunctionKey, and Ctrl
 * with a number-pad digit reloads or switches the text language. Escape steps back through the
 * logo, menu and game states, and the arrows ask for a display orientation. The remaining keys go
 * to the speed keys or the finishing key. The toggles act on the world data and game data shared
 * through the screen context.
 */
#include "game/input/WorldInput.h"

#include <algorithm>

#include "engine3d/Camera.h"
#include "engine3d/Engine.h"
#include "game/GameData.h"
#include "game/GameStates.h"
#include "game/levels/GameLevel.h"
#include "game/levels/LevelHost.h"
#include "game/menus/MenuDialog.h"
#include "game/menus/MenuWorld.h"
#include "game/saves/ProfileFiles.h"
#include "game/sounds/SoundBank.h"
#include "game/states/ScreenContext.h"
#include "game/texts/LanguageTexts.h"
#include "game/widgets/PopupText.h"
#include "platform/win32/Win32Window.h"

// The developer keys (only with the developer switch) and the developer shortcut.

namespace {

// Example: from 1.0, two plus presses give a speed factor of 1.4.
constexpr float kSpeedStep = 0.2f;
// The play time the finishing key gives the current record.
constexpr uint8_t kFinishHours = 12;
constexpr uint8_t kFinishMinutes = 34;
constexpr float kFinishUnits = 56.0f;
constexpr WPARAM kFinishKey = 0xDE;

bool IsHeld(int key)
{
    // GetKeyState sets the high bit, which makes the value negative, while the key is down.
    return GetKeyState(key) < 0;
}

bool IsPopupState(uint32_t state)
{
    return state == GS_INGAME_POPUP || state == GS_SCENE_INTRO_TEXT || state == GS_SCENE_MODAL;
}

// The pop-up a pop-up state shows in front of the game; null in other states or without one.
CPopupText* PopupOf(const CScreenLayers& layers, uint32_t state)
{
    if (state == GS_INGAME_POPUP)
        return layers.GetIngamePopup();
    if (state == GS_SCENE_INTRO_TEXT)
        return layers.GetWaitingPopup();
    return state == GS_SCENE_MODAL ? layers.GetTutorialPopup() : nullptr;
}

} // namespace

void CWorldInput::OnDeveloperKey(WPARAM key)
{
    const int code = static_cast<int>(key);
    // F1 maps to 1 and F12 to 12.
    if (code >= VK_F1 && code <= VK_F12)
        return OnFunctionKey(static_cast<uint32_t>(code - VK_F1 + 1));
    const CScreenContext& screens = m_parts.screens;
    if (code >= VK_NUMPAD0 && code <= VK_NUMPAD9) {
        if (!IsHeld(VK_CONTROL))
            return;
        // Number-pad 0 reloads the language already set; 1 to 9 load language index 0 to 8, when
        // the texts have it.
        if (code == VK_NUMPAD0) {
            IgnoreResult(screens.texts.GetTextPages().LoadLanguage(screens.game.m_nLanguage));
        } else if (m_parts.texts.IsLanguageAvailable(static_cast<uint32_t>(code - VK_NUMPAD0 - 1))) {
            IgnoreResult(screens.texts.GetTextPages().LoadLanguage(static_cast<uint32_t>(code - VK_NUMPAD0 - 1)));
        }
        return;
    }
    const uint32_t state = screens.flow.GetState();
    switch (code) {
    case VK_ESCAPE:
        // Each logo state moves on to the one after it; GS_LOGO_4 moves to whatever state follows
        // it in the numbering.
        if (state >= GS_LOGO_1 && state <= GS_LOGO_4) {
            screens.flow.SetState(state + 1, 1);
        } else if (state == GS_MAIN_MENU) {
            if (CMenuDialog* dialog = screens.host.GetMenuDialog())
                dialog->Back(false);
        } else if (state != GS_INGAME_POPUP) {
            m_host.LeaveToMainMenu();
        }
        return;
    case VK_UP:
        return SetDisplayOrientation(kOrientationNormal);
    case VK_DOWN:
        return SetDisplayOrientation(kOrientationHalfTurn);
    // SetDisplayOrientation applies only the normal and half-turn orientations, so the right and
    // left arrows have no effect.
    case VK_RIGHT:
        return SetDisplayOrientation(kOrientationQuarterRight);
    case VK_LEFT:
        return SetDisplayOrientation(kOrientationQuarterLeft);
    default:
        if (key != kFinishKey)
            return OnSpeedKey(key);
        // With no mode in play there is no record to finish.
        if (screens.game.m_nMode != kModeNone) {
            CProfileProgress& record = screens.game.Progress(screens.game.m_nMode, screens.game.m_nSlot);
            record.m_nPlayHours = kFinishHours;
            record.m_nPlayMinutes = kFinishMinutes;
            record.m_fPlayUnits = kFinishUnits;
            // The record's play time is overwritten before OnGameFinished runs.
            screens.session.OnGameFinished(0);
        }
        return;
    }
}

void CWorldInput::OnSpeedKey(WPARAM key)
{
    float& speed = m_parts.screens.game.m_fSpeedFactor;
    switch (static_cast<int>(key)) {
    case VK_MULTIPLY:
        speed = 1.0f;
        break;
    case VK_ADD:
        speed += kSpeedStep;
        break;
    case VK_SUBTRACT:
        // A negative speed would run every fade backwards for good.
        speed = std::max(0.0f, speed - kSpeedStep);
        break;
    case VK_DIVIDE:
        speed = 0.0f;
        break;
    default:
        break;
    }
}

void CWorldInput::OnFunctionKey(uint32_t n)
{
    CWorldData& data = *m_parts.screens.flow.GetData();
    CGameData& game = m_parts.screens.game;
    switch (n) {
    case 1:
        data.wireframe = data.wireframe ? 0 : 1;
        break;
    case 2:
        game.m_bDebugCollision = game.m_bDebugCollision ? 0 : 1;
        break;
    case 3:
        game.m_bOverlayLevelList = game.m_bOverlayLevelList ? 0 : 1;
        break;
    case 4:
        OnKeyShortcuts();
        break;
    case 5:
        m_parts.screens.play.StartSceneIntroStep(1);
        break;
    case 6:
        game.m_bOverlay = game.m_bOverlay ? 0 : 1;
        break;
    case 7:
        m_host.OpenInGameMenu();
        break;
    case 8:
        // Any nonzero volume goes to 0 and 0 goes back to 1; the sound bank is then told to apply
        // it.
        game.m_fMusicVolume = game.m_fMusicVolume == 0.0f ? 1.0f : 0.0f;
        m_parts.screens.sounds.ApplyMusicVolume();
        break;
    case 9:
        // F9 saves before reloading unless Ctrl is held; F11 always reloads without saving. F10
        // and F12 do nothing.
        ReloadSavedGame(!IsHeld(VK_CONTROL));
        break;
    case 11:
        ReloadSavedGame(false);
        break;
    default:
        break;
    }
}

void CWorldInput::ReloadSavedGame(bool save)
{
    const CScreenContext& screens = m_parts.screens;
    const uint32_t mode = screens.game.m_nMode;
    if (mode == kModeNone)
        return;
    if (save)
        IgnoreResult(m_parts.profiles.SaveProfileSlot(mode, screens.game.m_nSlot));
    // The slot is loaded again after the optional save, then the current scene restarts and the
    // state is cleared to GS_NONE.
    IgnoreResult(m_parts.profiles.LoadProfileSlot(mode, screens.game.m_nSlot, true));
    screens.host.GoToScene(screens.host.GetCurrentSceneIndex());
    screens.flow.SetState(GS_NONE, 0);
}

void CWorldInput::SetDisplayOrientation(uint32_t orientation)
{
    C3DEngine* engine = m_parts.engine.get();
    C3DCamera* camera = engine ? engine->GetCamera() : nullptr;
    // A camera already in the asked orientation is left as it is.
    if (!camera || camera->GetOrientation() == orientation)
        return;
    if (orientation == kOrientationNormal || orientation == kOrientationHalfTurn)
        IgnoreResult(camera->SetOrientation(orientation));
}

void CWorldInput::OnKeyShortcuts()
{
    const CScreenContext& screens = m_parts.screens;
    const uint32_t state = screens.flow.GetState();
    // With Shift held in a pop-up state nothing happens, since the in-game branch does not match
    // either.
    if (IsPopupState(state) && !IsHeld(VK_SHIFT)) {
        if (CPopupText* popup = PopupOf(screens.layers, state))
            popup->Clear();
        // The pop-up's text is cleared first, then the game takes over from the pop-up state.
        screens.flow.SetState(GS_IN_GAME, 0);
    } else if (state == GS_IN_GAME) {
        if (CGameLevel* level = screens.host.GetCurrentLevel())
            level->OnKeyShortcuts(IsHeld(VK_CONTROL));
    }
}
