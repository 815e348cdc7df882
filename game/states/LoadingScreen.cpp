/*
 * Runs the loading states. While fading to loading or when the game is finished, it ties the sound
 * bank's volume to the fader. Until the fade is over, it draws the backdrop and the big loading
 * picture. After that it either applies a pending language change or moves on to loading the intro
 * or outro layered screen. LoadLayeredScreen switches the screen's resources in between the host's
 * load-begin and load-end events, then picks the next state: intro screen in, outro screen in, or
 * end text when the in-game popup still holds text.
 */
#include "game/states/LoadingScreen.h"

#include "game/GameData.h"
#include "game/GameStates.h"
#include "game/levels/LevelHost.h"
#include "game/screens/KvoBackground.h"
#include "game/screens/KvoScreenshot.h"
#include "game/screens/ScreenLayeredMenu.h"
#include "game/sounds/SoundBank.h"
#include "game/texts/LanguageTexts.h"
#include "game/widgets/PopupText.h"
#include "world/World.h"

void CLoadingScreen::Update()
{
    const uint32_t state = m_ctx.flow.GetState();
    if (state != GS_FADE_TO_LOADING && state != GS_GAME_FINISHED)
        return;
    CKvoScreenshot* fader = m_ctx.layers.GetFader();
    // Volume is the fader's alpha times the option volume, so it fades along with the screen;
    // without a fader it is 0. Example: alpha 0.5 and volume 0.8 give 0.4.
    m_ctx.sounds.SetBankVolume((fader ? fader->GetAlpha() : 0.0f) * m_ctx.game.m_fSoundVolume);
}

void CLoadingScreen::Render()
{
    CScreenFlow& flow = m_ctx.flow;
    const uint32_t state = flow.GetState();
    if (state == GS_LOAD_INTRO_SCREEN || state == GS_LOAD_OUTRO_SCREEN)
        return LoadLayeredScreen();
    flow.DrawBackdrop();
    if (CKvoBackground* background = m_ctx.host.GetBackground())
        IgnoreResult(background->DrawLoadingBig());
    if (!flow.IsFadeOver())
        return;
    if (state == GS_CHANGE_LANGUAGE)
        return ChangeLanguage();
    // Applied at once (0), so the next Render takes the LoadLayeredScreen branch. Fade to loading
    // leads to the intro; the other state reaching here, game finished, leads to the outro.
    flow.SetState(state == GS_FADE_TO_LOADING ? GS_LOAD_INTRO_SCREEN : GS_LOAD_OUTRO_SCREEN, 0);
}

void CLoadingScreen::LoadLayeredScreen()
{
    CScreenFlow& flow = m_ctx.flow;
    const bool intro = flow.GetState() == GS_LOAD_INTRO_SCREEN;
    flow.DrawBackdrop();
    CKvoBackground* background = m_ctx.host.GetBackground();
    if (intro && background)
        background->ReleaseLogo();
    if (background)
        IgnoreResult(background->DrawLoadingBig());
    // The layered menu switch sits between the load-begin and load-end host events.
    IgnoreResult(flow.RaiseHostEvent(kHostEventLoadBegin));
    m_ctx.flow.SwitchToLayeredMenu(intro);
    IgnoreResult(flow.RaiseHostEvent(kHostEventLoadEnd));
    CPopupText* ingame = m_ctx.layers.GetIngamePopup();
    if (intro) {
        flow.SetState(GS_INTRO_SCREEN_IN, 1);
    } else if (!ingame || !ingame->HoldsText()) {
        flow.StorePointerVector();
        flow.SetState(GS_OUTRO_SCREEN_IN, 0);
    } else {
        flow.SetState(GS_END_TEXT, 1);
    }
    CScreenLayeredMenu* menu = m_ctx.layers.GetCurrentMenu();
    if (!intro && menu)
        IgnoreResult(menu->DrawEnterReverse());
    // Keeps the time the load took out of the next frame's step.
    flow.Resync();
}

void CLoadingScreen::ChangeLanguage()
{
    CScreenSession& session = m_ctx.session;
    CGameData& game = m_ctx.game;
    const uint32_t before = game.m_nLanguage;
    CTextPages& pages = m_ctx.texts.GetTextPages();
    // When the pending language fails to load, it is marked unavailable (only if its index is in
    // range), the previous language is reloaded, and pending is set back to it, so the game
    // language below stays unchanged.
    if (Failed(pages.LoadLanguage(pages.GetPendingLanguage()))) {
        if (pages.GetPendingLanguage() < kLanguageCount)
            game.m_bLanguageAvailable[pages.GetPendingLanguage()] = 0;
        IgnoreResult(pages.LoadLanguage(before));
        pages.SetPendingLanguage(before);
    }
    game.m_nLanguage = pages.GetPendingLanguage();
    // Pending is reset to the language held on entry, after the game data took the loaded one.
    pages.SetPendingLanguage(before);
    IgnoreResult(session.SaveOptions());
    // Returns to the state that requested the change, deferred to the end of the frame.
    m_ctx.flow.SetState(m_ctx.flow.GetPreviousState(), 1);
}
