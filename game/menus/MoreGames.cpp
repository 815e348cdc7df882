/*
 * Owns the more-games page and queues its web links. OpenWebLink with a URL stores it in the game
 * data and sends the player to the quit page. A later call with null opens the stored URL through
 * the shell. Reload loads the language's more-games table before building the page, and Release
 * undoes both in reverse order.
 */
#include "game/menus/MoreGames.h"

#include <new>

#include "base/WideString.h"
#include "game/GameData.h"
#include "game/GameStates.h"
#include "game/menus/MenuPages.h"
#include "game/menus/MoreGamesPage.h"
#include "game/states/ScreenContext.h"
#include "game/texts/LanguageTexts.h"
#include "platform/win32/Win32System.h"
#include "platform/win32/Win32Window.h"

CMoreGames::CMoreGames(CGameData& game, CScreenFlow& flow, CScreenNavigation& navigation, CLanguageTexts& texts,
                       const CPopupLabels& labels)
    : m_game(game), m_flow(flow), m_navigation(navigation), m_texts(texts), m_labels(labels)
{
}

CMoreGames::~CMoreGames() = default;

void CMoreGames::OpenWebLink(const char16_t* url)
{
    char16_t* pending = m_game.m_szPendingUrl;
    if (url) {
        WStrCopy(pending, kUrlUnits, url);
        m_navigation.ShowMenuPage(kPageQuit);
        m_flow.SetState(GS_MAIN_MENU, 1);
        return;
    }
    if (!pending[0])
        return;
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    info.lpVerb = u"open";
    info.lpFile = pending;
    info.nShow = SW_SHOW;
    ShellExecuteExW(&info);
    // Emptied whether or not the shell call succeeded, so a repeated null call does nothing.
    pending[0] = 0;
}

Result CMoreGames::Reload(uint32_t language)
{
    if (Failed(m_texts.Load_MoreGames(language)))
        return RES_FAIL;
    // The old page is destroyed first, so its engine objects are freed before the new page builds
    // its own.
    m_pPage.reset();
    m_pPage.reset(new (std::nothrow) CMoreGamesPage(m_flow.GetData()));
    if (m_pPage) {
        m_pPage->SetScreens(m_pNavigation, m_pBackground);
        m_pPage->SetLinks(this, &m_labels);
    }
    if (!m_pPage || Failed(m_pPage->Load())) {
        Release();
        return RES_FAIL;
    }
    return RES_OK;
}

void CMoreGames::Release()
{
    m_pPage.reset();
    m_texts.FreeMoreGames();
}
