/*
 * Runs the way from one level to the next. Render dispatches on the state: scene change prepares
 * the queued scene, scene switch switches without intro, and the intro states draw the waiting
 * popup. Preparing waits for the fade unless a scene argument is queued, rejects an out-of-range
 * scene by returning to the main menu, and stops the current level when needed. It then either
 * starts the intro chain (intro fade, switch with intro, intro text) or switches directly. During
 * intro text, Update steps the pages through the shared popup screen.
 */
#include "game/states/SceneSwitchScreen.h"

#include "base/StringHelpers.h"
#include "core/Log.h"
#include "core/WorldData.h"
#include "engine3d/ObjectTypes.h"
#include "game/GameStates.h"
#include "game/levels/GameLevel.h"
#include "game/levels/LevelHost.h"
#include "game/levels/LevelRecord.h"
#include "game/screens/KvoBackground.h"
#include "game/states/PopupScreen.h"
#include "game/widgets/PopupText.h"

void CSceneSwitchScreen::Update()
{
    if (m_ctx.flow.GetState() == GS_SCENE_INTRO_TEXT)
        m_popups.StepPages();
}

void CSceneSwitchScreen::Render()
{
    switch (m_ctx.flow.GetState()) {
    case GS_SCENE_CHANGE: return PrepareNextScene();
    case GS_SCENE_SWITCH: return SwitchWithoutIntro();
    default: return RenderSceneIntro();
    }
}

void CSceneSwitchScreen::PrepareNextScene()
{
    CScreenFlow& flow = m_ctx.flow;
    CScreenSceneQueue& queue = m_ctx.queue;
    CKvoBackground* background = m_ctx.host.GetBackground();
    flow.DrawBackdrop();
    // A queued scene argument skips waiting for the fade.
    if (flow.IsFadeOver() || queue.GetSceneArgument() != kNoIndex) {
        const uint32_t scene = queue.GetNextScene();
        // A scene index at or past the level count is logged, clears the queue, and returns to the
        // main menu at the end of the frame.
        if (scene >= m_ctx.host.GetLevels().GetSceneCount()) {
            LogPrintf(flow.GetData()->logPath, 1, u"# CVadadiDazidevWorld::GoToScene failed! invalid scene (%d)\n",
                      scene);
            queue.ClearSceneQueue();
            flow.SetState(GS_MAIN_MENU, 1);
            return;
        }
        CGameLevel* current = m_ctx.host.GetCurrentLevel();
        CGameLevel* next = m_ctx.host.GetLevels().GetScene(scene);
        // The current level stops when a different level comes next, or when the same level comes
        // again with a scene argument.
        if (current && (current != next || queue.GetSceneArgument() != kNoIndex))
            current->Stop();
        const CLevelRecord* record = queue.QueuedRecord();
        if (Failed(queue.ShowNextScenePopup())) {
            // No intro text: the next frame switches directly, without the intro chain.
            flow.SetState(GS_SCENE_SWITCH, 0);
        } else {
            if (record && record->backgroundName[0] && background) {
                char16_t name[kBackgroundNameBytes];
                // The record's byte name is widened into a buffer of kBackgroundNameBytes units
                // before it becomes the scene picture.
                WidenString(record->backgroundName, name, kBackgroundNameBytes);
                IgnoreResult(background->SetScenePicture(name));
            }
            flow.SetState(GS_SCENE_INTRO_FADE, 1);
        }
    }
    // The big loading picture is drawn only when no scene argument is queued.
    if (queue.GetSceneArgument() == kNoIndex && background)
        IgnoreResult(background->DrawLoadingBig());
}

void CSceneSwitchScreen::RenderSceneIntro()
{
    CScreenFlow& flow = m_ctx.flow;
    CKvoBackground* background = m_ctx.host.GetBackground();
    const uint32_t state = flow.GetState();
    if (CPopupText* popup = m_ctx.layers.GetWaitingPopup()) {
        popup->DrawBackdrop(true, false, true);
        IgnoreResult(popup->Render());
    }
    if (state != GS_SCENE_INTRO_TEXT && background)
        IgnoreResult(background->DrawLoading(true, false, false, false));
    // The intro chain: once the fade is over, switch with intro is set at once. On the following
    // frame the state becomes intro text before the scene switch, and a resync drops the switch's
    // load time.
    if (state == GS_SCENE_INTRO_FADE && flow.IsFadeOver()) {
        flow.SetState(GS_SCENE_SWITCH_WITH_INTRO, 0);
    } else if (state == GS_SCENE_SWITCH_WITH_INTRO) {
        flow.SetState(GS_SCENE_INTRO_TEXT, 0);
        m_ctx.queue.SwitchToNextScene(m_ctx.queue.GetNextScene());
        flow.Resync();
    } else if (state == GS_SCENE_INTRO_TEXT) {
        m_ctx.navigation.RenderNavButtons();
        // Resyncs while a state change is pending, so the coming change starts without the elapsed
        // frame time.
        if (flow.GetPendingState() != GS_NONE)
            flow.Resync();
    }
}

void CSceneSwitchScreen::SwitchWithoutIntro()
{
    CScreenFlow& flow = m_ctx.flow;
    flow.DrawBackdrop();
    CKvoBackground* background = m_ctx.host.GetBackground();
    if (m_ctx.queue.GetSceneArgument() == kNoIndex && background)
        IgnoreResult(background->DrawLoading(false, true, true, false));
    // The in-game state is set before the scene switch, and the resync after it keeps the load
    // time out of the first game frame.
    flow.SetState(GS_IN_GAME, 0);
    m_ctx.queue.SwitchToNextScene(m_ctx.queue.GetNextScene());
    flow.Resync();
}
