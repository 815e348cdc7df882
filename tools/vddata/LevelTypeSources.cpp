/*
 * Reads each level type's own part of a level description from YAML, and makes that type's
 * description body and fresh profile section. The table kLevelTypeSources ties a type number to
 * its YAML key, its reader, its body writer and an optional fresh writer. ReadLevelType takes
 * every type's key from the level's fields, rejects keys that belong to another type, and passes
 * the matching node, which may be absent, to the reader; the reader keeps its model in level.part
 * through PartOf. LevelFileBody and FreshLevelSection look the type up again and fall back to the
 * plain level body or the common fresh data for types without an entry. ReadMeshes lets a
 * description give quads instead of mesh files, building both meshes and the scene's parts in one
 * pass.
 */
#include "tools/vddata/LevelTypeSources.h"

#include <any>
#include <cstdio>
#include <iterator>
#include <vector>

#include "game/levels/GameLevel.h"
#include "tools/MiniGameFileWriter.h"
#include "tools/ObjectFileWriter.h"

namespace {

using CHiddenObjectPart = std::vector<CHiddenObjectRecordModel>;

// The version passed to Make3dxBytes for every mesh built from quads.
constexpr uint32_t k3dxVersion = 16;
// The display mesh built from quads keeps positions, normals, colours, UVs, materials and texture
// data; the collision mesh is written with positions only.
constexpr uint32_t kDisplayFlags = kWrite3dxPositions | kWrite3dxNormals | kWrite3dxColors | kWrite3dxUVs |
                                   kWrite3dxMaterials | kWrite3dxTextureNames | kWrite3dxTextureFlags |
                                   kWrite3dxTextureParams;
// Written as the toggle byte of a fresh hidden-object section, after the busy byte.
constexpr uint32_t kFreshToggleWasDrawn = 1;
// The only action kinds an answer's outcome may list; ReadOutcome passes them to ReadActions.
const LevelActionKind kOutcomeKinds[kOutcomeActionCount] = {
    LevelActionKind::TooltipEvent,   LevelActionKind::ShowObjects,   LevelActionKind::HideObjects,
    LevelActionKind::DisableObjects, LevelActionKind::EnableObjects, LevelActionKind::SetScenePhase};

// A list of exactly N numbers.
template <size_t N>
bool ReadFloats(const CSourceContext& c, const YAML::Node& node, std::array<float, N>& values)
{
    // An absent key leaves values untouched, so the caller's defaults stand; for example an absent
    // "uv" keeps {0, 0, 1, 1}.
    if (!node)
        return true;
    // The length must be exactly N: a "rect" of three numbers fails here, before any number is
    // read.
    if (!node.IsSequence() || node.size() != N)
        return c.Fail(node, "needs a list of " + std::to_string(N) + " numbers");
    for (size_t i = 0; i < N; ++i) {
        if (!ReadFloat(node[i], &values[i]))
            return c.Fail(node[i], "needs a number");
    }
    return true;
}

// Reads one quad into a scene part and adds a matching rectangle to both meshes; the display
// rectangle gets the given uv and texture, the collision one full uv and no texture.
bool ReadQuad(const CSourceContext& c, const YAML::Node& node, C3dxModel& display, C3dxModel& collision,
              CScenePartModel& part)
{
    CYamlFields f = c.Fields(node);
    std::array<float, 4> rect{}, uv{0, 0, 1, 1};
    std::string texture;
    // "rect" is required, unlike "uv", so it is taken and checked here; ReadFloats alone would
    // accept it being absent.
    YAML::Node at = f.Take("rect");
    if (!at)
        return c.Fail(node, "a quad needs its \"rect\"");
    // The chain stops at the first failing field, so one bad quad reports a single error; f.Done()
    // runs only after every field has been taken.
    const bool read = ReadFloats(c, at, rect) && ReadFloats(c, f.Take("uv"), uv) &&
                      ReadFilePath(c, f, "texture", texture) && f.Int("kind", part.kind) &&
                      f.Int("phase", part.phase, &PhaseNames()) && f.Flags("flags", part.flags, PartFlagNames()) &&
                      f.Int("itemId", part.itemId, &c.names.mainLines) && f.Float("radius", part.radius) && f.Done();
    if (!read)
        return false;
    // The part sits at the rect's centre: elements 0 and 2 are averaged for x, 1 and 3 for y, so
    // rect [0, 0, 2, 4] gives x = 1, y = 2.
    part.x = (rect[0] + rect[2]) * 0.5f;
    part.y = (rect[1] + rect[3]) * 0.5f;
    Add3dxQuad(display, rect, uv, texture);
    Add3dxQuad(collision, rect, {0, 0, 1, 1}, "");
    return true;
}

// Fills r.states from index 0 with up to kSearchStateCount blocks; a shorter list, say two blocks,
// sets states[0] and states[1] and leaves the rest at their defaults.
bool ReadHiddenObjectStates(const CSourceContext& c, const YAML::Node& node, CHiddenObjectRecordModel& r)
{
    if (!node)
        return true;
    if (!node.IsSequence() || node.size() > kSearchStateCount)
        return c.Fail(node, "a record has four state blocks");
    for (size_t i = 0; i < node.size(); ++i) {
        CStateBlockModel& s = r.states[i];
        CYamlFields f = c.Fields(node[i]);
        if (!ReadPopup(c, f.Take("startPopup"), s.startPopup) || !ReadPopup(c, f.Take("endPopup"), s.endPopup) ||
            !f.Int("randomPick", s.randomPick) || !f.Int("extraSeconds", s.extraSeconds) ||
            !f.Int("ghostsClickable", s.ghostsClickable) || !f.Int("endArgument", s.endArgument, &NoneName()) ||
            !f.Int("endTargetScene", s.endTargetScene, &c.names.sceneTargets) ||
            !f.Int("nextState", s.nextState, &SceneStateNames()) ||
            !ReadAction(c, f, "hideTooltips", s.hideTooltips, LevelActionKind::HideTooltips) ||
            !ReadAction(c, f, "showTooltips", s.showTooltips, LevelActionKind::ShowTooltips) || !f.Done())
            return false;
    }
    return true;
}

// One outcome of a quiz answer: its pop-up, its actions limited to kOutcomeKinds, an argument that
// may be "none", a target scene and a sound, each name resolved through the context's tables.
bool ReadOutcome(const CSourceContext& c, const YAML::Node& node, CQuizOutcomeModel& o)
{
    CYamlFields f = c.Fields(node);
    return f.Int("popupId", o.popupId, &c.names.mainLines) &&
           ReadActions(c, f.Take("actions"), o.actions, kOutcomeKinds) &&
           f.Int("argument", o.argument, &NoneName()) && f.Int("targetScene", o.targetScene, &c.names.sceneTargets) &&
           f.Int("soundId", o.soundId, &c.names.sounds) && f.Done();
}

// Fills r.answers from index 0 with up to kQuizAnswerCount answers, each with at most two
// outcomes; an absent list leaves every answer at its defaults.
bool ReadAnswers(const CSourceContext& c, const YAML::Node& node, CHiddenObjectRecordModel& r)
{
    if (!node)
        return true;
    if (!node.IsSequence() || node.size() > kQuizAnswerCount)
        return c.Fail(node, "a quiz has four answers at most");
    for (size_t i = 0; i < node.size(); ++i) {
        CQuizAnswerModel& a = r.answers[i];
        CYamlFields f = c.Fields(node[i]);
        YAML::Node outcomes = f.Take("outcomes");
        if (!f.Int("text", a.text, &c.names.commonsLines) || !f.Int("firstOutcome", a.firstOutcome) || !f.Done())
            return false;
        // An absent "outcomes" keeps both outcomes at their defaults; a list of three fails.
        if (outcomes && (!outcomes.IsSequence() || outcomes.size() > 2))
            return c.Fail(outcomes, "an answer has two outcomes");
        // The loop tests outcomes itself so an absent node runs no iterations.
        for (size_t k = 0; outcomes && k < outcomes.size(); ++k) {
            if (!ReadOutcome(c, outcomes[k], a.outcomes[k]))
                return false;
        }
    }
    return true;
}

// A hidden-object record: limits, its starting scene state, the switch to another record, the
// per-state blocks, the quiz and its sound tables; any failure stops the chain.
bool ReadHiddenObjectRecord(const CSourceContext& c, const YAML::Node& node, CHiddenObjectRecordModel& r)
{
    CYamlFields f = c.Fields(node);
    return f.Int("maxShownItems", r.maxShownItems) && f.Int("maxPickedItems", r.maxPickedItems) &&
           f.Int("initialState", r.initialState, &SceneStateNames()) &&
           ReadAction(c, f, "switchObjects", r.switchObjects, LevelActionKind::SetSwitchObjects) &&
           f.Int("switchRecord", r.switchRecord, &NoneName()) &&
           f.Int("switchTargetScene", r.switchTargetScene, &c.names.sceneTargets) &&
           f.Int("switchNextState", r.switchNextState, &SceneStateNames()) &&
           ReadPopup(c, f.Take("switchPopup"), r.switchPopup) &&
           ReadAction(c, f, "markObjects", r.markObjects, LevelActionKind::MarkObjects) &&
           ReadHiddenObjectStates(c, f.Take("states"), r) && f.Int("ghostSound", r.ghostSound, &c.names.sounds) &&
           f.Int("quizQuestion", r.quizQuestion, &c.names.commonsLines) &&
           f.Int("quizLayout", r.quizLayout, &QuizLayoutNames()) && ReadAnswers(c, f.Take("answers"), r) &&
           f.Table("hitSounds", r.hitSounds, &c.names.sounds) &&
           f.Table("itemsDoneSounds", r.itemsDoneSounds, &c.names.sounds) && f.Done();
}

// The board, mask and buttons: {board, mask, buttons: [{button, part, x, y}]}, the buttons by
// the type's names.
template <size_t N>
bool ReadLayout(const CSourceContext& c, CYamlFields& f, CMiniGameLayoutModel<N>& layout, const CNameTable& buttons)
{
    // The board and mask may be named "none" instead of a part number.
    if (!f.Int("boardPart", layout.boardPart, &NoneName()) || !f.Int("maskPart", layout.maskPart, &NoneName()))
        return false;
    // The buttons list is read through ReadList only for its callback; each item writes into
    // layout by button index, so the collected ints are thrown away.
    std::vector<int> unused;
    return ReadList(c, f.Take("buttons"), unused, [&](const YAML::Node& item, int&) {
        CYamlFields b = c.Fields(item);
        // The button starts at N, one past the last, so an entry whose button is never set fails
        // the range check below.
        uint32_t button = N;
        uint32_t part = kNoPart;
        CPoint3 at{};
        if (!b.Int("button", button, &buttons) || !b.Int("part", part, &NoneName()) || !b.Float("x", at.x) ||
            !b.Float("y", at.y) ||
            !b.Done())
            return false;
        // A later entry for the same button overwrites an earlier one; a button past the last
        // fails here.
        if (button >= N)
            return c.Fail(item, "\"button\" is past the buttons");
        layout.buttonParts[button] = part;
        layout.buttonPositions[button] = at;
        return true;
    });
}

// An absent exit leaves e at its defaults.
bool ReadExit(const CSourceContext& c, const YAML::Node& node, CMiniGameExitModel& e)
{
    if (!node)
        return true;
    CYamlFields f = c.Fields(node);
    return f.Int("reloadArgument", e.reloadArgument, &NoneName()) &&
           f.Int("nextScene", e.nextScene, &c.names.sceneTargets) && f.Int("extraValue", e.extraValue) &&
           f.Int("moveSound", e.moveSound, &c.names.sounds) && f.Int("solvedSound", e.solvedSound, &c.names.sounds) &&
           f.Int("hintReward", e.hintReward) && f.Done();
}

// A jigsaw part: the shared layout with jigsaw button names, then its records, each with grid
// marks, the hole piece, mode flags, both textures and its exit.
bool ReadJigsaw(const CSourceContext& c, const YAML::Node& node, CJigsawModel& m)
{
    CYamlFields f = c.Fields(node);
    return ReadLayout(c, f, m.layout, JigsawButtonNames()) &&
           ReadList(c, f.Take("records"), m.records, [&](const YAML::Node& item, CJigsawRecordModel& r) {
               CYamlFields g = c.Fields(item);
               return g.Int("columns", r.columns) && g.Int("rows", r.rows) &&
                      g.List<uint8_t>("columnMarks", r.columnMarks) && g.List<uint8_t>("rowMarks", r.rowMarks) &&
                      g.Int("holePiece", r.holePiece, &NoneName()) &&
                      g.Flags("modeFlags", r.modeFlags, JigsawModeNames()) &&
                      g.Int("selectColour", r.selectColour) && g.Int("shuffleCount", r.shuffleCount) &&
                      ReadFilePath(c, g, "frontTexture", r.frontTextureName) &&
                      ReadFilePath(c, g, "backTexture", r.backTextureName) && g.Int("showPicture", r.showPicture) &&
                      ReadExit(c, g.Take("exit"), r.exit) && g.Done();
           }) &&
           f.Done();
}

// A sliding piece: {layout, shape, x, y, piece, firstTile, key}, placed into its layout.
bool ReadSlidingPiece(const CSourceContext& c, const YAML::Node& node, CSlidingRecordModel& r)
{
    CYamlFields f = c.Fields(node);
    int32_t which = 0;
    uint16_t shape = 0;
    int16_t x = 0, y = 0, piece = 0, tile = 0;
    uint8_t key = 0;
    if (!f.Int("layout", which, &SlidingLayoutNames()) || !f.Int("shape", shape) || !f.Int("x", x) || !f.Int("y", y) ||
        !f.Int("piece", piece) || !f.Int("firstTile", tile) || !f.Int("key", key) || !f.Done())
        return false;
    // which must be 0 or 1 and shape must index a shape already read into r.shapes; with three
    // shapes, shape 3 fails.
    if (which < 0 || which > 1 || shape >= r.shapes.size())
        return c.Fail(node, "a piece needs layout 0 or 1 and one of the shapes");
    r.Place(which, shape, x, y, piece, tile, key != 0);
    return true;
}

// Pieces and targets are taken first but read last, because placing a piece needs r.shapes and
// marking a target needs gridColumns and gridRows from the rest of the record.
bool ReadSlidingRecord(const CSourceContext& c, const YAML::Node& node, CSlidingRecordModel& r)
{
    CYamlFields f = c.Fields(node);
    // The exits are read into a local copy preloaded with the record's current values, and are
    // copied back only if every field read succeeds.
    std::array<uint32_t, 2> exits{r.exitDirections[0], r.exitDirections[1]};
    YAML::Node pieces = f.Take("pieces");
    YAML::Node targets = f.Take("targets");
    const bool read =
        f.Int("pictureColumns", r.pictureColumns) && f.Int("pictureRows", r.pictureRows) &&
        f.List<uint16_t>("tileMap", r.tileMap) &&
        ReadList(c, f.Take("shapes"), r.shapes,
                 [&](const YAML::Node& item, CSlidingShapeModel& shape) {
                     CYamlFields s = c.Fields(item);
                     std::vector<int16_t> offsets;
                     if (!s.List<int16_t>("offsets", offsets) ||
                         !s.Flags("moveFlags", shape.moveFlags, SlidingMoveNames()) || !s.Done())
                         return false;
                     // "offsets" is a flat list of x, y pairs: [0, 0, 1, 0] gives the offsets (0,
                     // 0) and (1, 0), and an odd count fails.
                     if (offsets.size() % 2)
                         return c.Fail(item, "\"offsets\" holds x, y pairs");
                     for (size_t i = 0; i < offsets.size(); i += 2)
                         shape.offsets.push_back({offsets[i], offsets[i + 1]});
                     return true;
                 }) &&
        f.Int("gridColumns", r.gridColumns) && f.Int("gridRows", r.gridRows) &&
        f.Table("exitDirections", exits, &SlidingExitNames()) &&
        ReadFilePath(c, f, "picture", r.pictureName) && ReadExit(c, f.Take("exit"), r.exit) && f.Done();
    if (!read)
        return false;
    r.exitDirections[0] = exits[0];
    r.exitDirections[1] = exits[1];
    // Both lists share one throwaway vector; each item acts on r directly.
    std::vector<int> unused;
    return ReadList(c, pieces, unused, [&](const YAML::Node& item, int&) { return ReadSlidingPiece(c, item, r); }) &&
           ReadList(c, targets, unused, [&](const YAML::Node& item, int&) {
               CYamlFields t = c.Fields(item);
               int32_t which = 0;
               uint16_t column = 0, row = 0;
               if (!t.Int("layout", which, &SlidingLayoutNames()) || !t.Int("column", column) || !t.Int("row", row) ||
                   !t.Done())
                   return false;
               // The cell must lie inside the grid: with 4 columns and 3 rows, column 4 or row 3
               // fails.
               if (which < 0 || which > 1 || column >= r.gridColumns || row >= r.gridRows)
                   return c.Fail(item, "a target needs layout 0 or 1 and a cell of the grid");
               r.MarkTarget(which, column, row);
               return true;
           });
}

bool ReadSliding(const CSourceContext& c, const YAML::Node& node, CSlidingModel& m)
{
    CYamlFields f = c.Fields(node);
    return ReadLayout(c, f, m.layout, SlidingButtonNames()) &&
           ReadList(c, f.Take("records"), m.records,
                    [&](const YAML::Node& item, CSlidingRecordModel& r) { return ReadSlidingRecord(c, item, r); }) &&
           f.Done();
}

bool ReadShootEntry(const CSourceContext& c, const YAML::Node& node, CShootEntryModel& e)
{
    CYamlFields f = c.Fields(node);
    return f.Int("escapePoints", e.escapePoints) && f.Int("hitPoints", e.hitPoints) &&
           f.Int("hitSound", e.hitSound, &c.names.sounds) &&
           f.Float("fadeInSeconds", e.fadeInSeconds) && f.Float("vanishSeconds", e.vanishSeconds) &&
           ReadPopup(c, f.Take("explainPopup"), e.explainPopup) && f.Int("sampleTarget", e.sampleTarget) && f.Done();
}

// When "entries" is given, the record's existing entries are dropped before the list is read;
// without it r.entries stays as it was.
bool ReadShootRecord(const CSourceContext& c, const YAML::Node& node, CShootRecordModel& r)
{
    CYamlFields f = c.Fields(node);
    YAML::Node entries = f.Take("entries");
    if (entries)
        r.entries.clear();
    return f.Int("gridMode", r.gridMode) && f.Int("gridColumns", r.gridColumns) && f.Int("gridRows", r.gridRows) &&
           f.Float("gridOffsetY", r.gridOffsetY) && ReadFilePath(c, f, "targetTexture", r.targetTextureName) &&
           f.Int("minSpawnSeconds", r.minSpawnSeconds) && f.Int("maxSpawnSeconds", r.maxSpawnSeconds) &&
           f.Int("maxWave", r.maxWave) && f.Int("minLifeSeconds", r.minLifeSeconds) &&
           f.Int("maxLifeSeconds", r.maxLifeSeconds) && f.Int("winArgument", r.winArgument, &NoneName()) &&
           f.Int("winTargetScene", r.winTargetScene, &c.names.sceneTargets) && f.Int("goal", r.goal) &&
           f.Int("hintPoints", r.hintPoints) &&
           f.Int("loseThreshold", r.loseThreshold) && f.Float("hintLabelSeconds", r.hintLabelSeconds) &&
           f.Int("missSound", r.missSound, &c.names.sounds) && f.Int("wonSound", r.wonSound, &c.names.sounds) &&
           ReadList(c, entries, r.entries,
                    [&](const YAML::Node& item, CShootEntryModel& e) { return ReadShootEntry(c, item, e); }) &&
           f.List<uint8_t>("entryOfTarget", r.entryOfTarget) &&
           ReadPopup(c, f.Take("losePopup"), r.losePopup) && f.Int("winHints", r.winHints) && f.Done();
}

// Targets {part, usable, entry}; a target's point is its part's.
bool ReadShoot(const CSourceContext& c, const YAML::Node& node, CShootModel& m, const CSceneBlockModel& scene)
{
    // Needs the level's scene already read: each target's part must index scene.parts, and the
    // target's point is copied from that part's x, y and z, so with five parts, part 5 fails.
    CYamlFields f = c.Fields(node);
    return ReadList(c, f.Take("targets"), m.targets,
                    [&](const YAML::Node& item, CShootTargetModel& t) {
                        CYamlFields g = c.Fields(item);
                        if (!g.Int("part", t.part) || !g.Int("usable", t.usable) || !g.Int("entry", t.entry) || !g.Done())
                            return false;
                        if (t.part >= scene.parts.size())
                            return c.Fail(item, "the target's part is past the parts");
                        t.point = {scene.parts[t.part].x, scene.parts[t.part].y, scene.parts[t.part].z};
                        return true;
                    }) &&
           f.Float("counterX", m.counterX) && f.Float("counterY", m.counterY) &&
           ReadList(c, f.Take("records"), m.records,
                    [&](const YAML::Node& item, CShootRecordModel& r) { return ReadShootRecord(c, item, r); }) &&
           f.Done();
}

// Writes the part count, then for each part its flags and a zero float, in part order.
void WriteFreshParts(CByteWriter& out, const CSceneBlockModel& scene)
{
    out.U32(static_cast<uint32_t>(scene.parts.size()));
    for (const CScenePartModel& part : scene.parts) {
        out.U32(part.flags);
        out.F32(0.0f);
    }
}

// The type's model in the level's part, made when first read.
template <typename Model>
Model& PartOf(CLevelSource& level)
{
    // If level.part is empty or holds another type, it is replaced by a default Model; otherwise
    // the model read before is reused.
    if (!std::any_cast<Model>(&level.part))
        level.part = Model{};
    return *std::any_cast<Model>(&level.part);
}

bool ReadHiddenObjectPart(const CSourceContext& c, const YAML::Node& node, CLevelSource& level)
{
    return ReadList(c, node, PartOf<CHiddenObjectPart>(level), [&](const YAML::Node& item, CHiddenObjectRecordModel& r) {
        return ReadHiddenObjectRecord(c, item, r);
    });
}

// A level without a hidden-object part is written with an empty record list.
std::string HiddenObjectBody(const CLevelSource& level)
{
    const CHiddenObjectPart* part = std::any_cast<CHiddenObjectPart>(&level.part);
    return HiddenObjectLevelBody({level.model, part ? *part : CHiddenObjectPart{}});
}

// Writes one entry per level record, not per part record: with three level records and two part
// records, the third gets a default record's pop-ups.
void WriteFreshHiddenObject(CByteWriter& out, const CLevelSource& level)
{
    const CLevelModel& m = level.model;
    const CHiddenObjectPart* part = std::any_cast<CHiddenObjectPart>(&level.part);
    out.U32(static_cast<uint32_t>(-1));  // no selected part
    out.U8(0);                           // not busy
    out.U8(kFreshToggleWasDrawn);
    out.U32(static_cast<uint32_t>(m.records.size()));
    for (size_t n = 0; n < m.records.size(); ++n) {
        // The record is taken by value so the default can stand in where the part has fewer
        // records.
        const CHiddenObjectRecordModel r = part && n < part->size() ? (*part)[n] : CHiddenObjectRecordModel{};
        WritePopup(out, r.switchPopup);
        for (const CStateBlockModel& block : r.states) {
            WritePopup(out, block.startPopup);
            WritePopup(out, block.endPopup);
        }
    }
}

// An absent node reads nothing and leaves level.part as it was, so MiniGameBody later falls back
// to Model's defaults.
template <typename Model, bool (*Read)(const CSourceContext&, const YAML::Node&, Model&)>
bool ReadMiniGame(const CSourceContext& c, const YAML::Node& node, CLevelSource& level)
{
    return !node || Read(c, node, PartOf<Model>(level));
}

// The shoot reader also needs the level's scene, to resolve each target's part to a point.
bool ReadShootPart(const CSourceContext& c, const YAML::Node& node, CLevelSource& level)
{
    return !node || ReadShoot(c, node, PartOf<CShootModel>(level), level.model.scene);
}

// A mini-game's writer over its model (defaults without a part) and the level base.
template <typename Model, std::string (*Write)(const Model&)>
std::string MiniGameBody(const CLevelSource& level)
{
    // The part is copied so its level can be set to the level's own model without changing
    // level.part.
    const Model* part = std::any_cast<Model>(&level.part);
    Model model = part ? *part : Model{};
    model.level = level.model;
    return Write(model);
}

// A level type's part of a source: the map that gives it, read into the level's part (the map
// may be absent), the description body its writer makes, and what it adds to a fresh profile
// section.
struct CLevelTypeSource {
    // The level type number this entry handles.
    uint32_t type;
    // The YAML key of the type's part, also its name in LevelTypeNames.
    const char* key;
    // Called with the type's node even when the key is absent; each reader must accept an absent
    // node.
    bool (*read)(const CSourceContext& c, const YAML::Node& node, CLevelSource& level);
    std::string (*body)(const CLevelSource& level);
    // May be nullptr when the type adds nothing to a fresh level section.
    void (*fresh)(CByteWriter& out, const CLevelSource& level);
};

// In type order.
const CLevelTypeSource kLevelTypeSources[] = {
    {kLevelTypeHiddenObject, "hiddenObject", ReadHiddenObjectPart, HiddenObjectBody, WriteFreshHiddenObject},
    {kLevelTypeJigsaw, "jigsaw", ReadMiniGame<CJigsawModel, ReadJigsaw>, MiniGameBody<CJigsawModel, JigsawBody>, nullptr},
    {kLevelTypeShoot, "shoot", ReadShootPart, MiniGameBody<CShootModel, ShootBody>, nullptr},
    {kLevelTypeSliding, "sliding", ReadMiniGame<CSlidingModel, ReadSliding>, MiniGameBody<CSlidingModel, SlidingBody>,
     nullptr},
};

// A linear search; nullptr for a type without an entry.
const CLevelTypeSource* SourceOf(uint32_t type)
{
    for (const CLevelTypeSource& source : kLevelTypeSources) {
        if (source.type == type)
            return &source;
    }
    return nullptr;
}

// At least four upper-case hex digits: 10 gives "0x000A"; larger values print more digits, and the
// buffer holds any uint32_t.
std::string HexWord(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", value);
    return text;
}

} // namespace

// Reads the mesh paths, or builds both meshes from "quads"; collision may be null for a source
// without a collision mesh.
bool ReadMeshes(const CSourceContext& c, CYamlFields& f, CMeshSource& display, CMeshSource* collision,
                CSceneBlockModel& scene)
{
    if (!ReadFilePath(c, f, "display", display.path) ||
        (collision && !ReadFilePath(c, f, "collision", collision->path)))
        return false;
    YAML::Node quads = f.Take("quads");
    if (!quads)
        return true;
    // Quads make the parts themselves, so they fail if a mesh path or any scene part was already
    // given.
    if (!display.path.empty() || (collision && !collision->path.empty()) || !scene.parts.empty())
        return c.Fail(quads, "quads replace the mesh files and the scene's parts");
    C3dxModel shown, hit;
    if (!ReadList(c, quads, scene.parts,
                  [&](const YAML::Node& item, CScenePartModel& part) { return ReadQuad(c, item, shown, hit, part); }))
        return false;
    // The display mesh keeps every attribute, the collision mesh positions only.
    display.bytes = Make3dxBytes(shown, k3dxVersion, kDisplayFlags);
    if (collision)
        collision->bytes = Make3dxBytes(hit, k3dxVersion, kWrite3dxPositions);
    return true;
}

bool IsLevelType(uint32_t type) { return SourceOf(type) != nullptr; }

std::string LevelTypeRange()
{
    std::string names;
    for (const CLevelTypeSource& source : kLevelTypeSources)
        names += std::string(source.key) + ", ";
    // The last entry is read as std::end(...)[-1], so the range is right only while the table
    // stays in type order.
    return names + "or " + HexWord(kLevelTypeSources[0].type) + " to " + HexWord(std::end(kLevelTypeSources)[-1].type);
}

const CNameTable& LevelTypeNames()
{
    // Built once on the first call and shared after.
    static const CNameTable names = [] {
        CNameTable types("level type");
        for (const CLevelTypeSource& source : kLevelTypeSources)
            types.Add(source.key, source.type);
        return types;
    }();
    return names;
}

// Takes every type's key so that each is consumed from f whatever the level's type; any key of
// another type fails, and the level's own reader gets its node, possibly absent. A type without an
// entry reads nothing and succeeds.
bool ReadLevelType(const CSourceContext& c, CYamlFields& f, CLevelSource& level)
{
    std::vector<YAML::Node> given;
    for (const CLevelTypeSource& source : kLevelTypeSources)
        given.push_back(f.Take(source.key));
    for (size_t n = 0; n < given.size(); ++n) {
        if (given[n] && kLevelTypeSources[n].type != level.type)
            return c.Fail(given[n], "the level's type has no such part");
    }
    // level.type must already be set, since it alone picks the reader.
    for (size_t n = 0; n < given.size(); ++n) {
        if (kLevelTypeSources[n].type == level.type)
            return kLevelTypeSources[n].read(c, given[n], level);
    }
    return true;
}

// A type without an entry gets the plain level body.
std::string LevelFileBody(const CLevelSource& level)
{
    const CLevelTypeSource* source = SourceOf(level.type);
    return source ? source->body(level) : LevelBody(level.model);
}

std::string FreshLevelSection(const CLevelSource& level)
{
    const CLevelModel& m = level.model;
    CByteWriter out;
    WriteFreshParts(out, m.scene);
    // The write order below is the fresh section's layout: the parts, the state, the start record,
    // an empty pop-up, no queued pop-up, then two flag bytes.
    out.U32(kSceneStateFresh);
    out.U32(m.startRecord);
    out.U32(static_cast<uint32_t>(kNoPopup));
    out.U32(0);  // no queued pop-up
    out.U8(0);   // not done
    out.U8(0);   // no timer shown
    // The record count, then three pop-ups per record in a fixed order: intro, start, leave.
    out.U32(static_cast<uint32_t>(m.records.size()));
    for (const CLevelRecordModel& r : m.records) {
        WritePopup(out, r.introPopup);
        WritePopup(out, r.startPopup);
        WritePopup(out, r.leavePopup);
    }
    // The type's own fresh data, if any, is appended after the common data.
    const CLevelTypeSource* source = SourceOf(level.type);
    if (source && source->fresh)
        source->fresh(out, level);
    return out.Bytes();
}

// A fresh tooltip section: its parts, a not-done byte, the hidden flag, a zero float, then the
// slide state and final page as the tooltip model holds them.
std::string FreshTooltipSection(const CTooltipModel& tooltip)
{
    CByteWriter out;
    WriteFreshParts(out, tooltip.scene);
    out.U8(0);  // not done
    out.U8(tooltip.hidden);
    out.F32(0.0f);
    out.U32(tooltip.slideState);
    out.U32(static_cast<uint32_t>(tooltip.finalPage));
    return out.Bytes();
}
