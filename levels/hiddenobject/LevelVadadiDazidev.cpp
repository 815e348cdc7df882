/*
 * Implements the hidden-object level type over CLevelWithRecords with CHiddenObjectRecord records.
 * Loading runs the base description read, checks the part order, then reads each record's
 * hidden-object fields. Release resets each record's fields, freeing their owned actions, before
 * the base release. The other methods answer from the toolbar and the current scene state. They
 * read or write per-record settings behind range checks that fall back to kSceneStateFresh or do
 * nothing.
 */
#include "levels/hiddenobject/LevelVadadiDazidev.h"

#include "core/Stream.h"
#include "core/WorldData.h"
#include "game/levels/LevelHost.h"
#include "game/widgets/Toolbar.h"

CLevelVadadiDazidev::CLevelVadadiDazidev(CWorldData* data, C3DEngine* engine, uint32_t id) : CLevelWithRecords(data, engine, id)
{
    m_nType = kLevelTypeHiddenObject;
    m_nFirstVisitIndex = 0;
}

Result CLevelVadadiDazidev::Release()
{
    for (uint32_t n = 0; n < m_nRecordCount; ++n) {
        if (CHiddenObjectRecord* record = RecordAt(n))
            static_cast<CHiddenObjectFields&>(*record) = CHiddenObjectFields{};
    }
    return CLevelWithRecords::Release();
}

Result CLevelVadadiDazidev::LoadDescription(CStream* stream)
{
    if (Failed(CLevel::LoadDescription(stream)))
        return RES_FAIL;
    for (uint32_t n = 0; n < m_nPartCount; ++n) {
        // Every part order entry must index a part. Otherwise loading fails before any record
        // fields are read.
        if (m_pPartOrder[n] >= m_nPartCount)
            return RES_FAIL;
    }
    return ReadOwnRecords(*stream, [this](CStream& s, CHiddenObjectRecord& record) {
        return ReadHiddenObjectFields(s, record, m_pWorldData);
    });
}

// True when the toolbar lists nothing to find.
bool CLevelVadadiDazidev::IsToolbarEmpty() const
{
    CToolbar* toolbar = Toolbar();
    return !toolbar || toolbar->GetActiveShown() == 0;
}

bool CLevelVadadiDazidev::IsHintRechargePaused()
{
    return IsToolbarHidden() || IsToolbarEmpty();
}

bool CLevelVadadiDazidev::IsPlayerHelpLocked()
{
    // Help is also locked while the scene leads away by the arrows.
    return IsToolbarHidden() || m_nSceneState == kStateArrows || IsToolbarEmpty();
}

CToolbar* CLevelVadadiDazidev::Toolbar() const
{
    CLevelHost* world = World();
    return world ? world->GetToolbar() : nullptr;
}

const CStateBlock& CLevelVadadiDazidev::StateBlock()
{
    // The fallback block is used with no record or outside the four search states. It has no
    // popups, no target and next state arrows.
    static const CStateBlock kNone = {{kNoPopup, 0, 0, 0}, {kNoPopup, 0, 0, 0}, 0, 0, 0, kNoTarget, kNoTarget,
                                      kStateArrows, nullptr, nullptr};
    CHiddenObjectRecord* record = Record();
    return record && m_nSceneState < kSearchStateCount ? record->states[m_nSceneState] : kNone;
}

uint32_t CLevelVadadiDazidev::GetInitialState(uint32_t record)
{
    // An out-of-range record gives kSceneStateFresh.
    return record < m_nRecordCount ? m_records[record].initialState : kSceneStateFresh;
}

uint32_t CLevelVadadiDazidev::GetNextState(uint32_t record, uint32_t kind)
{
    return record < m_nRecordCount && kind < kSearchStateCount ? m_records[record].states[kind].nextState
                                                               : kSceneStateFresh;
}

void CLevelVadadiDazidev::SetExtraSeconds(uint32_t record, uint32_t kind, uint32_t seconds)
{
    if (record < m_nRecordCount && kind < kSearchStateCount)
        m_records[record].states[kind].extraSeconds = seconds;
}

void CLevelVadadiDazidev::SetRecordZoom(uint32_t record, float zoom)
{
    if (record < m_nRecordCount)
        m_records[record].zoom = zoom;
}
