#include "game/states/ExtraPagesScreen.h"

#include <algorithm>
#include <cmath>

#include "core/Log.h"
#include "engine3d/Font.h"
#include "game/VadadiDazidevWorld.h"
#include "game/menus/MenuDialogParts.h"
#include "game/menus/MoreGamesPage.h"
#include "game/screens/ScreenLayeredMenu.h"
#include "game/widgets/InertiaPosition.h"
#include "game/widgets/PopupText.h"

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
    switch (m_world.m_nState) {
    case GS_MORE_GAMES:
        m_world.StorePointerVector();
        if (m_world.m_pMoreGames)
            IgnoreResult(m_world.m_pMoreGames->Process());
        return;
    case GS_CREDITS:
        OpenCreditLink();
        return ScrollCredits(static_cast<float>(m_world.m_pData->frameFactor));
    case GS_LEGALS:
        return ScrollLegals();
    default:
        return;
    }
}

void CExtraPagesScreen::Render()
{
    switch (m_world.m_nState) {
    case GS_MORE_GAMES: return RenderMoreGames();
    case GS_CREDITS:
    case GS_LEGALS: return RenderTextPage();
    default: return LoadPage();
    }
}

void CExtraPagesScreen::LoadPage()
{
    CVadadiDazidevWorld& world = m_world;
    const uint32_t state = world.m_nState;
    if (state == GS_LOAD_MORE_GAMES) {
        if (world.m_pMenuCurrent)
            IgnoreResult(world.m_pMenuCurrent->DrawIdle(true, true));
        if (world.m_pBackground)
            IgnoreResult(world.m_pBackground->DrawLoading(false, true, false, false));
    } else if (world.m_pBackground) {
        IgnoreResult(world.m_pBackground->DrawLoadingBig());
    }
    if (!world.IsFadeOver())
        return;
    world.SetState(state + 1, 1);
    const bool events = state != GS_LOAD_CREDITS;
    if (events)
        IgnoreResult(world.RaiseHostEvent(kHostEventLoadBegin));
    using Loader = Result (CVadadiDazidevWorld::*)(uint32_t);
    const Loader load = state == GS_LOAD_MORE_GAMES ? &CVadadiDazidevWorld::ReloadMoreGames
                        : state == GS_LOAD_CREDITS  ? &CVadadiDazidevWorld::LoadCredits
                                                    : &CVadadiDazidevWorld::Load_Legals;
    if (Failed((world.*load)(world.m_GameData.m_nLanguage)) && Failed((world.*load)(0))) {
        if (state == GS_LOAD_LEGALS)
            world.FreeLegals();
        world.SetState(GS_MAIN_MENU, 1);
    } else if (state == GS_LOAD_CREDITS && world.m_pMenuDialog && Failed(world.m_pMenuDialog->BuildCredits())) {
        LogPrintf(world.m_pData->logPath, 1, u"# CMenuDialog::BuildCredits failed! the credits scroll without logos\n");
    }
    if (events)
        IgnoreResult(world.RaiseHostEvent(kHostEventLoadEnd));
}

void CExtraPagesScreen::RenderMoreGames()
{
    if (m_world.m_pMenuCurrent)
        IgnoreResult(m_world.m_pMenuCurrent->DrawIdle(true, true));
    if (m_world.m_pMoreGames)
        IgnoreResult(m_world.m_pMoreGames->Render());
    if (m_world.ClickedButton() != kPopupButtonClose || !m_world.IsFadeOver())
        return;
    m_world.m_pMenuDialog->PlayClickSound();
    m_world.ReleaseMoreGames();
    m_world.SetState(GS_MAIN_MENU, 1);
}

void CExtraPagesScreen::RenderTextPage()
{
    CVadadiDazidevWorld& world = m_world;
    if (world.m_pMenuCurrent)
        IgnoreResult(world.m_pMenuCurrent->DrawIdle(true, true));
    if (world.m_pBackground)
        IgnoreResult(world.m_pBackground->DrawBackground(kFullAlpha));
    if (world.m_nState == GS_CREDITS) {
        if (world.m_pMenuDialog)
            world.m_pMenuDialog->RenderCredits();
        DrawCredits();
    }
    world.ShowNavButtons(false, true, false);
    world.RenderNavButtons();
    if (world.m_nState == GS_LEGALS)
        DrawLegals();
    CloseOnClick();
}

void CExtraPagesScreen::CloseOnClick()
{
    if (m_world.ClickedButton() != kPopupButtonClose || !m_world.IsFadeOver())
        return;
    m_world.m_pMenuDialog->PlayClickSound();
    m_world.SetState(GS_MAIN_MENU, 1);
}

void CExtraPagesScreen::OpenCreditLink()
{
    CMenuDialog* dialog = m_world.m_pMenuDialog.get();
    const uint32_t code = dialog ? dialog->UpdateCredits() : kLineOwnId;
    if (code >= kFirstCreditLink && code - kFirstCreditLink < kCreditLinkCount && m_world.m_GameData.m_bWebLinks)
        m_world.OpenWebLink(kCreditLinks[code - kFirstCreditLink]);
}

void CExtraPagesScreen::ScrollCredits(float frames)
{
    CVadadiDazidevWorld& world = m_world;
    const float screen = world.m_pData->workingHeight;
    const float loop = screen * 0.5f + world.m_Scroll.m_fHeight;
    float& offset = world.m_Scroll.m_fOffset;
    offset -= kCreditsSpeed * frames;
    // A loop that is not a positive finite length never ends the wrap.
    if (loop > 0.0f && std::isfinite(loop)) {
        while (offset < -loop)
            offset += 2.0f * loop;
        while (offset > loop)
            offset -= 2.0f * loop;
    }
    if (world.m_Scroll.m_bEntering && offset > screen) {
        offset = screen;
        if (world.m_Scroll.m_pInertia)
            world.m_Scroll.m_pInertia->Stop();
    }
    AddInertia();
}

void CExtraPagesScreen::ScrollLegals()
{
    AddInertia();
    CVadadiDazidevWorld& world = m_world;
    const float lowest =
        std::min(0.0f, -(world.m_Scroll.m_fHeight - kLegalsVisibleShare * world.m_pData->workingHeight));
    world.m_Scroll.m_fOffset = std::clamp(world.m_Scroll.m_fOffset, lowest, 0.0f);
}

void CExtraPagesScreen::AddInertia()
{
    if (!m_world.m_Scroll.m_pInertia)
        return;
    Vector3 step{};
    m_world.m_Scroll.m_pInertia->Step(&step);
    m_world.m_Scroll.m_fOffset += step.y * kInertiaShare;
}

// The box between the navigation margins that the credits and legal texts scroll in, clear of
// the version line and the close button.
CExtraPagesScreen::CTextBand CExtraPagesScreen::TextBand() const
{
    const float margin = m_world.m_pMenuDialog ? m_world.m_pMenuDialog->GetNavigationMargin() : 0.0f;
    return {margin, m_world.m_pData->workingHeight - margin};
}

void CExtraPagesScreen::DrawCredits()
{
    CVadadiDazidevWorld& world = m_world;
    const char16_t* text = world.m_Scroll.m_pText.get();
    if (!text || !world.m_pMainFont)
        return;
    const float screen = world.m_pData->workingHeight;
    const float x = kCreditsLeft * world.m_pData->workingWidth;
    const float offset = world.m_Scroll.m_fOffset, height = world.m_Scroll.m_fHeight;
    const CTextBand band = TextBand();
    if (offset > 0.0f && !world.m_Scroll.m_bEntering)
        DrawTextInBand(text, x, offset - (screen * 0.5f + height), band, false);
    DrawTextInBand(text, x, offset, band, false);
    if (offset + height < screen)
        DrawTextInBand(text, x, offset + height, band, false);
    if (offset < 0.0f || offset + height < screen)
        world.m_Scroll.m_bEntering = 0;
}

// The items from a line below the band's top (where lines fade), moved by the scroll offset.
void CExtraPagesScreen::DrawLegals()
{
    CVadadiDazidevWorld& world = m_world;
    const CWorldData& data = *world.m_pData;
    const CTextBand band = TextBand();
    float y = band.top + std::fabs(world.m_GameData.m_TextStyles.m_LegalsSize[1]) + world.m_Scroll.m_fOffset;
    const float x = kLegalsLeft * data.workingWidth;
    for (const std::unique_ptr<CLegalItem>& item : world.m_Scroll.m_Legals) {
        if (DrawTextInBand(item->m_szWrapped, x, y, band, item->m_bMarked) && data.mouseReleased[0] &&
            world.m_GameData.m_bWebLinks)
            world.OpenWebLink(item->m_szRaw);
        y += item->m_Size.y;
    }
}

// Line by line: those wholly inside the band, fading over half their height at its edges. True
// when the pointer lies on a drawn line of a link.
bool CExtraPagesScreen::DrawTextInBand(const char16_t* text, float x, float y, const CTextBand& band, bool link)
{
    const CTextStyles& styles = m_world.m_GameData.m_TextStyles;
    const CWorldData& data = *m_world.m_pData;
    const float lineHeight = std::fabs(styles.m_LegalsSize[1]);
    if (!m_world.m_pMainFont || !(lineHeight > 0.0f))
        return false;
    const float fade = lineHeight * 0.5f;
    const Vector2 pointer{data.pointerX, data.pointerY};
    const uint32_t colour = styles.m_LegalsColors[link ? 1 : 0] & 0x00FFFFFFu;
    bool pointed = false;
    char16_t line[kTextLineUnits];
    for (const char16_t* start = text; *start; y += lineHeight) {
        const char16_t* end = start;
        while (*end && *end != u'\n')
            ++end;
        const float shown = std::min({1.0f, (y - band.top) / fade, (band.bottom - y - lineHeight) / fade});
        const uint32_t alpha = shown > 0.0f ? static_cast<uint32_t>(shown * 255.0f) : 0;
        if (alpha > 0 && end > start) {
            const size_t units = std::min<size_t>(end - start, kTextLineUnits - 1);
            std::copy(start, start + units, line);
            line[units] = 0;
            const Vector3 position{x, y, 0.0f};
            Vector3 out{};
            m_world.m_pMainFont->HitTestText(&out, line, &position, 0, alpha << 24 | colour, styles.m_LegalsSize[0],
                                             styles.m_LegalsSize[1], link ? &pointer : nullptr, nullptr, 0);
            pointed = pointed || (link && out.z == 1.0f);
        }
        start = *end ? end + 1 : end;
    }
    return pointed;
}
