/*
 * Builds and owns the level set. Prepare reads the construction file for the level types and the
 * tooltip count, and sizes the slot arrays through Resize. It then has the factory make each level
 * and tooltip and load its description, makes the labels and the timer, and copies the tutorial
 * table into the game data. The steps must run in this order: MakeLevels and MakeTooltips loop
 * over the counts that Resize set, and MakeLevels indexes the types that ReadConstructFile read.
 * Lookups by index return null when out of range, and the tooltip methods drive each tooltip's
 * slide state and the busy count they share.
 */
#include "game/levels/LevelSet.h"

#include <algorithm>
#include <iterator>
#include <new>

#include "base/WideFormat.h"
#include "game/GameData.h"
#include "game/StreamValues.h"
#include "game/levels/Construction.h"
#include "game/levels/GameLabels.h"
#include "game/levels/GameTimer.h"
#include "game/levels/GameTooltip.h"
#include "game/levels/HiddenObjectScene.h"
#include "game/levels/ScenePartKinds.h"
#include "core/WorldData.h"

// The construction file "<raw folder>_construct.raw" and the objects it names: every level,
// tooltip, labels and timer object with its description file, and the tutorial table; the
// tooltips shown, hidden and drawn; the time-attack keys of the hidden-object scenes.

namespace {

// The message format OpenConstruction is given for a missing file, with one %s in it.
const char16_t kPrepareMissing[] = u"# CVadadiDazidevWorld::OnPrepareGame failed! \"%s\" is missing !!!\n";
// A tooltip is addressed by one byte in the actions that show, hide and tell it.
constexpr uint32_t kMaxTooltips = 256;
// The bytes that follow the level types. They are checked together with the types against what the
// stream has left, before anything is allocated.
constexpr uint32_t kConstructTailBytes = sizeof(uint32_t) + sizeof(uint8_t) + sizeof(float);
// The busy count that ShowTooltip, and HideTooltip when a fold starts, write. GetTooltipBusy
// reports it and SetTooltipBusy replaces it.
constexpr uint32_t kTooltipsBusy = 3;
// The size of the key buffer, passed to WFormat as its limit.
constexpr uint32_t kKeyUnits = 96;

// Returns a value-initialised array, or null when nothrow new fails. A count of 0 still allocates
// one element, so a null result always means the allocation failed.
template <typename T>
std::unique_ptr<T[]> NewArray(uint32_t count)
{
    return std::unique_ptr<T[]>(new (std::nothrow) T[count ? count : 1]());
}

// The slots of a new count, the first ones taken from the old; false, with the old ones kept,
// when the new cannot be had.
template <typename T>
bool ResizeSlots(std::unique_ptr<std::unique_ptr<T>[]>& slots, uint32_t& count, uint32_t newCount)
{
    // The old slots are untouched until the new array exists, so on failure both the slots and the
    // count stay as they were.
    auto resized = NewArray<std::unique_ptr<T>>(newCount);
    if (!resized)
        return false;
    // Only the first min(count, newCount) slots move. The rest are deleted with the old array when
    // it is replaced below. For example, going from 5 to 3 moves slots 0 to 2 and deletes 3 and 4,
    // while going from 3 to 5 leaves slots 3 and 4 empty.
    for (uint32_t i = 0; slots && i < std::min(count, newCount); ++i)
        resized[i] = std::move(slots[i]);
    slots = std::move(resized);
    count = newCount;
    return true;
}

// Each search state of the chain from the record's initial state once, while it searches.
void ReadRecordKeys(const CParamsReader& external, CHiddenObjectScene& records, uint32_t level, uint32_t record)
{
    char16_t key[kKeyUnits];
    // One flag per timed kind. The walk stops when the chain returns to a visited kind or leaves
    // kinds 0 to 3, so a cycle in GetNextState ends after at most four steps.
    bool visited[kTimedPartKindCount] = {};
    const uint32_t first = records.GetInitialState(record);
    for (uint32_t kind = first; kind < kTimedPartKindCount && !visited[kind];
         kind = records.GetNextState(record, kind)) {
        visited[kind] = true;
        // Level and record appear 1-based in the key. For example, level 0, record 2 and kind 1
        // give LEVEL_1_PARAM_3_EXTRA_SECONDS_ON_HO.
        WFormat(key, kKeyUnits, u"LEVEL_%d_PARAM_%d_EXTRA_SECONDS_ON_%S", level + 1, record + 1,
                kScenePartKinds[kind].code);
        // When the key is absent, the fallback 0 is stored as that kind's extra seconds.
        records.SetExtraSeconds(record, kind, external.GetU32(u"TIME_ATTACK", key, 0));
    }
    // The zoom key is read once per record, and only when the chain starts at a timed kind. Its
    // fallback is 0.
    if (first < kTimedPartKindCount) {
        WFormat(key, kKeyUnits, u"LEVEL_%d_PARAM_%d_EXTRA_ZOOM", level + 1, record + 1);
        records.SetRecordZoom(record, static_cast<float>(external.GetFloat(u"ZOOM_RATIO", key, 0.0f)));
    }
}

} // namespace

// Each step runs only if the one before succeeded. levelTypes lives here so that MakeLevels can
// read the types ReadConstructFile returned.
Result CLevelSet::Prepare(CWorldData* data, C3DEngine* engine)
{
    std::unique_ptr<uint32_t[]> levelTypes;
    if (Failed(ReadConstructFile(data, levelTypes)) || Failed(MakeLevels(data, engine, levelTypes.get())) ||
        Failed(MakeTooltips(data, engine)) ||
        Failed(MakeHelperObject(data, engine, kSceneTypeLabels, u"%s_labels_%u.raw", m_pLabels)) ||
        Failed(MakeHelperObject(data, engine, kSceneTypeTimer, u"%s_timer_%u.raw", m_pTimer)))
        return RES_FAIL;
    return ReadTutorialTable(data);
}

// Construction number, level count and types, tooltip count, tutorial flag, ratio.
Result CLevelSet::ReadConstructFile(CWorldData* data, std::unique_ptr<uint32_t[]>& levelTypes)
{
    char16_t path[kMaxPathUnits];
    WFormat(path, kMaxPathUnits, u"%s_construct.raw", m_game.m_szRawFolder);
    std::unique_ptr<CStream> stream = OpenConstruction(data, path, true, kPrepareMissing);
    if (!stream)
        return RES_FAIL;
    uint32_t number = 0;
    uint32_t levelCount = 0;
    // The level types plus the tail must fit in the bytes left. The product is computed in 64 bits
    // so a huge count cannot wrap. For example, 10 levels need 40 + 9 bytes with a 4-byte float.
    if (!ReadValue(*stream, number) || !ReadValue(*stream, levelCount) ||
        uint64_t{levelCount} * sizeof(uint32_t) + kConstructTailBytes > stream->BytesLeft())
        return RES_FAIL;
    levelTypes = NewArray<uint32_t>(levelCount);
    uint32_t tooltipCount = 0;
    uint8_t tutorial = 0;
    float ratio = 0.0f;
    // A tooltip count over 256 fails the whole preparation.
    if (!levelTypes || !stream->Read(levelTypes.get(), sizeof(uint32_t), levelCount) ||
        !ReadValue(*stream, tooltipCount) || tooltipCount > kMaxTooltips || !ReadValue(*stream, tutorial) ||
        !ReadValue(*stream, ratio))
        return RES_FAIL;
    // The game data changes only after every field has been read.
    m_game.m_nConstructionNumber = number;
    m_game.m_bTutorial = tutorial;
    m_game.m_fConstructRatio = ratio;
    IgnoreResult(stream->Close());
    // The slot arrays take the counts just read; MakeLevels and MakeTooltips then loop over them.
    return Resize(levelCount, tooltipCount);
}

Result CLevelSet::MakeLevels(CWorldData* data, C3DEngine* engine, const uint32_t* levelTypes)
{
    for (uint32_t i = 0; i < m_nSceneCount; ++i) {
        // levelTypes must have m_nSceneCount entries. The level is stored before it is checked, so
        // a level whose description fails still sits in its slot for Release.
        SetScene(i, m_Factory.MakeLevel(levelTypes[i], data, engine, i));
        CGameLevel* level = GetScene(i);
        if (!level || Failed(DescribeObject(data, *level, u"%s_level_%u.raw", i)))
            return RES_FAIL;
    }
    return RES_OK;
}

Result CLevelSet::MakeTooltips(CWorldData* data, C3DEngine* engine)
{
    for (uint32_t j = 0; j < m_nTooltipCount; ++j) {
        // Each tooltip's description file is numbered by its index. As with levels, the object is
        // placed before it is checked.
        SetTooltipObject(j, m_Factory.MakeObject(kSceneTypeTooltip, data, engine, j));
        CSceneObject3D* tooltip = GetTooltipObject(j);
        if (!tooltip || Failed(DescribeObject(data, *tooltip, u"%s_tooltip_%u.raw", j)))
            return RES_FAIL;
    }
    return RES_OK;
}

// The labels or the timer (id 0), described and then given its files.
Result CLevelSet::MakeHelperObject(CWorldData* data, C3DEngine* engine, uint32_t type, const char16_t* nameFormat,
                                   std::unique_ptr<CSceneObject3D>& object)
{
    // LoadFiles runs only after the description has loaded.
    object = m_Factory.MakeObject(type, data, engine, 0);
    if (!object || Failed(DescribeObject(data, *object, nameFormat, 0)))
        return RES_FAIL;
    return Failed(object->LoadFiles()) ? RES_FAIL : RES_OK;
}

Result CLevelSet::DescribeObject(CWorldData* data, CSceneObject3D& object, const char16_t* nameFormat, uint32_t id)
{
    // Init precedes the description. Close's result is ignored, and Close is reached only when the
    // description loaded.
    if (Failed(object.Init()))
        return RES_FAIL;
    char16_t path[kMaxPathUnits];
    // For example, folder "fr" with id 3 and "%s_level_%u.raw" gives "fr_level_3.raw".
    WFormat(path, kMaxPathUnits, nameFormat, m_game.m_szRawFolder, id);
    std::unique_ptr<CStream> stream = OpenConstruction(data, path, true, kPrepareMissing);
    if (!stream || Failed(object.LoadDescription(stream.get())))
        return RES_FAIL;
    IgnoreResult(stream->Close());
    return RES_OK;
}

Result CLevelSet::ReadTutorialTable(CWorldData* data)
{
    char16_t path[kMaxPathUnits];
    WFormat(path, kMaxPathUnits, u"%s_menu_tuto.raw", m_game.m_szRawFolder);
    std::unique_ptr<CStream> stream = OpenConstruction(data, path, true, kPrepareMissing);
    // The table is read into a local first, so a short or missing file leaves m_TutorialTable
    // unchanged.
    uint32_t table[kTutorialEntries];
    if (!stream || !stream->Read(table, sizeof(uint32_t), kTutorialEntries))
        return RES_FAIL;
    std::copy(std::begin(table), std::end(table), m_game.m_TutorialTable);
    IgnoreResult(stream->Close());
    return RES_OK;
}

void CLevelSet::Release()
{
    // Each held object has Release called before its pointer deletes it; empty slots are skipped.
    auto release = [](auto& object) {
        if (object)
            IgnoreResult(object->Release());
        object.reset();
    };
    for (uint32_t i = 0; m_pScenes && i < m_nSceneCount; ++i)
        release(m_pScenes[i]);
    for (uint32_t j = 0; m_pTooltips && j < m_nTooltipCount; ++j)
        release(m_pTooltips[j]);
    release(m_pLabels);
    release(m_pTimer);
    // The arrays go only after their objects. The counts stay, but with null arrays GetScene and
    // GetTooltipObject return null.
    m_pScenes.reset();
    m_pTooltips.reset();
}

void CLevelSet::ReadTimeAttackKeys()
{
    const CParamsReader* external = m_game.m_pExternalParams.get();
    if (!m_game.m_bEnableTimeAttack || !external)
        return;
    for (uint32_t level = 0; level < m_nSceneCount; ++level) {
        CGameLevel* scene = GetScene(level);
        // The type is checked before the cast, and only levels that are CHiddenObjectScene get
        // their records read.
        auto* records = scene && scene->GetType() == kLevelTypeHiddenObject ? dynamic_cast<CHiddenObjectScene*>(scene)
                                                                            : nullptr;
        for (uint32_t record = 0; records && record < records->GetTimedRecordCount(); ++record)
            ReadRecordKeys(*external, *records, level, record);
    }
}

Result CLevelSet::Resize(uint32_t sceneCount, uint32_t tooltipCount)
{
    // Scenes are resized first. If the tooltips then fail, the scenes already have their new
    // count.
    return ResizeSlots(m_pScenes, m_nSceneCount, sceneCount) && ResizeSlots(m_pTooltips, m_nTooltipCount, tooltipCount)
               ? RES_OK
               : RES_OUT_OF_MEMORY;
}

void CLevelSet::SetScene(uint32_t n, std::unique_ptr<CGameLevel> level)
{
    if (m_pScenes && n < m_nSceneCount)
        m_pScenes[n] = std::move(level);
}

void CLevelSet::SetTooltipObject(uint32_t n, std::unique_ptr<CSceneObject3D> tooltip)
{
    if (m_pTooltips && n < m_nTooltipCount)
        m_pTooltips[n] = std::move(tooltip);
}

CSceneObject3D* CLevelSet::GetTooltipObject(uint32_t n) const
{
    // Null for an out-of-range index, a missing array or an empty slot.
    return m_pTooltips && n < m_nTooltipCount ? m_pTooltips[n].get() : nullptr;
}

CGameLabels* CLevelSet::GetLabels() const
{
    return dynamic_cast<CGameLabels*>(m_pLabels.get());
}

CGameLevel* CLevelSet::GetScene(uint32_t n) const
{
    return m_pScenes && n < m_nSceneCount ? m_pScenes[n].get() : nullptr;
}

CGameTimer* CLevelSet::GetTimer() const
{
    // Null when no timer is held or the object held is not a CGameTimer.
    return dynamic_cast<CGameTimer*>(m_pTimer.get());
}

CGameTooltip* CLevelSet::GetTooltip(uint32_t n) const
{
    // The index checks come from GetTooltipObject; the cast adds null for objects that are not
    // CGameTooltip.
    return dynamic_cast<CGameTooltip*>(GetTooltipObject(n));
}

void CLevelSet::ShowTooltip(uint8_t index)
{
    // The busy count is set even when the index names no tooltip.
    m_nTooltipBusy = kTooltipsBusy;
    if (CGameTooltip* tooltip = GetTooltip(index)) {
        // A shown tooltip is not restarted. Any other state, folding included, turns to unfolding.
        if (tooltip->GetSlideState() != kTooltipShown)
            tooltip->SetSlideState(kTooltipUnfolding);
        tooltip->SetHidden(false);
    }
}

void CLevelSet::HideTooltip(uint8_t index)
{
    if (CGameTooltip* tooltip = GetTooltip(index)) {
        // Only a tooltip not yet folded starts to fold and sets the busy count. It is marked
        // hidden either way.
        if (tooltip->GetSlideState() != kTooltipFolded) {
            m_nTooltipBusy = kTooltipsBusy;
            tooltip->SetSlideState(kTooltipFolding);
        }
        tooltip->SetHidden(true);
    }
}

// The folded tooltips last, so that they lie on top.
void CLevelSet::DrawTooltips()
{
    for (const bool folded : {false, true}) {
        for (uint32_t i = 0; i < m_nTooltipCount; ++i) {
            CGameTooltip* tooltip = GetTooltip(i);
            // This picks the tooltips of the current pass and skips empty slots.
            if (tooltip && (tooltip->GetSlideState() == kTooltipFolded) == folded)
                tooltip->Draw();
        }
    }
}

bool CLevelSet::IsTooltipOut() const
{
    for (uint32_t i = 0; i < m_nTooltipCount; ++i) {
        const CGameTooltip* tooltip = GetTooltip(i);
        // True for any visible tooltip not folded, so unfolding, folding and shown all count.
        if (tooltip && !tooltip->IsHidden() && tooltip->GetSlideState() != kTooltipFolded)
            return true;
    }
    return false;
}

int32_t CLevelSet::TakeTooltipPage()
{
    // Only the first tooltip with a pending page has it taken and cleared. The rest keep theirs
    // for later calls.
    for (uint32_t i = 0; i < m_nTooltipCount; ++i) {
        CGameTooltip* tooltip = GetTooltip(i);
        if (tooltip && tooltip->GetPendingPage() != kNoPopupPage) {
            const int32_t page = tooltip->GetPendingPage();
            tooltip->SetPendingPage(kNoPopupPage);
            return page;
        }
    }
    return kNoPopupPage;
}

void CLevelSet::ResetTooltips()
{
    for (uint32_t i = 0; i < m_nTooltipCount; ++i) {
        if (CGameTooltip* tooltip = GetTooltip(i))
            tooltip->Reset();
    }
}

void CLevelSet::PlayTooltipSounds()
{
    // This goes through GetTooltipObject, so any object in a tooltip slot plays its sounds, not
    // only CGameTooltip ones.
    for (uint32_t i = 0; i < m_nTooltipCount; ++i) {
        if (CSceneObject3D* tooltip = GetTooltipObject(i))
            tooltip->PlaySounds();
    }
}
