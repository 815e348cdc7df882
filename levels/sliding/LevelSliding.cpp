/*
 * Runs the sliding-piece mini-game on top of CBoardGameLevel. Start resets the flags, rebuilds the
 * board from the record's layout through Setup, and builds the piece and cover geometry. Press,
 * drag and release move one piece along one axis, within the range the board reports at press
 * time, and each real move checks the board against the layout's solution. Once the board is
 * solved, Update advances m_fExitPhase so that DrawCells slides and fades the key piece, then
 * leaves the level when the exit is done. Hints unlock the easy-layout and skip buttons in turn,
 * the save methods store cells, layout choice, exit flag and button slots, and the modal methods
 * step through the tutorial.
 */
#include "levels/sliding/LevelSliding.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "core/Log.h"
#include "core/WorldData.h"
#include "engine3d/Engine.h"
#include "engine3d/Object.h"
#include "engine3d/Texture.h"
#include "game/GameData.h"
#include "game/StreamValues.h"
#include "game/levels/LevelHost.h"
#include "game/widgets/Hint.h"
#include "game/widgets/PopupText.h"
#include "game/widgets/ScreenQuads.h"
#include "levels/LevelSounds.h"
#include "levels/minigames/MiniGameDescription.h"
#include "levels/minigames/MiniGameText.h"

namespace {

// Opaque vertex colour; DrawCells uses it for every piece except the fading key piece.
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kSlidingFirstVisit = 3;
// Exit phase gained per unit of frame factor: at a frame factor of 1 the phase passes 1.0 on the
// 21st update.
constexpr float kExitSpeed = 0.05f;
// Pixels the pointer must travel before a drag of a piece that is free on both axes commits to one
// axis.
constexpr float kAxisChoiceDistance = 4.0f;

// Tutorial steps and their texts.
constexpr uint32_t kFirstStep = 28, kLastStep = 32;
// kFirstText is the tutorial table slot for step 29; UpdateModal adds step - 29 to it.
constexpr uint32_t kIntroText = 35, kFirstText = 36;

} // namespace

// Passes the sliding level type and first-visit value to the board-game base; objects are made in
// Init and the board in Start.
CLevelSliding::CLevelSliding(CWorldData* data, C3DEngine* engine, uint32_t id)
    : CBoardGameLevel(data, engine, id, kLevelTypeSliding, kSlidingFirstVisit)
{
}

CLevelSliding::~CLevelSliding() = default;

Result CLevelSliding::Init()
{
    // The mini-game base must initialise first, and an engine is needed to create the texture.
    if (Failed(CLevelMiniGame::Init()) || !m_pEngine)
        return RES_FAIL;
    m_pPieces = MakeObject(kDisplayObjectFlagsA, kDisplayObjectFlagsB);
    m_pCover = MakeObject(kScreenQuadFlagsA, kScreenQuadFlagsB);
    m_pPicture = m_pEngine->CreateTexture(kGameTextureFlags, kGameTextureParameter);
    // Fails if any one of the pieces object, cover object or picture texture could not be made.
    return m_pPieces && m_pCover && m_pPicture ? RES_OK : RES_FAIL;
}

Result CLevelSliding::Release()
{
    // The picture texture is detached from the pieces before the object and texture are destroyed.
    if (m_pPieces)
        IgnoreResult(m_pPieces->SetTextureAll(nullptr, 0));
    DestroyObject(m_pPieces);
    DestroyObject(m_pCover);
    DestroyTexture(m_pPicture);
    // The base result is kept so the board can still be emptied; a failure is reported only after
    // that.
    const Result result = CBoardGameLevel::Release();
    m_cells = CSlidingBoard{};
    return Failed(result) ? RES_FAIL : RES_OK;
}

// Packs the record's shapes and grid size with the picture's tile count; for example, a 4 by 3
// picture gives 12 tiles.
SlidingRules CLevelSliding::Rules(const CLevelSlidingRecord& r) const
{
    return SlidingRules{r.shapes.get(), r.shapeCount, r.gridColumns, r.gridRows,
                        uint32_t{r.pictureColumns} * r.pictureRows};
}

// Compares against the solution of the layout in use: layouts[1] for the easy layout, layouts[0]
// otherwise.
bool CLevelSliding::BoardSolved(const CLevelSlidingRecord& record) const
{
    // A board of another record's grid is not this record's solution.
    return m_cells.CellCount() == uint32_t{record.gridColumns} * record.gridRows &&
           m_cells.IsSolved(record.layouts[m_bEasyLayout ? 1 : 0].get());
}

// ---- Pieces and drawing ----

Result CLevelSliding::BuildPieces()
{
    CLevelSlidingRecord* record = Record();
    // Fails if the record or either object is missing, if the board part cannot be measured for
    // the record's grid, or if the cover cannot be shaped to one quad.
    if (!record || !m_pPieces || !m_pCover ||
        Failed(MeasureBoard(m_layout.boardPart, record->gridColumns, record->gridRows)) ||
        Failed(ShapeQuads(m_pCover, 1)))
        return RES_FAIL;
    // The cover is one quad spanning the measured board, with UVs taken by dividing each corner by
    // 1024; a corner at 512 maps to UV 0.5.
    const float board[4] = {m_vBoardMin.x, m_vBoardMin.y, m_vBoardMax.x, m_vBoardMax.y};
    const float boardUV[4] = {board[0] / 1024.0f, board[1] / 1024.0f, board[2] / 1024.0f, board[3] / 1024.0f};
    WriteQuad(m_pCover, 0, board, boardUV, kWhite);
    // The mask texture is taken only when the mask part index is below the display's part count;
    // otherwise the cover part gets no texture.
    C3DTexture* mask = m_pDisplay && m_layout.maskPart < m_nPartCount ? m_pDisplay->GetTexture(m_layout.maskPart, 0)
                                                                      : nullptr;
    IgnoreResult(m_pCover->SetPartTexture(mask, 0, 0));
    IgnoreResult(m_pCover->Unlock(0));
    if (Failed(LoadNamedTexture(m_pPicture, record->pictureName)))
        return RES_FAIL;
    // The picture is detached while the quads are reshaped and rewritten, and attached again only
    // after the last quad.
    IgnoreResult(m_pPieces->SetTextureAll(nullptr, 0));
    const uint32_t tiles = uint32_t{record->pictureColumns} * record->pictureRows;
    if (Failed(ShapeQuads(m_pPieces, tiles)))
        return RES_FAIL;
    // Each tile gets an equal share of the UV range. With a span of 0.8 over 4 columns, du is 0.2,
    // so tile 6 (tx 2, ty 1) starts at u = min + 0.4.
    const float du = (m_vUVMax.x - m_vUVMin.x) / record->pictureColumns;
    const float dv = (m_vUVMax.y - m_vUVMin.y) / record->pictureRows;
    // Every piece quad is one cell centred on the origin, so DrawAt places it by the cell centre
    // alone.
    const float rect[4] = {-m_board.cellWidth / 2, -m_board.cellHeight / 2, m_board.cellWidth / 2,
                           m_board.cellHeight / 2};
    for (uint32_t part = 0; part < tiles; ++part) {
        // Tiles that the record's tile map leaves out get no quad written.
        if (!record->tileMap[part])
            continue;
        const uint32_t tx = part % record->pictureColumns, ty = part / record->pictureColumns;
        const float uv[4] = {m_vUVMin.x + tx * du, m_vUVMin.y + ty * dv, m_vUVMin.x + (tx + 1) * du,
                             m_vUVMin.y + (ty + 1) * dv};
        WriteQuad(m_pPieces, part, rect, uv, kWhite);
    }
    IgnoreResult(m_pPieces->SetTextureAll(m_pPicture, 0));
    IgnoreResult(m_pPieces->Unlock(0));
    return RES_OK;
}

Result CLevelSliding::UnloadFiles()
{
    // The base unload runs first, and its result is what is returned; the releases that follow are
    // not checked.
    const Result result = CLevelMiniGame::UnloadFiles();
    if (m_pPieces) {
        IgnoreResult(m_pPieces->SetTextureAll(nullptr, 0));
        IgnoreResult(m_pPieces->Release());
    }
    if (m_pPicture)
        IgnoreResult(m_pPicture->Release());
    if (m_pCover)
        IgnoreResult(m_pCover->Release());
    return result;
}

// Draws the tile of each occupied cell at its cell centre. Cells of the dragged piece are shifted
// by the drag offset, and once the board is solved the key piece slides and fades along the exit
// direction.
void CLevelSliding::DrawCells()
{
    CLevelSlidingRecord* record = Record();
    // Nothing is drawn while the board's size and the measured grid disagree, because cells are
    // indexed by the measured column count.
    if (!record || m_cells.Columns() != m_board.columns || m_cells.Rows() != m_board.rows)
        return;
    const Vector3 t = ViewTranslation();
    // The dragged cell's pieceId marks every cell of the same piece, so a multi-cell piece moves
    // as one.
    const SlidingCell* dragged = DraggedCell() != -1 ? m_cells.Cell(static_cast<uint32_t>(DraggedCell())) : nullptr;
    const uint32_t direction = record->exitDirections[m_bEasyLayout ? 1 : 0];
    const uint32_t tiles = uint32_t{record->pictureColumns} * record->pictureRows;
    for (uint32_t c = 0; c < m_board.columns; ++c) {
        for (uint32_t r = 0; r < m_board.rows; ++r) {
            const SlidingCell& cell = *m_cells.Cell(r * m_board.columns + c);
            const bool key = (cell.flags & kSlidingKey) != 0;
            // Empty cells and tile numbers past the picture's count are skipped, and so is the key
            // piece once the exit is done.
            if (cell.tile == kEmptyTile || static_cast<uint32_t>(cell.tile) >= tiles || (key && m_bExitDone))
                continue;
            float x = m_board.CentreX(c, t.x), y = m_board.CentreY(r, t.y);
            uint32_t colour = kWhite;
            if (dragged && dragged->pieceId == cell.pieceId)
                x += m_vDragOffset.x, y += m_vDragOffset.y;
            if (m_bSolved && key) {
                // Directions 1 to 4 step by -y, +y, -x and +x; 0 and any value above 4 give no
                // movement.
                const float along[5][2] = {{0, 0}, {0, -1}, {0, 1}, {-1, 0}, {1, 0}};
                const uint32_t d = direction <= 4 ? direction : 0;
                x += along[d][0] * m_fExitPhase * m_board.cellWidth;
                y += along[d][1] * m_fExitPhase * m_board.cellHeight;
                // Alpha falls as the phase rises: at phase 0.25 it is 191, giving the colour
                // 0xBFFFFFFF.
                const uint32_t alpha = std::clamp(static_cast<uint32_t>((1.0f - m_fExitPhase) * 255.0f), 0u, 255u);
                colour = (alpha << 24) | 0xFFFFFFu;
            }
            DrawAt(m_pPieces, static_cast<uint32_t>(cell.tile), x, y, 0, colour);
        }
    }
}

void CLevelSliding::Render()
{
    // Drawing needs the record, the display and the pieces object.
    if (!Record() || !m_pDisplay || !m_pPieces)
        return;
    PrepareDisplay();
    // The single listed background part is drawn before the cells so the pieces appear above it.
    const uint32_t background[] = {11};
    DrawPhaseParts(background, 1, false);
    DrawCells();
    // The display is prepared again after DrawCells, before the parts and buttons are drawn on
    // top.
    PrepareDisplay();
    // In the click-targets state the scene's parts replace the buttons; otherwise each shown
    // button that has a part is drawn.
    if (m_nSceneState == kSceneStateClickTargets) {
        RenderParts();
    } else {
        for (uint32_t button = 0; button < kSlidingButtonCount; ++button) {
            if (m_buttonShown[button] && m_layout.buttonParts[button] != kNoPart)
                DrawDisplayPart(m_layout.buttonParts[button]);
        }
    }
    const CGameData* game = Game();
    if (game && game->m_bDebugCollision && !AreStarsDisabled())
        RenderStarMarker();
}

void CLevelSliding::RenderMessage()
{
    // Draws the cover quad with the scene's view matrix, then prepares the display for whatever is
    // drawn next.
    CSceneGameData* scene = GetSceneGameData(m_pWorldData);
    if (!scene || !m_pCover)
        return;
    IgnoreResult(m_pCover->SetMatrixPointer(&scene->m_matView[0]));
    IgnoreResult(m_pCover->Render());
    PrepareDisplay();
}

// ---- Play ----

void CLevelSliding::Setup(bool resetHelp)
{
    // Clears the solve and exit state and shows only the restart button among the first three
    // slots.
    m_bExitDone = 0;
    m_bSolved = 0;
    m_fExitPhase = 0.0f;
    m_nSceneState = kSceneStateFresh;
    m_buttonShown[0] = 1;
    m_buttonShown[1] = m_buttonShown[2] = 0;
    if (resetHelp) {
        // Written to the six slots from kSlidingEasyUnlocked, so that of those slots only
        // kSlidingEasyLocked and kSlidingSkipLocked are shown.
        const uint8_t help[] = {0, 1, 0, 0, 1, 0};
        std::copy(help, help + 6, m_buttonShown + kSlidingEasyUnlocked);
    }
    CLevelSlidingRecord* record = Record();
    // The board is rebuilt from the layout in use; if Reset fails, only a log line is written.
    if (record && Failed(m_cells.Reset(Rules(*record), record->layouts[m_bEasyLayout ? 1 : 0].get())))
        LogPrintf(m_pWorldData->logPath, 1, u"# CLevelSliding::Setup failed! no memory for the board\n");
}

Result CLevelSliding::Start(uint32_t mode)
{
    if (Failed(CLevelMiniGame::Start(mode)))
        return RES_FAIL;
    // Every start returns to the normal layout with the help buttons locked again, then builds the
    // pieces for the record.
    m_bDone = 0;
    m_bEasyLayout = 0;
    Setup(true);
    return BuildPieces();
}

// Records the pressed cell and how far its piece can move. The cell index goes into m_nDragX
// and/or m_nDragY for each axis with a nonzero range. Every path returns RES_FAIL.
Result CLevelSliding::OnPress(float x, float y)
{
    if (m_nSceneState == kSceneStateClickTargets || m_bSolved)
        return RES_FAIL;
    // Any earlier drag is cleared first, so a press off the board leaves no piece dragged.
    EndDrag();
    uint32_t c = 0, r = 0;
    if (CellAt(x, y, &c, &r) && c < m_cells.Columns() && r < m_cells.Rows()) {
        const uint32_t index = r * m_cells.Columns() + c;
        int32_t lo[2], hi[2];
        // MoveRange gives cell counts in each direction, which are scaled to pixels; lo of -2 with
        // 50-pixel cells lets the offset reach -100.
        m_cells.MoveRange(c, r, lo, hi);
        m_vRangeMin = Vector2{lo[0] * m_board.cellWidth, lo[1] * m_board.cellHeight};
        m_vRangeMax = Vector2{hi[0] * m_board.cellWidth, hi[1] * m_board.cellHeight};
        if (lo[0] || hi[0])
            m_nDragX = static_cast<int32_t>(index);
        if (lo[1] || hi[1])
            m_nDragY = static_cast<int32_t>(index);
    }
    m_vPressPoint = Vector2{x, y};
    return RES_FAIL;
}

Result CLevelSliding::OnDrag(float x, float y, float)
{
    if (m_nSceneState == kSceneStateClickTargets || m_bSolved || DraggedCell() == -1)
        return RES_FAIL;
    // The piece follows the pointer's way from the press along one axis; a piece free on both
    // takes the axis the drag leans to once it has gone a few pixels.
    const float dx = x - m_vPressPoint.x, dy = y - m_vPressPoint.y;
    if (m_nDragX != -1 && m_nDragY != -1) {
        // Nothing moves until the pointer is kAxisChoiceDistance away. Then the axis with the
        // larger travel wins, and a tie goes to x.
        if (std::max(std::fabs(dx), std::fabs(dy)) < kAxisChoiceDistance)
            return RES_FAIL;
        (std::fabs(dx) >= std::fabs(dy) ? m_nDragY : m_nDragX) = -1;
    }
    // Only the offset of the chosen axis is updated, clamped to the range taken at press time.
    if (m_nDragX != -1)
        m_vDragOffset.x = std::clamp(dx, m_vRangeMin.x, m_vRangeMax.x);
    else
        m_vDragOffset.y = std::clamp(dy, m_vRangeMin.y, m_vRangeMax.y);
    return RES_FAIL;
}

// Turns the drag offset into whole cell steps and moves the piece if the board allows that move.
Result CLevelSliding::OnRelease(float, float)
{
    CLevelSlidingRecord* record = Record();
    if (m_nSceneState == kSceneStateClickTargets || m_bSolved || !record)
        return RES_FAIL;
    const float half = m_board.cellHeight / 2;
    int32_t sx = 0, sy = 0;
    // A vertical offset within half a cell counts as a horizontal move. Otherwise only the
    // vertical steps count.
    if (m_vDragOffset.y >= -half && m_vDragOffset.y <= half)
        sx = CellSteps(m_vDragOffset.x, m_board.cellWidth);
    else
        sy = CellSteps(m_vDragOffset.y, m_board.cellHeight);
    const int32_t dragged = DraggedCell();
    const bool moved = (sx || sy) && dragged != -1 &&
                       m_cells.CanMove(static_cast<uint32_t>(dragged), sx, sy);
    if (moved)
        m_cells.Move(static_cast<uint32_t>(dragged), sx, sy);
    // The sound plays for any released drag, moved or not, but solving is checked only after a
    // real move.
    if (dragged != -1)
        PlayMoveSound();
    if (moved) {
        m_bSolved = BoardSolved(*record);
        if (m_bSolved)
            PaySolution(m_bEasyLayout == 0);
    }
    EndDrag();
    return RES_FAIL;
}

void CLevelSliding::EndDrag()
{
    // Both axes set to -1 make DraggedCell report no drag.
    m_nDragX = m_nDragY = -1;
    m_vDragOffset = Vector3{0.0f, 0.0f, 0.0f};
    m_vPressPoint = Vector2{0.0f, 0.0f};
    m_vRangeMin = m_vRangeMax = Vector2{0.0f, 0.0f};
}

// The easy button hides both easy buttons, shows the used one, and rebuilds the board on the easy
// layout. The skip button marks the exit done, so Update leaves on its next call unless leave is
// held.
void CLevelSliding::ActOnButton(uint32_t button)
{
    if (button == kSlidingRestart) {
        Setup(false);
        PlayMoveSound();
    } else if (button == kSlidingEasyUnlocked) {
        m_buttonShown[kSlidingEasyUnlocked] = 0;
        m_bEasyLayout = 1;
        m_buttonShown[kSlidingEasyLocked] = 0;
        m_buttonShown[kSlidingEasyUsed] = 1;
        Setup(false);
        PlayMoveSound();
    } else if (button == kSlidingSkipUnlocked) {
        m_bExitDone = 1;
        PlayMoveSound();
    }
}

Result CLevelSliding::OnClick(float x, float y)
{
    // The base click handler is tried first. Buttons are then tested in index order, and the first
    // shown button that is hit is acted on.
    if (Succeeded(CLevelMiniGame::OnClick(x, y)))
        return RES_OK;
    if (m_nSceneState == kSceneStateClickTargets || m_bSolved)
        return RES_FAIL;
    for (uint32_t button = 0; button < kSlidingButtonCount; ++button) {
        if (m_buttonShown[button] && m_layout.buttonParts[button] != kNoPart &&
            ButtonHit(m_layout.buttonParts[button], x, y)) {
            ActOnButton(button);
            return RES_OK;
        }
    }
    return RES_FAIL;
}

Result CLevelSliding::Update()
{
    CLevelSlidingRecord* record = Record();
    if (!record)
        return RES_OK;
    // The level stays while leave is held or the exit is not done. The exit animation runs only
    // once the board is solved, and passing phase 1 marks the exit done and resets the phase to 0.
    if (IsLeaveHeld() || !m_bExitDone) {
        if (m_bSolved) {
            m_fExitPhase += static_cast<float>(m_pWorldData->frameFactor) * kExitSpeed;
            if (m_fExitPhase > 1.0f) {
                m_bExitDone = 1;
                m_fExitPhase = 0.0f;
            }
        }
        return RES_OK;
    }
    Leave(record->exit);
    return RES_OK;
}

void CLevelSliding::UseHint()
{
    CLevelMiniGame::UseHint();
    CHint* hint = World() ? World()->GetHint() : nullptr;
    // While the easy button is neither unlocked nor used and has a part, a hint can only unlock
    // it, and only if it shows as locked. After that, hints unlock the skip button.
    if (!m_buttonShown[kSlidingEasyUnlocked] && !m_buttonShown[kSlidingEasyUsed] &&
        m_layout.buttonParts[kSlidingEasyUnlocked] != kNoPart) {
        if (m_buttonShown[kSlidingEasyLocked]) {
            m_buttonShown[kSlidingEasyUnlocked] = 1;
            m_buttonShown[kSlidingEasyLocked] = 0;
            if (hint)
                hint->StartHint(ToVector(m_layout.buttonPositions[kSlidingEasyUnlocked]));
        }
    } else if (m_buttonShown[kSlidingSkipLocked]) {
        m_buttonShown[kSlidingSkipUnlocked] = 1;
        m_buttonShown[kSlidingSkipLocked] = 0;
        if (hint)
            hint->StartHint(ToVector(m_layout.buttonPositions[kSlidingSkipUnlocked]));
    }
}

bool CLevelSliding::IsHintRechargePaused()
{
    const bool easyGiven = m_buttonShown[kSlidingEasyUnlocked] || m_buttonShown[kSlidingEasyUsed] ||
                           m_layout.buttonParts[kSlidingEasyLocked] == kNoPart;
    const bool skipGiven = m_buttonShown[kSlidingSkipUnlocked] || m_layout.buttonParts[kSlidingSkipLocked] == kNoPart;
    return easyGiven && skipGiven;
}

void CLevelSliding::OnKeyShortcuts(bool) { m_bDone = 1; }

// ---- Saved state ----

Result CLevelSliding::SaveProgress(CStream* stream)
{
    if (Failed(CLevelMiniGame::SaveProgress(stream)))
        return RES_FAIL;
    // The exit counts as done in the save only once the board is solved.
    const uint8_t exitDone = m_bExitDone && m_bSolved ? 1 : 0;
    // Cells are written raw at sizeof(SlidingCell) each. One byte follows for the layout choice,
    // one for the exit, then one per button slot; LoadProgress reads them in the same order.
    const uint32_t n = m_cells.CellCount();
    return (n == 0 || stream->Write(m_cells.Cells(), sizeof(SlidingCell), n)) && WriteValue(*stream, m_bEasyLayout) &&
                   WriteValue(*stream, exitDone) && stream->Write(m_buttonShown, 1, kSlidingButtonCount)
               ? RES_OK
               : RES_FAIL;
}

// Reads into a scratch array sized from the record's grid. The board is reset only after every
// value has been read and the layout passes SlidingLayoutValid.
Result CLevelSliding::LoadProgress(CStream* stream, uint32_t version)
{
    CLevelSlidingRecord* record = Record();
    if (Failed(CLevelMiniGame::LoadProgress(stream, version)) || !record)
        return RES_FAIL;
    const SlidingRules rules = Rules(*record);
    const uint32_t n = uint32_t{rules.columns} * rules.rows;
    // At least one element is allocated, so a null pointer means only that the allocation failed.
    std::unique_ptr<SlidingCell[]> cells(new (std::nothrow) SlidingCell[n ? n : 1]);
    uint8_t easy = 0, exitDone = 0, shown[kSlidingButtonCount];
    if (!cells || (n && !stream->Read(cells.get(), sizeof(SlidingCell), n)) || !ReadValue(*stream, easy) ||
        !ReadValue(*stream, exitDone) || !stream->Read(shown, 1, kSlidingButtonCount) ||
        !SlidingLayoutValid(rules, cells.get()) || Failed(m_cells.Reset(rules, cells.get())))
        return RES_FAIL;
    // The flags and button slots change only after the board reset has succeeded.
    m_bEasyLayout = easy ? 1 : 0;
    m_bExitDone = exitDone ? 1 : 0;
    std::copy(shown, shown + kSlidingButtonCount, m_buttonShown);
    // The solved state is not saved; it is recomputed from the loaded board.
    m_bSolved = BoardSolved(*record);
    return RES_OK;
}

// ---- Tutorial ----

void CLevelSliding::BeginModal()
{
    // Starts the tutorial at kFirstStep with the intro text and the exit's hint reward.
    if (CLevelSlidingRecord* record = Record())
        BeginTutorial(kFirstStep, kIntroText, record->exit.hintReward);
}

Result CLevelSliding::UpdateModal()
{
    CGameData* game = Game();
    CLevelHost* world = World();
    if (!game || !world)
        return RES_FAIL;
    uint32_t& step = game->m_nTutorialStep;
    // Steps whose feature or button is absent are skipped forward in order: 29 to 30 without
    // stars, 31 to 32 without an easy button, and 32 to 33 without a skip button. Step 33 is past
    // kLastStep, so the call then returns RES_FAIL.
    if (step == 29 && AreStarsDisabled())
        step = 30;
    if (step == 31 && m_layout.buttonParts[kSlidingEasyUnlocked] == kNoPart)
        step = 32;
    if (step == 32 && m_layout.buttonParts[kSlidingSkipUnlocked] == kNoPart)
        step = 33;
    CPopupText* popup = world->GetTutorialPopup();
    if (step <= kFirstStep || step > kLastStep || !popup)
        return RES_FAIL;
    // Step 29 reads slot kFirstText and step 32 reads kFirstText + 3. Steps 31 and 32 format the
    // number 1 or 2 into their text.
    const uint32_t text = game->m_TutorialTable[kFirstText + (step - 29)];
    if (step >= 31) {
        const int32_t number[] = {step == 31 ? 1 : 2};
        popup->SetTextFormat(text, 0, number, 1);
    } else {
        popup->SetText(text, 0);
    }
    popup->OnTextNext();
    return RES_OK;
}

void CLevelSliding::RenderModal()
{
    CGameData* game = Game();
    CLevelHost* world = World();
    CLevelSlidingRecord* record = Record();
    if (!game || !world || !record)
        return;
    const uint32_t step = game->m_nTutorialStep;
    // Step kFirstStep shows the intro and step 29 a message. Steps 30 to 32 zoom in on the
    // restart, easy and skip buttons in turn, and then the popup is drawn.
    if (step == kFirstStep) {
        RenderIntroText(m_pWorldData, world->GetTutorialPopup(), record->exit.hintReward != 0);
        return;
    }
    if (step == 29) {
        RenderModalMessage();
        return;
    }
    const uint32_t buttons[] = {kSlidingRestart, kSlidingEasyUnlocked, kSlidingSkipUnlocked};
    if (step >= 30 && step <= kLastStep) {
        const uint32_t button = buttons[step - 30];
        DrawPartAtZoomedPoint(m_layout.buttonParts[button], m_layout.buttonPositions[button]);
    }
    if (CPopupText* popup = world->GetTutorialPopup())
        IgnoreResult(popup->Render());
}
