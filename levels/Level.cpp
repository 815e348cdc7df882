/*
 * Reads a level's description into its scene records, click targets and start record, frees them
 * again, and answers the record-driven setting queries and the pop-up queue. LoadDescription runs
 * the scene-object block, then ReadCounts, ReadPairs and ReadRecords in that order, since
 * ReadRecords sizes each record's pair sounds from the count ReadPairs stores. The records
 * themselves come from the level type's AllocRecords and GetRecord; each setting query falls back
 * to the scene object's answer when GetRecord gives null, as it always does in the base. The
 * pop-up queue is a heap array that grows by one on each push and shifts down on each pop.
 */
#include "levels/Level.h"

#include <algorithm>
#include <new>

#include "core/Stream.h"
#include "game/GameData.h"
#include "game/StreamValues.h"
#include "game/levels/LevelHost.h"
#include "game/screens/Stars.h"
#include "game/widgets/PopupText.h"
#include "levels/actions/LevelActions.h"

namespace {

bool ReadPopup(CStream& s, CLevelPopupGroup& p)
{
    // Fields come in stream order; the && chain stops at the first failed read and leaves the
    // later fields unread.
    return ReadValue(s, p.popupId) && ReadValue(s, p.repeat) && ReadValue(s, p.value) && ReadValue(s, p.shown);
}

bool ReadEffect(CStream& s, CLevelTimedEffect& e)
{
    return ReadValue(s, e.minFrames) && ReadValue(s, e.maxFrames) && ReadValue(s, e.soundId) && ReadValue(s, e.loop);
}

// One action per place, of the kind its place fixes.
template <size_t N>
bool ReadActions(CStream& s, std::unique_ptr<CLevelAction> (&actions)[N], const LevelActionKind (&kinds)[N],
                 CWorldData* data)
{
    for (size_t i = 0; i < N; ++i) {
        actions[i] = MakeLevelAction(kinds[i], data);
        // A null action from MakeLevelAction fails the read just as a failed Load does; actions
        // already made stay in the array.
        if (!actions[i] || Failed(actions[i]->Load(s)))
            return false;
    }
    return true;
}

// The background name must end within its field.
bool ReadBackgroundName(CStream& s, char (&name)[kBackgroundNameBytes])
{
    // Reads the whole field, then requires a zero byte inside it so the name can be used as a
    // terminated string; a field with no zero is refused.
    return s.Read(name, 1, kBackgroundNameBytes) && std::find(name, name + kBackgroundNameBytes, 0) != std::end(name);
}

bool ReadRecord(CStream& s, CLevelRecord& r, uint32_t pairCount, CWorldData* data)
{
    // The order of this chain is the byte order of one record in the description; a failed read
    // ends it without reading the rest.
    bool read = ReadValue(s, r.clickPenaltyFree) && ReadValue(s, r.cameraMode) && ReadValue(s, r.dragEnabled) &&
                ReadValue(s, r.cameraDraggable) && ReadValue(s, r.toolbarHidden) &&
                ReadValue(s, r.toolbarHeightIgnored) && ReadValue(s, r.value0C) && ReadValue(s, r.zoom) &&
                ReadValue(s, r.introSound) && ReadPopup(s, r.introPopup) && ReadBackgroundName(s, r.backgroundName) &&
                ReadPopup(s, r.startPopup) && ReadActions(s, r.startActions, kStartActionKinds, data) &&
                ReadPopup(s, r.popupGroup3) && ReadValue(s, r.soundId) && ReadPopup(s, r.leavePopup) &&
                ReadActions(s, r.leaveActions, kLeaveActionKinds, data) && ReadEffect(s, r.effects[0]) &&
                ReadEffect(s, r.effects[1]);
    // With no click targets no pair-sound array is allocated.
    if (!read || pairCount == 0)
        return read;
    // One sound per click target, in the same order as m_pPairs, so OnClick indexes it with the
    // pair's index; a failed allocation becomes a failed read.
    r.pairSounds.reset(new (std::nothrow) uint16_t[pairCount]);
    return r.pairSounds && s.Read(r.pairSounds.get(), sizeof(uint16_t), pairCount);
}

} // namespace

CLevel::CLevel(CWorldData* data, C3DEngine* engine, uint32_t id) : CGameLevel(data, engine, id)
{
    m_nType = kLevelTypeBase;
}

Result CLevel::Release()
{
    // Assigning an empty record frees its actions and pair sounds; GetRecord can give null, as it
    // always does in the base.
    for (uint32_t n = 0; n < m_nRecordCount; ++n) {
        if (CLevelRecord* record = GetRecord(n))
            *record = CLevelRecord{};
    }
    m_nRecordCount = 0;
    m_pPairs.reset();
    m_nPairCount = 0;
    m_pPopupQueue.reset();
    m_nPopupQueueCount = 0;
    m_pStars.reset();
    m_nStarCount = 0;
    m_nActiveStar = kNoStar;
    // Any failure of the scene object's release becomes RES_FAIL.
    return Failed(CGameLevel::Release()) ? RES_FAIL : RES_OK;
}

Result CLevel::LoadDescription(CStream* stream)
{
    uint32_t recordCount = 0;
    // ReadRecords needs m_nPairCount from ReadPairs to bound and size its records, so these steps
    // cannot be reordered.
    if (Failed(CGameLevel::LoadDescription(stream)) || Failed(ReadCounts(*stream, &recordCount)) ||
        Failed(ReadPairs(*stream)))
        return RES_FAIL;
    return ReadRecords(*stream, recordCount);
}

// R (also the description word and added to the parameter total), then the start record.
Result CLevel::ReadCounts(CStream& stream, uint32_t* recordCount)
{
    uint32_t start = 0;
    if (!ReadValue(stream, *recordCount))
        return RES_FAIL;
    // R also becomes the description word.
    m_nDescriptionWord = *recordCount;
    CGameData* game = m_pWorldData ? m_pWorldData->gameData : nullptr;
    if (game)
        game->m_nParamTotal += *recordCount;
    // With R > 0 the start must lie below R: R = 3 allows 0 to 2. With R = 0 any start passes, as
    // no record exists.
    if (!ReadValue(stream, start) || (*recordCount > 0 && start >= *recordCount))
        return RES_FAIL;
    m_nCurrentRecord = start;
    return RES_OK;
}

Result CLevel::ReadPairs(CStream& stream)
{
    CGameData* game = m_pWorldData ? m_pWorldData->gameData : nullptr;
    // Without a world the scene count is 0, so only target scene 0 passes below.
    const uint32_t sceneCount = game && game->m_pLevelHost ? game->m_pLevelHost->GetLevels().GetSceneCount() : 0;
    uint32_t count = 0;
    // The 64-bit product cannot wrap; 1000 targets at 8 bytes each need 8000 bytes left, and fewer
    // refuses the block before allocating.
    if (!ReadValue(stream, count) || uint64_t{count} * sizeof(CLevelPair) > stream.BytesLeft())
        return RES_FAIL;
    // At least one element, so a count of 0 still yields a non-null array; the () zeroes every
    // pair.
    std::unique_ptr<CLevelPair[]> pairs(new (std::nothrow) CLevelPair[count ? count : 1]());
    if (!pairs)
        return RES_OUT_OF_MEMORY;
    for (uint32_t i = 0; i < count; ++i) {
        CLevelPair& pair = pairs[i];
        // A target scene equal to the scene count is allowed; OnClick treats it as the end of the
        // game.
        if (!ReadValue(stream, pair.part) || !ReadValue(stream, pair.targetScene) || pair.part >= m_nPartCount ||
            pair.targetScene > sceneCount)
            return RES_FAIL;
    }
    // The old targets are replaced only after every pair is read; on a failure the new array is
    // freed and m_pPairs is untouched.
    m_pPairs = std::move(pairs);
    m_nPairCount = count;
    return RES_OK;
}

Result CLevel::ReadRecords(CStream& stream, uint32_t recordCount)
{
    // Each record needs its fixed bytes plus 2 per pair sound; with 3 targets that is 356 + 6 =
    // 362 bytes, and the 64-bit product cannot wrap.
    const uint64_t recordBytes = kLevelRecordBytes + uint64_t{m_nPairCount} * sizeof(uint16_t);
    if (recordCount * recordBytes > stream.BytesLeft())
        return RES_FAIL;
    // The count is in place before AllocRecords runs and goes back to 0 when it fails.
    m_nRecordCount = recordCount;
    if (recordCount && Failed(AllocRecords())) {
        m_nRecordCount = 0;
        return RES_FAIL;
    }
    for (uint32_t k = 0; k < recordCount; ++k) {
        CLevelRecord* record = GetRecord(k);
        if (!record || !ReadRecord(stream, *record, m_nPairCount, m_pWorldData)) {
            // The record that failed is cleared so a half-read record keeps no actions or sounds.
            if (record)
                *record = CLevelRecord{};
            // Records 0 to k - 1 stay; a start of 4 with a failure at k = 2 keeps records 0 and 1
            // and makes 0 current.
            m_nRecordCount = k;
            if (m_nCurrentRecord >= k)
                m_nCurrentRecord = 0;
            return RES_FAIL;
        }
    }
    return RES_OK;
}

uint32_t CLevel::GetCameraMode()
{
    CLevelRecord* record = CurrentRecord();
    return record ? record->cameraMode : CGameLevel::GetCameraMode();
}

float CLevel::GetZoomRatio()
{
    // Always 0, with or without a record.
    return 0.0f;
}

float CLevel::GetRecordZoom()
{
    CLevelRecord* record = CurrentRecord();
    return record ? record->zoom : CGameLevel::GetRecordZoom();
}

bool CLevel::IsClickPenaltyFree()
{
    CLevelRecord* record = CurrentRecord();
    return record ? record->clickPenaltyFree != 0 : CGameLevel::IsClickPenaltyFree();
}

bool CLevel::IsDragEnabled()
{
    CLevelRecord* record = CurrentRecord();
    return record ? record->dragEnabled != 0 : CGameLevel::IsDragEnabled();
}

bool CLevel::IsCameraDraggable()
{
    CLevelRecord* record = CurrentRecord();
    return record ? record->cameraDraggable != 0 : CGameLevel::IsCameraDraggable();
}

bool CLevel::IsToolbarHidden()
{
    CLevelRecord* record = CurrentRecord();
    return record ? record->toolbarHidden != 0 : CGameLevel::IsToolbarHidden();
}

bool CLevel::IsToolbarHeightIgnored()
{
    CLevelRecord* record = CurrentRecord();
    return record ? record->toolbarHeightIgnored != 0 : CGameLevel::IsToolbarHeightIgnored();
}

bool CLevel::IsHintRechargePaused()
{
    CLevelRecord* record = CurrentRecord();
    // Answers from the toolbarHidden byte; the record has no field of its own for this.
    return record ? record->toolbarHidden != 0 : CGameLevel::IsHintRechargePaused();
}

bool CLevel::IsPlayerHelpLocked()
{
    // Help is also locked while the scene waits for a click target.
    return IsToolbarHidden() || m_nSceneState == kSceneStateClickTargets;
}

void CLevel::SetDone()
{
    // Done also marks the timer shown; HideTimer clears that flag again.
    m_bDone = 1;
    m_bTimerShown = 1;
}

int32_t CLevel::PeekPopup() const
{
    // Front of the queue, first in first out; kNoPopup when it is empty.
    return m_nPopupQueueCount ? m_pPopupQueue[0] : kNoPopup;
}

void CLevel::PopPopup()
{
    if (m_nPopupQueueCount == 0)
        return;
    // Shifting left by one keeps the order; the array is not shrunk, and the next push reallocates
    // it to count + 1.
    std::copy(m_pPopupQueue.get() + 1, m_pPopupQueue.get() + m_nPopupQueueCount, m_pPopupQueue.get());
    --m_nPopupQueueCount;
}

void CLevel::PushPopup(int32_t id)
{
    // The queue grows by exactly one per push, copying every entry; when the allocation fails the
    // id is dropped and the queue stays as it was.
    std::unique_ptr<int32_t[]> queue(new (std::nothrow) int32_t[m_nPopupQueueCount + 1]);
    if (!queue)
        return;
    std::copy(m_pPopupQueue.get(), m_pPopupQueue.get() + m_nPopupQueueCount, queue.get());
    queue[m_nPopupQueueCount++] = id;
    m_pPopupQueue = std::move(queue);
}

int32_t CLevel::TakeRecordPopup(uint32_t record)
{
    // kTakeCurrentRecord picks the current record; any other value is a record index, null past
    // the records.
    CLevelRecord* taken = GetRecord(record == kTakeCurrentRecord ? m_nCurrentRecord : record);
    if (taken && !taken->introPopup.shown && taken->introPopup.popupId != kNoPopup) {
        m_nPopupId = taken->introPopup.popupId;
        // Repeat 0 marks the intro pop-up shown so it is taken once; a non-zero repeat offers it
        // on every call. With nothing taken, the last id taken is returned.
        taken->introPopup.shown = taken->introPopup.repeat == 0;
    }
    return m_nPopupId;
}
