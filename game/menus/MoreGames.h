#pragma once
#include <cstdint>
#include <memory>

#include "base/Result.h"
#include "game/menus/WebLinks.h"

class CLanguageTexts;
class CMoreGamesNavigation;
class CMoreGamesPage;
class CPopupBackground;
class CPopupLabels;
class CScreenFlow;
class CScreenNavigation;
struct CGameData;

// The more-games page while it is shown, with its table of the language, and the web links: a
// link asked for waits on the quit page and opens at quit.
class CMoreGames : public CWebLinks {
public:
    CMoreGames(CGameData& game, CScreenFlow& flow, CScreenNavigation& navigation, CLanguageTexts& texts,
               const CPopupLabels& labels);
    ~CMoreGames();

    void OpenWebLink(const char16_t* url) override;
    // The more-games table of the language, then a new page in place of the old one. RES_FAIL,
    // with neither kept, when either fails.
    Result Reload(uint32_t language);
    // Deletes the page, then frees the table.
    void Release();
    // The menu dialog and background a new page is given.
    void SetScreens(CMoreGamesNavigation* navigation, CPopupBackground* background)
    {
        m_pNavigation = navigation;
        m_pBackground = background;
    }
    // Null while the page is not shown.
    CMoreGamesPage* GetPage() const { return m_pPage.get(); }

private:
    CGameData& m_game;
    CScreenFlow& m_flow;
    CScreenNavigation& m_navigation;
    CLanguageTexts& m_texts;
    const CPopupLabels& m_labels;
    std::unique_ptr<CMoreGamesPage> m_pPage;
    CMoreGamesNavigation* m_pNavigation = nullptr;
    CPopupBackground* m_pBackground = nullptr;
};
