/*
 * Reads the time-attack keys into the world's hidden-object levels. For each level that is a
 * CHiddenObjectScene, each timed record walks its chain of search states. It stores extra seconds
 * per state and one zoom per record from the external params. The reading is the same as
 * CLevelSet::ReadTimeAttackKeys, but it walks the world's own m_pScenes array.
 */
#include "base/WideFormat.h"
#include "game/VadadiDazidevWorld.h"
#include "game/levels/HiddenObjectScene.h"
#include "game/levels/ScenePartKinds.h"

namespace {

constexpr uint32_t kKeyUnits = 96;

// Each search state of the chain from the record's initial state once, while it searches.
void ReadRecordKeys(const CParamsReader& external, CHiddenObjectScene& records, uint32_t level, uint32_t record)
{
    char16_t key[kKeyUnits];
    // The visited flags cap the walk at four steps even if the chain loops.
    bool visited[kTimedPartKindCount] = {};
    const uint32_t first = records.GetInitialState(record);
    for (uint32_t kind = first; kind < kTimedPartKindCount && !visited[kind];
         kind = records.GetNextState(record, kind)) {
        visited[kind] = true;
        // For example, level 1, record 0 and kind 0 give LEVEL_2_PARAM_1_EXTRA_SECONDS_ON_XO.
        WFormat(key, kKeyUnits, u"LEVEL_%d_PARAM_%d_EXTRA_SECONDS_ON_%S", level + 1, record + 1,
                kScenePartKinds[kind].code);
        records.SetExtraSeconds(record, kind, external.GetU32(u"TIME_ATTACK", key, 0));
    }
    if (first < kTimedPartKindCount) {
        WFormat(key, kKeyUnits, u"LEVEL_%d_PARAM_%d_EXTRA_ZOOM", level + 1, record + 1);
        records.SetRecordZoom(record, static_cast<float>(external.GetFloat(u"ZOOM_RATIO", key, 0.0f)));
    }
}

} // namespace

void CVadadiDazidevWorld::ReadLevelTimeAttackKeys()
{
    const CParamsReader* external = m_GameData.m_pExternalParams.get();
    if (!m_GameData.m_bEnableTimeAttack || !external)
        return;
    for (uint32_t level = 0; level < m_nSceneCount; ++level) {
        // Indexes the world's array directly, with level bounded by m_nSceneCount.
        CGameLevel* scene = m_pScenes[level].get();
        auto* records = scene && scene->GetType() == kLevelTypeHiddenObject ? dynamic_cast<CHiddenObjectScene*>(scene)
                                                                            : nullptr;
        for (uint32_t record = 0; records && record < records->GetTimedRecordCount(); ++record)
            ReadRecordKeys(*external, *records, level, record);
    }
}
