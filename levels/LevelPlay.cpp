/*
 * Runs a visit to a level. Start queues the start pop-up and applies the start actions on a fresh
 * entry, arms the timed-effect clocks and offers a star; Stop applies the leave actions unless the
 * level is done, re-arms the clocks and settles every part's fade. OnClick maps a clicked phase-6
 * part to its click target, plays the target's pair sound and moves to the target scene or ends
 * the level. UpdateEffects advances each effect's clock by the world's frame factor and plays its
 * sound once a random period has passed; ArmEffects, ResetEffects and EndLevel restart or stop
 * those effects.
 */
#include "core/Log.h"
#include "core/Random.h"
#include "core/WorldData.h"
#include "game/GameData.h"
#include "game/levels/GameTimer.h"
#include "game/levels/GameTooltip.h"
#include "game/levels/LevelHost.h"
#include "levels/Level.h"
#include "levels/LevelSounds.h"
#include "modules/Audio.h"
#include "modules/AudioEngine.h"

// The level's visit: start and leave, the click targets, the record's sounds and timed effects.

namespace {

// The game mode that counts as timed.
constexpr uint32_t kModeTimed = 1;
constexpr uint32_t kPhaseClickTarget = 6;
constexpr uint32_t kPhaseFirst = 1;

// Start actions in the order they apply: hide tooltips, show tooltips, show, hide, disable, enable.
constexpr uint32_t kStartApplyOrder[kStartActionCount] = {4, 5, 0, 1, 2, 3};
// Leave actions in the order they apply: the record switch last.
constexpr uint32_t kLeaveApplyOrder[kLeaveActionCount] = {0, 1, 3, 4, 5, 6, 2};

// Each non-null action is applied once, in the order the place list gives rather than the stored
// order.
template <size_t N>
void ApplyInOrder(std::unique_ptr<CLevelAction> (&actions)[N], const uint32_t (&order)[N])
{
    for (uint32_t place : order) {
        if (actions[place])
            IgnoreResult(actions[place]->Apply(-1));  // a kind that needs a level id does nothing on -1
    }
}

// A fade that was under way ends where it was heading.
void SettlePart(ScenePart& part)
{
    // A fade in ends drawn and a fade out ends undrawn; both fade flags are cleared either way.
    if (part.flags & kPartFadingIn)
        part.flags = (part.flags | kPartDrawn) & ~(kPartFadingIn | kPartFadingOut);
    else if (part.flags & kPartFadingOut)
        part.flags &= ~(kPartDrawn | kPartFadingIn | kPartFadingOut);
    // A waiting phase-1 part becomes clickable and the XOR flips its drawn bit; the waiting and
    // fade flags are cleared.
    if (part.phase == kPhaseFirst && (part.flags & kPartWaiting))
        part.flags = ((part.flags | kPartClickable) ^ kPartDrawn) & ~(kPartWaiting | kPartFadingIn | kPartFadingOut);
    // The toggle and second-view flags are cleared on every part.
    part.flags &= ~(kPartToggles | kPartSecondView);
}

} // namespace

CLevelHost* CLevel::World() const
{
    CGameData* game = Game();
    return game ? game->m_pLevelHost : nullptr;
}

CGameData* CLevel::Game() const
{
    return m_pWorldData ? m_pWorldData->gameData : nullptr;
}

bool CLevel::HasAudio() const
{
    CLevelHost* world = World();
    return world && world->GetAudioEngine();
}

void CLevel::QueuePopup(CLevelPopupGroup& popup)
{
    if (popup.shown || popup.popupId == kNoPopup)
        return;
    PushPopup(popup.popupId);
    // Repeat 0 shows the group once; a non-zero repeat queues it again on each call.
    popup.shown = popup.repeat == 0;
}

void CLevel::CheckTooltips()
{
    CLevelHost* world = World();
    // The tooltip count is read again on each pass; without a world the loop does nothing.
    for (uint32_t n = 0; world && n < world->GetLevels().GetTooltipCount(); ++n) {
        CGameTooltip* tooltip = world->GetLevels().GetTooltip(n);
        if (tooltip && !tooltip->IsDone())
            tooltip->AllStepsDone();
    }
}

void CLevel::ArmEffects()
{
    CLevelRecord* record = CurrentRecord();
    for (uint32_t i = 0; i < kTimedEffectCount; ++i) {
        CLevelEffectClock& clock = m_EffectClocks[i];
        clock.clock = 0.0f;
        // Without a record or world data the clock is only zeroed and keeps its old period.
        if (!record || !m_pWorldData)
            continue;
        CLevelTimedEffect& effect = record->effects[i];
        // The period falls between the minimum and maximum frames: 100 and 300 with a fraction of
        // 0.25 gives 100 + 200 × 0.25 = 150.
        clock.period = static_cast<float>(effect.minFrames + (effect.maxFrames - effect.minFrames) *
                                                                 RandomFraction(m_pWorldData->random));
        effect.fired = 0;
    }
}

Result CLevel::Start(uint32_t mode)
{
    // The scene state is set before the scene object's start runs.
    m_nSceneState = mode;
    IgnoreResult(CGameLevel::Start(mode));  // the scene object's start holds nothing that fails
    CGameData* game = Game();
    const bool timed = game && game->m_nMode == kModeTimed;
    if (timed)
        HideTimer(0);
    CLevelRecord* record = CurrentRecord();
    // Only a fresh entry queues the start pop-up and applies the start actions; other modes keep
    // the state they had.
    if (mode == kSceneStateFresh && record) {
        QueuePopup(record->startPopup);
        ApplyInOrder(record->startActions, kStartApplyOrder);
        CheckTooltips();
    }
    // The effect clocks restart on every start, fresh or not.
    ArmEffects();
    if (mode == kSceneStateFresh)
        OfferStarAtStart(timed);
    return RES_OK;
}

void CLevel::Stop()
{
    CGameLevel::Stop();
    // A finished level skips its leave actions and the tooltip check.
    if (!m_bDone) {
        if (CLevelRecord* record = CurrentRecord())
            ApplyInOrder(record->leaveActions, kLeaveApplyOrder);
        CheckTooltips();
    }
    ArmEffects();
    // Every part ends its fade here, so no fade carries over into the next start.
    for (uint32_t i = 0; i < m_nPartCount; ++i)
        SettlePart(m_pParts[i]);
    m_nActiveStar = kNoStar;
}

Result CLevel::OnClick(float x, float y)
{
    // A caught star takes the click before any target does.
    if (Succeeded(CatchStar(x, y)))
        return RES_OK;
    if (m_nSceneState != kSceneStateClickTargets)
        return RES_FAIL;
    uint32_t hit = m_nPartCount;
    // Scanned from the last part down, so where parts overlap the one RenderParts draws last wins.
    for (uint32_t i = m_nPartCount; i-- > 0;) {
        const ScenePart& part = m_pParts[i];
        if (part.phase == kPhaseClickTarget && !(part.flags & kPartWaiting) && (part.flags & kPartClickable) &&
            Succeeded(HitTestPart(i, x, y))) {
            hit = i;
            break;
        }
    }
    if (hit == m_nPartCount)
        return RES_FAIL;
    uint32_t pair = 0;
    // The first target naming the hit part is used.
    while (pair < m_nPairCount && m_pPairs[pair].part != hit)
        ++pair;
    // A clickable part with no target counts as handled but does nothing more.
    if (pair == m_nPairCount)
        return RES_OK;
    CLevelRecord* record = CurrentRecord();
    if (record && record->pairSounds) {
        const uint16_t sound = record->pairSounds[pair];
        // The sound is marked only with an audio engine, but it is played either way.
        if (HasAudio())
            MarkBankSound(m_pWorldData, sound);
        PlayLoadedBankSound(m_pWorldData, sound);
    }
    CLevelHost* world = World();
    // A target equal to the scene count ends the game, as does a click with no world to move to.
    if (!world || m_pPairs[pair].targetScene == world->GetLevels().GetSceneCount())
        EndLevel();
    else
        world->GoToScene(m_pPairs[pair].targetScene);
    return RES_OK;
}

void CLevel::PlaySounds()
{
    CLevelRecord* record = CurrentRecord();
    if (!record)
        return;
    // The record's own sound is prepared without looping.
    PrepareBankSound(m_pWorldData, record->soundId, 0);
    for (const CLevelTimedEffect& effect : record->effects)
        PrepareBankSound(m_pWorldData, effect.soundId, effect.loop);
    for (uint32_t i = 0; record->pairSounds && i < m_nPairCount; ++i)
        PrepareBankSound(m_pWorldData, record->pairSounds[i], 0);
}

void CLevel::UpdateEffects()
{
    CLevelRecord* record = CurrentRecord();
    // Without audio no clock advances, so the effects wait until audio is present.
    if (!record || !HasAudio())
        return;
    for (uint32_t i = 0; i < kTimedEffectCount; ++i) {
        CLevelTimedEffect& effect = record->effects[i];
        CLevelEffectClock& clock = m_EffectClocks[i];
        // An effect that has fired or has no sound is skipped, and its clock stands still.
        if (effect.fired || effect.soundId == kNoSound)
            continue;
        // With a frame factor of 1.0 and a period of 150, the clock reaches 150 after 150 updates
        // and, since the test is strictly greater, fires on the 151st.
        clock.clock += static_cast<float>(m_pWorldData->frameFactor);
        if (!(clock.clock > clock.period))
            continue;
        CAudio* sound = LoadedBankSound(m_pWorldData, effect.soundId);
        // A sound still playing is not restarted, but the effect still counts as fired below.
        if (sound && !sound->IsPlaying())
            PlayLoadedBankSound(m_pWorldData, effect.soundId);
        // A looping or fixed-period effect fires once until ResetEffects or ArmEffects; any other
        // rolls a new period and fires again.
        if (effect.loop || effect.minFrames == effect.maxFrames)
            effect.fired = 1;
        clock.period = static_cast<float>(effect.minFrames + (effect.maxFrames - effect.minFrames) *
                                                                 RandomFraction(m_pWorldData->random));
        clock.clock = 0.0f;
    }
}

void CLevel::ResetEffects()
{
    CLevelRecord* record = CurrentRecord();
    for (uint32_t i = 0; record && i < kTimedEffectCount; ++i) {
        CLevelTimedEffect& effect = record->effects[i];
        // Only a looping effect that has fired is re-armed; with clock and period at 0 it fires as
        // soon as its clock passes 0.
        if (effect.fired && effect.loop) {
            m_EffectClocks[i] = {0.0f, 0.0f};
            effect.fired = 0;
        }
    }
}

void CLevel::HideTimer(uint32_t)
{
    CLevelHost* world = World();
    if (CGameTimer* timer = world ? world->GetLevels().GetTimer() : nullptr)
        timer->Hide();
    // The flag is cleared even when the world has no timer.
    m_bTimerShown = 0;
}

void CLevel::EndLevel()
{
    CLevelRecord* record = CurrentRecord();
    CLevelHost* world = World();
    // Each effect sound that is loaded is stopped and marked.
    if (record && world && HasAudio()) {
        for (const CLevelTimedEffect& effect : record->effects) {
            if (CAudio* sound = LoadedBankSound(m_pWorldData, effect.soundId)) {
                IgnoreResult(sound->Stop());
                MarkBankSound(m_pWorldData, effect.soundId);
            }
        }
    }
    // Without a world nothing finishes the game.
    if (world)
        world->OnGameFinished(0);
}
