/*
 * Hooks the level set into profile saving: Register builds one CLevelSection per slot, each
 * holding member-function pointers back to this object, and hands it to the profile files, which
 * then call SaveToProfile and LoadFromProfile. The timer, tooltip and level sections write each
 * object's own data in index order. The scene section writes the current level's progress, then
 * every tooltip's. Each load reads in the same order as its save, so object counts and order must
 * match between save and load.
 */
#include "game/levels/LevelSections.h"

#include <new>
#include <utility>

#include "core/Stream.h"
#include "game/levels/LevelHost.h"
#include "game/levels/LevelSet.h"
#include "game/saves/ProfileFiles.h"

namespace {

// One of the level sections of a profile file.
class CLevelSection : public CProfileSection {
public:
    using Save = Result (CLevelSections::*)(CStream&);
    using Load = Result (CLevelSections::*)(CStream&, uint16_t);
    // Each call is dispatched through the stored member pointers to the owner's save or load
    // method.
    CLevelSection(CLevelSections* owner, Save save, Load load) : m_pOwner(owner), m_save(save), m_load(load) {}
    Result SaveToProfile(CStream& stream) override { return (m_pOwner->*m_save)(stream); }
    Result LoadFromProfile(CStream& stream, uint16_t version) override { return (m_pOwner->*m_load)(stream, version); }

private:
    CLevelSections* m_pOwner;
    Save m_save;
    Load m_load;
};

} // namespace

void CLevelSections::Register(CProfileFiles& profiles)
{
    using S = CLevelSections;
    const std::pair<CLevelSection::Save, CLevelSection::Load> sections[kSectionCount] = {
        {&S::SaveTimer, &S::LoadTimer},
        {&S::SaveTooltips, &S::LoadTooltips},
        {&S::SaveLevels, &S::LoadLevels},
        {&S::SaveScene, &S::LoadScene},
    };
    // Slot i takes the pair at index i, so the two tables must keep the same order.
    const ProfileSectionSlot slots[kSectionCount] = {kProfileSectionTimer, kProfileSectionTooltips,
                                                    kProfileSectionLevels, kProfileSectionScenes};
    for (uint32_t i = 0; i < kSectionCount; ++i) {
        m_pSections[i].reset(new (std::nothrow) CLevelSection(this, sections[i].first, sections[i].second));
        profiles.SetProfileSection(slots[i], m_pSections[i].get());
    }
}

Result CLevelSections::SaveTimer(CStream& stream)
{
    CSceneObject3D* timer = m_levels.GetTimerObject();
    // Without a timer nothing is written and the section still succeeds; LoadTimer likewise reads
    // nothing.
    return timer ? timer->SaveObjects(&stream) : RES_OK;
}

Result CLevelSections::LoadTimer(CStream& stream, uint16_t version)
{
    CSceneObject3D* timer = m_levels.GetTimerObject();
    return timer ? timer->LoadObjects(&stream, version) : RES_OK;
}

Result CLevelSections::SaveTooltips(CStream& stream)
{
    for (uint32_t i = 0; i < m_levels.GetTooltipCount(); ++i) {
        CSceneObject3D* tooltip = m_levels.GetTooltipObject(i);
        // Null tooltips are skipped here and in LoadTooltips alike, so the same objects line up on
        // both sides; the first failure stops the section.
        if (tooltip && Failed(tooltip->SaveObjects(&stream)))
            return RES_FAIL;
    }
    return RES_OK;
}

Result CLevelSections::LoadTooltips(CStream& stream, uint16_t version)
{
    for (uint32_t i = 0; i < m_levels.GetTooltipCount(); ++i) {
        CSceneObject3D* tooltip = m_levels.GetTooltipObject(i);
        if (tooltip && Failed(tooltip->LoadObjects(&stream, version)))
            return RES_FAIL;
    }
    return RES_OK;
}

Result CLevelSections::SaveLevels(CStream& stream)
{
    for (uint32_t i = 0; i < m_levels.GetSceneCount(); ++i) {
        CGameLevel* level = m_levels.GetScene(i);
        if (level && Failed(level->SaveObjects(&stream)))
            return RES_FAIL;
    }
    return RES_OK;
}

Result CLevelSections::LoadLevels(CStream& stream, uint16_t version)
{
    for (uint32_t i = 0; i < m_levels.GetSceneCount(); ++i) {
        CGameLevel* level = m_levels.GetScene(i);
        if (level && Failed(level->LoadObjects(&stream, version)))
            return RES_FAIL;
    }
    return RES_OK;
}

Result CLevelSections::SaveScene(CStream& stream)
{
    CGameLevel* level = m_host.GetCurrentLevel();
    // With no current level, only the tooltips' progress is written.
    if (level && Failed(level->SaveProgress(&stream)))
        return RES_FAIL;
    for (uint32_t i = 0; i < m_levels.GetTooltipCount(); ++i) {
        if (CSceneObject3D* tooltip = m_levels.GetTooltipObject(i))
            IgnoreResult(tooltip->SaveProgress(&stream));
    }
    return RES_OK;
}

Result CLevelSections::LoadScene(CStream& stream, uint16_t version)
{
    CGameLevel* level = m_host.GetCurrentLevel();
    // A failed level read stops before any tooltip is read.
    if (level && Failed(level->LoadProgress(&stream, version)))
        return RES_FAIL;
    for (uint32_t i = 0; i < m_levels.GetTooltipCount(); ++i) {
        if (CSceneObject3D* tooltip = m_levels.GetTooltipObject(i))
            IgnoreResult(tooltip->LoadProgress(&stream, version));
    }
    if (level && level->GetType() == kLevelTypeHiddenObject)
        level->ResetEffects();
    return RES_OK;
}
