/*
 * Connects the world to its level set. The current and queued levels are looked up in m_Levels by
 * scene index. OnTimeUp ends a hidden-object level when its timer runs out, and StartLevel
 * restarts a level at a chosen record.
 */
#include <algorithm>
#include "game/VadadiDazidevWorld.h"
#include "game/levels/GameTimer.h"
#include "game/levels/GameTooltip.h"
#include "game/menus/MenuDialog.h"
#include "game/menus/MenuDialogParts.h"
#include "game/widgets/Toolbar.h"

// The world's side of the levels: the current level, the time running out and the level start.

namespace {

// The timer counts as running out only while shown or appearing; any other slide state makes
// OnTimeUp do nothing.
bool IsSlideDone(uint32_t state)
{
    return state == kTimerShown || state == kTimerAppearing;
}

} // namespace

CGameLevel* CVadadiDazidevWorld::GetCurrentLevel() const
{
    return m_Levels.GetScene(m_nCurrentScene);
}

Vector2 CVadadiDazidevWorld::GetToolbarSize() const
{
    return GetToolbar() ? GetToolbar()->GetSize() : Vector2{0.0f, 0.0f};
}

void CVadadiDazidevWorld::OnTimeUp()
{
    CGameTimer* timer = m_Levels.GetTimer();
    if (!timer || !IsSlideDone(timer->GetSlideState()))
        return;
    timer->Hide();
    CGameLevel* level = GetCurrentLevel();
    // The timer is hidden before these checks, so it hides even when the level is not ended.
    if (!level || !GetToolbar() || GetToolbar()->GetItemCount() == 0 || level->GetType() != kLevelTypeHiddenObject)
        return;
    // The tooltips revert their parts to the level's scene state before the level itself does. The
    // level is then marked done and its scene reloaded at the same record.
    for (uint32_t i = 0; i < m_Levels.GetTooltipCount(); ++i) {
        if (CGameTooltip* tooltip = m_Levels.GetTooltip(i))
            tooltip->RevertPartStates(level->GetSceneState(), kNoPart);
    }
    level->RevertPartStates(level->GetSceneState(), kNoPart);
    level->SetDone();
    ReloadSceneWithArgument(level->GetCurrentRecord());
}

Result CVadadiDazidevWorld::RenderTimerBadge(CMenuDialog& dialog, float alpha)
{
    dialog.HideNavButtons();
    // Alpha is clamped to 0..1 and scaled to a byte, so 0.5 gives 127.
    dialog.ShowTimerBadge(static_cast<uint8_t>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f));
    dialog.UpdateNavButtons();
    const uint32_t clicked = dialog.GetClickedButton(0);
    dialog.RenderNavButtons();
    // RES_OK only when the timer badge was the clicked button.
    return clicked == kNavTimerBadge ? RES_OK : RES_FAIL;
}

void CVadadiDazidevWorld::StartLevel(CGameLevel& level, uint32_t record)
{
    // kNoIndex keeps the level's current record.
    if (record != kNoIndex)
        level.SetCurrentRecord(record);
    IgnoreResult(level.Start(kSceneStateFresh));
    const uint32_t mode = m_GameData.m_nMode, slot = m_GameData.m_nSlot, visit = level.GetFirstVisitIndex();
    // The first-visit flag is cleared only when mode, slot and index are all in range. The index
    // is checked against the byte size of m_FirstVisit.
    if (level.ResetsFirstVisit() && mode < kProfileModeCount && slot < kProfileSlotCount &&
        visit < sizeof(CProfileProgress::m_FirstVisit))
        m_GameData.Progress(mode, slot).m_FirstVisit[visit] = 0;
    level.ResetEffects();
}

const CLevelRecord* CVadadiDazidevWorld::QueuedRecord() const
{
    CGameLevel* next = m_Levels.GetScene(m_nNextScene);
    if (!next)
        return nullptr;
    // A set scene argument picks the record; otherwise the queued level's current record is used.
    return next->GetRecord(m_nSceneArgument == kNoIndex ? next->GetCurrentRecord() : m_nSceneArgument);
}

