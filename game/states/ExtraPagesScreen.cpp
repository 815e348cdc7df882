/*
 * Runs the extra pages reached from the main menu. A loading state draws the loading screen
 * through Render and, once the fade ends, loads the page and moves to the following state; the
 * page state then steps and draws it until close leads back to the main menu. Credits and legal
 * texts share one CScrollingText: the scroll paths move its offset, adding inertia, and the draw
 * paths read it. The credits wrap without end, while the legals stay clamped.
 */
#include "game/states/ExtraPagesScreen.h"

#include <algorithm>
#include <cmath>

#include "core/Log.h"
#include "core/WorldData.h"
#include "engine3d/Font.h"
#include "game/GameData.h"
#include "game/GameStates.h"
#include "game/levels/LevelHost.h"
#include "game/menus/MenuDialog.h"
#include "game/menus/MenuDialogParts.h"
#include "game/menus/MoreGames.h"
#include "game/menus/MoreGamesPage.h"
#include "game/screens/KvoBackground.h"
#include "game/screens/ScreenLayeredMenu.h"
#include "game/texts/CreditTexts.h"
#include "game/texts/LanguageTexts.h"
#include "game/widgets/InertiaPosition.h"
#include "game/widgets/PopupText.h"
#include "world/World.h"

namespace {

constexpr float kCreditsSpeed = 2.0f;
constexpr float kInertiaShare = 0.25f;
constexpr float kLegalsVisibleShare = 0.75f;
constexpr float kCreditsLeft = 0.15f;
constexpr float kLegalsLeft = 0.1f;
constexpr uint8_t kFullAlpha = 255;
constexpr size_t kTextLineUnits = 512;

// The credits page's three link codes open the makers' sites.
constexpr uint32_t kFirstCreditLink = 6;
const char16_t* const kCreditLinks[] = {u"https://www.example.com/editor/", u"https://www.example.com/graphics/",
                                        u"https://www.example.com/development/"};
constexpr uint32_t kCreditLinkCount = sizeof(kCreditLinks) / sizeof(kCreditLinks[0]);

} // namespace

void CExtraPagesScreen::Update()
{
    switch (m_ctx.flow.GetState()) {
    case GS_MORE_GAMES:
        m_ctx.flow.StorePointerVector();
        if (CMoreGamesPage* page = m_ctx.moreGames.GetPage())
            IgnoreResult(page->Process());
        return;
    case GS_CREDITS:
        OpenCreditLink();
        return ScrollCredits(static_cast<float>(m_ctx.flow.GetData()->frameFactor));
    case GS_LEGALS:
        return ScrollLegals();
    default:
        return;
    }
}

void CExtraPagesScreen::Render()
{
    switch (m_ctx.flow.GetState()) {
    case GS_MORE_GAMES: return RenderMoreGames();
    case GS_CREDITS:
    case GS_LEGALS: return RenderTextPage();
    default: return LoadPage();
    }
}

void CExtraPagesScreen::LoadPage()
{
    CScreenFlow& flow = m_ctx.flow;
    CScreenTexts& texts = m_ctx.texts;
    CKvoBackground* background = m_ctx.host.GetBackground();
    const uint32_t state = flow.GetState();
    // The more-games page loads over the idle menu with the small loading overlay; credits and
    // legals show the big loading screen.
    if (state == GS_LOAD_MORE_GAMES) {
        if (CScreenLayeredMenu* menu = m_ctx.layers.GetCurrentMenu())
            IgnoreResult(menu->DrawIdle(true, true));
        if (background)
            IgnoreResult(background->DrawLoading(false, true, false, false));
    } else if (background) {
        IgnoreResult(background->DrawLoadingBig());
    }
    // Loading waits for the fade so the loading screen is up first; until the fade ends, each
    // frame only draws it.
    if (!flow.IsFadeOver())
        return;
    // The state number after the loading state is taken as the page's state. It is set before the
    // load, so that a failure can still replace it with the main menu.
    flow.SetState(state + 1, 1);
    // Host load events surround the more-games and legals loads but not the credits load.
    const bool events = state != GS_LOAD_CREDITS;
    if (events)
        IgnoreResult(flow.RaiseHostEvent(kHostEventLoadBegin));
    CTextPages& pages = texts.GetTextPages();
    const auto load = [&](uint32_t language) {
        return state == GS_LOAD_MORE_GAMES ? m_ctx.moreGames.Reload(language)
               : state == GS_LOAD_CREDITS  ? pages.LoadCredits(language)
                                           : pages.Load_Legals(language);
    };
    CMenuDialog* dialog = m_ctx.host.GetMenuDialog();
    // Language 0 is tried only if the current language fails. For example, with language 3 lacking
    // legals and language 0 present, language 0 shows. If both fail, the legals are freed and the
    // main menu returns.
    if (Failed(load(m_ctx.game.m_nLanguage)) && Failed(load(0))) {
        if (state == GS_LOAD_LEGALS)
            pages.FreeLegals();
        flow.SetState(GS_MAIN_MENU, 1);
    } else if (state == GS_LOAD_CREDITS && dialog && Failed(dialog->BuildCredits())) {
        LogPrintf(flow.GetData()->logPath, 1, u"# CMenuDialog::BuildCredits failed! the credits scroll without logos\n");
    }
    if (events)
        IgnoreResult(flow.RaiseHostEvent(kHostEventLoadEnd));
}

void CExtraPagesScreen::RenderMoreGames()
{
    if (CScreenLayeredMenu* menu = m_ctx.layers.GetCurrentMenu())
        IgnoreResult(menu->DrawIdle(true, true));
    if (CMoreGamesPage* page = m_ctx.moreGames.GetPage())
        IgnoreResult(page->Render());
    // Close acts only once the fade is over, and it releases the more-games page before the state
    // changes.
    if (m_ctx.navigation.ClickedButton() != kPopupButtonClose || !m_ctx.flow.IsFadeOver())
        return;
    m_ctx.host.GetMenuDialog()->PlayClickSound();
    m_ctx.moreGames.Release();
    m_ctx.flow.SetState(GS_MAIN_MENU, 1);
}

void CExtraPagesScreen::RenderTextPage()
{
    if (CScreenLayeredMenu* menu = m_ctx.layers.GetCurrentMenu())
        IgnoreResult(menu->DrawIdle(true, true));
    if (CKvoBackground* background = m_ctx.host.GetBackground())
        IgnoreResult(background->DrawBackground(kFullAlpha));
    if (m_ctx.flow.GetState() == GS_CREDITS) {
        if (CMenuDialog* dialog = m_ctx.host.GetMenuDialog())
            dialog->RenderCredits();
        DrawCredits();
    }
    m_ctx.navigation.ShowNavButtons(false, true, false);
    m_ctx.navigation.RenderNavButtons();
    if (m_ctx.flow.GetState() == GS_LEGALS)
        DrawLegals();
    CloseOnClick();
}

void CExtraPagesScreen::CloseOnClick()
{
    if (m_ctx.navigation.ClickedButton() != kPopupButtonClose || !m_ctx.flow.IsFadeOver())
        return;
    m_ctx.host.GetMenuDialog()->PlayClickSound();
    m_ctx.flow.SetState(GS_MAIN_MENU, 1);
}

void CExtraPagesScreen::OpenCreditLink()
{
    CMenuDialog* dialog = m_ctx.host.GetMenuDialog();
    const uint32_t code = dialog ? dialog->UpdateCredits() : kLineOwnId;
    // Codes below 6 fail the first test before the subtraction is reached; for example, code 7
    // opens kCreditLinks[1] when web links are on. Without a dialog the code is kLineOwnId.
    if (code >= kFirstCreditLink && code - kFirstCreditLink < kCreditLinkCount && m_ctx.game.m_bWebLinks)
        m_ctx.moreGames.OpenWebLink(kCreditLinks[code - kFirstCreditLink]);
}

void CExtraPagesScreen::ScrollCredits(float frames)
{
    CScrollingText& scroll = m_ctx.texts.GetTextPages().GetScroll();
    const float screen = m_ctx.flow.GetData()->workingHeight;
    // One wrap period is half a screen plus the text height. With a 600 screen and 1000 of text,
    // loop is 1300, and an offset below -1300 jumps up by 2600.
    const float loop = screen * 0.5f + scroll.m_fHeight;
    float& offset = scroll.m_fOffset;
    offset -= kCreditsSpeed * frames;
    // A loop that is not a positive finite length never ends the wrap.
    if (loop > 0.0f && std::isfinite(loop)) {
        while (offset < -loop)
            offset += 2.0f * loop;
        while (offset > loop)
            offset -= 2.0f * loop;
    }
    // While the text is still entering from below, the offset is held at the screen bottom and
    // inertia is stopped, so inertia cannot push it lower.
    if (scroll.m_bEntering && offset > screen) {
        offset = screen;
        if (scroll.m_pInertia)
            scroll.m_pInertia->Stop();
    }
    // Inertia is added after the wrap, so the offset can stand outside the wrap range until the
    // next frame.
    AddInertia();
}

void CExtraPagesScreen::ScrollLegals()
{
    // Here inertia comes first, so the clamp below also bounds its result.
    AddInertia();
    CScrollingText& scroll = m_ctx.texts.GetTextPages().GetScroll();
    const float screen = m_ctx.flow.GetData()->workingHeight;
    // The text can scroll up until its end sits at three quarters of the screen. Height 2000 on an
    // 800 screen gives lowest -1400; any text no taller than 600 gives 0 and cannot scroll.
    const float lowest = std::min(0.0f, -(scroll.m_fHeight - kLegalsVisibleShare * screen));
    scroll.m_fOffset = std::clamp(scroll.m_fOffset, lowest, 0.0f);
}

void CExtraPagesScreen::AddInertia()
{
    CScrollingText& scroll = m_ctx.texts.GetTextPages().GetScroll();
    if (!scroll.m_pInertia)
        return;
    Vector3 step{};
    scroll.m_pInertia->Step(&step);
    // Only a quarter of the inertia's vertical step moves the text.
    scroll.m_fOffset += step.y * kInertiaShare;
}

// The box between the navigation margins that the credits and legal texts scroll in, clear of
// the version line and the close button.
CExtraPagesScreen::CTextBand CExtraPagesScreen::TextBand() const
{
    const CMenuDialog* dialog = m_ctx.host.GetMenuDialog();
    const float margin = dialog ? dialog->GetNavigationMargin() : 0.0f;
    // Without a menu dialog the margin is 0 and the band spans the whole working height.
    return {margin, m_ctx.flow.GetData()->workingHeight - margin};
}

void CExtraPagesScreen::DrawCredits()
{
    CScrollingText& scroll = m_ctx.texts.GetTextPages().GetScroll();
    const CWorldData& data = *m_ctx.flow.GetData();
    const char16_t* text = scroll.m_pText.get();
    if (!text || !m_ctx.host.GetMainFont())
        return;
    const float screen = data.workingHeight;
    const float x = kCreditsLeft * data.workingWidth;
    const float offset = scroll.m_fOffset, height = scroll.m_fHeight;
    const CTextBand band = TextBand();
    // When the text top lies below the screen top and entering is over, a copy one wrap period
    // higher fills the space above.
    if (offset > 0.0f && !scroll.m_bEntering)
        DrawTextInBand(text, x, offset - (screen * 0.5f + height), band, false);
    DrawTextInBand(text, x, offset, band, false);
    // A copy placed right after the text fills the space below once the text's end rises above the
    // screen bottom.
    if (offset + height < screen)
        DrawTextInBand(text, x, offset + height, band, false);
    // Entering ends as soon as the text top passes above the screen top or its end rises above the
    // bottom.
    if (offset < 0.0f || offset + height < screen)
        scroll.m_bEntering = 0;
}

// The items from a line below the band's top (where lines fade), moved by the scroll offset.
void CExtraPagesScreen::DrawLegals()
{
    const CScrollingText& scroll = m_ctx.texts.GetTextPages().GetScroll();
    const CWorldData& data = *m_ctx.flow.GetData();
    const CTextBand band = TextBand();
    float y = band.top + std::fabs(m_ctx.game.m_TextStyles.m_LegalsSize[1]) + scroll.m_fOffset;
    const float x = kLegalsLeft * data.workingWidth;
    for (const std::unique_ptr<CLegalItem>& item : scroll.m_Legals) {
        // A link opens its raw text only when one of its lines is under the pointer while the
        // first mouse button is released and web links are on.
        if (DrawTextInBand(item->m_szWrapped, x, y, band, item->m_bMarked) && data.mouseReleased[0] &&
            m_ctx.game.m_bWebLinks)
            m_ctx.moreGames.OpenWebLink(item->m_szRaw);
        y += item->m_Size.y;
    }
}

// Line by line: those wholly inside the band, fading over half their height at its edges. True
// when the pointer lies on a drawn line of a link.
bool CExtraPagesScreen::DrawTextInBand(const char16_t* text, float x, float y, const CTextBand& band, bool link)
{
    const CTextStyles& styles = m_ctx.game.m_TextStyles;
    const CWorldData& data = *m_ctx.flow.GetData();
    CVarnFont* font = m_ctx.host.GetMainFont();
    const float lineHeight = std::fabs(styles.m_LegalsSize[1]);
    // The negated test also rejects NaN; a zero height would give a zero fade to divide by below.
    if (!font || !(lineHeight > 0.0f))
        return false;
    const float fade = lineHeight * 0.5f;
    const Vector2 pointer{data.pointerX, data.pointerY};
    // Only the low 24 bits of the style colour are kept; each line's alpha goes into the top 8.
    const uint32_t colour = styles.m_LegalsColors[link ? 1 : 0] & 0x00FFFFFFu;
    bool pointed = false;
    char16_t line[kTextLineUnits];
    for (const char16_t* start = text; *start; y += lineHeight) {
        const char16_t* end = start;
        while (*end && *end != u'\n')
            ++end;
        // Alpha ramps over half a line at each band edge. Line height 20 and top 50 give a fade of
        // 10, so a line at y 55 shows at 0.5 (alpha 127), and from y 60 on it is full.
        const float shown = std::min({1.0f, (y - band.top) / fade, (band.bottom - y - lineHeight) / fade});
        const uint32_t alpha = shown > 0.0f ? static_cast<uint32_t>(shown * 255.0f) : 0;
        if (alpha > 0 && end > start) {
            // Longer lines are cut to 511 units so the buffer keeps room for the terminator.
            const size_t units = std::min<size_t>(end - start, kTextLineUnits - 1);
            std::copy(start, start + units, line);
            line[units] = 0;
            const Vector3 position{x, y, 0.0f};
            Vector3 out{};
            font->HitTestText(&out, line, &position, 0, alpha << 24 | colour, styles.m_LegalsSize[0],
                                             styles.m_LegalsSize[1], link ? &pointer : nullptr, nullptr, 0);
            // Only links pass the pointer, and a hit is read from out.z being 1.
            pointed = pointed || (link && out.z == 1.0f);
        }
        start = *end ? end + 1 : end;
    }
    return pointed;
}
