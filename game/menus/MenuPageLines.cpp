/*
 * Holds every menu page's table of rows and the show and click functions the rows point to. A show
 * function decides whether its line appears. It may first change the template's click id, kind,
 * state, mark, picture or side button from the game's state. Click and side functions run on a
 * click of the line or of its side button, and often switch pages with SetPage or store an action
 * id. Captureless lambdas and function templates convert to plain function pointers, so the table
 * is one static array returned as a begin/end range.
 */
#include <algorithm>
#include <iterator>

#include "core/WorldData.h"
#include "game/GameData.h"
#include "game/menus/MenuDialog.h"
#include "game/menus/MenuWebClient.h"
#include "game/menus/MenuWorld.h"
#include "game/menus/WebLinks.h"

namespace {

using Line = CMenuLine;
using Dialog = CMenuDialog;

// One instantiation per page; the click only switches to Page.
template <uint32_t Page>
void Open(Dialog& dialog, const Line&)
{
    dialog.SetPage(Page);
}

// Gives the back line the click id PreviousFieldId(Page), 1000 + Page − 1, so its node id is no
// longer kLineBack.
template <uint32_t Page>
bool PreviousField(const Dialog&, Line& line)
{
    line.clickId = PreviousFieldId(Page);
    return true;
}

// Prompts become text kind, so FrameSize gives them the dialog's margins, not a button's.
bool AsText(const Dialog&, Line& line)
{
    line.kind = kLineText;
    return true;
}

// The profile name's OK: its click id is the profiles line's.
bool OpensProfiles(const Dialog&, Line& line)
{
    line.clickId = kLineProfiles;
    return true;
}

// Used by every "no" and "back" line that leaves a page.
void GoBack(Dialog& dialog, const Line&) { dialog.Back(false); }
// Not null, so a click on the entry field counts as handled and is heard, though it does nothing.
void Heard(Dialog&, const Line&) {}

} // namespace

// Every page's lines: adding a line is a row here and its text in commons.txt.
CPageLineTable CMenuDialog::PageLineTable()
{
    // Shown when
    static constexpr auto webScoring = [](const Dialog& d, Line& line) {
        // Mark 2 is set when an account exists; the line shows only with web scoring enabled.
        line.mark = d.Game().m_bAccount ? 2 : 0;
        return d.Game().m_bWebScoringEnabled != 0;
    };
    static constexpr auto moreGames = [](const Dialog& d, Line&) { return d.Game().m_bEnableMoreGames != 0; };
    static constexpr auto quitOffered = [](const Dialog& d, Line&) {
        // The quit line is hidden for platform values 3, 4 and 5.
        return d.Game().m_nPlatform < 3 || d.Game().m_nPlatform > 5;
    };
    // The play page: the current profile (it opens the profiles page), each mode's line.
    static constexpr auto currentProfile = [](const Dialog& d, Line& line) {
        // The three profile rows on the play page share this test, so only the current slot's row
        // is kept; each row opens the profiles page with the normal state.
        line.clickId = kLineProfiles;
        line.state = kLineNormal;
        return line.id == ProfileLine(d.Game().m_nSlot % kProfileSlotCount);
    };
    // A record in use and not finished shows the Continue line; any other record shows the New
    // line. A record in use gets the forget button. A finished record makes New ask before
    // restarting, through click id kLineRestartStory or kLineRestartTimed, with mark 1. Timed
    // lines show only with time attack enabled.
    static constexpr auto modeLine = [](const Dialog& d, Line& line) {
        const uint32_t mode = line.id >= kLineNewTimed ? 1 : 0;
        const CProgressFields& record = d.Game().Progress(mode, d.Game().m_nSlot % kProfileSlotCount);
        const bool continues = record.m_bInUse && !record.m_bFinished;
        if (record.m_bInUse)
            line.sideButton = kSideForgetMode;
        if (record.m_bFinished) {
            line.clickId = mode ? kLineRestartTimed : kLineRestartStory;
            line.mark = 1;
        }
        const bool continueLine = line.id == kLineContinueStory || line.id == kLineContinueTimed;
        return continueLine == continues && (mode == 0 || d.Game().m_bEnableTimeAttack);
    };
    static constexpr auto endOfStory = [](const Dialog& d, Line& line) {
        const uint32_t slot = d.Game().m_nSlot % kProfileSlotCount;
        // The line stays shown but is disabled until either mode's record has a date set.
        if (!d.Game().Progress(0, slot).m_bDateSet && !d.Game().Progress(1, slot).m_bDateSet)
            line.state = kLineDisabled;
        return true;
    };
    // Exactly one of the two quit questions shows, depending on whether a URL is pending.
    static constexpr auto noLink = [](const Dialog& d, Line&) { return d.Game().m_szPendingUrl[0] == 0; };
    static constexpr auto link = [](const Dialog& d, Line&) { return d.Game().m_szPendingUrl[0] != 0; };
    // Exactly one of the two window lines shows, depending on the fullscreen flag.
    static constexpr auto inWindow = [](const Dialog& d, Line&) { return d.m_pData->fullscreen == 0; };
    static constexpr auto fullScreen = [](const Dialog& d, Line&) { return d.m_pData->fullscreen != 0; };
    static constexpr auto languages = [](const Dialog& d, Line&) {
        const uint8_t* flags = d.Game().m_bLanguageAvailable;
        // Counts the available languages; the languages line needs more than one, and no forced
        // language.
        const auto available = std::count_if(flags, flags + kLanguageCount, [](uint8_t flag) { return flag != 0; });
        return available > 1 && !d.Game().m_bLanguageForced;
    };
    static constexpr auto legals = [](const Dialog& d, Line&) { return d.Game().m_bEnableLegals != 0; };
    // A slot gets the erase button when any of its mode records is in use or dated. The current
    // slot's line is set to the normal state.
    static constexpr auto slotLine = [](const Dialog& d, Line& line) {
        const uint32_t slot = line.id - kLineProfile1;
        for (uint32_t mode = 0; mode < kProfileModeCount; ++mode) {
            const CProgressFields& record = d.Game().Progress(mode, slot);
            if (record.m_bInUse || record.m_bDateSet)
                line.sideButton = kSideEraseProfile;
        }
        if (slot == d.Game().m_nSlot)
            line.state = kLineNormal;
        return true;
    };
    // Drops the picture from the profiles page's play line.
    static constexpr auto noPicture = [](const Dialog&, Line& line) {
        line.picture = kPictureNone;
        return true;
    };
    // An account adds mark 2 and the button that opens the forget-account page.
    static constexpr auto account = [](const Dialog& d, Line& line) {
        if (d.Game().m_bAccount) {
            line.mark = 2;
            line.sideButton = kSideForgetAccount;
        }
        return true;
    };
    static constexpr auto webLinks = [](const Dialog& d, Line&) { return d.Game().m_bWebLinks != 0; };
    static constexpr auto scoresWaiting = [](const Dialog& d, Line& line) {
        // The line stays shown but is disabled with no web client or no unsent scores.
        if (!d.m_pWeb || !d.m_pWeb->HasUnsentScores())
            line.state = kLineDisabled;
        return true;
    };
    static constexpr auto language = [](const Dialog& d, Line& line) {
        // n is the language index, 0 for id 68. The current language keeps the normal state, the
        // others look like other choices, and languages that are not available are hidden.
        const uint32_t n = line.id - kLineLanguage1;
        if (n != d.Game().m_nLanguage)
            line.state = kLineOtherChoice;
        return d.Game().m_bLanguageAvailable[n] != 0;
    };
    // Clicks
    static constexpr auto action = [](Dialog& d, const Line& line) { d.m_nAction = line.id; };
    static constexpr auto webScores = [](Dialog& d, const Line&) {
        // With an account, the web menu opens; without one, the create-account question.
        d.SetPage(d.Game().m_bAccount ? kPageWebMenu : kPageCreateAccount);
    };
    // A finished mode asks before it starts again.
    static constexpr auto mode = [](Dialog& d, const Line& line) {
        // A line that kept its own id starts its mode; a finished mode's restart id picks its
        // confirmation page, 0 for story and 1 for timed.
        if (line.clickId == kLineOwnId)
            d.m_nAction = line.id;
        else
            d.SetPage(RestartModePage(line.clickId - kLineRestartStory));
    };
    static constexpr auto forgetMode = [](Dialog& d, const Line& line) {
        d.SetPage(ForgetModePage(line.id >= kLineNewTimed ? 1 : 0));
    };
    static constexpr auto toggleWindow = [](Dialog& d, const Line&) { d.ToggleWindowMode(); };
    // The slot is the line's offset from the first profile line: id 47 gives slot 0.
    static constexpr auto selectSlot = [](Dialog& d, const Line& line) { d.SelectSlot(line.id - kLineProfile1); };
    static constexpr auto eraseSlot = [](Dialog& d, const Line& line) {
        // The clicked slot becomes the current one before the erase confirmation opens.
        d.Game().m_nSlot = line.id - kLineProfile1;
        d.SetPage(kPageEraseProfile);
    };
    static constexpr auto commit = [](Dialog& d, const Line&) { d.CommitEntry(); };
    static constexpr auto confirm = [](Dialog& d, const Line&) { d.DispatchConfirm(); };
    static constexpr auto createAccount = [](Dialog& d, const Line&) {
        // Starts account creation with no stored password; the login, password and e-mail commits
        // then lead on to the sending page.
        d.Game().m_szPassword[0] = 0;
        d.SetPage(kPageLogin);
    };
    static constexpr auto sendScores = [](Dialog& d, const Line&) { d.StartSendScores(); };
    static constexpr auto webSite = [](Dialog& d, const Line&) {
        // Opens the main web site only when a links object exists.
        if (d.m_pLinks)
            d.m_pLinks->OpenWebLink(d.Game().m_szMainWebSiteUrl);
    };
    static constexpr auto chooseLanguage = [](Dialog& d, const Line& line) {
        // The language changes only when another one is clicked; the dialog goes back either way.
        if (line.id - kLineLanguage1 != d.Game().m_nLanguage)
            d.m_pWorld->ChangeLanguage(line.id - kLineLanguage1);
        d.Back(false);
    };

    // A page shows its rows in this order, up to kMenuPageLines of them. A line id can appear on
    // several pages with different show and click functions, as the profile, play, yes, no and
    // back lines do.
    static const CPageLine kRows[] = {
        {kPageMain, kLinePlay, "play", nullptr, Open<kPagePlay>, nullptr},
        {kPageMain, kLineWebScores, "webScores", webScoring, webScores, nullptr},
        {kPageMain, kLineProfiles, "profiles", nullptr, Open<kPageProfiles>, nullptr},
        {kPageMain, kLineOptions, "options", nullptr, Open<kPageOptions>, nullptr},
        {kPageMain, kLineMoreGames, "moreGames", moreGames, action, nullptr},
        {kPageMain, kLineQuit, "quit", quitOffered, Open<kPageQuit>, nullptr},

        {kPagePlay, ProfileLine(0), "profile1", currentProfile, Open<kPageProfiles>, nullptr},
        {kPagePlay, ProfileLine(1), "profile2", currentProfile, Open<kPageProfiles>, nullptr},
        {kPagePlay, ProfileLine(2), "profile3", currentProfile, Open<kPageProfiles>, nullptr},
        {kPagePlay, kLineNewStory, "newStory", modeLine, mode, forgetMode},
        {kPagePlay, kLineContinueStory, "continueStory", modeLine, mode, forgetMode},
        {kPagePlay, kLineNewTimed, "newTimed", modeLine, mode, forgetMode},
        {kPagePlay, kLineContinueTimed, "continueTimed", modeLine, mode, forgetMode},
        {kPagePlay, kLineEndOfStory, "endOfStory", endOfStory, action, nullptr},

        {kPageQuit, kLineQuitQuestion, "quitQuestion", noLink, nullptr, nullptr},
        {kPageQuit, kLineQuitForLinkQuestion, "quitForLinkQuestion", link, nullptr, nullptr},
        {kPageQuit, kLineYes, "yes", nullptr, confirm, nullptr},
        {kPageQuit, kLineNo, "no", nullptr, GoBack, nullptr},

        {kPageOptions, kLineMusicSlider, "music", nullptr, nullptr, nullptr},
        {kPageOptions, kLineSoundSlider, "sounds", nullptr, nullptr, nullptr},
        {kPageOptions, kLineWindowed, "window", fullScreen, toggleWindow, nullptr},
        {kPageOptions, kLineFullScreen, "fullScreen", inWindow, toggleWindow, nullptr},
        {kPageOptions, kLineLanguages, "languages", languages, Open<kPageLanguages>, nullptr},
        {kPageOptions, kLineShowCredits, "credits", nullptr, action, nullptr},
        {kPageOptions, kLineShowLegals, "legals", legals, action, nullptr},

        {kPageProfiles, ProfileLine(0), "profile1", slotLine, selectSlot, eraseSlot},
        {kPageProfiles, ProfileLine(1), "profile2", slotLine, selectSlot, eraseSlot},
        {kPageProfiles, ProfileLine(2), "profile3", slotLine, selectSlot, eraseSlot},
        {kPageProfiles, kLineRenameProfile, "renameProfile", nullptr, Open<kPageProfileName>, nullptr},
        {kPageProfiles, kLinePlay, "play", noPicture, Open<kPagePlay>, nullptr},

        // The confirmations: the question (a mode's opens its page again), yes and no.
        {kPageEraseProfile, kLineEraseProfileQuestion, "eraseProfileQuestion", nullptr, nullptr, nullptr},
        {kPageEraseProfile, kLineYes, "yes", nullptr, confirm, nullptr},
        {kPageEraseProfile, kLineNo, "no", nullptr, GoBack, nullptr},
        {kPageForgetStory, kLineForgetStory, "forgetStory", nullptr, Open<kPageForgetStory>, nullptr},
        {kPageForgetStory, kLineYes, "yes", nullptr, confirm, nullptr},
        {kPageForgetStory, kLineNo, "no", nullptr, GoBack, nullptr},
        {kPageForgetTimed, kLineForgetTimed, "forgetTimed", nullptr, Open<kPageForgetTimed>, nullptr},
        {kPageForgetTimed, kLineYes, "yes", nullptr, confirm, nullptr},
        {kPageForgetTimed, kLineNo, "no", nullptr, GoBack, nullptr},
        {kPageRestartStory, kLineRestartStory, "restartStory", nullptr, Open<kPageRestartStory>, nullptr},
        {kPageRestartStory, kLineYes, "yes", nullptr, confirm, nullptr},
        {kPageRestartStory, kLineNo, "no", nullptr, GoBack, nullptr},
        {kPageRestartTimed, kLineRestartTimed, "restartTimed", nullptr, Open<kPageRestartTimed>, nullptr},
        {kPageRestartTimed, kLineYes, "yes", nullptr, confirm, nullptr},
        {kPageRestartTimed, kLineNo, "no", nullptr, GoBack, nullptr},

        // The entry pages: what the field takes, the field, its OK and the field before it.
        {kPageProfileName, kLineProfileNamePrompt, "profileNamePrompt", AsText, nullptr, nullptr},
        {kPageProfileName, kLineEntryField, "entryField", nullptr, Heard, nullptr},
        {kPageProfileName, kLineLoginOk, "loginOk", OpensProfiles, commit, nullptr},
        {kPageLogin, kLineLoginPrompt, "loginPrompt", AsText, nullptr, nullptr},
        {kPageLogin, kLineEntryField, "entryField", nullptr, Heard, nullptr},
        {kPageLogin, kLineLoginOk, "loginOk", nullptr, commit, nullptr},
        {kPagePassword, kLinePasswordPrompt, "passwordPrompt", AsText, nullptr, nullptr},
        {kPagePassword, kLineEntryField, "entryField", nullptr, Heard, nullptr},
        {kPagePassword, kLinePasswordOk, "passwordOk", nullptr, commit, nullptr},
        {kPagePassword, kLineBack, "back", PreviousField<kPagePassword>, Open<kPageLogin>, nullptr},
        {kPageEmail, kLineEmailPrompt, "emailPrompt", AsText, nullptr, nullptr},
        {kPageEmail, kLineEntryField, "entryField", nullptr, Heard, nullptr},
        {kPageEmail, kLineEmailOk, "emailOk", nullptr, commit, nullptr},
        {kPageEmail, kLineBack, "back", PreviousField<kPageEmail>, Open<kPagePassword>, nullptr},

        {kPageCreateAccount, kLineCreateAccountQuestion, "createAccountQuestion", nullptr, nullptr, nullptr},
        {kPageCreateAccount, kLineWebYes, "webYes", nullptr, createAccount, nullptr},
        {kPageCreateAccount, kLineBack, "back", nullptr, GoBack, nullptr},
        {kPageSendScores, kLineSendScoresQuestion, "sendScoresQuestion", nullptr, nullptr, nullptr},
        {kPageSendScores, kLineWebYes, "webYes", nullptr, sendScores, nullptr},
        {kPageSendScores, kLineBack, "back", nullptr, GoBack, nullptr},
        {kPageForgetAccount, kLineForgetAccountQuestion, "forgetAccountQuestion", nullptr, nullptr, nullptr},
        {kPageForgetAccount, kLineYes, "yes", nullptr, confirm, nullptr},
        {kPageForgetAccount, kLineNo, "no", nullptr, GoBack, nullptr},

        {kPageWebMenu, kLineAccount, "account", account, nullptr, Open<kPageForgetAccount>},
        {kPageWebMenu, kLineMainWebSite, "webSite", webLinks, webSite, nullptr},
        {kPageWebMenu, kLineSendScores, "sendScores", scoresWaiting, Open<kPageSendScores>, nullptr},

        // The web exchange under way, the server's answers and the notices of a fault.
        {kPageSendingScores, kLineSending, "sending", nullptr, nullptr, nullptr},
        {kPageSendingAccount, kLineSending, "sending", nullptr, nullptr, nullptr},
        {kPageScoresSent, kLineScoresSent, "scoresSent", nullptr, nullptr, nullptr},
        {kPageScoreRefused, kLineScoreRefused, "scoreRefused", nullptr, nullptr, nullptr},
        {kPageAccountCreated, kLineAccountCreated, "accountCreated", nullptr, nullptr, nullptr},
        {kPageAccountKnown, kLineAccountKnown, "accountKnown", nullptr, nullptr, nullptr},
        {kPageLoginTaken, kLineLoginTaken, "loginTaken", nullptr, nullptr, nullptr},
        {kPageBadEmail, kLineBadEmail, "badEmail", nullptr, nullptr, nullptr},
        {kPageNoAnswer, kLineNoAnswer, "noAnswer", nullptr, nullptr, nullptr},
        {kPageGameUnreadable, kLineGameUnreadable, "saveUnreadable", nullptr, nullptr, nullptr},
        {kPageNotSaved, kLineNotSaved, "saveFailed", nullptr, nullptr, nullptr},

        // Two to a row, the current one chosen.
        {kPageLanguages, LanguageLine(0), "english", language, chooseLanguage, nullptr},
        {kPageLanguages, LanguageLine(1), "french", language, chooseLanguage, nullptr},
        {kPageLanguages, LanguageLine(2), "spanish", language, chooseLanguage, nullptr},
        {kPageLanguages, LanguageLine(3), "german", language, chooseLanguage, nullptr},
        {kPageLanguages, LanguageLine(4), "italian", language, chooseLanguage, nullptr},
        {kPageLanguages, LanguageLine(5), "japanese", language, chooseLanguage, nullptr},
        {kPageLanguages, LanguageLine(6), "chinese", language, chooseLanguage, nullptr},
        {kPageLanguages, LanguageLine(7), "korean", language, chooseLanguage, nullptr},
        {kPageLanguages, LanguageLine(8), "russian", language, chooseLanguage, nullptr},
        {kPageLanguages, LanguageLine(9), "dutch", language, chooseLanguage, nullptr},
        {kPageLanguages, LanguageLine(10), "portuguese", language, chooseLanguage, nullptr},
        {kPageLanguages, LanguageLine(11), "swedish", language, chooseLanguage, nullptr},
    };
    // The range points into the static array, so it stays valid for the program's lifetime.
    return {std::begin(kRows), std::end(kRows)};
}
