/*
 * Drives the hidden-object level through its scene states. EnterState sets one state up: the entry
 * actions or the left state's end pop-up, then the timer, toolbar, camera and quiz. Start retries
 * it with NextState while entry fails. AdvanceSceneState, reached when a state is finished,
 * changes scene, reloads with an argument or starts the next state, and CompleteScene does the
 * same from the record's switch settings. m_bDone gates the end and leave pop-ups, and PlaySounds
 * prepares the bank sounds that PlayLevelSound plays later.
 */
#include "levels/hiddenobject/LevelVadadiDazidev.h"

#include <algorithm>
#include <cmath>

#include "core/Random.h"
#include "core/WorldData.h"
#include "game/GameData.h"
#include "game/levels/GameTimer.h"
#include "game/levels/LevelHost.h"
#include "game/widgets/Hint.h"
#include "game/widgets/Toolbar.h"
#include "levels/LevelSounds.h"
#include "levels/hiddenobject/ToolbarPick.h"
#include "modules/AudioEngine.h"

namespace {

// Enough tries for every state to have been started once.
constexpr uint32_t kMaxStartTries = 16;
constexpr uint32_t kTimedMode = 1;

bool IsSearchState(uint32_t state)
{
    return state < kSearchStateCount;
}

void Apply(const std::unique_ptr<CLevelAction>& action, int32_t argument)
{
    if (action)
        IgnoreResult(action->Apply(argument));  // the kinds log the elements they skip
}

// A zoom that is not a usable speed leaves the toolbar at its own pace.
float SpeedScaleOf(float zoom)
{
    return std::isfinite(zoom) && zoom > 0.0f ? zoom : 1.0f;
}

} // namespace

void CLevelVadadiDazidev::PushGroup(CLevelPopupGroup& group)
{
    if (group.popupId == kNoPopup)
        return;
    PushPopup(group.popupId);
    // A group with a non-zero repeat stays marked not shown after being pushed.
    group.shown = group.repeat == 0;
}

// An end or leave pop-up: only while the level is not done.
void CLevelVadadiDazidev::PushUnlessShown(CLevelPopupGroup& group)
{
    if (!m_bDone)
        QueuePopup(group);
}

void CLevelVadadiDazidev::MarkSound(uint16_t id)
{
    CGameData* game = Game();
    if (game && id != kNoSound && id < game->m_nSoundCount)
        MarkBankSound(m_pWorldData, id);
}

// A bank sound that PlaySounds prepared, played at once; with mark, kept by the next sweep.
void CLevelVadadiDazidev::PlayLevelSound(uint16_t id, bool mark)
{
    if (mark)
        MarkSound(id);
    PlayLoadedBankSound(m_pWorldData, id);
}

Result CLevelVadadiDazidev::EnterState(uint32_t state)
{
    const uint32_t oldState = m_nSceneState;
    if (Failed(CLevel::Start(state)))
        return RES_FAIL;
    m_nSelectedPart = -1;
    m_bToggleWasDrawn = 1;
    CHiddenObjectRecord* record = Record();
    if (!record)
        return RES_FAIL;
    uint32_t next = state;
    // A fresh entry runs the record's switch and mark actions and then enters the record's initial
    // state instead, so next can differ from state.
    if (state == kSceneStateFresh) {
        Apply(record->switchObjectsAction, -1);
        Apply(record->markObjectsAction, -1);
        next = record->initialState;
    } else if (IsSearchState(oldState)) {
        CStateBlock& old = record->states[oldState];
        PushUnlessShown(old.endPopup);
        Apply(old.hideTooltipsAction, -1);
        Apply(old.showTooltipsAction, -1);
    }
    // Stored before HideTimer, which counts live parts in m_nSceneState, so the timer is sized for
    // the state being entered.
    m_nSceneState = next;
    CGameData* game = Game();
    if (game && game->m_nMode == kTimedMode)
        HideTimer(StateBlock().extraSeconds);
    if (IsSearchState(next))
        QueuePopup(record->states[next].startPopup);
    if (CToolbar* toolbar = Toolbar()) {
        toolbar->ClearItems();
        toolbar->SetMaxShown(record->maxShownItems);
        toolbar->SetSpeedScale(SpeedScaleOf(record->zoom));
    }
    m_bDone = 0;
    CLevelHost* world = World();
    if (next == kStateQuiz) {
        // A record without a quiz fails the entry; Start then asks NextState, which gives
        // kStateArrows because m_nSceneState already holds the quiz.
        if (!record->HasQuiz())
            return RES_FAIL;
        if (world)
            world->GetCamera().MoveToMaxXMinY();
        SetUpQuiz();
        return RES_OK;
    }
    // The arrows state picks no toolbar items; the camera moves only when the state is reached
    // from another, not on a fresh entry.
    if (next == kStateArrows) {
        if (state != kSceneStateFresh && world)
            world->GetCamera().MoveToMaxXMaxY();
        return RES_OK;
    }
    PickToolbarItems(next, StateBlock());
    return RES_OK;
}

Result CLevelVadadiDazidev::Start(uint32_t state)
{
    // At most 17 entries are tried: the first plus 16 retries. Each retry asks NextState from
    // whatever m_nSceneState the failed entry left, and the result is RES_OK either way.
    for (uint32_t tries = 0; Failed(EnterState(state)) && tries < kMaxStartTries; ++tries)
        state = NextState();
    return RES_OK;
}

uint32_t CLevelVadadiDazidev::NextState()
{
    return m_nSceneState == kStateQuiz ? kStateArrows : StateBlock().nextState;
}

void CLevelVadadiDazidev::FinishSceneChange(int32_t targetScene)
{
    CLevelHost* world = World();
    if (!world)
        return;
    // A target equal to the scene count means past the last scene and ends the level; with 5
    // scenes, target 5 calls EndLevel while target 3 goes to scene 3.
    if (static_cast<uint32_t>(targetScene) == world->GetLevels().GetSceneCount())
        EndLevel();
    else
        world->GoToScene(static_cast<uint32_t>(targetScene));
}

Result CLevelVadadiDazidev::AdvanceSceneState(bool fresh)
{
    if (fresh)
        return Start(kSceneStateFresh);
    CHiddenObjectRecord* record = Record();
    const CStateBlock& block = StateBlock();
    // A state with an end target leaves the scene. The sound of the first pair leading to that
    // target plays and stays marked, and the end pop-up and timer are handled here because no
    // EnterState follows.
    if (record && block.endTargetScene != kNoTarget) {
        for (uint32_t n = 0; n < m_nPairCount; ++n) {
            if (static_cast<int64_t>(m_pPairs[n].targetScene) == block.endTargetScene) {
                PlayLevelSound(record->pairSounds[n], true);
                break;
            }
        }
        if (IsSearchState(m_nSceneState))
            PushUnlessShown(record->states[m_nSceneState].endPopup);
        CGameData* game = Game();
        if (game && game->m_nMode == kTimedMode)
            HideTimer(block.extraSeconds);
        FinishSceneChange(block.endTargetScene);
        return RES_OK;
    }
    // Without an end target, an end argument reloads the scene; only with neither does the level
    // move to its next state.
    if (block.endArgument != kNoTarget) {
        if (CLevelHost* world = World())
            world->ReloadSceneWithArgument(static_cast<uint32_t>(block.endArgument));
        return RES_OK;
    }
    return Start(NextState());
}

Result CLevelVadadiDazidev::CompleteScene(uint32_t part)
{
    CHiddenObjectRecord* record = Record();
    if (!record)
        return RES_OK;
    PushGroup(record->switchPopup);
    // Set before any Start below, so EnterState's PushUnlessShown skips the end pop-up of the
    // state being left; EnterState clears the flag again.
    m_bDone = 1;
    if (record->switchTargetScene != kNoTarget) {
        FinishSceneChange(record->switchTargetScene);
    } else if (record->switchRecord == kNoTarget) {
        // A switch to kSceneStateFresh restarts the current state after RevertPartStates, and
        // m_bBusy records whether that revert returned true.
        if (record->switchNextState == kSceneStateFresh) {
            m_bBusy = RevertPartStates(m_nSceneState, part) ? 1 : 0;
            IgnoreResult(Start(m_nSceneState));
        } else {
            IgnoreResult(Start(record->switchNextState));
        }
    } else {
        if (CLevelHost* world = World())
            world->ReloadSceneWithArgument(static_cast<uint32_t>(record->switchRecord));
        if (static_cast<uint32_t>(record->switchRecord) == m_nCurrentRecord)
            m_bBusy = RevertPartStates(m_nSceneState, part) ? 1 : 0;
    }
    return RES_OK;
}

void CLevelVadadiDazidev::PickToolbarItems(uint32_t state, const CStateBlock& block)
{
    CToolbar* toolbar = Toolbar();
    CHiddenObjectRecord* record = Record();
    CPickedItems items;
    if (!toolbar || !record || Failed(GatherItems(*this, state, items)))
        return;
    const uint32_t distinct = items.count;
    if (distinct && block.randomPick) {
        CGameData* game = Game();
        // With debug keys every gathered item is kept; otherwise at most maxPickedItems are kept,
        // and never more than kMaxSceneParts.
        const uint32_t kept = game && game->m_bDebugKeys ? distinct : std::min(record->maxPickedItems, kMaxSceneParts);
        if (Failed(PickAtRandom(items, kept, m_pWorldData->random)))
            return;
    }
    AddPicked(items, record->toolbarHeightIgnored == 0);
    // distinct is the count gathered before any random pick, so the toolbar is centred for a
    // single gathered item or for a toolbar that shows one item at a time.
    toolbar->SetCentre(distinct == 1 || record->maxShownItems == 1);
}

void CLevelVadadiDazidev::AddPicked(const CPickedItems& items, bool animate)
{
    CToolbar* toolbar = Toolbar();
    if (!items.count)
        return;
    // Each place adds its id once per unit of its count, so a count of 3 puts three entries of the
    // same item on the toolbar; the texts are updated once after all adds.
    for (uint32_t place = 0; place < items.count; ++place) {
        for (uint32_t n = 0; n < items.places[place].count; ++n)
            toolbar->AddItem(items.places[place].id, animate);
    }
    toolbar->UpdateItemTexts();
}

uint32_t CLevelVadadiDazidev::CountLiveParts(uint32_t state, bool shownOnly)
{
    CToolbar* toolbar = Toolbar();
    uint32_t count = 0;
    for (uint32_t n = 0; n < m_nPartCount; ++n) {
        const ScenePart& part = m_pParts[n];
        // Live means clickable and not waiting, in the given state's phase. shownOnly counts those
        // whose item is on show in the toolbar; otherwise those without kPartToggles are counted.
        if (part.phase != state || (part.flags & (kPartWaiting | kPartClickable)) != kPartClickable)
            continue;
        if (shownOnly ? toolbar && toolbar->IsItemShown(part.itemId) : !(part.flags & kPartToggles))
            ++count;
    }
    return count;
}

void CLevelVadadiDazidev::HideTimer(uint32_t seconds)
{
    CLevel::HideTimer(seconds);
    CLevelHost* world = World();
    CGameData* game = Game();
    if (!IsSearchState(m_nSceneState) || !world || !game || !world->GetLevels().GetTimer())
        return;
    const uint32_t live = CountLiveParts(m_nSceneState, false);
    // The timer becomes the extra seconds plus a per-object allowance for each live part: 30
    // seconds and 4 parts at 5 each give 50. With no live parts the timer is not set here.
    if (live)
        world->GetLevels().GetTimer()->SetSeconds(static_cast<float>(seconds) +
                                      static_cast<float>(live) * game->m_nSecondsPerObject[m_nSceneState]);
}

void CLevelVadadiDazidev::SetDone()
{
    CLevel::SetDone();
    if (CHiddenObjectRecord* record = Record()) {
        PushGroup(record->popupGroup3);
        PlayLevelSound(record->soundId, true);
    }
}

void CLevelVadadiDazidev::OnLeave()
{
    CHiddenObjectRecord* record = Record();
    if (record && m_nSceneState != kStateQuiz)
        PushUnlessShown(record->leavePopup);
}

void CLevelVadadiDazidev::UseHint()
{
    CLevel::UseHint();
    CLevelHost* world = World();
    CGameData* game = Game();
    const uint32_t candidates = CountLiveParts(m_nSceneState, true);
    if (!candidates || !world || !game)
        return;
    // k counts down over the same parts CountLiveParts counted, and the part where it reaches zero
    // is hinted: a draw of 0 picks the first, a draw of 1 the second. Short-circuiting means --k
    // runs only for matching parts.
    uint32_t k = 1 + RandomIndex(m_pWorldData->random, candidates);
    CToolbar* toolbar = Toolbar();
    for (uint32_t n = 0; n < m_nPartCount; ++n) {
        const ScenePart& part = m_pParts[n];
        if (part.phase != m_nSceneState || (part.flags & (kPartWaiting | kPartClickable)) != kPartClickable ||
            !toolbar->IsItemShown(part.itemId) || --k)
            continue;
        if (game->m_bDebugKeys)
            toolbar->FlashItem(part.itemId);
        if (CHint* hint = world->GetHint())
            hint->StartHint({part.x, part.y, part.radius});
        // The camera keeps the part's x but is sent to a far y, on the side of the working
        // height's middle where the part lies.
        const float edge = part.y > m_pWorldData->workingHeight * 0.5f ? 65535.0f : -65535.0f;
        world->GetCamera().MoveTo({part.x, edge, part.radius}, -1.0f);
        return;
    }
}

void CLevelVadadiDazidev::PlaySounds()
{
    CLevel::PlaySounds();
    CHiddenObjectRecord* record = Record();
    if (!record)
        return;
    auto add = [this](uint16_t id) { PrepareBankSound(m_pWorldData, id, 0); };
    for (const CQuizAnswer& answer : record->answers) {
        add(answer.outcomes[0].soundId);
        add(answer.outcomes[1].soundId);
    }
    for (uint32_t n = 0; n < kSearchStateCount; ++n) {
        add(record->hitSounds[n]);
        add(record->itemsDoneSounds[n]);
    }
    add(record->ghostSound);
}

void CLevelVadadiDazidev::Stop()
{
    CLevel::Stop();
    CHiddenObjectRecord* record = Record();
    if (!record)
        return;
    // When the level stops in the quiz with a valid chosen answer, the sound of the first pair
    // leading to that answer's target plays and is marked.
    if (World() && World()->GetAudioEngine() && m_nSceneState == kStateQuiz && m_nChosenAnswer < kQuizAnswerCount) {
        const int32_t target = record->answers[m_nChosenAnswer].Chosen().targetScene;
        for (uint32_t n = 0; n < m_nPairCount; ++n) {
            if (static_cast<int64_t>(m_pPairs[n].targetScene) == target) {
                PlayLevelSound(record->pairSounds[n], true);
                break;
            }
        }
    }
    for (uint32_t n = 0; n < kSearchStateCount; ++n) {
        MarkSound(record->hitSounds[n]);
        MarkSound(record->itemsDoneSounds[n]);
    }
}
