/*
 * Runs the main menu. Update stores the pointer vector every frame. Render draws the current
 * layered menu idle, then runs one frame of the menu dialog: it sets up the buttons, renders,
 * reads the clicked navigation button, processes, and updates. RunMenuAction then acts on the
 * dialog's action: it changes state, starts or continues a game, or finishes it. With no action,
 * it handles the close and web-link navigation buttons.
 */
#include "game/states/MainMenuScreen.h"

#include "game/GameData.h"
#include "game/GameStates.h"
#include "game/levels/LevelHost.h"
#include "game/menus/MenuDialog.h"
#include "game/menus/MenuDialogParts.h"
#include "game/menus/MoreGames.h"
#include "game/screens/ScreenLayeredMenu.h"

namespace {

// Mode numbers passed to the session for story and timed games.
constexpr uint32_t kModeStory = 0;
constexpr uint32_t kModeTimed = 1;

} // namespace

void CMainMenuScreen::Update()
{
    m_ctx.flow.StorePointerVector();
}

void CMainMenuScreen::Render()
{
    CMenuDialog* dialog = m_ctx.host.GetMenuDialog();
    if (CScreenLayeredMenu* menu = m_ctx.layers.GetCurrentMenu())
        IgnoreResult(menu->DrawIdle(true, !dialog || dialog->GetPage() != kPageMain));
    if (!dialog)
        return;
    dialog->HideNavButtons();
    dialog->ShowCollectionButton(false);
    dialog->ShowSocialButtons();
    dialog->ShowNavButtons(false, dialog->GetPage() != kPageMain, false);
    dialog->UpdateNavButtons();
    IgnoreResult(dialog->Render());
    // The click is read after Render and before RenderNavButtons and Process, and is used only
    // after the dialog's action.
    const uint32_t clicked = dialog->GetClickedButton(0);
    dialog->RenderNavButtons();
    IgnoreResult(dialog->Process());
    dialog->OnUpdate();
    RunMenuAction(dialog->GetAction(), clicked);
}

void CMainMenuScreen::RunMenuAction(uint32_t action, uint32_t clicked)
{
    CScreenFlow& flow = m_ctx.flow;
    CScreenSession& session = m_ctx.session;
    switch (action) {
    case kActionMoreGames: return flow.SetState(GS_LOAD_MORE_GAMES, 1);
    case kActionNewStory:
    case kActionNewTimed:
        // A failed new game is reported without a mode, while a failed continue reports its own
        // mode.
        if (Failed(session.StartNewGame(action == kActionNewStory ? kModeStory : kModeTimed)))
            session.TellGameUnreadable(kModeNone);
        return;
    case kActionContinueStory:
    case kActionContinueTimed: {
        const uint32_t mode = action == kActionContinueStory ? kModeStory : kModeTimed;
        if (Failed(session.ContinueGame(mode)))
            session.TellGameUnreadable(mode);
        return;
    }
    case kActionEndOfStory: return session.OnGameFinished(1);
    case kActionCredits: return flow.SetState(GS_LOAD_CREDITS, 1);
    case kActionLegals: return flow.SetState(GS_LOAD_LEGALS, 1);
    default: break;
    }
    // The close button leads from every other page back towards the first.
    CMenuDialog& dialog = *m_ctx.host.GetMenuDialog();
    if (clicked == kNavClose && dialog.GetPage() != kPageMain)
        return dialog.Back(true);
    const CGameData& game = m_ctx.game;
    // Each of the three link buttons picks its URL from the game data; any other click gives null
    // and nothing happens.
    const char16_t* url = clicked == kNavCollection ? game.m_szMainWebSiteUrl
                          : clicked == kNavFacebook ? game.m_szFacebookUrl
                          : clicked == kNavTwitter  ? game.m_szTwitterUrl
                                                    : nullptr;
    if (!url)
        return;
    // The click sound plays only when a link is actually opened.
    dialog.PlayClickSound();
    m_ctx.moreGames.OpenWebLink(url);
}
