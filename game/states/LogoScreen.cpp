/*
 * Shows the splash logos one after another and skips straight to fading to loading when the host
 * has no background. Update moves on once the current logo's time is over, choosing the next logo
 * that has a key. Render shows the picture for the current logo state, resyncs when that show call
 * succeeded, and draws it.
 */
#include "game/states/LogoScreen.h"

#include "game/GameData.h"
#include "game/GameStates.h"
#include "game/levels/LevelHost.h"
#include "game/screens/KvoBackground.h"

void CLogoScreen::Update()
{
    CKvoBackground* background = m_ctx.host.GetBackground();
    if (!background) {
        m_ctx.flow.SetState(GS_FADE_TO_LOADING, 1);
        return;
    }
    const uint32_t state = m_ctx.flow.GetState();
    // The fourth logo uses the check without a reset; the others use the resetting one.
    const bool over = state == GS_LOGO_4 ? background->IsLogoTimeOver() : background->IsLogoTimeOverReset();
    if (!over)
        return;
    uint32_t next = GS_FADE_TO_LOADING;
    // The state number is used as a logo index. The first index from it that has a logo key, or
    // index 1 with a splash picture, gives the next state as index + 1. Example: from state s, if
    // logo s has no key but logo s+1 has one, the next state is s+2. If none qualifies, the game
    // fades to loading.
    for (uint32_t logo = state; logo < kLogoCount; ++logo) {
        if (m_ctx.game.m_szLogoKey[logo][0] || (logo == 1 && background->HasSplashPicture(1))) {
            next = logo + 1;
            break;
        }
    }
    m_ctx.flow.SetState(next, 1);
}

void CLogoScreen::Render()
{
    CKvoBackground* background = m_ctx.host.GetBackground();
    if (!background)
        return;
    const uint32_t state = m_ctx.flow.GetState();
    const Result shown = state == GS_LOGO_1   ? background->ShowLogo1()
                         : state == GS_LOGO_2 ? background->ShowLogo2()
                         : state == GS_LOGO_3 ? background->ShowLogo3()
                                              : background->ShowLogo4();
    // Resyncs only when the show call succeeded, so its load time is not carried into the next
    // frame.
    if (Succeeded(shown))
        m_ctx.flow.Resync();
    IgnoreResult(background->DrawLogo());
}
