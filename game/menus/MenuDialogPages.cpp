/*
 * Builds, lays out and draws a menu page. SetPage resets the page state, clears or creates the
 * page container, then fills the time and entry texts. BuildPageLines then keeps the table rows
 * the page shows, LayOutLines measures and places them, and AddLineNode makes one text node per
 * line, plus its picture, side button and slider ticks. m_Placed records each node's kind, state,
 * centre and frame size. Render draws the frames from it, and ShowEntryText and PlacedLineOf look
 * lines up in it.
 */
#include <algorithm>
#include <cmath>

#include "core/WorldData.h"
#include "engine3d/Container.h"
#include "engine3d/Engine.h"
#include "engine3d/Font.h"
#include "engine3d/FontTypes.h"
#include "engine3d/Frame.h"
#include "game/GameData.h"
#include "game/menus/MenuDialog.h"
#include "game/menus/MenuDialogParts.h"
#include "game/menus/MenuWebClient.h"
#include "game/texts/GameText.h"

namespace {

// Ten ticks per slider, numbered 1 to 10 as in SliderTickId; LightTicks uses the same count.
constexpr uint32_t kSliderTicks = 10;
// A paired line sits 20% of the screen width left or right of the centre: on an 800-wide screen,
// at x 240 and x 560.
constexpr float kPairOffset = 0.2f;
constexpr float kPictureShare = 0.4f;  // half side of a line's picture per line height

// The line's text colour: dimmed for another choice, faded when disabled; either stays readable
// on the dialog's frame.
uint32_t LineColour(uint32_t colour, uint32_t state)
{
    // scaled reads the byte at shift (>> binds tighter than &), scales it by percent and puts it
    // back. For example, 0xFFC8C8C8 as another choice becomes 0xFF8C8C8C, because 200 × 70 / 100 =
    // 140. Disabled, it becomes 0x99C8C8C8, because 255 × 60 / 100 = 153.
    auto scaled = [colour](uint32_t shift, uint32_t percent) {
        return ((colour >> shift & 0xFFu) * percent / 100) << shift;
    };
    if (state == kLineOtherChoice)
        return (colour & 0xFF000000u) | scaled(16, 70) | scaled(8, 70) | scaled(0, 70);
    if (state == kLineDisabled)
        return scaled(24, 60) | (colour & 0x00FFFFFFu);
    return colour;
}

} // namespace

// The page's rows of the table that show, each line adjusted to the game's state; paired lines
// alternate left and right.
const CMenuLine* CMenuDialog::BuildPageLines(uint32_t page, uint32_t* count)
{
    *count = 0;
    // Whether the next paired line goes on the right; an unpaired line resets it, so a pair always
    // starts on the left.
    bool right = false;
    for (const CPageLine& row : PageLineTable()) {
        CMenuLine line = MenuLineTemplate(row.id);
        // Rows for other pages, rows past kMenuPageLines and rows whose show test fails are
        // skipped. A failing show may already have edited its copy of the template, which is then
        // dropped.
        if (row.page != page || *count == kMenuPageLines || (row.show && !row.show(*this, line)))
            continue;
        // The left line of a pair gets the pair picture and the right one variant 2.
        if (line.paired && right)
            line.variant = 2;
        else if (line.paired)
            line.picture = kPictureLanguagePair;
        right = line.paired && !right;
        // m_Rows and m_Lines share an index, so each built line keeps a pointer to its table row.
        m_Rows[*count] = &row;
        m_Lines[(*count)++] = line;
    }
    return m_Lines;
}

// The text's measured size, or zero without a font, plus the margins FrameSize adds; the width is
// made positive with fabs.
void CMenuDialog::MeasureLine(const char16_t* text, uint32_t kind, float* width, float* height) const
{
    const float* size = Game().m_TextStyles.m_MenuSize;
    Vector3 measured{0.0f, 0.0f, 0.0f};
    if (CVarnFont* font = Game().m_pMainFont)
        font->MeasureText(&measured, text, size[0], size[1]);
    const Vector2 frame = FrameSize(kind, std::fabs(measured.x), measured.y);
    *width = frame.x;
    *height = frame.y;
}

// Buttons use the button ratios and every other kind uses the dialog ratios; the height margin is
// half the ratio's share.
Vector2 CMenuDialog::FrameSize(uint32_t kind, float textWidth, float textHeight) const
{
    const float* size = Game().m_TextStyles.m_MenuSize;
    const float* ratios = kind == kLineButton ? m_ButtonRatios : m_DialogRatios;
    return {textWidth + size[0] * ratios[0], textHeight + size[1] * ratios[1] * 0.5f};
}

Vector2 CMenuDialog::DrawTextFrame(uint32_t kind, float x, float y, float textWidth, float textHeight, uint8_t alpha)
{
    const Vector2 frame = FrameSize(kind, textWidth, textHeight);
    // The alpha goes into the top byte over the low 24 bits of kColourLit.
    DrawFrame(kind, x, y, frame.x, frame.y, static_cast<uint32_t>(alpha) << 24 | (kColourLit & 0x00FFFFFFu));
    return frame;
}

// Each call lays the frame out again, resets its transform, moves it and renders it; a kind with
// no frame draws nothing.
void CMenuDialog::DrawFrame(uint32_t kind, float x, float y, float width, float height, uint32_t colour)
{
    C3DFrame* frame = GetLineFrame(kind);
    if (!frame)
        return;
    const Vector3 position{x, y, 0.0f};
    const float border = kind == kLineButton ? m_fButtonBorder : m_fDialogBorder;
    IgnoreResult(frame->Layout(nullptr, width, height, border, colour));
    IgnoreResult(frame->Identity());
    IgnoreResult(frame->SetTranslation(&position));
    IgnoreResult(frame->Render());
}

void CMenuDialog::SetPage(uint32_t page)
{
    // The entry node and placed count are cleared before the container is emptied, so Render and
    // ShowEntryText never reach nodes of the old page. If there is no engine or container, the
    // page is left with no lines.
    m_nPage = page;
    m_nPageDraws = 0;
    m_nAction = kActionNone;
    m_pEntryNode = nullptr;
    m_bLayerFlag = page == kPagePassword || page == kPageEmail ? 0 : 1;
    m_nPlacedCount = 0;
    C3DEngine* engine = Engine();
    if (!engine)
        return;
    if (!m_pPageContainer)
        m_pPageContainer = engine->CreateContainer(kAllNodes, 0);
    else
        IgnoreResult(engine->ClearContainer(m_pPageContainer));
    if (!m_pPageContainer)
        return;
    // The time texts must exist before GetLineText builds the mode lines.
    if (page == kPagePlay) {
        const uint32_t slot = Game().m_nSlot % kProfileSlotCount;
        FormatProgressTime(Game().Progress(0, slot), m_szTimeText[0]);
        FormatProgressTime(Game().Progress(1, slot), m_szTimeText[1]);
    }
    // The entry is filled before layout, so the field is measured with its stored text.
    if (IsEntryPage(page))
        FillEntry(page);
    uint32_t count = 0;
    const CMenuLine* lines = BuildPageLines(page, &count);
    LayOutLines(lines, count);
    // The container's world matrix is updated once all its children are placed.
    m_pPageContainer->UpdateWorldMatrix();
}

// Rows from the top, centred on the screen; a pair of lines shares a row.
void CMenuDialog::LayOutLines(const CMenuLine* lines, uint32_t count)
{
    // Arrays sized for kMenuPageLines, which BuildPageLines never exceeds.
    char16_t texts[kMenuPageLines][kMenuEntryUnits];
    float widths[kMenuPageLines], heights[kMenuPageLines], tops[kMenuPageLines];
    const float screenWidth = m_pData->workingWidth;
    const float spacing = m_pData->workingHeight * m_fSpacing;
    float y = 0.0f, rowHeight = 0.0f;
    bool rightNext = false;
    for (uint32_t i = 0; i < count; ++i) {
        const CMenuLine& line = lines[i];
        GetLineText(line.id, m_nPage, texts[i], false);
        MeasureLine(texts[i], line.kind, &widths[i], &heights[i]);
        // The entry field is measured with its text and with its sizing string; the larger size
        // wins, so a full entry fits.
        if (line.id == kLineEntryField && IsEntryPage(m_nPage)) {
            char16_t sizing[kMenuEntryUnits];
            float width, height;
            GetLineText(line.id, m_nPage, sizing, true);
            MeasureLine(sizing, line.kind, &width, &height);
            widths[i] = std::max(widths[i], width);
            heights[i] = std::max(heights[i], height);
        }
        // First pass, the row tops. A right-hand line shares the previous line's row. For example,
        // heights 40, then a pair of 30 and 36, with spacing 10, give tops 0, 50 and 50, and a
        // block height of 50 + 36 = 86.
        const bool right = line.paired && rightNext;
        if (!right && i > 0) {
            y += rowHeight + spacing;
            rowHeight = 0.0f;
        }
        tops[i] = y;
        rowHeight = std::max(rowHeight, heights[i]);
        rightNext = line.paired && !right;
    }
    // The block is centred vertically: top = (workingHeight − 86) / 2 in the example.
    const float top = (m_pData->workingHeight - (y + rowHeight)) * 0.5f;
    rightNext = false;
    for (uint32_t i = 0; i < count; ++i) {
        float x = screenWidth * 0.5f;
        if (lines[i].paired) {
            x += (rightNext ? kPairOffset : -kPairOffset) * screenWidth;
            rightNext = !rightNext;
        } else {
            rightNext = false;
        }
        // y is the line's centre: the block top plus its row top plus half its own height, so
        // lines in one row share their top edge.
        AddLineNode(lines[i], i, texts[i], x, top + tops[i] + heights[i] * 0.5f, widths[i], heights[i]);
    }
}

// Adds one text node, named by the line's NodeId, to the page container; if the node cannot be
// added it is destroyed and nothing is recorded. The node's colour follows the line's state, and
// its place is stored in m_Placed[index].
void CMenuDialog::AddLineNode(const CMenuLine& line, uint32_t index, const char16_t* text, float x, float y,
                              float width, float height)
{
    C3DEngine* engine = Engine();
    auto* node = static_cast<C3DContainerText*>(engine->CreateContainerText(line.NodeId(), 0));
    if (!node)
        return;
    if (Failed(m_pPageContainer->AddChild(node, 1))) {
        IgnoreResult(engine->DestroyContainer(node));
        return;
    }
    const CTextStyles& styles = Game().m_TextStyles;
    node->SetDrawRoutine(DrawTextObjectCallback);
    node->SetDrawContext(reinterpret_cast<uintptr_t>(m_pData));
    node->SetScale(styles.m_MenuSize[0], styles.m_MenuSize[1]);
    node->SetAlign(kTextCenterX | kTextCenterY);
    node->SetText(text);
    node->SetColor(LineColour(styles.m_nMenuColor, line.state), 0, 0);
    C3DFrame* frame = GetLineFrame(line.kind);
    // The frame rounds its half sizes to whole units: never below the text and margins.
    width = 2.0f * std::ceil(width * 0.5f);
    height = 2.0f * std::ceil(height * 0.5f);
    float rect[4] = {-width * 0.5f, -height * 0.5f, width * 0.5f, height * 0.5f};
    // The placed size and the hit rectangle are read from rect after Layout has been given it.
    if (frame)
        IgnoreResult(frame->Layout(rect, width, height, line.kind == kLineButton ? m_fButtonBorder : m_fDialogBorder,
                                   kColourLit));
    // rect[0] and rect[1] are negative, so their negations are the left and top half sizes.
    node->SetHitRect(-rect[0], -rect[1], rect[2], rect[3]);
    const Vector3 position{x, y, 0.0f};
    IgnoreResult(node->Identity());
    IgnoreResult(node->SetTranslation(&position));
    CPlacedLine& placed = m_Placed[index];
    placed = {node, line.kind, line.state, x, y, rect[2] - rect[0], rect[3] - rect[1]};
    // The count is the last index placed plus one.
    m_nPlacedCount = index + 1;
    if (line.id == kLineEntryField && IsEntryPage(m_nPage))
        m_pEntryNode = node;
    AddLineExtras(line, index, placed);
}

// The picture on the left, the side button on the right and a slider's ticks along the bottom.
void CMenuDialog::AddLineExtras(const CMenuLine& line, uint32_t index, const CPlacedLine& placed)
{
    // The picture is a square of half side 0.4 × the line height, centred just left of the frame.
    // Story and timed use cells 5 and 4 of the modes sheet. The current profile uses cell 4 plus
    // the slot, and a given profile uses its own picture value as the cell. Language lines use
    // their language index.
    const float left = placed.x - placed.width * 0.5f;
    const float right = placed.x + placed.width * 0.5f;
    const float side = placed.height * kPictureShare;
    C3DTexture* sheet = nullptr;
    uint32_t cell = 0;
    if (line.picture == kPictureStory || line.picture == kPictureTimed) {
        sheet = m_pPictures[kPictureModes];
        cell = line.picture == kPictureStory ? 5 : 4;
    } else if (line.picture >= kPictureCurrentProfile && line.picture < kPictureLanguagePair) {
        sheet = m_pPictures[kPictureProfiles];
        cell = line.picture == kPictureCurrentProfile ? 4 + Game().m_nSlot % kProfileSlotCount : line.picture;
    } else if (line.id >= LanguageLine(0) && line.id < LanguageLine(kLanguageCount)) {
        sheet = m_pPictures[kPictureLanguages];
        cell = line.id - kLineLanguage1;
    }
    if (sheet)
        AddQuad(m_pPageContainer, kLineOwnId, sheet, cell, left - side, placed.y, side, side, false);
    if (line.sideButton != kSideNone)
        AddQuad(m_pPageContainer, SideButtonId(line.sideButton, index), m_pPictures[kPictureNav], kNavClose,
                right + m_fSmallHalfWidth, placed.y, m_fSmallHalfWidth, m_fSmallHalfWidth, true);
    if (line.id != kLineMusicSlider && line.id != kLineSoundSlider)
        return;
    // For example, a slider 200 wide gets ticks 20 apart, centred at left + 10, left + 30 and so
    // on, each 8 wide on either side and sitting on the frame's bottom edge.
    const float tick = placed.width / kSliderTicks;
    for (uint32_t i = 1; i <= kSliderTicks; ++i)
        AddQuad(m_pPageContainer, SliderTickId(line.id, i), m_pPictures[kPictureSlider], 0,
                left + (static_cast<float>(i) - 0.5f) * tick, placed.y + placed.height * 0.5f - m_SliderHalf[1],
                tick * kPictureShare, m_SliderHalf[1], false);
    const float volume = line.id == kLineMusicSlider ? Game().m_fMusicVolume : Game().m_fSoundVolume;
    // The lit count is the stored volume rounded: 0.55 × 10 = 5.5, which std::lround rounds to 6.
    LightTicks(line.id, static_cast<int32_t>(std::lround(volume * kSliderTicks)));
}

// Ticks 1 to lit take the lit colour and the rest the dim one. A count of 0 or less dims all ten,
// 10 or more lights all ten, and ticks that are not found are skipped.
void CMenuDialog::LightTicks(uint32_t sliderId, int32_t lit)
{
    for (uint32_t i = 1; i <= kSliderTicks; ++i) {
        if (C3DContainer* tick = m_pPageContainer->FindById(SliderTickId(sliderId, i)))
            tick->SetColor(static_cast<int32_t>(i) <= lit ? kColourLit : kColourDim, 0, 0);
    }
}

// Linear search of the placed lines; returns null for a node not placed on this page.
const CMenuDialog::CPlacedLine* CMenuDialog::PlacedLineOf(const C3DContainer* node) const
{
    for (uint32_t i = 0; i < m_nPlacedCount; ++i) {
        if (m_Placed[i].node == node)
            return &m_Placed[i];
    }
    return nullptr;
}

Result CMenuDialog::Render()
{
    // The draw count stops at kPresentedDraws; SetPage sets it back to zero.
    if (m_nPageDraws < kPresentedDraws)
        ++m_nPageDraws;
    if (!m_pPageContainer)
        return RES_OK;
    // The frames of all placed lines are rendered before the container's nodes.
    for (uint32_t i = 0; i < m_nPlacedCount; ++i) {
        const CPlacedLine& line = m_Placed[i];
        if (line.node)
            DrawFrame(line.kind, line.x, line.y, line.width, line.height, kColourLit);
    }
    m_pPageContainer->Render(0);
    return RES_OK;
}
