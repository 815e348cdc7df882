/*
 * Draws the level's parts, the developer collision overlay and the tutorial shown while the level
 * is modal. Render picks the main pass by scene state and always adds the second-view pass.
 * PartColour turns each part's fade into the alpha of a white tint. The tutorial step lives in the
 * game data: BeginModal sets it to 1, UpdateModal skips steps that do not apply and puts each
 * step's text from kTutorialTexts in the pop-up, and RenderModal draws the widgets the current
 * step explains.
 */
#include "base/StringHelpers.h"
#include "base/WideFormat.h"
#include "base/WideString.h"
#include "core/Math3D.h"
#include "core/WorldData.h"
#include "engine3d/Font.h"
#include "engine3d/Object.h"
#include "game/GameData.h"
#include "game/levels/GameTimer.h"
#include "game/levels/LevelHost.h"
#include "game/menus/MenuDialog.h"
#include "game/texts/CharsetRemap.h"
#include "game/widgets/Hint.h"
#include "game/widgets/PopupText.h"
#include "game/widgets/Toolbar.h"
#include "levels/hiddenobject/LevelVadadiDazidev.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kOpaque = 0xFF000000u;
// UpdateModal returns RES_FAIL once the step passes this.
constexpr uint32_t kLastTutorialStep = 10;
constexpr float kTutorialTimerSeconds = 99.0f;
constexpr uint32_t kTimedMode = 1;
// The tutorial table entry each step shows; kNoTutorialText clears the pop-up.
constexpr uint32_t kNoTutorialText = 0xFFFFFFFFu;
// Indexed by tutorial step: step 2 shows table entry 5 and step 10 shows entry 18, while steps 0
// and 1 clear the pop-up.
constexpr uint32_t kTutorialTexts[kLastTutorialStep + 1] = {kNoTutorialText, kNoTutorialText, 5, 9, 11, 13, 14,
                                                            15, 16, 17, 18};

// The developer overlay's colours of a part's standing.
constexpr uint32_t kOverlayOtherPhase = 0xFF808080u;
constexpr uint32_t kOverlayToggles = 0xFFFF0000u;
constexpr uint32_t kOverlayBusy = 0xFFFF9600u;
constexpr uint32_t kOverlayListed = 0xFF00FF00u;
constexpr uint32_t kOverlayClickable = 0xFFC8C800u;
constexpr uint32_t kOverlayOther = 0xFF0000FFu;
// Parts carrying this id get no number in the overlay unless they are arrows.
constexpr uint32_t kNoItemId = 0xFFFFFFFFu;
constexpr float kTutorialRows[] = {0.4f, 0.6f, 0.8f};
// The hint pictures of steps 7 and 8 lie in the pop-up's box under its text, not on the screen's
// bottom edge where half of them would be cut off.
constexpr float kTutorialPictureRow = 0.625f;

// The colour a part is drawn in this frame; 0 when it is not drawn.
uint32_t PartColour(const ScenePart& part)
{
    const bool fadingOut = (part.flags & kPartFadingOut) && part.alpha > 0.0f;
    const bool fadingIn = (part.flags & kPartFadingIn) && part.alpha < 1.0f;
    if (fadingOut || fadingIn)
        return (static_cast<uint32_t>(part.alpha * 255.0f) << 24) | 0x00FFFFFFu;
    // After a finished fade, drawn parts are opaque white; the others get zero and so are skipped.
    return (part.flags & kPartDrawn) ? kWhite : 0;
}

} // namespace

void CLevelVadadiDazidev::DrawPass(bool second)
{
    CGameData* game = Game();
    if (!m_pDisplay || !game)
        return;
    // Each pass uses its own view matrix, with 1 for the second view.
    IgnoreResult(m_pDisplay->SetMatrixPointer(&game->m_matView[second ? 1 : 0]));
    for (uint32_t n = 0; n < m_nPartCount; ++n) {
        const ScenePart& part = m_pParts[n];
        const bool marked = (part.flags & kPartSecondView) != 0;
        // Second-view parts go only to the second pass; the main pass also leaves out effect and
        // arrow parts.
        if (marked != second || (!second && (part.phase == kPhaseEffects || part.phase == kPhaseArrows)))
            continue;
        if (const uint32_t colour = PartColour(part)) {
            m_pDisplay->SetColor(colour);
            IgnoreResult(m_pDisplay->RenderPart(n));
        }
    }
}

void CLevelVadadiDazidev::DrawParts()
{
    DrawPass(false);
}

// The star is drawn by the world's draw pass, after the level.
void CLevelVadadiDazidev::Render()
{
    // Other states draw no main pass; the second-view parts are drawn in every state.
    if (m_nSceneState < kSearchStateCount || m_nSceneState == kStateQuiz) {
        DrawParts();
    } else if (m_nSceneState == kStateArrows) {
        // The arrow state adds the base's RenderParts to the main pass.
        DrawParts();
        RenderParts();
    }
    DrawPass(true);
    const CGameData* game = Game();
    if (game && game->m_bDebugCollision)
        DrawCollisionOverlay(game->m_bOverlayLevelList != 0);
}

uint32_t CLevelVadadiDazidev::OverlayColour(const ScenePart& part) const
{
    const bool clickable = (part.flags & kPartClickable) != 0;
    // The checks run in order, so a part of another phase is grey whatever its flags, and a switch
    // part wins over busy or listed.
    if (part.phase != m_nSceneState)
        return kOverlayOtherPhase;
    if (m_nSceneState == kStateArrows)
        return clickable ? kOverlayClickable : kOverlayOtherPhase;
    if (part.flags & kPartToggles)
        return kOverlayToggles;
    if (part.flags & (kPartWaiting | kPartFadingIn | kPartFadingOut))
        return kOverlayBusy;
    CToolbar* toolbar = Toolbar();
    if (toolbar && toolbar->FindItem(part.itemId))
        return kOverlayListed;
    return clickable ? kOverlayClickable : kOverlayOther;
}

// Every collision part in the colour of its standing; with numbers, the item id of each live
// part (the part index of an arrow) at its point.
void CLevelVadadiDazidev::DrawCollisionOverlay(bool numbers)
{
    CGameData* game = Game();
    if (!m_pCollision || !game)
        return;
    for (uint32_t n = 0; n < m_nPartCount; ++n) {
        const ScenePart& part = m_pParts[n];
        Matrix4& view = game->m_matView[(part.flags & kPartSecondView) ? 1 : 0];
        IgnoreResult(m_pCollision->SetMatrixPointer(&view));
        m_pCollision->SetColor(OverlayColour(part));
        IgnoreResult(m_pCollision->RenderPart(n));
        // A part is live when it carries an item and belongs to the current phase; only live parts
        // and arrows get a number.
        const bool live = part.itemId != kNoItemId && part.phase == m_nSceneState;
        if (!numbers || !game->m_pMainFont || !m_pWorldData->math || (!live && part.phase != kPhaseArrows))
            continue;
        char16_t text[16];
        // A live part shows its item id; otherwise the part index is shown.
        WFormat(text, 16, u"%d", live ? part.itemId : n);
        if (IsCharsetMode(*game))
            ApplyCharsetRemap(text, m_pWorldData);
        const Vector3 point{part.x, part.y, 0.0f};
        Vector3 screen{}, out{};
        // The part's point goes through the same view matrix as its outline, so the number lands
        // on it.
        m_pWorldData->math->TransformPoint(&screen, &point, &view);
        const CTextStyles& styles = game->m_TextStyles;
        // The font's HitTestText writes the number at the screen point; its out value goes unused.
        game->m_pMainFont->HitTestText(&out, text, &screen, 0, kOpaque | styles.m_GameColors[0], styles.m_GameSize[0],
                                       styles.m_GameSize[1], nullptr, nullptr, 0);
    }
}

void CLevelVadadiDazidev::BeginModal()
{
    CGameData* game = Game();
    CLevelHost* world = World();
    if (!game || !world)
        return;
    // The tutorial starts at step 1, with table entry 3 in the pop-up.
    game->m_nTutorialStep = 1;
    if (CPopupText* popup = world->GetTutorialPopup()) {
        popup->SetText(game->m_TutorialTable[3], kGameTable);
        popup->OnTextNext();
    }
}

Result CLevelVadadiDazidev::UpdateModal()
{
    CGameData* game = Game();
    CLevelHost* world = World();
    if (!game || !world)
        return RES_FAIL;
    uint32_t& step = game->m_nTutorialStep;
    // These skips chain: at step 4, outside both the tutorial and the timed mode, one call moves
    // on to step 6. Each skip is written back into the game data.
    if (step == 4 && !game->m_bTutorial)
        step = 5;
    if (step == 5 && game->m_nMode != kTimedMode)
        step = 6;
    if (step == 9 && AreStarsDisabled())
        step = 10;
    // Past step 10 the pop-up stays as it is.
    if (step > kLastTutorialStep)
        return RES_FAIL;
    if (CPopupText* popup = world->GetTutorialPopup()) {
        if (kTutorialTexts[step] == kNoTutorialText)
            popup->Clear();
        else
            popup->SetText(game->m_TutorialTable[kTutorialTexts[step]], kGameTable);
        popup->OnTextNext();
    }
    return RES_OK;
}

// Step 3's text split at its line breaks into three lines at 40, 60 and 80 per cent of the
// height, from a quarter of the width beside the dialog's border.
void CLevelVadadiDazidev::DrawTutorialLines()
{
    CGameData* game = Game();
    CLevelHost* world = World();
    CVarnFont* font = game ? game->m_pMainFont : nullptr;
    if (!font || !world)
        return;
    char16_t text[kQuizTextUnits];
    WStrCopy(text, kQuizTextUnits, CPopupText::GetString(game->m_TutorialTable[9], kGameTable, m_pWorldData));
    ReplaceChar(text, game->m_nLineBreakMark, u'\n');
    const CMenuDialog* dialog = world->GetMenuDialog();
    // A working width of 800 and a border of 20 put the lines at x 220.
    const float x = m_pWorldData->workingWidth * 0.25f + (dialog ? dialog->GetDialogBorder() : 0.0f);
    const float* size = game->m_TextStyles.m_GameSize;
    const uint32_t colour = kOpaque | game->m_TextStyles.m_GameColors[0];
    char16_t* line = text;
    // Only three lines fit the rows, so text after the third line break is not drawn.
    for (float row : kTutorialRows) {
        char16_t* end = line;
        while (*end && *end != u'\n')
            ++end;
        // Tested before the cut below, which writes a terminator over the line break.
        const bool last = *end == 0;
        *end = 0;
        const Vector3 position{x, m_pWorldData->workingHeight * row, 0.0f};
        Vector3 out{};
        font->HitTestText(&out, line, &position, 0, colour, size[0], size[1], nullptr, nullptr, 0);
        if (last)
            break;
        line = end + 1;
    }
}

void CLevelVadadiDazidev::RenderModal()
{
    CGameData* game = Game();
    CLevelHost* world = World();
    if (!game || !world)
        return;
    CToolbar* toolbar = world->GetToolbar();
    CHint* hint = world->GetHint();
    CPopupText* popup = world->GetTutorialPopup();
    const float height = m_pWorldData->workingHeight;
    // Each step draws the widget its text is about; steps 3 and 9 return early and draw no pop-up.
    switch (game->m_nTutorialStep) {
    case 2:
        if (toolbar) {
            toolbar->RenderToolbarStrip();
            toolbar->RenderItems();
        }
        break;
    case 3:
        if (toolbar) {
            toolbar->RenderToolbarStrip();
            toolbar->RenderItems();
            toolbar->RenderMenubar();
        }
        if (hint)
            hint->RenderAt(0.0f);
        DrawTutorialLines();
        return;
    case 4:
        world->GetLevels().DrawTooltips();
        break;
    case 5:
        // The timer shows a fixed 99 seconds as a sample.
        if (CGameTimer* timer = world->GetLevels().GetTimer())
            timer->DrawSeconds(kTutorialTimerSeconds);
        break;
    case 6:
        if (popup)
            popup->DrawBackdrop(true, true, false);
        break;
    case 7:
        if (hint) {
            // At a working height of 600 the pictures sit at 375.
            hint->RenderTutorialTimers(height * kTutorialPictureRow);
            hint->RenderAt(0.0f);
        }
        break;
    case 8:
        if (hint)
            hint->RenderAt(height * kTutorialPictureRow);
        break;
    case 9:
        RenderModalMessage();
        return;
    default:
        break;
    }
    if (popup)
        IgnoreResult(popup->Render());
}
