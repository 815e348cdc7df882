/*
 * Per-frame input and page movement of the menu dialog. OnUpdate drags the options sliders, turns
 * a press and release on one page node into its table row's handler, feeds the frame's character
 * to entry pages and steps the web exchange, with at most one click sound. Confirm pages, Back and
 * notices move between pages through SetPage, saving options where a setting changed. The
 * navigation buttons live on their own layer: they are shown by id and read by key or click. Sends
 * of the web exchange wait on m_nPageDraws until their page has been presented.
 */
#include <algorithm>
#include <iterator>

#include "base/WideString.h"
#include "core/WorldData.h"
#include "engine3d/Container.h"
#include "game/GameData.h"
#include "game/saves/ProfileFiles.h"
#include "game/menus/MenuDialog.h"
#include "game/menus/MenuDialogParts.h"
#include "game/menus/MenuWebClient.h"
#include "game/menus/MenuWorld.h"
#include "game/sounds/SoundBank.h"
#include "game/texts/CharsetRemap.h"
#include "platform/win32/Win32Window.h"

namespace {

// Engine key codes of the navigation keys.
constexpr uint32_t kKeyBackspace = 27;
constexpr uint32_t kKeySpace = 20;
constexpr uint32_t kKeyReturn = 26;
constexpr uint32_t kKeyNext = 43;

// Longest entry for the name, login and password fields; the e-mail page allows kEmailMaximum
// instead.
constexpr uint32_t kFieldMaximum = 12;
constexpr uint32_t kEmailMaximum = 30;

} // namespace

// The node under both the press point and the pointer when the left button was released.
C3DContainer* CMenuDialog::ClickedNode(C3DContainer* layer) const
{
    // Only a release of the left button this frame counts, so holding the button clicks nothing.
    if (!layer || !m_pData->mouseReleased[0])
        return nullptr;
    const Vector2 press{m_pData->pressX, m_pData->pressY};
    const Vector2 pointer{m_pData->pointerX, m_pData->pointerY};
    C3DContainer* pressed = layer->FindAt(&press);
    // Press and release must both land on the same node: dragging from one node onto another
    // clicks neither.
    return pressed && pressed == layer->FindAt(&pointer) ? pressed : nullptr;
}

void CMenuDialog::OnUpdate()
{
    // Cleared each frame, so the world sees an action only in the frame whose handler set it.
    m_nAction = kActionNone;
    bool sound = false;
    DragSlider();
    if (C3DContainer* node = ClickedNode(m_pPageContainer)) {
        const CPlacedLine* line = PlacedLineOf(node);
        // Disabled lines swallow the click silently. Nodes that are no placed line's own, such as
        // side buttons, still reach Dispatch.
        if (!line || line->state != kLineDisabled)
            sound = Dispatch(*node);
    }
    // TypeIntoPage is written first so it runs every frame even when a click already wants the
    // sound.
    sound = TypeIntoPage() || sound;
    StepWebExchange();
    // A click and an Enter in the same frame still give a single sound.
    if (sound)
        PlayClickSound();
}

// The slider's line widened on both sides as its scale is: its ends lie beside the line.
bool CMenuDialog::InSliderReach(C3DContainer& slider, const Vector2& pointer) const
{
    Vector3 position;
    ContainerRect rect;
    slider.GetPosition(&position);
    slider.GetHitRect(&rect);
    // Horizontally the reach is widened by twice the slider's half width on each side; vertically
    // it is not. With a half width of 10, the pointer may be 20 beyond either side of the hit
    // rectangle.
    const float margin = 2.0f * m_SliderHalf[0];
    return pointer.x >= position.x - rect.left - margin && pointer.x <= position.x + rect.right + margin &&
           pointer.y >= position.y - rect.top && pointer.y <= position.y + rect.bottom;
}

void CMenuDialog::DragSlider()
{
    // Only on the options page, and only while the left button is held.
    if (m_nPage != kPageOptions || !m_pPageContainer || !m_pData->mouseDown[0])
        return;
    const Vector2 press{m_pData->pressX, m_pData->pressY};
    const Vector2 pointer{m_pData->pointerX, m_pData->pointerY};
    C3DContainer* node = m_pPageContainer->FindAt(&press);
    // The drag follows the node under the press point. It stops once the pointer is neither on
    // that node nor within its reach, for example above or below the slider.
    if (!node || (node != m_pPageContainer->FindAt(&pointer) && !InSliderReach(*node, pointer)))
        return;
    const uint32_t id = node->GetId();
    if (id == kLineMusicSlider) {
        // SliderValue reads the pointer's place along the slider and lights its ticks.
        Game().m_fMusicVolume = SliderValue(kLineMusicSlider);
        if (m_pSounds)
            m_pSounds->ApplyMusicVolume();
    } else if (id == kLineSoundSlider) {
        Game().m_fSoundVolume = SliderValue(kLineSoundSlider);
        // The sample at the new volume lets the player hear the setting while dragging.
        PlaySample(Game().m_fSoundVolume);
    }
}

// The field of an entry page takes the frame's character; Enter commits it. True for Enter.
bool CMenuDialog::TypeIntoPage()
{
    // EntryCharacters gives no set for pages without a field, which ends typing there.
    const char16_t* allowed = EntryCharacters(m_nPage);
    // TypeCharacter succeeds only for Enter, so the field is committed once per Enter.
    if (!m_pEntryNode || !allowed || Failed(TypeCharacter(m_nPage == kPageEmail ? kEmailMaximum : kFieldMaximum, allowed)))
        return false;
    CommitEntry();
    return true;
}

void CMenuDialog::CommitEntry()
{
    char16_t text[kMenuEntryUnits];
    // The commit gets its own copy, so nothing the commit does to m_szEntry changes the text being
    // committed.
    std::copy(std::begin(m_szEntry), std::end(m_szEntry), text);
    switch (m_nPage) {
    case kPageProfileName: CommitProfileName(text); break;
    case kPageLogin: CommitLogin(text); break;
    case kPagePassword: CommitPassword(text); break;
    case kPageEmail: CommitEmail(text); break;
    default: break;
    }
}

// What the clicked node's row in the page's table does: the line's click or its side button's.
// True when heard.
bool CMenuDialog::Dispatch(C3DContainer& node)
{
    for (uint32_t i = 0; i < m_nPlacedCount; ++i) {
        const CMenuLine line = m_Lines[i];  // a click may build another page
        auto click = m_Rows[i]->click;
        // The side button is tested first: its id comes from the line's kind and index, and a hit
        // on it runs the row's side handler instead of the line's.
        if (line.sideButton != kSideNone && node.GetId() == SideButtonId(line.sideButton, i))
            click = m_Rows[i]->side;
        else if (m_Placed[i].node != &node)
            continue;
        if (click)
            click(*this, line);
        // Rows without a handler make no sound.
        return click != nullptr;
    }
    return false;
}

void CMenuDialog::DispatchConfirm()
{
    CGameData& game = Game();
    // The modulo keeps a stored slot inside the profile table.
    const uint32_t slot = game.m_nSlot % kProfileSlotCount;
    switch (m_nPage) {
    case kPageQuit: m_pWorld->Quit(); break;
    case kPageEraseProfile:
        // Erasing resets the slot in every mode with true as the last argument; forgetting resets
        // only the page's mode, with false.
        for (uint32_t mode = 0; mode < kProfileModeCount; ++mode)
            IgnoreResult(m_pWorld->GetProfileSlots().ResetProfileSlot(mode, slot, true));
        IgnoreResult(m_pWorld->SaveOptions());
        SetPage(kPageProfiles);
        break;
    case kPageForgetStory: case kPageForgetTimed:
        // The mode is the page's offset from kPageForgetStory: 0 for the story page.
        IgnoreResult(m_pWorld->GetProfileSlots().ResetProfileSlot(m_nPage - kPageForgetStory, slot, false));
        SetPage(kPagePlay);
        break;
    case kPageRestartStory: case kPageRestartTimed: {
        // Same offset scheme from kPageRestartStory. The record is marked in use and unfinished
        // before the world receives the new-game action.
        CProgressFields& record = game.Progress(m_nPage - kPageRestartStory, slot);
        record.m_bInUse = 1;
        record.m_bFinished = 0;
        // The page is not changed here; the world acts on the action.
        m_nAction = m_nPage == kPageRestartStory ? kActionNewStory : kActionNewTimed;
        break;
    }
    case kPageForgetAccount:
        game.m_bAccount = 0;
        // The account flag and all three account strings are cleared together, then saved.
        game.m_szLogin[0] = game.m_szPassword[0] = game.m_szEmail[0] = 0;
        IgnoreResult(m_pWorld->SaveOptions());
        SetPage(kPageMain);
        break;
    default: break;
    }
}

void CMenuDialog::ToggleWindowMode()
{
    // The opposite of the current mode is requested. If the switch fails, the Windows quit message
    // ends the program.
    if (Failed(m_pWorld->ToggleFullscreen(m_pData->fullscreen ? 0 : 1)))
        PostQuitMessage(0);
    IgnoreResult(m_pWorld->SaveOptions());
    // Setting the same page again rebuilds its lines, so they show the new mode.
    SetPage(m_nPage);
}

void CMenuDialog::SelectSlot(uint32_t slot)
{
    // Choosing the slot already selected neither saves nor rebuilds.
    if (Game().m_nSlot == slot)
        return;
    Game().m_nSlot = slot;
    IgnoreResult(m_pWorld->SaveOptions());
    SetPage(m_nPage);
}

void CMenuDialog::ResetWebClient()
{
    if (m_pWeb)
        m_pWeb->Reset();
}

bool CMenuDialog::HasUnsentFinishedRecord() const
{
    // Any record counts, across every mode and slot.
    for (const CProfileProgress& record : Game().m_Progress) {
        if (record.m_bFinished && !record.m_bSent)
            return true;
    }
    return false;
}

void CMenuDialog::Back(bool sound)
{
    // Pages without a case return to the main page.
    uint32_t parent = kPageMain;
    switch (m_nPage) {
    case kPageQuit: Game().m_szPendingUrl[0] = 0; break;  // a declined link is not opened at a later quit
    case kPageOptions:
        if (m_pSounds)
            m_pSounds->ApplySoundVolume();
        IgnoreResult(m_pWorld->SaveOptions());
        break;
    case kPageEraseProfile: case kPageProfileName: parent = kPageProfiles; break;
    case kPageForgetStory: case kPageForgetTimed: case kPageRestartStory: case kPageRestartTimed:
        parent = kPagePlay;
        break;
    // Pages tied to a web exchange reset the client, so no answer arrives after leaving them.
    case kPageSendingScores: ResetWebClient(); parent = kPageWebMenu; break;
    // The sub-state is cleared as well, so StepWebExchange stops driving the account send.
    case kPageSendingAccount: ResetWebClient(); m_nWebSubState = kWebIdle; break;
    case kPageScoresSent: case kPageScoreRefused: case kPageNoAnswer: ResetWebClient(); break;
    case kPageAccountCreated: case kPageAccountKnown:
        ResetWebClient();
        // After an account exists, unsent finished records lead to the send-scores page.
        parent = HasUnsentFinishedRecord() ? kPageSendScores : kPageMain;
        break;
    case kPageLoginTaken: ResetWebClient(); parent = kPageLogin; break;
    case kPageBadEmail: ResetWebClient(); parent = kPageEmail; break;
    case kPageLanguages: parent = kPageOptions; break;
    // Notice pages go back to where ShowNotice said.
    case kPageGameUnreadable: case kPageNotSaved: parent = m_nNoticeReturn; break;
    default: break;
    }
    SetPage(parent);
    if (sound)
        PlayClickSound();
}

void CMenuDialog::ShowNotice(uint32_t page, uint32_t returnPage)
{
    // The return page is stored before SetPage, so the notice's close button already knows its
    // target.
    m_nNoticeReturn = returnPage;
    SetPage(page);
}

void CMenuDialog::StartSendScores()
{
    if (m_pWeb) {
        m_pWeb->Reset();
        IgnoreResult(m_pWeb->QueueScores(255, 255));
    }
    // The exchange starts in its wait state; StepWebExchange moves it on.
    m_nWebSubState = kWebScoresWait;
    SetPage(kPageSendingScores);
}

void CMenuDialog::FailWebExchange()
{
    m_nWebSubState = kWebIdle;
    SetPage(kPageNoAnswer);
}

// One step of the account or score exchange once the fade is over and the client is idle. The
// sub-state moves on before a send, whose answer may set another. A send holds the game until its
// answer: it waits until the page that says so is on screen (drawn in a frame already presented).
void CMenuDialog::StepWebExchange()
{
    // Nothing happens while idle or during a fade.
    if (m_nWebSubState == kWebIdle || !m_pWorld->IsFadeOver())
        return;
    // Without a network module the exchange fails at once, showing the no-answer page.
    if (!m_pWeb)
        return FailWebExchange();
    const bool sends = m_nWebSubState == kWebAccountSend || m_nWebSubState == kWebScoresSend;
    // Waits are gated only on an idle client; sends also need the page to have been drawn
    // kPresentedDraws times.
    if (!m_pWeb->IsIdle() || (sends && m_nPageDraws < kPresentedDraws))
        return;
    switch (m_nWebSubState) {
    // A wait moves to the next sub-state value, which the switch handles as the matching send.
    case kWebAccountWait: case kWebScoresWait: ++m_nWebSubState; break;
    case kWebAccountSend:
        m_nWebSubState = kWebAccountSent;
        if (Failed(m_pWeb->SendSetUser()))
            FailWebExchange();
        break;
    case kWebScoresSend:
        m_nWebSubState = kWebScoresSent;
        // With nothing left to send, the client is reset and the web menu shown. Otherwise one
        // record is sent per step.
        if (!m_pWeb->HasUnsentScores()) {
            m_pWeb->Reset();
            SetPage(kPageWebMenu);
        } else if (Failed(m_pWeb->SendNext())) {
            FailWebExchange();
        }
        break;
    default: break;
    }
}

uint32_t CMenuDialog::GetClickedButton(uint32_t)
{
    // keyPressed is indexed by the engine key codes above. Keys are checked before clicks, so a
    // key wins in a frame that has both.
    const uint8_t* keys = m_pData->keyPressed;
    if (keys[kKeyBackspace])
        return kNavPrevious;
    if (keys[kKeySpace] || keys[kKeyReturn] || keys[kKeyNext])
        return kNavNext;
    C3DContainer* node = ClickedNode(m_pNavLayer);
    // A navigation button's node id is returned directly; 0 means nothing was pressed.
    return node ? node->GetId() : 0;
}

void CMenuDialog::HideNavButtons()
{
    if (!m_pNavLayer)
        return;
    // Every child of the layer is hidden, the timer badge included; the Show calls then pick what
    // appears.
    for (CLinkedList::Node* n = m_pNavLayer->GetChildren().Head(); n; n = n->next)
        ListObject<C3DContainer>(n->value)->SetVisible(0);
}

void CMenuDialog::ShowNav(uint32_t id)
{
    C3DContainer* node = m_pNavLayer ? m_pNavLayer->FindById(id) : nullptr;
    if (node)
        node->SetVisible(1);
}

void CMenuDialog::ShowNavButtons(bool previous, bool close, bool next)
{
    if (previous)
        ShowNav(kNavPrevious);
    if (close)
        ShowNav(kNavClose);
    // With the close button shown, Next uses the variant placed beside it.
    if (next)
        ShowNav(close ? kNavNextBesideClose : kNavNext);
}

void CMenuDialog::ShowTimerBadge(uint8_t alpha)
{
    C3DContainer* badge = m_pNavLayer ? m_pNavLayer->FindById(kNavTimerBadge) : nullptr;
    if (!badge)
        return;
    badge->SetAlpha(alpha);
    badge->SetVisible(1);
}

void CMenuDialog::ShowMoreGamesButton() { ShowNav(kNavMoreGames); }

// The web site's button, offered only with the web links.
void CMenuDialog::ShowCollectionButton(bool highlight)
{
    // Without highlight, the plain button appears only while m_bLayerFlag is set.
    if (Game().m_bWebLinks && (m_bLayerFlag || highlight))
        ShowNav(highlight ? kNavCollectionLit : kNavCollection);
}

void CMenuDialog::ShowSocialButtons()
{
    const CGameData& game = Game();
    // Social buttons appear only on the main page, with no entry field shown and web links on.
    // Each appears only when its URL is set.
    if (m_nPage != kPageMain || m_pEntryNode || !game.m_bWebLinks)
        return;
    if (game.m_szFacebookUrl[0])
        ShowNav(kNavFacebook);
    if (game.m_szTwitterUrl[0])
        ShowNav(kNavTwitter);
}

void CMenuDialog::UpdateNavButtons()
{
    if (m_pNavLayer)
        m_pNavLayer->UpdateWorldMatrix();
}

float CMenuDialog::GetNavigationMargin() const
{
    // Working height minus (close button's y minus the normal half width), never below 0. With a
    // height of 600, a y of 560 and a half width of 20, the margin is 600 − 540 = 60.
    return std::max(0.0f, m_pData->workingHeight - (m_NavClose[1] - m_fNormalHalfWidth));
}

void CMenuDialog::RenderNavButtons()
{
    if (m_pNavLayer)
        m_pNavLayer->Render(0);
}
