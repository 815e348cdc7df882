/*
 * Gives mini-game levels built on CLevel a set of shared helpers. MeasureBoard cuts a board part's
 * box into a grid and scales it by the camera's fit zoom. CellAt then maps screen points into that
 * grid, shifted by the view's translation. Leave sends a solved board to the next scene, the end
 * of the game, a reload or the click targets, and the sound and hint helpers read the exit that
 * CurrentExit supplies. Quad objects follow MakeObject, ShapeQuads, WriteQuad for each part and
 * then DrawAt. DestroyObject and DestroyTexture release objects and textures and null the caller's
 * pointer.
 */
#include "levels/minigames/LevelMiniGame.h"

#include "base/StringHelpers.h"
#include "core/WorldData.h"
#include "engine3d/AutoLoad.h"
#include "engine3d/Engine.h"
#include "engine3d/Object.h"
#include "game/GameData.h"
#include "game/GameStates.h"
#include "game/levels/LevelHost.h"
#include "game/widgets/Hint.h"
#include "game/widgets/PopupText.h"
#include "levels/LevelSounds.h"

namespace {

// ButtonHit accepts a part only when its scene phase equals this value.
constexpr uint32_t kButtonPhase = 4;
// Every byte set; this colour is used for the display object and for parts drawn at a point.
constexpr uint32_t kWhite = 0xFFFFFFFFu;
// One quarter turn in radians, multiplied by DrawAt's turn count, so turns 2 gives a half turn.
constexpr float kQuarterTurn = 1.5707964f;

} // namespace

CLevelMiniGame::CLevelMiniGame(CWorldData* data, C3DEngine* engine, uint32_t id, uint32_t type,
                               uint32_t firstVisitIndex)
    : CLevel(data, engine, id)
{
    // The type and first-visit index are stored after the CLevel base is built from data, engine
    // and id.
    m_nType = type;
    m_nFirstVisitIndex = firstVisitIndex;
}

void CLevelMiniGame::OnLeave()
{
    CLevelRecord* record = CurrentRecord();
    // With no current record nothing is queued, and a level already marked done never shows the
    // leave pop-up.
    if (record && !m_bDone)
        QueuePopup(record->leavePopup);
}

bool CLevelMiniGame::CellAt(float x, float y, uint32_t* column, uint32_t* row) const
{
    // The current view translation is passed with the point, so the grid is matched where the view
    // places the board now and not where MeasureBoard first measured it.
    const Vector3 t = ViewTranslation();
    return m_board.CellAt(x, y, t.x, t.y, column, row);
}

Result CLevelMiniGame::MeasureBoard(uint32_t boardPart, uint32_t columns, uint32_t rows)
{
    // All checks run before m_board is touched, so on failure the previous grid stays in place.
    // Zero columns or rows are refused because the cell sizes below divide by them.
    if (!m_pDisplay || boardPart >= m_nPartCount || columns == 0 || rows == 0 ||
        Failed(m_pDisplay->GetPartBoundingBox(boardPart, &m_vBoardMin, &m_vBoardMax, 1)) ||
        Failed(m_pDisplay->GetPartUVBounds(boardPart, &m_vUVMin, &m_vUVMax)))
        return RES_FAIL;
    CLevelHost* world = World();
    // Without a level host the scale is 1, and the board keeps the part's own units.
    const float s = world ? world->GetCamera().GetFitZoomRatio(m_fRefWidth, m_fRefHeight, IsToolbarHeightIgnored(),
                                                               IsToolbarHidden())
                          : 1.0f;
    m_board.columns = columns;
    m_board.rows = rows;
    // Example: a box from x 100 to 500 with 4 columns at scale 0.5 gives cells 50 wide and an
    // originX of 50.
    m_board.cellWidth = (m_vBoardMax.x - m_vBoardMin.x) / columns * s;
    m_board.cellHeight = (m_vBoardMax.y - m_vBoardMin.y) / rows * s;
    m_board.originX = m_vBoardMin.x * s;
    m_board.originY = m_vBoardMin.y * s;
    return RES_OK;
}

Vector3 CLevelMiniGame::ViewTranslation() const
{
    const CSceneGameData* scene = GetSceneGameData(m_pWorldData);
    if (!scene)
        return Vector3{0.0f, 0.0f, 0.0f};
    // Elements 12, 13 and 14 of the first view matrix are read as its translation.
    // DrawPartAtZoomedPoint rewrites the same elements.
    const Matrix4& view = scene->m_matView[0];
    return Vector3{view.m[12], view.m[13], view.m[14]};
}

bool CLevelMiniGame::IsLeaveHeld() const
{
    const CLevelHost* world = World();
    // Without a level host, leaving counts as held.
    if (!world)
        return true;
    return world->AreLevelObjectsBusy() || m_bTimerShown || world->GetState() == GS_LEVEL_MESSAGE ||
           world->GetPendingState() == GS_LEVEL_MESSAGE;
}

void CLevelMiniGame::Leave(const CMiniGameExit& exit)
{
    CLevelHost* world = World();
    // nextScene wins over reloadArgument. A nextScene equal to the scene count, one past the last
    // scene, ends the level instead of switching. When both are kNoScene, or there is no host, the
    // scene state falls back to click targets.
    if (exit.nextScene != kNoScene && world) {
        if (exit.nextScene == world->GetLevels().GetSceneCount())
            EndLevel();
        else
            world->GoToScene(exit.nextScene);
    } else if (exit.reloadArgument != kNoScene && world) {
        world->ReloadSceneWithArgument(exit.reloadArgument);
    } else {
        m_nSceneState = kSceneStateClickTargets;
    }
}

// Loads the bank sound ahead of time, so PlayLoadedBankSound can play it later.
void CLevelMiniGame::PrepareSound(uint16_t sound) { PrepareBankSound(m_pWorldData, sound, 0); }

void CLevelMiniGame::PlaySounds()
{
    CLevel::PlaySounds();
    // PlayMoveSound and PaySolution play these two sounds as already loaded, so they depend on
    // this having run for the current exit.
    if (const CMiniGameExit* exit = CurrentExit()) {
        PrepareSound(exit->moveSound);
        PrepareSound(exit->solvedSound);
    }
}

void CLevelMiniGame::PlayMoveSound()
{
    if (const CMiniGameExit* exit = CurrentExit())
        PlayLoadedBankSound(m_pWorldData, exit->moveSound);
}

void CLevelMiniGame::PaySolution(bool reward)
{
    const CMiniGameExit* exit = CurrentExit();
    CHint* hint = World() ? World()->GetHint() : nullptr;
    // Hints are added only when rewarded and both the hint widget and an exit exist. The solved
    // sound plays for any exit, rewarded or not.
    if (reward && hint && exit)
        hint->AddHints(exit->hintReward);
    if (exit)
        PlayLoadedBankSound(m_pWorldData, exit->solvedSound);
}

void CLevelMiniGame::BeginTutorial(uint32_t step, uint32_t text, int32_t number)
{
    CGameData* game = Game();
    CLevelHost* world = World();
    if (!game || !world)
        return;
    // The step is stored even when the host has no tutorial pop-up.
    game->m_nTutorialStep = step;
    if (CPopupText* popup = world->GetTutorialPopup()) {
        // The format receives two numbers: the caller's number, then the hint maximum, which is 0
        // without a hint widget.
        const int32_t numbers[] = {number, world->GetHint() ? world->GetHint()->GetMaxCount() : 0};
        popup->SetTextFormat(game->m_TutorialTable[text], 0, numbers, 2);
        popup->OnTextNext();
    }
}

bool CLevelMiniGame::ButtonHit(uint32_t part, float x, float y)
{
    const ScenePart* scenePart = GetPart(part);
    // The flag checks run before the hit test. A clickable part that is waiting is ignored even
    // under the point.
    return scenePart && scenePart->phase == kButtonPhase && (scenePart->flags & kPartClickable) &&
           !(scenePart->flags & kPartWaiting) && Succeeded(HitTestPart(part, x, y));
}

void CLevelMiniGame::PrepareDisplay()
{
    CSceneGameData* scene = GetSceneGameData(m_pWorldData);
    if (!m_pDisplay || !scene)
        return;
    // Points the display at the scene's first view matrix, so later parts follow the view.
    IgnoreResult(m_pDisplay->SetMatrixPointer(&scene->m_matView[0]));
    m_pDisplay->SetColor(kWhite);
}

void CLevelMiniGame::DrawDisplayPart(uint32_t part)
{
    // A part index at or past the part count is skipped without error.
    if (m_pDisplay && part < m_nPartCount)
        IgnoreResult(m_pDisplay->RenderPart(part));
}

void CLevelMiniGame::DrawPartAtZoomedPoint(uint32_t part, const CPoint3& point)
{
    CSceneGameData* scene = GetSceneGameData(m_pWorldData);
    CLevelHost* world = World();
    if (!m_pDisplay || !scene || !world || part >= m_nPartCount)
        return;
    const float zoom = world->GetCamera().GetSceneZoom();
    // A copy of the view matrix is taken, and only its x and y translation are replaced.
    Matrix4 placed = scene->m_matView[0];
    const Vector3 shift = ViewTranslation();
    // Subtracting the matrix's own scale and rotation of the point makes the point land at shift
    // plus zoom times point. Example: diagonal scale 2, zoom 2, shift.x 10, point (5, 5) gives
    // m[12] = 10 + 10 - 10 = 10, so x maps to 2*5 + 10 = 20 = 10 + 2*5.
    placed.m[12] = shift.x + zoom * point.x - (placed.m[0] * point.x + placed.m[4] * point.y);
    placed.m[13] = shift.y + zoom * point.y - (placed.m[1] * point.x + placed.m[5] * point.y);
    IgnoreResult(m_pDisplay->UseOwnMatrix());
    IgnoreResult(m_pDisplay->SetMatrix(&placed));
    m_pDisplay->SetColor(kWhite);
    IgnoreResult(m_pDisplay->RenderPart(part));
    // Switches the display back from its own matrix to the shared view matrix, which the other
    // draws rely on.
    PrepareDisplay();
}

void CLevelMiniGame::DrawPhaseParts(const uint32_t* phases, uint32_t count, bool except)
{
    for (uint32_t part = 0; part < m_nPartCount; ++part) {
        bool listed = false;
        // A part is listed when its phase equals any entry. With count 0 nothing is listed, so
        // except false draws no part and except true draws every part.
        for (uint32_t i = 0; i < count; ++i)
            listed = listed || m_pParts[part].phase == phases[i];
        if (listed != except)
            DrawDisplayPart(part);
    }
}

C3DObject* CLevelMiniGame::MakeObject(uint32_t flagsA, uint32_t flagsB)
{
    return m_pEngine ? m_pEngine->CreateObject(flagsA, flagsB) : nullptr;
}

Result CLevelMiniGame::ShapeQuads(C3DObject* object, uint32_t parts)
{
    if (!object)
        return RES_FAIL;
    // Releases the object's previous contents first, so the same object can be reshaped to a new
    // part count.
    IgnoreResult(object->Release());
    if (Failed(object->Create(parts, 4 * parts, 4 * parts)) || Failed(object->Lock()))
        return RES_FAIL;
    object->ResetIndices();
    for (uint32_t i = 0; i < parts; ++i) {
        // Part i's group starts at 4*i and spans four entries as a triangle strip with no culling.
        // Example: part 2 uses vertices and indices 8 to 11.
        IgnoreResult(
            object->SetPrimitiveGroup(i, 4 * i, 4, 4 * i, 4, 2, kPrimitiveTriangleStrip, kCullNone, kPartNumberId));
        object->FillIndexRange(4 * i, 4);
    }
    // The object stays locked on success, ready for WriteQuad to fill.
    return RES_OK;
}

void CLevelMiniGame::WriteQuad(C3DObject* object, uint32_t part, const float rect[4], const float uv[4],
                               uint32_t colour)
{
    for (uint32_t corner = 0; corner < 4; ++corner) {
        // rect and uv are left, top, right, bottom. Corners 0 to 3 come out top-left, bottom-left,
        // top-right, bottom-right, the zig-zag order a four-vertex strip needs to form two
        // triangles.
        const bool right = corner >= 2, bottom = corner & 1;
        object->SetVertex(4 * part + corner, right ? rect[2] : rect[0], bottom ? rect[3] : rect[1], 0.0f, colour,
                          right ? uv[2] : uv[0], bottom ? uv[3] : uv[1], 0.0f, 0.0f, 0.0f, 0);
    }
}

void CLevelMiniGame::DrawAt(C3DObject* object, uint32_t part, float x, float y, uint32_t turns, uint32_t colour)
{
    const Vector3 at{x, y, 0.0f};
    // The object's matrix is reset on every call, so translations from earlier draws do not
    // accumulate.
    IgnoreResult(object->UseOwnMatrix());
    IgnoreResult(object->Identity());
    IgnoreResult(object->Translate(&at));
    // turns 0 skips the rotation.
    if (turns)
        IgnoreResult(object->RotateZ(static_cast<float>(turns) * kQuarterTurn));
    object->SetColor(colour);
    IgnoreResult(object->RenderPart(part));
}

Result CLevelMiniGame::LoadNamedTexture(C3DTexture* texture, const char* name)
{
    // An empty name succeeds without touching the texture. A null texture fails only when a name
    // is given.
    if (!name[0])
        return RES_OK;
    char16_t wide[kNameBytes];
    // The name is widened into a buffer of kNameBytes units before loading.
    WidenString(name, wide, kNameBytes);
    return texture && Succeeded(AutoLoadTexture(2, texture, wide, m_pWorldData)) ? RES_OK : RES_FAIL;
}

void CLevelMiniGame::DestroyObject(C3DObject*& object)
{
    if (object && m_pEngine)
        IgnoreResult(m_pEngine->DestroyObject(object));
    // The caller's pointer is cleared in every case, so a second call with it does nothing.
    object = nullptr;
}

void CLevelMiniGame::DestroyTexture(C3DTexture*& texture)
{
    if (texture && m_pEngine)
        IgnoreResult(m_pEngine->DestroyTexture(texture));
    // As with objects, the pointer is cleared even when no engine is present.
    texture = nullptr;
}
