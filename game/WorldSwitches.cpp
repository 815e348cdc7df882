/*
 * Swaps the loaded resources between the intro menu, the outro menu and the levels. Each switch
 * unloads what it replaces, loads what it shows unless it is already loaded, keeps the sounds it
 * needs and then releases the unused ones before reapplying the music volume. SwitchToLayeredMenu
 * sets the intro or outro screen as the current menu. SwitchToNextScene unloads that menu and
 * starts or resumes the queued level.
 */
#include "game/VadadiDazidevWorld.h"
#include "game/screens/ScreenLayeredMenu.h"
#include "game/widgets/Hint.h"
#include "game/widgets/Toolbar.h"

// The switches of the loaded resources between the intro screen, the outro screen and the
// levels; each keeps the sounds of what it shows and ends with the sound sweep.

namespace {

// A null or already unloaded object is skipped, and the unload result is ignored.
void UnloadIfLoaded(CSceneObject* object)
{
    if (object && object->IsLoaded())
        IgnoreResult(object->UnloadFiles());
}

// A null or already loaded object is skipped, and the load result is ignored.
void LoadUnlessLoaded(CSceneObject* object)
{
    if (object && !object->IsLoaded())
        IgnoreResult(object->LoadFiles());
}

} // namespace

CScreenLayeredMenu* CVadadiDazidevWorld::LoadIntroScreen()
{
    UnloadIfLoaded(m_Components.GetOutroMenu());
    UnloadIfLoaded(GetCurrentLevel());
    LoadUnlessLoaded(m_Components.GetIntroMenu());
    if (m_Components.GetIntroMenu())
        m_Components.GetIntroMenu()->ResetPhase();
    m_Sounds.KeepClickSound();
    m_Sounds.ReleaseUnusedSounds();
    m_Sounds.ApplyMusicVolume();
    return m_Components.GetIntroMenu();
}

CScreenLayeredMenu* CVadadiDazidevWorld::LoadOutroScreen()
{
    UnloadIfLoaded(m_Components.GetIntroMenu());
    CGameLevel* level = GetCurrentLevel();
    const uint32_t mode = m_GameData.m_nMode;
    // For a finished game, the level is left and stopped and its next popup is shown before it is
    // unloaded.
    if (level && mode < kProfileModeCount && m_GameData.Progress(mode, m_GameData.m_nSlot).m_bFinished) {
        level->OnLeave();
        level->Stop();
        IgnoreResult(ShowNextPopup(GS_INGAME_POPUP));
    }
    UnloadIfLoaded(level);
    LoadUnlessLoaded(m_Components.GetOutroMenu());
    if (m_Components.GetOutroMenu())
        m_Components.GetOutroMenu()->ResetPhase();
    // The click sound is kept only with sound on, whereas the intro always keeps it.
    if (m_GameData.m_fSoundVolume != 0.0f)
        m_Sounds.KeepClickSound();
    m_Sounds.ReleaseUnusedSounds();
    m_Sounds.ApplyMusicVolume();
    return m_Components.GetOutroMenu();
}

void CVadadiDazidevWorld::SwitchToNextScene(uint32_t scene)
{
    UnloadIfLoaded(m_Components.GetCurrentMenu());
    CGameLevel* next = m_Levels.GetScene(scene);
    // An unknown scene only clears the queue; the current menu has already been unloaded by then.
    if (!next) {
        m_nNextScene = kNoIndex;
        return;
    }
    const uint32_t slot = m_GameData.m_nSlot;
    // A slot counts as in use when either of the first two modes uses it.
    const bool inUse = slot < kProfileSlotCount &&
                       (m_GameData.Progress(0, slot).m_bInUse || m_GameData.Progress(1, slot).m_bInUse);
    // Repeating the current scene without an argument in a used slot resumes the level. Otherwise
    // the old level is unloaded (only when there is no argument), and the new one starts with the
    // argument, which is consumed.
    if (inUse && scene == m_nCurrentScene && m_nSceneArgument == kNoIndex) {
        m_nNextScene = kNoIndex;
        m_Sounds.ReplayStartSound(*next);
        LoadUnlessLoaded(next);
        next->Resume();
    } else {
        CGameLevel* current = GetCurrentLevel();
        if (current && m_nSceneArgument == kNoIndex)
            UnloadIfLoaded(current);
        m_nCurrentScene = scene;
        m_nNextScene = kNoIndex;
        const uint32_t record = m_nSceneArgument;
        m_nSceneArgument = kNoIndex;
        LoadUnlessLoaded(next);
        StartLevel(*next, record);
    }
    const uint32_t mode = m_GameData.m_nMode;
    // Every scene switch marks the slot in use and saves it, except when debug keys are on.
    if (mode < kProfileModeCount && slot < kProfileSlotCount) {
        m_GameData.Progress(mode, slot).m_bInUse = 1;
        if (!m_GameData.m_bDebugKeys)
            IgnoreResult(m_Profiles.SaveProfileSlot(mode, slot));
    }
    if (m_GameData.m_fSoundVolume != 0.0f) {
        m_Levels.PlayTooltipSounds();
        m_Sounds.KeepSceneSounds(*next);
    }
    m_Sounds.ReleaseUnusedSounds();
    // A glow left from the last scene would swallow the first click of this one.
    if (GetHint())
        GetHint()->Stop();
    // The camera is snapped to the new scene, and the zoom button shows its lock state.
    m_Camera.Snap();
    if (GetToolbar())
        GetToolbar()->UpdateZoomButton(m_Camera.IsZoomLocked());
    m_Levels.ResetTooltips();
    m_Sounds.ApplyMusicVolume();
}

void CVadadiDazidevWorld::SwitchToLayeredMenu(bool intro)
{
    m_Components.SetCurrentMenu(intro ? LoadIntroScreen() : LoadOutroScreen());
}
