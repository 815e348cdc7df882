/*
 * Runs a sliding tooltip panel of step parts. Its description lists steps, each tying a part to an
 * event value and object and an optional next page. OnObjectEvent marks the matching step's part
 * done, flips whether it is drawn, and unfolds the panel. AllStepsDone checks that every step's
 * part is done, then queues the final page, applies the completion actions in a fixed order, plays
 * the done sound and sets m_bDone. Update advances the slide each frame, and PlacePanel shifts the
 * display and collision objects by the offset and the toolbar width. Init must run first, since it
 * sets the scale that PlacePanel reuses.
 */
#include "levels/objects/LevelTooltip.h"

#include <algorithm>
#include <new>

#include "core/Stream.h"
#include "core/WorldData.h"
#include "engine3d/Object.h"
#include "game/GameData.h"
#include "game/levels/GameLevel.h"
#include "game/levels/GameTooltip.h"
#include "game/levels/LevelHost.h"
#include "game/widgets/ScreenQuads.h"
#include "levels/LevelSounds.h"
#include "levels/SceneFiles.h"
#include "levels/actions/LevelActions.h"
#include "levels/objects/ObjectStreams.h"

namespace {

// The same step is used for unfolding and folding.
constexpr float kSlideStep = 0.1f;
// Update's answer while the panel slides.
constexpr Result kTooltipSliding = static_cast<Result>(3);
// The stream size of one step, used to refuse a count larger than the stream before any
// allocation.
constexpr uint32_t kStepBytes = 16;
constexpr uint32_t kCollisionColour = 0xFFFFFFFFu;
// A done part carries the waiting flag, which also keeps OnClick from taking it.
constexpr uint32_t kPartDone = kPartWaiting;
// Completion actions in the order they apply, the record switch last.
constexpr uint32_t kCompletionOrder[kTooltipCompletionActions] = {1, 2, 3, 4, 0};

bool ReadStep(CStream& s, CTooltipStep& step)
{
    // The fields are read in this order: part, event value, event object, next page.
    return ReadValue(s, step.part) && ReadValue(s, step.eventValue) && ReadValue(s, step.eventObject) &&
           ReadValue(s, step.nextPage);
}

} // namespace

CLevelTooltip::CLevelTooltip(CWorldData* data, C3DEngine* engine, uint32_t id) : CGameTooltip(data, engine, id)
{
    m_nType = kSceneTypeTooltip;
}

Result CLevelTooltip::Init()
{
    if (Failed(CGameTooltip::Init()))
        return RES_FAIL;
    // The larger of the two ratios is used. Example: a working area twice the virtual width and
    // 1.5 times its height gives a scale of 2.
    m_fScale = std::max(m_pWorldData->workingWidth / kVirtualScreenWidth,
                        m_pWorldData->workingHeight / kVirtualScreenHeight);
    // Both objects get the same matrix, so hit tests match what is drawn.
    for (C3DObject* object : {m_pDisplay, m_pCollision}) {
        IgnoreResult(object->UseOwnMatrix());
        IgnoreResult(object->Identity());
        IgnoreResult(object->ScaleUniform(m_fScale));
    }
    return RES_OK;
}

Result CLevelTooltip::Release()
{
    // Steps and actions are freed before the base releases the scene object.
    m_pSteps.reset();
    m_nStepCount = 0;
    for (std::unique_ptr<CLevelAction>& action : m_pActions)
        action.reset();
    return CGameTooltip::Release();
}

Result CLevelTooltip::ReadDescription(CStream* stream)
{
    if (!stream || Failed(CGameTooltip::LoadDescription(stream)))
        return RES_FAIL;
    CStream& s = *stream;
    uint32_t count = 0;
    // The product is formed in 64 bits, so a huge count cannot wrap past the check. Example: 10
    // steps need 160 bytes left.
    if (!TakeValue(s, m_bHidden) || !TakeSlideState(s, m_nSlideState) || !TakeValue(s, m_fOffsetX) ||
        !ReadValue(s, count) || uint64_t{count} * kStepBytes > s.BytesLeft())
        return RES_FAIL;
    // At least one element is allocated, so a count of 0 still gives a non-null array. The
    // elements are value-initialised.
    std::unique_ptr<CTooltipStep[]> steps(new (std::nothrow) CTooltipStep[count ? count : 1]());
    if (!steps)
        return RES_OUT_OF_MEMORY;
    for (uint32_t i = 0; i < count; ++i) {
        const CTooltipStep& step = steps[i];
        // A part of -1 means the step has no part. Any other part must be below the part count, or
        // the whole read fails.
        if (!ReadStep(s, steps[i]) || (step.part != -1 && (step.part < 0 || uint32_t(step.part) >= m_nPartCount)))
            return RES_FAIL;
    }
    // The steps are installed only after all of them read correctly, so a failed read keeps the
    // previous steps.
    m_pSteps = std::move(steps);
    m_nStepCount = count;
    if (!TakeValue(s, m_nFinalPage))
        return RES_FAIL;
    for (uint32_t i = 0; i < kTooltipCompletionActions; ++i) {
        m_pActions[i] = MakeLevelAction(kTooltipActionKinds[i], m_pWorldData);
        // Each completion slot gets an action of its listed kind. A missing action or a failed
        // load aborts the description.
        if (!m_pActions[i] || Failed(m_pActions[i]->Load(s)))
            return RES_FAIL;
    }
    // The done sound's id comes before the step sound's.
    return TakeValue(s, m_nDoneSound) && TakeValue(s, m_nStepSound) ? RES_OK : RES_FAIL;
}

Result CLevelTooltip::LoadDescription(CStream* stream)
{
    // The scene files load only after the whole description has been read.
    if (Failed(ReadDescription(stream)) || Failed(LoadSceneFiles(*this, u"tooltip", true)))
        return RES_FAIL;
    return RES_OK;
}

Result CLevelTooltip::SaveObjects(CStream* stream)
{
    if (!stream || Failed(CGameTooltip::SaveObjects(stream)))
        return RES_FAIL;
    CStream& s = *stream;
    // Steps and actions are not written, since they come from the description. The order must
    // match LoadObjects.
    return WriteValue(s, m_bDone) && WriteValue(s, m_bHidden) && WriteValue(s, m_fPhase) &&
                   WriteValue(s, m_nSlideState) && WriteValue(s, m_nFinalPage)
               ? RES_OK
               : RES_FAIL;
}

Result CLevelTooltip::LoadObjects(CStream* stream, uint32_t version)
{
    if (!stream || Failed(CGameTooltip::LoadObjects(stream, version)))
        return RES_FAIL;
    CStream& s = *stream;
    return TakeValue(s, m_bDone) && TakeValue(s, m_bHidden) && TakeValue(s, m_fPhase) &&
                   TakeSlideState(s, m_nSlideState) && TakeValue(s, m_nFinalPage)
               ? RES_OK
               : RES_FAIL;
}

void CLevelTooltip::PlaySounds()
{
    // The step sound is prepared only for a visible panel; the done sound is always prepared.
    if (!m_bHidden)
        PrepareBankSound(m_pWorldData, m_nStepSound, 0);
    PrepareBankSound(m_pWorldData, m_nDoneSound, 0);
}

bool CLevelTooltip::RevertPartStates(uint32_t, uint32_t skipped)
{
    // Restores each part's flags from the snapshot, up to the smaller of the two counts, except
    // the skipped index. The first argument is ignored.
    for (uint32_t i = 0; m_pSnapshot && i < std::min(m_nSnapshotCount, m_nPartCount); ++i) {
        if (i != skipped)
            m_pParts[i].flags = m_pSnapshot[i];
    }
    // The answer is always false.
    return false;
}

void CLevelTooltip::PlacePanel(float k)
{
    if (!m_pDisplay)
        return;
    CGameData* game = m_pWorldData->gameData;
    CLevelHost* world = game ? game->m_pLevelHost : nullptr;
    CGameLevel* level = world ? world->GetCurrentLevel() : nullptr;
    // The toolbar width counts only while the current level shows the toolbar, scaled by the
    // construct ratio.
    const float w = level && !level->IsToolbarHidden() ? world->GetToolbarSize().x * game->m_fConstructRatio : 0.0f;
    // k scales the whole shift, so k 0 leaves the panel at x 0. Example: k 0.5, scale 2, offset
    // 100, w 40 gives 0.5*2*100 + 0.5*40 = 120.
    const Vector3 shift{m_fScale * k * m_fOffsetX + k * w, 0.0f, 0.0f};
    for (C3DObject* object : {m_pDisplay, m_pCollision}) {
        IgnoreResult(object->UseOwnMatrix());
        IgnoreResult(object->Identity());
        IgnoreResult(object->ScaleUniform(m_fScale));
        IgnoreResult(object->SetTranslation(&shift));
    }
}

Result CLevelTooltip::Update()
{
    const float step = static_cast<float>(m_pWorldData->frameFactor) * kSlideStep;
    PlacePanel(StepSlide(m_nSlideState, m_fPhase, step, step));
    // Reports kTooltipSliding for as long as the panel is folding or unfolding.
    return m_nSlideState == kTooltipUnfolding || m_nSlideState == kTooltipFolding ? kTooltipSliding : RES_OK;
}

void CLevelTooltip::Reset()
{
    m_fPhase = 0.0f;
    // Folded with phase 0; the panel's matrix updates on the next Update.
    m_nSlideState = kTooltipFolded;
}

Result CLevelTooltip::OnClick(float x, float y)
{
    // A hidden panel refuses every click.
    if (m_bHidden)
        return RES_FAIL;
    for (uint32_t i = 0; i < m_nPartCount; ++i) {
        const uint32_t flags = m_pParts[i].flags;
        if ((flags & kPartClickable) && !(flags & kPartDone) && Succeeded(HitTestPart(i, x, y))) {
            PlayStepSound();
            const bool open = m_nSlideState == kTooltipShown || m_nSlideState == kTooltipUnfolding;
            // The first clickable, not-done part under the point toggles the panel. Shown or
            // unfolding turns to folding; anything else unfolds.
            m_nSlideState = open ? kTooltipFolding : kTooltipUnfolding;
            return RES_OK;
        }
    }
    return RES_FAIL;
}

void CLevelTooltip::PlayStepSound()
{
    PlayLoadedBankSound(m_pWorldData, m_nStepSound);
}

bool CLevelTooltip::OnObjectEvent(uint32_t value, uint32_t object)
{
    for (uint32_t i = 0; i < m_nStepCount; ++i) {
        const CTooltipStep& step = m_pSteps[i];
        ScenePart* part = step.part != -1 ? GetPart(static_cast<uint32_t>(step.part)) : nullptr;
        // A step is skipped when GetPart gives no part, or when the event value or object differs.
        if (!part || static_cast<uint32_t>(step.eventValue) != value || static_cast<uint32_t>(step.eventObject) != object)
            continue;
        // The drawn bit is flipped, both fade bits are cleared, and the part is marked done. Only
        // the first matching step is handled.
        part->flags = ((part->flags ^ kPartDrawn) & ~(kPartFadingIn | kPartFadingOut)) | kPartDone;
        if (step.nextPage != kNoPopupPage)
            m_nPendingPage = step.nextPage;
        // A shown panel stays as it is; otherwise a visible panel starts unfolding so the change
        // can be seen.
        if (!m_bHidden && m_nSlideState != kTooltipShown)
            m_nSlideState = kTooltipUnfolding;
        return true;
    }
    return false;
}

bool CLevelTooltip::AllStepsDone()
{
    for (uint32_t i = 0; i < m_nStepCount; ++i) {
        const ScenePart* part = m_pSteps[i].part != -1 ? GetPart(static_cast<uint32_t>(m_pSteps[i].part)) : nullptr;
        // Steps without a part never hold back completion.
        if (part && !(part->flags & kPartDone))
            return false;
    }
    // The final page becomes pending only when one is set.
    if (m_nFinalPage != kNoPopupPage)
        m_nPendingPage = m_nFinalPage;
    CGameData* game = m_pWorldData ? m_pWorldData->gameData : nullptr;
    const uint32_t scene = game && game->m_pLevelHost ? game->m_pLevelHost->GetCurrentSceneIndex() : kNoIndex;
    for (uint32_t place : kCompletionOrder) {
        if (m_pActions[place])
            IgnoreResult(m_pActions[place]->Apply(place == 0 ? static_cast<int32_t>(scene) : -1));
    }
    PlayLoadedBankSound(m_pWorldData, m_nDoneSound);
    // Marks the tooltip done.
    m_bDone = 1;
    return true;
}

// The drawn parts; with the developer's collision display every collision part too, in white.
void CLevelTooltip::Draw()
{
    if (m_bHidden || !m_pDisplay)
        return;
    for (uint32_t i = 0; i < m_nPartCount; ++i) {
        if (m_pParts[i].flags & kPartDrawn)
            IgnoreResult(m_pDisplay->RenderPart(i));
    }
    const CGameData* game = m_pWorldData->gameData;
    // Collision parts are drawn only when both debug flags are set and a collision object exists.
    if (!game || !game->m_bDebugKeys || !game->m_bDebugCollision || !m_pCollision)
        return;
    m_pCollision->SetColor(kCollisionColour);
    for (uint32_t i = 0; i < m_nPartCount; ++i)
        IgnoreResult(m_pCollision->RenderPart(i));
}

void CLevelTooltip::RenderObject()
{
    if (m_pDisplay)
        IgnoreResult(m_pDisplay->Render());
}
