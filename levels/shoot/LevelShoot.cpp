/*
 * A shooting mini-game: targets from a table pop up in slots, each either at its own scene place
 * or at a cell of a grid, and the player clicks them for points before they vanish. Update gathers
 * each target's place and timing from the scene parts and the record's entries. It then lets the
 * field spawn and age slots and floating score labels, and judges the round against the record's
 * goal and loss threshold. A won round then leads, through EndRound, to the click-targets state, a
 * scene reload, the level's end or another scene. OnClick hit-tests the slots through the field,
 * and Render draws scenery, slots, the counter and the labels. SaveProgress and LoadProgress write
 * and read the slots, the score, the won flag and the lose popup in that order.
 */
#include "levels/shoot/LevelShoot.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

#include "base/WideFormat.h"
#include "core/Log.h"
#include "core/WorldData.h"
#include "engine3d/AutoLoad.h"
#include "engine3d/Engine.h"
#include "engine3d/FontTypes.h"
#include "engine3d/Object.h"
#include "engine3d/Texture.h"
#include "game/GameData.h"
#include "game/StreamValues.h"
#include "game/levels/LevelHost.h"
#include "game/texts/CharsetRemap.h"
#include "game/widgets/Hint.h"
#include "game/widgets/PopupText.h"
#include "game/widgets/ScreenQuads.h"
#include "levels/LevelSounds.h"
#include "levels/minigames/MiniGameDescription.h"
#include "levels/minigames/MiniGameText.h"

namespace {

constexpr uint32_t kShootFirstVisit = 2;
constexpr uint32_t kOpaque = 0xFF000000u;
constexpr uint32_t kGain = 0x0000FF00u, kLoss = 0x00FF0000u, kHitOverlay = 0xFFFF9600u;
// Update divides the world's frame factor by this to get seconds; a frame factor of 1 gives 1/30,
// about 0.033 s.
constexpr float kFramesPerSecond = 30.0f;
// Texts centred on the x they are drawn at.
constexpr uint16_t kCounterAlign = 3, kCentred = kTextCenterX;
// Score labels are drawn at this many times the timer's text size.
constexpr float kLabelScale = 1.5f;

// Instruction steps and their texts.
constexpr uint32_t kFirstStep = 21, kFirstEntryStep = 24;
// Indices into the game's tutorial text table, used by the modal steps below.
constexpr uint32_t kIntroText = 29, kHintText = 30, kStarText = 31, kClosingText = 2;

// Writes the four popup fields in this order and stops at the first failed write; LoadProgress
// reads the group back with ReadPopup after the won flag.
bool WritePopup(CStream& s, const CLevelPopupGroup& p)
{
    return WriteValue(s, p.popupId) && WriteValue(s, p.repeat) && WriteValue(s, p.value) && WriteValue(s, p.shown);
}

} // namespace

CLevelShoot::CLevelShoot(CWorldData* data, C3DEngine* engine, uint32_t id)
    : CLevelWithRecords(data, engine, id, kLevelTypeShoot, kShootFirstVisit)
{
}

CLevelShoot::~CLevelShoot() = default;

// The base level is initialised first; the target texture is created empty here, filled by
// LoadFiles from the record's texture name, and destroyed only in Release.
Result CLevelShoot::Init()
{
    if (Failed(CLevelMiniGame::Init()) || !m_pEngine)
        return RES_FAIL;
    m_pTargetTexture = m_pEngine->CreateTexture(kGameTextureFlags, kGameTextureParameter);
    return m_pTargetTexture ? RES_OK : RES_FAIL;
}

// The texture goes first and the field drops to zero slots; the target table is cleared only after
// the base release, and a failed base release is still passed on.
Result CLevelShoot::Release()
{
    DestroyTexture(m_pTargetTexture);
    IgnoreResult(m_field.Reset(0));
    const Result result = CLevelWithRecords::Release();
    m_targets = CShootTargets{};
    return Failed(result) ? RES_FAIL : RES_OK;
}

// Order is fixed: base description, then the target table checked against the part count, then
// this level's own records, each read with the loaded table at hand.
Result CLevelShoot::LoadDescription(CStream* stream)
{
    if (Failed(CLevelMiniGame::LoadDescription(stream)) || Failed(ReadShootTargets(*stream, m_targets, m_nPartCount)))
        return RES_FAIL;
    return ReadOwnRecords(*stream, [this](CStream& s, CLevelShootRecord& r) {
        return ReadShootRecord(s, r, m_targets);
    });
}

uint32_t CLevelShoot::SlotCount(const CLevelShootRecord& record) const
{
    // Grid mode has one slot per cell, e.g. 4 columns by 3 rows gives 12, multiplied in 32 bits;
    // otherwise there is one slot per target of the table.
    return record.gridMode ? uint32_t{record.gridColumns} * record.gridRows : m_targets.count;
}

void CLevelShoot::RebuildCellPoints(CLevelShootRecord& record)
{
    CLevelHost* world = World();
    // Only grid records with allocated cell points are rebuilt; target mode takes its places from
    // the scene instead.
    if (!record.gridMode || !record.cellPoints || !world)
        return;
    const float kx = world->GetCamera().GetFitZoomRatioX(m_fRefWidth, IsToolbarHidden());
    const float ky = world->GetCamera().GetFitZoomRatioY(m_fRefHeight, IsToolbarHeightIgnored());
    const float w0 = IsToolbarHidden() ? 0.0f : world->GetToolbarSize().x;
    for (uint32_t r = 0; r < record.gridRows; ++r) {
        for (uint32_t c = 0; c < record.gridColumns; ++c) {
            CPoint3& p = record.cellPoints[record.gridColumns * r + c];
            // Cells are spread evenly over the 1024 by 768 reference screen, then fitted to the
            // camera and shifted right past a shown toolbar; with 3 columns, cell 0 sits at 1024/4
            // = 256 times kx, plus the toolbar width.
            p.x = (c + 1) * 1024.0f / (record.gridColumns + 1) * kx + w0;
            // Rows work the same way below the grid's own offset: with 2 rows, row 0 is at
            // (offsetY + 256) times ky.
            p.y = ky * record.gridOffsetY + (r + 1) * 768.0f / (record.gridRows + 1) * ky;
            p.z = 0.0f;
        }
    }
}

Result CLevelShoot::LoadFiles()
{
    CLevelShootRecord* record = Record();
    if (Failed(CLevelMiniGame::LoadFiles()) || !record)
        return RES_FAIL;
    // Cells are rebuilt after the base load so they follow the camera and toolbar of this load.
    RebuildCellPoints(*record);
    // An empty texture name leaves the target parts with the textures they already have.
    if (!record->targetTextureName[0])
        return RES_OK;
    if (Failed(LoadNamedTexture(m_pTargetTexture, record->targetTextureName)))
        return RES_FAIL;
    // Parts at or past the part count are skipped, so a bad table entry cannot address the display
    // past its parts.
    for (uint32_t k = 0; k < m_targets.count && m_pDisplay; ++k) {
        if (m_targets.targets[k].part < m_nPartCount)
            IgnoreResult(m_pDisplay->SetPartTexture(m_pTargetTexture, m_targets.targets[k].part, 0));
    }
    return RES_OK;
}

Result CLevelShoot::UnloadFiles()
{
    // Target parts let go of the texture before the base unload and the texture's release; the
    // texture object itself stays until Release.
    for (uint32_t k = 0; k < m_targets.count && m_pDisplay; ++k) {
        if (m_targets.targets[k].part < m_nPartCount)
            IgnoreResult(m_pDisplay->SetPartTexture(nullptr, m_targets.targets[k].part, 0));
    }
    const Result result = CLevelMiniGame::UnloadFiles();
    if (m_pTargetTexture)
        IgnoreResult(m_pTargetTexture->Release());
    // Floating labels hold screen points of this load, so they are dropped.
    m_field.Labels().clear();
    return result;
}

// ---- The round ----

void CLevelShoot::ResetRound()
{
    CLevelShootRecord* record = Record();
    const uint32_t slots = record ? SlotCount(*record) : 0;
    // A failed reset is only logged, not returned, and the round still continues.
    if (Failed(m_field.Reset(slots)))
        LogPrintf(m_pWorldData->logPath, 1, u"# CLevelShoot::ResetRound failed! no memory for %d slots\n", slots);
    m_nExplainedEntry = -1;
    CHint* hint = World() ? World()->GetHint() : nullptr;
    // The hint timer is refilled only when there are hints to give.
    if (hint && hint->GetCount() > 0)
        hint->FillTimer();
}

Result CLevelShoot::Start(uint32_t mode)
{
    if (Failed(CLevelMiniGame::Start(mode)))
        return RES_FAIL;
    // The timer is emptied first so that ResetRound leaves it full only when hints exist.
    if (CHint* hint = World() ? World()->GetHint() : nullptr)
        hint->EmptyTimer();
    m_bDone = 0;
    if (CLevelShootRecord* record = Record())
        RebuildCellPoints(*record);
    ResetRound();
    return RES_OK;
}

const CShootEntry* CLevelShoot::EntryOf(const CLevelShootRecord& record, uint8_t target) const
{
    // Null for a target past the table, a record without a target-to-entry map, or a map index
    // past the entry count.
    if (target >= m_targets.count || !record.entryOfTarget || record.entryOfTarget[target] >= record.entryCount)
        return nullptr;
    return &record.entries[record.entryOfTarget[target]];
}

void CLevelShoot::GatherTargets(const CLevelShootRecord& record)
{
    // Rebuilt on every Update: a target is usable only if its table flag is set and both its scene
    // part and its entry exist; a missing part or entry leaves zero place or zero timing.
    for (uint32_t k = 0; k < m_targets.count; ++k) {
        const ScenePart* part = GetPart(m_targets.targets[k].part);
        const CShootEntry* entry = EntryOf(record, static_cast<uint8_t>(k));
        ShootTargetInfo& info = m_info[k];
        info = ShootTargetInfo{};
        info.usable = m_targets.targets[k].usable && part && entry;
        if (part)
            info.x = part->x, info.y = part->y, info.z = part->z, info.radius = part->radius;
        if (entry) {
            info.fadeInSeconds = entry->fadeInSeconds;
            info.vanishSeconds = entry->vanishSeconds;
            info.escapePoints = entry->escapePoints;
        }
    }
}

Vector3 CLevelShoot::TargetScreenPoint(uint8_t target) const
{
    // The target's table point is put through the scene view matrix, translation in elements 12
    // and 13; z is dropped, and a bad target or missing scene gives the origin.
    const CSceneGameData* scene = GetSceneGameData(m_pWorldData);
    if (target >= m_targets.count || !scene)
        return Vector3{0.0f, 0.0f, 0.0f};
    const CPoint3& p = m_targets.points[target];
    const float* m = scene->m_matView[0].m;
    return Vector3{m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13], 0.0f};
}

Vector3 CLevelShoot::SlotPoint(uint32_t n)
{
    const CLevelShootRecord* record = Record();
    const ShootSlot* slot = m_field.Slot(n);
    if (!record || !slot)
        return Vector3{0.0f, 0.0f, 0.0f};
    // Grid mode reads the cell even if the slot is free; n past the cells gives the origin.
    if (record->gridMode) {
        if (n >= uint32_t{record->gridColumns} * record->gridRows)
            return Vector3{0.0f, 0.0f, 0.0f};
        const CPoint3& cell = record->cellPoints[n];
        return Vector3{cell.x, cell.y, 0.0f};
    }
    return TargetScreenPoint(slot->target);
}

bool CLevelShoot::EndRound(CLevelShootRecord& record)
{
    // True means the round was ended and Update stops for this frame; false keeps the round
    // running.
    CLevelHost* world = World();
    // Not while a tooltip slides or the level is busy, nor twice for one scene change.
    if (!world || world->AreLevelObjectsBusy() || world->IsChangePending() || !m_field.won || m_bTimerShown)
        return false;
    // Both -1 stays on this scene in click-targets state; only a scene of -1 reloads with the
    // argument; a scene equal to the scene count, e.g. 5 of 5, ends the level; any other number,
    // e.g. 4, goes to that scene.
    if (record.winTargetScene == -1 && record.winArgument == -1)
        m_nSceneState = kSceneStateClickTargets;
    else if (record.winTargetScene == -1)
        world->ReloadSceneWithArgument(static_cast<uint32_t>(record.winArgument));
    else if (static_cast<uint32_t>(record.winTargetScene) == world->GetLevels().GetSceneCount())
        EndLevel();
    else
        world->GoToScene(static_cast<uint32_t>(record.winTargetScene));
    return true;
}

void CLevelShoot::Judge(CLevelShootRecord& record, ShootOutcome outcome)
{
    // A won round gives the record's hints and its sound; a lost one queues the lose popup and
    // starts a fresh round; any other outcome does nothing.
    if (outcome == ShootOutcome::Won) {
        if (CHint* hint = World() ? World()->GetHint() : nullptr)
            hint->AddHints(record.winHints);
        PlayLoadedBankSound(m_pWorldData, record.wonSound);
    } else if (outcome == ShootOutcome::Lost) {
        QueuePopup(record.losePopup);
        ResetRound();
    }
}

Result CLevelShoot::Update()
{
    CLevelShootRecord* record = Record();
    if (!record || !m_pWorldData)
        return RES_OK;
    // In click-targets state there is no round end and no spawning, and slots and labels advance
    // with their play flag off.
    const bool clickTargets = m_nSceneState == kSceneStateClickTargets;
    if (!clickTargets && EndRound(*record))
        return RES_OK;
    GatherTargets(*record);
    const auto frameFactor = static_cast<float>(m_pWorldData->frameFactor);
    const ShootSpawnRules rules{record->minSpawnSeconds, record->maxSpawnSeconds, record->maxWave,
                                record->minLifeSeconds, record->maxLifeSeconds};
    // Spawning gets the record's timing limits and wave size and the per-target info gathered just
    // above.
    if (!clickTargets)
        m_field.Tick(frameFactor, m_pWorldData->random, rules, m_info, m_targets.count);
    const float seconds = frameFactor / kFramesPerSecond;
    // The field asks for each slot's current screen point through this callback, so grid and
    // target modes share one stepping path.
    m_field.AdvanceSlots(seconds, m_info, m_targets.count, !clickTargets, [this](uint32_t slot, float point[3]) {
        const Vector3 p = SlotPoint(slot);
        point[0] = p.x, point[1] = p.y, point[2] = 0.0f;
    });
    // Labels drive the score, so the outcome for Judge comes from advancing them against the goal
    // and loss threshold.
    Judge(*record, m_field.AdvanceLabels(seconds, !clickTargets, record->goal, record->loseThreshold));
    return RES_OK;
}

bool CLevelShoot::SlotHit(const CLevelShootRecord& record, uint32_t n, float x, float y)
{
    // n must name an existing slot: Slot(n) is used without a check.
    const ShootSlot& slot = *m_field.Slot(n);
    const ScenePart* part = slot.target < m_targets.count ? GetPart(m_targets.targets[slot.target].part) : nullptr;
    if (!part)
        return false;
    const Vector3 p = SlotPoint(n);
    // A quick screen-distance test against the part's radius comes before the exact part hit test.
    if (std::hypot(p.x - x, p.y - y) >= part->radius)
        return false;
    // In grid mode the target shows at its cell: the click is taken back to the target's place.
    float hx = x, hy = y;
    if (record.gridMode) {
        const Vector3 home = TargetScreenPoint(slot.target);
        // E.g. home at (100,100), cell at (300,200) and a click at (305,198): the part is tested
        // at (105,98).
        hx -= p.x - home.x;
        hy -= p.y - home.y;
    }
    return Succeeded(HitTestPart(m_targets.targets[slot.target].part, hx, hy));
}

Result CLevelShoot::OnClick(float x, float y)
{
    // The base level gets the click first; if it takes it, the targets are never tested.
    if (Succeeded(CLevelMiniGame::OnClick(x, y)))
        return RES_OK;
    CLevelShootRecord* record = Record();
    if (!record)
        return RES_FAIL;
    // Targets are clickable only while playing and before the round is won; everything else falls
    // through to the miss sound.
    if (m_nSceneState != kSceneStateClickTargets && !m_field.won) {
        const int32_t hit = m_field.Hit([&](uint32_t n) { return SlotHit(*record, n, x, y); });
        if (hit >= 0) {
            const uint32_t n = static_cast<uint32_t>(hit);
            if (const CShootEntry* entry = EntryOf(*record, m_field.Slot(n)->target)) {
                const Vector3 p = SlotPoint(n);
                const float point[3] = {p.x, p.y, 0.0f};
                // The hit's points float up from the slot's point and fade over the entry's vanish
                // time; a hit on a target without an entry still counts as a click, silently.
                m_field.AddLabel(entry->hitPoints, entry->vanishSeconds, point);
                PlayLoadedBankSound(m_pWorldData, entry->hitSound);
            }
            return RES_OK;
        }
    }
    PlayLoadedBankSound(m_pWorldData, record->missSound);
    return RES_FAIL;
}

void CLevelShoot::UseHint()
{
    CLevelMiniGame::UseHint();
    CLevelShootRecord* record = Record();
    CLevelHost* world = World();
    // With zero hint points no label is made, matching IsPlayerHelpLocked.
    if (!record || !world || record->hintPoints == 0)
        return;
    const CHint* hint = world->GetHint();
    // The label starts at the hint strip's top edge, its y less its half width.
    const float y = hint ? hint->GetPosition().y - hint->GetHalfWidth() : 0.0f;
    // Centred a label's width right of the strip's edge, so that its sign is not drawn under the strip.
    const CGameData* game = Game();
    const float width = game ? game->m_TextStyles.m_TimerSize[0] * kLabelScale : 0.0f;
    const float point[3] = {(IsToolbarHidden() ? 0.0f : world->GetToolbarSize().x) + width, y, 0.0f};
    m_field.AddLabel(record->hintPoints, record->hintLabelSeconds, point);
}

bool CLevelShoot::IsPlayerHelpLocked()
{
    const CLevelShootRecord* record = Record();
    // Help is locked without a record or when hints are worth no points.
    return !record || record->hintPoints == 0;
}

void CLevelShoot::PlaySounds()
{
    CLevelMiniGame::PlaySounds();
    CLevelShootRecord* record = Record();
    if (!record)
        return;
    // Hit sounds are prepared only for targets that are usable and have entries; the miss and won
    // sounds are always prepared.
    for (uint32_t k = 0; k < m_targets.count; ++k) {
        const CShootEntry* entry = EntryOf(*record, static_cast<uint8_t>(k));
        if (m_targets.targets[k].usable && entry)
            PrepareSound(entry->hitSound);
    }
    PrepareSound(record->missSound);
    PrepareSound(record->wonSound);
}

// Any shortcut marks the level done; Start clears the mark.
void CLevelShoot::OnKeyShortcuts(bool) { m_bDone = 1; }

// ---- Drawing ----

void CLevelShoot::DrawSlot(const CLevelShootRecord& record, uint32_t n)
{
    const ShootSlot& slot = *m_field.Slot(n);
    CSceneGameData* scene = GetSceneGameData(m_pWorldData);
    if (slot.target >= m_targets.count || !scene)
        return;
    const uint32_t part = m_targets.targets[slot.target].part;
    // Shown slots are opaque; others fade with their phase clamped to 0..1, e.g. 0.5 gives alpha
    // 127.
    const float phase = std::clamp(slot.phase, 0.0f, 1.0f);
    const uint32_t alpha = slot.state == kShootShown ? 255u : static_cast<uint32_t>(phase * 255.0f);
    Matrix4 view = scene->m_matView[0];
    if (record.gridMode) {
        const Vector3 cell = SlotPoint(n), home = TargetScreenPoint(slot.target);
        // The view matrix's translation is moved by the cell's offset from the target's home, so
        // the part draws at its cell.
        view.m[12] += cell.x - home.x;
        view.m[13] += cell.y - home.y;
    }
    IgnoreResult(m_pDisplay->UseOwnMatrix());
    IgnoreResult(m_pDisplay->SetMatrix(&view));
    m_pDisplay->SetColor((alpha << 24) | 0xFFFFFFu);
    DrawDisplayPart(part);
}

void CLevelShoot::DrawCounterAndLabels(const CLevelShootRecord& record)
{
    const CGameData* game = Game();
    CSceneGameData* scene = GetSceneGameData(m_pWorldData);
    if (!game || !scene)
        return;
    const CTextStyles& styles = game->m_TextStyles;
    char16_t text[32];
    // A charset font draws glyph codes: the counter and the labels take the remap.
    const bool charset = IsCharsetMode(*game);
    // The counter reads score over goal, e.g. "7/20", and is placed at the table's counter point
    // through the view matrix.
    WFormat(text, 32, u"%d/%d", m_field.score, record.goal);
    if (charset)
        ApplyCharsetRemap(text, m_pWorldData);
    const float* m = scene->m_matView[0].m;
    const float cx = m[0] * m_targets.counterX + m[4] * m_targets.counterY + m[12];
    const float cy = m[1] * m_targets.counterX + m[5] * m_targets.counterY + m[13];
    const Vector2 timerSize{styles.m_TimerSize[0], styles.m_TimerSize[1]};
    DrawGameText(m_pWorldData, text, cx, cy, timerSize, kOpaque | styles.m_GameColors[0], kCounterAlign);
    const Vector2 labelSize{timerSize.x * kLabelScale, timerSize.y * kLabelScale};
    for (const ShootLabel& label : m_field.Labels()) {
        // Zero-point labels are not drawn; negative points carry their own sign, positive ones get
        // "+".
        if (label.points == 0)
            continue;
        WFormat(text, 32, label.points > 0 ? u"+%d" : u"%d", label.points);
        if (charset)
            ApplyCharsetRemap(text, m_pWorldData);
        // The label alpha is at least 1.
        const uint32_t alpha = std::max(1u, static_cast<uint32_t>(std::clamp(label.alpha, 0.0f, 1.0f) * 255.0f));
        // The label rises as it fades, by half the text height at alpha 0; e.g. alpha 0.5 with
        // height 20 moves it up 5.
        const float y = label.y - (1.0f - label.alpha) * timerSize.y * 0.5f;
        DrawGameText(m_pWorldData, text, label.x, y, labelSize, (alpha << 24) | (label.points > 0 ? kGain : kLoss),
                     kCentred);
    }
}

void CLevelShoot::DrawOverlay(const CLevelShootRecord& record)
{
    CSceneGameData* scene = GetSceneGameData(m_pWorldData);
    if (!m_pCollision || !scene)
        return;
    // Overlay parts are drawn through the scene view, so in grid mode they sit at the targets'
    // homes, not at the cells.
    IgnoreResult(m_pCollision->SetMatrixPointer(&scene->m_matView[0]));
    for (uint32_t n = 0; n < m_field.SlotCount(); ++n) {
        const ShootSlot& slot = *m_field.Slot(n);
        const CShootEntry* entry = EntryOf(record, slot.target);
        // Free slots, slots without an entry, and targets past the part count get no overlay.
        if (slot.target == kFreeSlot || !entry || m_targets.targets[slot.target].part >= m_nPartCount)
            continue;
        // Hit slots take the hit colour; the rest are marked by the sign of the entry's hit
        // points.
        m_pCollision->SetColor(slot.state == kShootHit ? kHitOverlay
                                                       : kOpaque | (entry->hitPoints > 0 ? kGain : kLoss));
        IgnoreResult(m_pCollision->RenderPart(m_targets.targets[slot.target].part));
    }
}

void CLevelShoot::Render()
{
    CLevelShootRecord* record = Record();
    if (!record || !m_pDisplay)
        return;
    PrepareDisplay();
    const uint32_t scenery[] = {11, 13};
    DrawPhaseParts(scenery, 2, false);
    // Only slots holding a target are drawn, after the scenery parts so targets lie on top.
    for (uint32_t n = 0; n < m_field.SlotCount(); ++n) {
        if (m_field.Slot(n)->target != kFreeSlot)
            DrawSlot(*record, n);
    }
    PrepareDisplay();
    // Texts come after the second display preparation, over the targets.
    DrawCounterAndLabels(*record);
    const CGameData* game = Game();
    if (game && game->m_bDebugCollision)
        DrawOverlay(*record);
    // The star is drawn by the world's draw pass, after the level.
    if (m_nSceneState == kSceneStateClickTargets)
        RenderParts();
}

// ---- Saved state ----

Result CLevelShoot::SaveProgress(CStream* stream)
{
    CLevelShootRecord* record = Record();
    if (Failed(CLevelMiniGame::SaveProgress(stream)) || !record)
        return RES_FAIL;
    // Slots are written as raw ShootSlot bytes, then score, won flag and lose popup; LoadProgress
    // must read them in the same order.
    const uint32_t n = m_field.SlotCount();
    return (n == 0 || stream->Write(m_field.Slots(), sizeof(ShootSlot), n)) && WriteValue(*stream, m_field.score) &&
                   WriteValue(*stream, m_field.won) && WritePopup(*stream, record->losePopup)
               ? RES_OK
               : RES_FAIL;
}

Result CLevelShoot::LoadProgress(CStream* stream, uint32_t version)
{
    CLevelShootRecord* record = Record();
    if (Failed(CLevelMiniGame::LoadProgress(stream, version)) || !record)
        return RES_FAIL;
    // The saved slot count is not stored: it must equal this record's SlotCount.
    const uint32_t n = SlotCount(*record);
    // At least one slot is allocated so that zero slots still give a valid buffer.
    std::unique_ptr<ShootSlot[]> slots(new (std::nothrow) ShootSlot[n ? n : 1]());
    int32_t score = 0;
    uint8_t won = 0;
    // Everything is read into copies first, so a failed or bad read leaves the field and the
    // record unchanged.
    CLevelPopupGroup lose = record->losePopup;
    if (!slots || (n && !stream->Read(slots.get(), sizeof(ShootSlot), n)) || !ReadValue(*stream, score) ||
        !ReadValue(*stream, won) || !ReadPopup(*stream, lose))
        return RES_FAIL;
    // Each slot free or naming a target of the table, in one of the four states with a phase.
    for (uint32_t i = 0; i < n; ++i) {
        if ((slots[i].target != kFreeSlot && slots[i].target >= m_targets.count) || slots[i].state > kShootHit ||
            !std::isfinite(slots[i].phase))
            return RES_FAIL;
    }
    // The field takes the slots only after every slot has passed the checks.
    if (Failed(m_field.LoadSlots(slots.get(), n)))
        return RES_FAIL;
    m_field.score = score;
    m_field.won = won ? 1 : 0;
    record->losePopup = lose;
    return RES_OK;
}

// ---- Instructions ----

void CLevelShoot::BeginModal()
{
    if (CLevelShootRecord* record = Record())
        BeginTutorial(kFirstStep, kIntroText, record->winHints);
}

Result CLevelShoot::UpdateModal()
{
    CGameData* game = Game();
    CLevelHost* world = World();
    CLevelShootRecord* record = Record();
    CPopupText* popup = world ? world->GetTutorialPopup() : nullptr;
    if (!game || !record || !popup)
        return RES_FAIL;
    uint32_t& step = game->m_nTutorialStep;
    // Only entries with an explain popup get a page of their own.
    uint32_t explained = 0;
    for (uint8_t e = 0; e < record->entryCount; ++e)
        explained += record->entries[e].explainPopup.popupId != kNoPopup;
    // The entries, then one closing page.
    if (step < kFirstStep || step > kFirstEntryStep + explained)
        return RES_FAIL;
    // Cleared on each step, so only an entry page sets it for RenderModal.
    m_nExplainedEntry = -1;
    if (step == kFirstStep) {
        popup->Clear();
    } else if (step == kFirstStep + 1) {
        const int32_t number[] = {record->hintPoints};
        popup->SetTextFormat(game->m_TutorialTable[kHintText], 0, number, 1);
    } else if (step == kFirstStep + 2) {
        popup->SetText(game->m_TutorialTable[kStarText], 0);
    } else {
        // Counts down through explained entries in record order; e.g. step 25 gives 1 and picks
        // the second entry with a popup.
        uint32_t wanted = step - kFirstEntryStep;
        for (uint8_t e = 0; e < record->entryCount && m_nExplainedEntry == -1; ++e) {
            if (record->entries[e].explainPopup.popupId != kNoPopup && wanted-- == 0)
                m_nExplainedEntry = e;
        }
        if (m_nExplainedEntry != -1) {
            const CShootEntry& entry = record->entries[m_nExplainedEntry];
            // The entry's popup shows its hit and escape points as positive numbers.
            const int32_t numbers[] = {std::abs(entry.hitPoints), std::abs(entry.escapePoints)};
            popup->SetTextFormat(static_cast<uint32_t>(entry.explainPopup.popupId), 0, numbers, 2);
        } else {
            popup->SetText(game->m_TutorialTable[kClosingText], 0);
        }
    }
    // The popup moves on once its text for this step is set.
    popup->OnTextNext();
    return RES_OK;
}

void CLevelShoot::RenderExplained(const CLevelShootRecord& record)
{
    // The caller checks that the explained entry index is within the entries.
    const CShootEntry& entry = record.entries[m_nExplainedEntry];
    CPopupText* popup = World() ? World()->GetTutorialPopup() : nullptr;
    const CGameData* game = Game();
    if (entry.sampleTarget < m_targets.count && m_pDisplay) {
        const CPoint3& p = m_targets.points[entry.sampleTarget];
        Matrix4 at{};
        at.m[0] = at.m[5] = at.m[10] = at.m[15] = 1.0f;
        // A translation alone puts the sample target's point at screen (512, 192), centred in the
        // top quarter.
        at.m[12] = 512.0f - p.x;
        at.m[13] = 768.0f / 4 - p.y;
        IgnoreResult(m_pDisplay->UseOwnMatrix());
        IgnoreResult(m_pDisplay->SetMatrix(&at));
        m_pDisplay->SetColor(0xFFFFFFFFu);
        DrawDisplayPart(m_targets.targets[entry.sampleTarget].part);
    }
    const char16_t* page = popup ? popup->GetPage() : nullptr;
    if (!page || !game)
        return;
    // Two pieces split at the page marker; the second lower down.
    char16_t first[512];
    uint32_t n = 0;
    // The first piece stops at the separator, the page's end or 511 characters, leaving room for
    // the terminator.
    for (; n + 1 < 512 && page[n] && page[n] != game->m_nPageSeparator; ++n)
        first[n] = page[n];
    first[n] = 0;
    const Vector2 size{game->m_TextStyles.m_GameSize[0], game->m_TextStyles.m_GameSize[1]};
    const uint32_t colour = kOpaque | game->m_TextStyles.m_GameColors[0];
    // The first piece is centred at y 115.2 and the second at 172.8.
    DrawGameText(m_pWorldData, first, 512.0f, 768.0f * 0.15f, size, colour, kCentred);
    if (page[n] == game->m_nPageSeparator && n + 1 < 512)
        DrawGameText(m_pWorldData, page + n + 1, 512.0f, 768.0f * 0.225f, size, colour, kCentred);
}

void CLevelShoot::RenderModal()
{
    CGameData* game = Game();
    CLevelHost* world = World();
    CLevelShootRecord* record = Record();
    if (!game || !world || !record)
        return;
    const uint32_t step = game->m_nTutorialStep;
    CPopupText* popup = world->GetTutorialPopup();
    // The step picks the drawing: intro text, hint strip with its popup, the star message, an
    // entry's page, or else the tutorial popup for the closing page.
    if (step == kFirstStep) {
        RenderIntroText(m_pWorldData, popup, true);
    } else if (step == kFirstStep + 1) {
        if (world->GetHint())
            world->GetHint()->RenderAt(0.0f);
        if (popup)
            IgnoreResult(popup->Render());
    } else if (step == kFirstStep + 2) {
        RenderModalMessage();
    } else if (m_nExplainedEntry >= 0 && m_nExplainedEntry < record->entryCount) {
        RenderExplained(*record);
    } else {
        RenderTutorialPopup();
    }
}
