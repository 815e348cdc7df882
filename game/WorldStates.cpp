/*
 * Runs the game's state machine. SetState either switches at once, remembering the previous state,
 * or stores the request in m_nPendingState, which Render applies after drawing. Scenes are queued
 * in m_nNextScene, where kNoIndex means none, and m_nSceneArgument carries a record into the next
 * start. Update turns a queued scene into GS_SCENE_CHANGE once no state is pending, no
 * scene-change state is running and the fade is over. Update also scales the frame factor by the
 * speed factor, steps the camera only in game and runs the current state's screen.
 */
#include <algorithm>

#include "base/WideString.h"
#include "core/FrameTimer.h"
#include "game/VadadiDazidevWorld.h"
#include "game/levels/GameTimer.h"
#include "game/states/StateScreens.h"
#include "game/widgets/Hint.h"
#include "game/widgets/TouchScreen.h"
#include "platform/win32/Win32Window.h"

// The game's state machine: state requests, scene queueing, the flow operations and the frame
// update.

namespace {


// Relies on the scene-change states being numbered contiguously from GS_SCENE_CHANGE to
// GS_INGAME_POPUP.
bool IsSceneChangeState(uint32_t state)
{
    return state >= GS_SCENE_CHANGE && state <= GS_INGAME_POPUP;
}

// Maps a position to -1..1 with the centre at 0 and the sign flipped. On a 1024-wide area, x 0
// gives 1, 512 gives 0 and 1024 gives -1; positions outside are clamped, and a zero size gives 0.
float PointerAxis(float position, uint16_t size)
{
    if (size == 0)
        return 0.0f;
    return std::clamp(-2.0f * (position / size - 0.5f), -1.0f, 1.0f);
}

} // namespace

void CVadadiDazidevWorld::SetState(uint32_t state, uint8_t deferred)
{
    // With debug keys on, holding Control makes every request apply at once.
    if (m_GameData.m_bDebugKeys && GetKeyState(VK_CONTROL) < 0)
        deferred = 0;
    if (deferred) {
        m_nPendingState = state;
    } else {
        m_nPreviousState = m_nState;
        m_nState = state;
    }
    // Both paths clear the level and tooltip busy marks and the first button's pressed and
    // released flags, so the new state does not see the click that caused it.
    m_nLevelBusy = 0;
    m_Levels.SetTooltipBusy(0);
    m_pData->mouseDown[0] = 0;
    m_pData->mouseReleased[0] = 0;
}

void CVadadiDazidevWorld::ApplyPendingState()
{
    m_nPreviousState = m_nState;
    m_nState = m_nPendingState;
    m_nPendingState = 0;
    // Leaving credits or legals frees the credits and their text pages; a switch to the same state
    // keeps them.
    if ((m_nPreviousState == GS_CREDITS || m_nPreviousState == GS_LEGALS) && m_nState != m_nPreviousState) {
        if (GetMenuDialog())
            GetMenuDialog()->ReleaseCredits();
        m_Texts.FreeTextPages();
    }
}

void CVadadiDazidevWorld::GoToScene(uint32_t scene)
{
    CGameLevel* current = GetCurrentLevel();
    // The level gets OnLeave unless the request repeats the current scene without an argument, a
    // case SwitchToNextScene may resume in place.
    if (current && !(scene == m_nCurrentScene && m_nSceneArgument == kNoIndex))
        current->OnLeave();
    m_nNextScene = scene;
}

void CVadadiDazidevWorld::ReloadSceneWithArgument(uint32_t record)
{
    m_nSceneArgument = record;
    GoToScene(m_nCurrentScene);
}

// The array holds the current scene, the next scene and the argument, the same layout ContinueGame
// saves and restores.
void CVadadiDazidevWorld::SetSceneQueue(const uint32_t scenes[3])
{
    m_nCurrentScene = scenes[0];
    m_nNextScene = scenes[1];
    m_nSceneArgument = scenes[2];
}

Result CVadadiDazidevWorld::StartNewGame(uint32_t mode)
{
    const uint32_t before = m_GameData.m_nMode;
    m_GameData.m_nMode = mode;
    if (Failed(m_Profiles.LoadBlankProfile(mode, m_GameData.m_nSlot))) {
        m_GameData.m_nMode = before;
        return RES_FAIL;
    }
    if (GetHint())
        GetHint()->EmptyTimer();
    // A new game always starts from scene 0.
    GoToScene(0);
    return RES_OK;
}

Result CVadadiDazidevWorld::ContinueGame(uint32_t mode)
{
    const uint32_t before = m_GameData.m_nMode;
    const uint32_t scenes[3] = {m_nCurrentScene, m_nNextScene, m_nSceneArgument};
    m_GameData.m_nMode = mode;
    if (Failed(m_Profiles.LoadProfileSlot(mode, m_GameData.m_nSlot, true))) {
        // A file refused part-way must not leave a level queued with half its state.
        m_GameData.m_nMode = before;
        m_nCurrentScene = scenes[0];
        m_nNextScene = scenes[1];
        m_nSceneArgument = scenes[2];
        return RES_FAIL;
    }
    GoToScene(m_nCurrentScene);
    return RES_OK;
}

void CVadadiDazidevWorld::TellGameUnreadable(uint32_t mode)
{
    // Only a valid mode has a record to reset; the notice is shown either way.
    if (mode < kProfileModeCount) {
        CProfileProgress& record = m_GameData.Progress(mode, m_GameData.m_nSlot);
        ResetProgressRecord(record, m_Levels.GetSceneCount());
    }
    if (GetMenuDialog())
        GetMenuDialog()->ShowNotice(kPageGameUnreadable, kPagePlay);
}

// The finished record is saved at once with what the last level gave (its hints), as a scene
// switch saves the game.
void CVadadiDazidevWorld::OnGameFinished(uint8_t skip)
{
    const uint32_t mode = m_GameData.m_nMode, slot = m_GameData.m_nSlot;
    // A skipped finish saves nothing. Otherwise a real mode is marked finished, and its slot is
    // saved only when it is in range and in use and debug keys are off.
    if (!skip && mode != kModeNone) {
        m_Profiles.MarkGameFinished();
        if (mode < kProfileModeCount && slot < kProfileSlotCount && m_GameData.Progress(mode, slot).m_bInUse &&
            !m_GameData.m_bDebugKeys)
            IgnoreResult(m_Profiles.SaveProfileSlot(mode, slot));
    }
    SetState(GS_GAME_FINISHED, 1);
}

void CVadadiDazidevWorld::ChangeLanguage(uint32_t language)
{
    m_Texts.SetPendingLanguage(language);
    SetState(GS_CHANGE_LANGUAGE, 1);
}

void CVadadiDazidevWorld::ShowLevelMessage()
{
    SetState(GS_LEVEL_MESSAGE, 1);
}

void CVadadiDazidevWorld::OpenInGameMenu()
{
    SetState(GS_INGAME_MENU, 1);
}

void CVadadiDazidevWorld::LeaveToMainMenu()
{
    const uint32_t mode = m_GameData.m_nMode;
    if (mode < kProfileModeCount && m_GameData.Progress(mode, m_GameData.m_nSlot).m_bInUse)
        IgnoreResult(m_Profiles.SaveProfileSlot(mode, m_GameData.m_nSlot));
    m_Navigation.ShowMenuPage(kPageMain);
    SetState(GS_FADE_TO_LOADING, 1);
}

void CVadadiDazidevWorld::LeaveToProfileMenu()
{
    m_Navigation.ShowMenuPage(kPagePlay);
    SetState(GS_FADE_TO_LOADING, 1);
}

void CVadadiDazidevWorld::Quit()
{
    m_MoreGames.OpenWebLink(nullptr);
    PostQuitMessage(0);
}

void CVadadiDazidevWorld::StartSceneIntroStep(uint8_t direct)
{
    // With debug keys on, a call that is not direct goes to the key shortcuts instead of starting
    // the modal.
    if (m_GameData.m_bDebugKeys && !direct)
        return m_Input.OnKeyShortcuts();
    if (CGameLevel* level = GetCurrentLevel()) {
        level->BeginModal();
        SetState(GS_SCENE_MODAL, 1);
    }
}

bool CVadadiDazidevWorld::IsFadeOver() const
{
    // A missing fader counts as a finished fade.
    return !m_Components.GetFader() || m_Components.GetFader()->GetAlpha() == 0.0f;
}

void CVadadiDazidevWorld::StorePointerVector()
{
    m_GameData.m_vPointerOffset = {PointerAxis(m_pData->pointerX, m_pData->workingWidth),
                                   PointerAxis(m_pData->pointerY, m_pData->workingHeight), 0.0f};
}

Result CVadadiDazidevWorld::Update()
{
    // Without focus only the timer is marked, so the unfocused time does not become one long frame
    // on return.
    if (!m_pData->hasFocus) {
        if (m_pTimerFactor)
            IgnoreResult(m_pTimerFactor->Tick());
        return RES_OK;
    }
    // The speed factor scales the frame factor before the base world and everything after it use
    // it; 2.0 doubles each step.
    m_pData->frameFactor *= m_GameData.m_fSpeedFactor;
    IgnoreResult(CWorld::Update());
    m_Input.SetMouseIgnored(false);
    if (m_nState == GS_IN_GAME) {
        m_Camera.Step(IsFadeOver(), !IsLevelIdle());
    } else {
        // A wheel turn or zoom request outside the game is not kept for its return.
        m_Camera.DropRequests();
    }
    m_Camera.UpdateViewMatrices();
    m_ClickAbuse.Tick(m_pData->frameFactor);
    if (m_Components.GetFader())
        IgnoreResult(m_Components.GetFader()->Process());
    if (m_Components.GetTouchScreen())
        IgnoreResult(m_Components.GetTouchScreen()->Process());
    UpdateState();
    if (m_nNextScene != kNoIndex && m_nPendingState == 0 && !IsSceneChangeState(m_nState) && IsFadeOver()) {
        if (GetBackground())
            GetBackground()->RandomizeLoadingIcons();
        SetState(GS_SCENE_CHANGE, 1);
    }
    return RES_OK;
}

void CVadadiDazidevWorld::UpdateState()
{
    if (CGameScreen* screen = m_pScreens->ScreenOf(m_nState))
        screen->Update();
}
