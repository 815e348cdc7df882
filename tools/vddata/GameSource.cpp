/*
 * Reads the game's YAML construction source, and the level and tooltip files it lists, into a
 * CGameSource, refusing values the game cannot take. ReadGameSource reads the string sources first
 * and names their lines, then loads the construction file. ReadConstruction reads the sounds and
 * loads the level and tooltip sources before anything else, so their names are in CSourceNames by
 * the time any field refers to them. Each Read function builds CYamlFields from a CSourceContext
 * that names the file for errors, takes its keys in a && chain that stops at the first failure,
 * and ends with Done. Afterwards the menu dialog's string map is built and counts are copied into
 * the construction block. BlankProfileOf then derives a fresh profile from the finished source.
 */
#include "tools/vddata/GameSource.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/ParamsReader.h"
#include "game/levels/GameLevel.h"
#include "game/menus/MenuDialog.h"
#include "game/widgets/Hint.h"
#include "tools/vddata/LevelTypeSources.h"
#include "tools/vddata/SourceReaders.h"
#include "tools/vddata/StringSources.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kMaxTooltips = 256;
constexpr size_t kMaxAppName = kAppNameUnits - 1;
// MapMenuLines fills the dialog's string map with this value, so every id that no page shows keeps
// it.
constexpr uint32_t kNoString = 0xFFFFFFFF;  // past every string table

bool ReadPart(const CSourceContext& c, const YAML::Node& node, CScenePartModel& p)
{
    CYamlFields f = c.Fields(node);
    // The name tables let phase, flags and itemId be given by name as well as by number.
    return f.Int("kind", p.kind) && f.Int("phase", p.phase, &PhaseNames()) &&
           f.Flags("flags", p.flags, PartFlagNames()) && f.Int("itemId", p.itemId, &c.names.mainLines) &&
           f.Float("x", p.x) && f.Float("y", p.y) && f.Float("z", p.z) && f.Float("radius", p.radius) && f.Done();
}

bool ReadScene(const CSourceContext& c, const YAML::Node& node, CSceneBlockModel& scene)
{
    // Without a scene node, the scene is left as it is and reading succeeds.
    if (!node)
        return true;
    CYamlFields f = c.Fields(node);
    return f.Float("refWidth", scene.refWidth) && f.Float("refHeight", scene.refHeight) &&
           ReadList(c, f.Take("parts"), scene.parts,
                    [&](const YAML::Node& item, CScenePartModel& part) { return ReadPart(c, item, part); }) &&
           f.List<uint16_t>("order", scene.order) && f.Done();
}

bool ReadEffect(const CSourceContext& c, const YAML::Node& node, CTimedEffectModel& e)
{
    CYamlFields f = c.Fields(node);
    return f.Float("minFrames", e.minFrames) && f.Float("maxFrames", e.maxFrames) &&
           f.Int("soundId", e.soundId, &c.names.sounds) && f.Int("loop", e.loop) && f.Done();
}

bool ReadRecord(const CSourceContext& c, const YAML::Node& node, CLevelRecordModel& r, size_t pairCount)
{
    CYamlFields f = c.Fields(node);
    // The effects are read into a vector first because r.effects is a fixed array of
    // kTimedEffectCount slots. With fewer effects, the remaining slots keep their values.
    std::vector<CTimedEffectModel> effects;
    // The list node is taken before the chain so the size check can point at it.
    YAML::Node effectList = f.Take("effects");
    bool read =
        f.Int("clickPenaltyFree", r.clickPenaltyFree) && f.Int("cameraMode", r.cameraMode) &&
        f.Int("dragEnabled", r.dragEnabled) && f.Int("cameraDraggable", r.cameraDraggable) &&
        f.Int("toolbarHidden", r.toolbarHidden) && f.Int("toolbarHeightIgnored", r.toolbarHeightIgnored) &&
        f.Int("value0C", r.value0C) && f.Float("zoom", r.zoom) && f.Int("introSound", r.introSound, &c.names.sounds) &&
        ReadPopup(c, f.Take("introPopup"), r.introPopup) && f.Text("backgroundName", r.backgroundName) &&
        ReadPopup(c, f.Take("startPopup"), r.startPopup) &&
        ReadActions(c, f.Take("startActions"), r.startActions, kStartActionKinds) &&
        ReadPopup(c, f.Take("popupGroup3"), r.popupGroup3) && f.Int("soundId", r.soundId, &c.names.sounds) &&
        ReadPopup(c, f.Take("leavePopup"), r.leavePopup) &&
        ReadActions(c, f.Take("leaveActions"), r.leaveActions, kLeaveActionKinds) &&
        ReadList(c, effectList, effects, [&](const YAML::Node& item, CTimedEffectModel& e) { return ReadEffect(c, item, e); }) &&
        f.List<uint16_t>("pairSounds", r.pairSounds, &c.names.sounds) && f.Done();
    if (!read)
        return false;
    // The name must be shorter than kBackgroundNameBytes.
    if (r.backgroundName.size() >= kBackgroundNameBytes)
        return c.Fail(node, "the background name takes at most 259 bytes");
    if (effects.size() > kTimedEffectCount)
        return c.Fail(effectList, "a record has two timed effects");
    // pairCount is the number of the level's click targets. Fewer pair sounds than targets are
    // accepted; more are refused.
    if (r.pairSounds.size() > pairCount)
        return c.Fail(node, "the record has more pair sounds than click targets");
    std::copy(effects.begin(), effects.end(), r.effects.begin());
    return true;
}

// A click target, refused as the game refuses it: past the parts or the levels.
bool ReadPair(const CSourceContext& c, const YAML::Node& node, CLevelPairModel& pair, size_t partCount,
              size_t levelCount)
{
    CYamlFields f = c.Fields(node);
    if (!f.Int("part", pair.part) || !f.Int("targetScene", pair.targetScene, &c.names.sceneTargets) || !f.Done())
        return false;
    if (pair.part >= partCount)
        return c.Fail(node, "the click target's part is past the parts");
    // targetScene may equal levelCount, because that is the value "end" gets in ReadConstruction.
    // For example, with 4 levels "end" is 4 and passes, while 5 fails.
    if (pair.targetScene > levelCount)
        return c.Fail(node, "the click target's scene is past the levels");
    return true;
}

bool ReadLevel(const CSourceContext& c, const YAML::Node& node, CLevelSource& level, size_t levelCount)
{
    CYamlFields f = c.Fields(node);
    CLevelModel& m = level.model;
    YAML::Node type = f.Take("type");
    YAML::Node start = f.Take("startRecord");
    // The name is taken and dropped here; LoadObjectSources has already read it.
    f.Take("name");
    int64_t value = 0;
    std::string why;
    // The type is read as a 32-bit number or name and must pass IsLevelType. With no type node,
    // the whole level is blamed.
    if (!ReadNamedInteger(type, 32, &LevelTypeNames(), &value, &why) || !IsLevelType(static_cast<uint32_t>(value)))
        return c.Fail(type ? type : node, "\"type\" needs a level type, " + LevelTypeRange());
    level.type = static_cast<uint32_t>(value);
    if (start && !ReadInteger(start, 32, &value))
        return c.Fail(start, "\"startRecord\" needs an integer that fits 32 bits");
    // An absent startRecord means 0.
    m.startRecord = start ? static_cast<uint32_t>(value) : 0;
    bool read =
        ReadScene(c, f.Take("scene"), m.scene) && ReadMeshes(c, f, level.display, &level.collision, m.scene) &&
        ReadList(c, f.Take("pairs"), m.pairs,
                 [&](const YAML::Node& item, CLevelPairModel& p) {
                     // The pairs are checked against the parts of the scene read just before them,
                     // and the records against the pairs just read, so this order is required.
                     return ReadPair(c, item, p, m.scene.parts.size(), levelCount);
                 }) &&
        ReadList(c, f.Take("records"), m.records,
                 [&](const YAML::Node& item, CLevelRecordModel& r) { return ReadRecord(c, item, r, m.pairs.size()); }) &&
        ReadLevelType(c, f, level) && f.Done();
    // The start record is checked only when there are records; for example, with 3 records,
    // startRecord 3 is refused. With no records, any value is accepted.
    if (read && !m.records.empty() && m.startRecord >= m.records.size())
        return c.Fail(start ? start : node, "the start record is past the records");
    return read;
}

bool ReadStep(const CSourceContext& c, const YAML::Node& node, CTooltipStepModel& s)
{
    CYamlFields f = c.Fields(node);
    // A step's part may be given as none.
    return f.Int("part", s.part, &NoneName()) && f.Int("eventValue", s.eventValue, &c.names.levels) &&
           f.Int("eventObject", s.eventObject) && f.Int("nextPage", s.nextPage, &c.names.mainLines) && f.Done();
}

bool ReadTooltip(const CSourceContext& c, const YAML::Node& node, CTooltipSource& tooltip)
{
    CYamlFields f = c.Fields(node);
    CTooltipModel& m = tooltip.model;
    f.Take("name");
    return ReadScene(c, f.Take("scene"), m.scene) && ReadMeshes(c, f, tooltip.display, &tooltip.collision, m.scene) &&
           f.Int("hidden", m.hidden) && f.Int("slideState", m.slideState, &TooltipSlideNames()) &&
           f.Float("offsetX", m.offsetX) &&
           ReadList(c, f.Take("steps"), m.steps, [&](const YAML::Node& item, CTooltipStepModel& s) { return ReadStep(c, item, s); }) &&
           f.Int("finalPage", m.finalPage, &c.names.mainLines) &&
           ReadActions(c, f.Take("actions"), m.actions, kTooltipActionKinds) &&
           f.Int("doneSound", m.doneSound, &c.names.sounds) && f.Int("stepSound", m.stepSound, &c.names.sounds) &&
           f.Done();
}

bool ReadLabel(const CSourceContext& c, const YAML::Node& node, CLabelModel& label)
{
    CYamlFields f = c.Fields(node);
    return f.Int("part", label.part) && f.Int("value", label.value) && f.Table("values", label.values) && f.Done();
}

bool ReadLayer(const CSourceContext& c, const YAML::Node& node, CMenuLayerModel& layer)
{
    CYamlFields f = c.Fields(node);
    return f.Int("part", layer.part) && f.Int("hiddenMoving", layer.hiddenMoving) &&
           f.Int("hiddenIdle", layer.hiddenIdle) && f.Float("scale", layer.scale) &&
           f.Float("weightX", layer.weightX) && f.Float("weightY", layer.weightY) && f.Done();
}

bool ReadMenu(const CSourceContext& c, const YAML::Node& node, CMenuSource& menu)
{
    CYamlFields f = c.Fields(node);
    CLayeredMenuModel& m = menu.model;
    // Menus have no collision mesh, hence the null pointer.
    return ReadScene(c, f.Take("scene"), m.scene) && ReadMeshes(c, f, menu.display, nullptr, m.scene) &&
           ReadList(c, f.Take("layers"), m.layers, [&](const YAML::Node& item, CMenuLayerModel& l) { return ReadLayer(c, item, l); }) &&
           f.Float("baseX", m.baseX) && f.Float("baseY", m.baseY) && f.Int("thirdValue", m.thirdValue) && f.Done();
}

bool ReadDialog(const CSourceContext& c, const YAML::Node& node, CMenuDialogModel& dialog)
{
    if (!node)
        return true;
    CYamlFields f = c.Fields(node);
    return f.Int("clickSound", dialog.clickSound, &c.names.sounds) &&
           f.Float("dialogBorder", dialog.dialogBorder) && f.Float("buttonBorder", dialog.buttonBorder) && f.Done();
}

// A map of one sound index under key.
bool ReadSoundMap(const CSourceContext& c, const YAML::Node& node, const char* key, uint32_t& sound)
{
    if (!node)
        return true;
    CYamlFields f = c.Fields(node);
    return f.Int(key, sound, &c.names.sounds) && f.Done();
}

bool ReadPrefetch(const CSourceContext& c, const YAML::Node& node, CGameSource& source)
{
    if (!node)
        return true;
    source.hasPrefetch = true;
    std::array<uint8_t, kPrefetchSwitches>& s = source.prefetch;
    // s[2] is set to 1 before the fields are read. s[3] is never read here.
    s[2] = 1;  // web links, as without the file
    CYamlFields f = c.Fields(node);
    return f.Int("debugKeys", s[0]) && f.Int("webScoring", s[1]) && f.Int("webLinks", s[2]) &&
           f.Int("charsetFont", s[4]) && f.Done();
}

bool ReadSounds(const CSourceContext& c, const YAML::Node& node, std::vector<std::string>& sounds)
{
    return ReadList(c, node, sounds, [&](const YAML::Node& item, std::string& name) {
        std::error_code failure;
        // A sound name must be a non-empty scalar of at most kMaxPathUnits − 1 characters, in
        // ASCII 0x20 to 0x7E, so spaces are allowed. It must also name a regular file in the disk
        // folder. An error while checking the file counts as no file.
        if (!item.IsScalar() || item.Scalar().empty() || item.Scalar().size() > kMaxPathUnits - 1)
            return c.Fail(item, "a sound needs a file name of at most 259 characters");
        for (char ch : item.Scalar()) {
            if (ch < 0x20 || ch > 0x7E)
                return c.Fail(item, "a sound's file name needs printable ASCII characters");
        }
        if (!fs::is_regular_file(fs::path(c.folder) / kDiskFolder / item.Scalar(), failure))
            return c.Fail(item, "names no file of the disk folder");
        name = item.Scalar();
        return true;
    });
}

// A level or tooltip source: a YAML file that the construction's list names, or a map in it.
struct CObjectSource {
    std::string file;
    YAML::Node node;
};

// A level's or tooltip's name starts with a letter (it would read as a number) and is no word
// that a scene target takes.
bool IsSourceName(const std::string& name)
{
    // "end" and "none" are refused because ReadConstruction adds them to the scene targets.
    return !name.empty() && std::isalpha(static_cast<unsigned char>(name[0])) && name != "end" && name != "none";
}

// The sources of a list of files or maps, each named by its "name" or else by its file's name
// without folder and extension (when that makes a name).
bool LoadObjectSources(const CSourceContext& c, const YAML::Node& list, std::vector<std::string>& sourceFiles,
                       std::vector<CObjectSource>& sources, CNameTable& names)
{
    return ReadList(c, list, sources, [&](const YAML::Node& item, CObjectSource& source) {
        // A node assigned to a bound node changes the node it refers to: the source's is rebound.
        source.file = c.file;
        // An inline map keeps the construction file as its file. A scalar is a path, relative to
        // the folder, to a YAML file loaded in its place.
        source.node.reset(item);
        std::string name;
        if (item.IsScalar()) {
            YAML::Node loaded;
            if (!LoadYamlFile((fs::path(c.folder) / item.Scalar()).string(), item.Scalar(), &loaded, c.errors))
                return false;
            source.file = item.Scalar();
            source.node.reset(loaded);
            // The loaded file is recorded as a source file so the builder does not pack it as it
            // is.
            sourceFiles.push_back(item.Scalar());
            // The stem becomes the fallback name; for example, levels/cellar.yaml gives cellar.
            name = fs::path(item.Scalar()).stem().string();
        }
        const CSourceContext at{c.folder, source.file, c.errors, c.names};
        const YAML::Node& root = source.node;
        const YAML::Node given = root.IsMap() ? root["name"] : YAML::Node();
        // The index is the item's position in sources, taken from its address.
        const int64_t index = static_cast<int64_t>(&source - sources.data());
        if (given && (!given.IsScalar() || !IsSourceName(given.Scalar())))
            return at.Fail(given, "\"name\" needs a name that starts with a letter, other than end and none");
        // A given name must be unique among the sources of its list.
        if (given && !names.Add(given.Scalar(), index))
            return at.Fail(given, "another source is named \"" + given.Scalar() + "\"");
        // The stem serves only when no name is given and the stem itself starts with a letter. A
        // stem such as 2nd adds nothing.
        if (!given && IsSourceName(name))
            names.AddOrBlur(name, index);
        return true;
    });
}

// Reads each source of a list into its object.
template <typename T, typename Read>
bool ReadObjects(const CSourceContext& c, const std::vector<CObjectSource>& sources, std::vector<T>& objects, Read read)
{
    // Each object is read with a context naming its source's own file, so errors point into that
    // file.
    objects.resize(sources.size());
    for (size_t i = 0; i < sources.size(); ++i) {
        if (!read(CSourceContext{c.folder, sources[i].file, c.errors, c.names}, sources[i].node, objects[i]))
            return false;
    }
    return true;
}

// The sounds by their file's name without folder and extension.
void NameSounds(const std::vector<std::string>& sounds, CNameTable& names)
{
    for (size_t i = 0; i < sounds.size(); ++i)
        names.AddOrBlur(fs::path(sounds[i]).stem().string(), static_cast<int64_t>(i));
}

bool ReadApp(const CSourceContext& c, CYamlFields& f, std::string& app)
{
    YAML::Node node = f.Take("app");
    // The app name must be 1 to kMaxAppName characters in ASCII 0x21 to 0x7E, which, unlike sound
    // names, excludes the space.
    if (!node || !node.IsScalar() || node.Scalar().empty() || node.Scalar().size() > kMaxAppName)
        return c.Fail(node ? node : YAML::Node(), "\"app\" needs the application name, 1 to 31 characters");
    for (char ch : node.Scalar()) {
        if (ch < 0x21 || ch > 0x7E)
            return c.Fail(node, "\"app\" needs printable ASCII characters");
    }
    app = node.Scalar();
    return true;
}

// The sounds, levels and tooltips are named before anything that names them is read.
bool ReadConstruction(const CSourceContext& c, const YAML::Node& root, CGameSource& s, CSourceNames& names)
{
    CYamlFields f = c.Fields(root);
    std::vector<CObjectSource> levels, tooltips;
    // The sounds come first because NameSounds needs them. The level and tooltip sources are
    // loaded before any level is read, because pairs and steps name them.
    if (!ReadSounds(c, f.Take("sounds"), s.sounds) ||
        !LoadObjectSources(c, f.Take("levels"), s.sourceFiles, levels, names.levels) ||
        !LoadObjectSources(c, f.Take("tooltips"), s.sourceFiles, tooltips, names.tooltips))
        return false;
    NameSounds(s.sounds, names.sounds);
    // The scene targets are the level names plus "end", equal to the level count, and "none",
    // equal to -1.
    names.sceneTargets = names.levels;
    names.sceneTargets.Add("end", static_cast<int64_t>(levels.size()));
    names.sceneTargets.Add("none", -1);
    auto readLevel = [&](const CSourceContext& at, const YAML::Node& node, CLevelSource& level) {
        return ReadLevel(at, node, level, levels.size());
    };
    std::vector<CMenuSource> menus;
    // These nodes are taken before the chain, so menus can be checked and labels and timer read
    // after it succeeds.
    YAML::Node menuList = f.Take("menus");
    YAML::Node labels = f.Take("labels");
    YAML::Node timer = f.Take("timer");
    // The levels are read only after levels.size() is known, and readLevel passes that count on to
    // ReadPair.
    bool read = ReadApp(c, f, s.app) && f.Int("construction", s.construct.constructionNumber) &&
                f.Int("tutorial", s.construct.tutorial) && f.Float("ratio", s.construct.ratio) &&
                f.Table("tutorialTable", s.tutorialTable, &names.mainLines) &&
                ReadFilePath(c, f, "charsetFont", s.charsetFont) && ReadDialog(c, f.Take("menuDialog"), s.dialog) &&
                ReadList(c, menuList, menus, [&](const YAML::Node& item, CMenuSource& m) { return ReadMenu(c, item, m); }) &&
                ReadSoundMap(c, f.Take("stars"), "clickSound", s.starsClickSound) &&
                ReadSoundMap(c, f.Take("hint"), "sound", s.hintSound) && ReadObjects(c, levels, s.levels, readLevel) &&
                ReadObjects(c, tooltips, s.tooltips, ReadTooltip) && ReadPrefetch(c, f.Take("prefetch"), s) && f.Done();
    if (!read)
        return false;
    // The menus are read into a vector, and only then checked against the fixed array's size and
    // copied into it.
    if (menus.size() > kLayeredMenuCount)
        return c.Fail(menuList, "there are two layered menus, intro and outro");
    std::copy(menus.begin(), menus.end(), s.menus.begin());
    // The 256-tooltip limit is checked only after every tooltip has been read.
    if (s.tooltips.size() > kMaxTooltips)
        return c.Fail(root, "at most 256 tooltips");
    // The labels and timer blocks are optional. When present, each names a display file and a
    // scene.
    if (labels) {
        CYamlFields l = c.Fields(labels);
        if (!ReadFilePath(c, l, "display", s.labelsDisplay) || !ReadScene(c, l.Take("scene"), s.labels.scene) ||
            !ReadList(c, l.Take("labels"), s.labels.labels,
                      [&](const YAML::Node& item, CLabelModel& label) { return ReadLabel(c, item, label); }) ||
            !l.Done())
            return false;
    }
    if (timer) {
        CYamlFields t = c.Fields(timer);
        CTimerModel& m = s.timer;
        if (!ReadFilePath(c, t, "display", s.timerDisplay) || !ReadScene(c, t.Take("scene"), m.scene) ||
            !t.Float("x", m.x) || !t.Float("y", m.y) || !t.Float("value50", m.value50) || !t.Float("size", m.size) ||
            !t.Done())
            return false;
    }
    return true;
}

// The named lines of the main and commons strings, in every language.
void NameLines(const std::vector<CStringSource>& strings, CSourceNames& names)
{
    for (const CStringSource& source : strings) {
        // Only the main and commons sections are named. Every language's source of those sections
        // adds its keys.
        const bool main = source.section == "main";
        if (!main && source.section != "commons")
            continue;
        for (const auto& [key, index] : source.keys)
            (main ? names.mainLines : names.commonsLines).Add(key, index);
    }
}

// The menu dialog's string map: each line a page shows takes the commons line that its row of the
// dialog's table names; an id no page shows takes none.
bool MapMenuLines(const CSourceNames& names, CMenuDialogModel& dialog, CSourceErrors& errors)
{
    // The error names this table's source file, since the fault lies in its rows.
    const char kTable[] = "game/menus/MenuPageLines.cpp";
    const std::string commons = std::string(kStringsFolder) + "/en/commons.txt";
    // at() throws for an id past kMenuDialogLines.
    std::array<const char*, kMenuDialogLines> texts{};
    dialog.stringMap.fill(kNoString);
    for (const CPageLine& row : CMenuDialog::PageLineTable()) {
        const std::string line = "menu line " + std::to_string(row.id);
        // An id may appear on several pages when its text is the same each time; two different
        // texts are refused.
        if (texts.at(row.id) && std::string(texts[row.id]) != row.text)
            return errors.Fail(kTable, line + " has two texts, \"" + texts[row.id] + "\" and \"" + row.text + "\"");
        int64_t index = 0;
        // The row's text must be a key of the commons lines, and its index becomes the map entry.
        if (!names.commonsLines.Find(row.text, &index))
            return errors.Fail(commons, line + " of page " + std::to_string(row.page) + " has no text: " +
                                            names.commonsLines.Unknown(row.text));
        texts[row.id] = row.text;
        dialog.stringMap[row.id] = static_cast<uint32_t>(index);
    }
    return true;
}

// The hints a new game starts with, from the external settings beside the construction.
uint16_t HintStartCount(const std::string& folder, const std::string& app)
{
    // The settings file is <app>.External.Desktop.ini in the source folder. A missing or empty
    // file reads as empty text and is passed as a null pointer.
    std::ifstream file(fs::path(folder) / (app + ".External.Desktop.ini"), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const CParamsText settings(text.empty() ? nullptr : text.c_str(), static_cast<uint32_t>(text.size()));
    return ReadHintCounts(&settings).start;
}

} // namespace

bool ReadGameSource(const std::string& folder, CGameSource* source, CSourceErrors& errors)
{
    CSourceNames names;
    const CSourceContext c{folder, kConstructionSource, errors, names};
    YAML::Node root;
    // The strings are read before the construction so that fields naming main lines can find them.
    if (!ReadStringSources(folder, &source->strings, errors))
        return false;
    NameLines(source->strings, names);
    if (!LoadYamlFile((fs::path(folder) / kConstructionSource).string(), kConstructionSource, &root, errors) ||
        !ReadConstruction(c, root, *source, names) || !MapMenuLines(names, source->dialog, errors))
        return false;
    source->hintStartCount = HintStartCount(folder, source->app);
    source->sourceFiles.push_back(kConstructionSource);
    // The level types follow the levels' order.
    for (const CLevelSource& level : source->levels)
        source->construct.levelTypes.push_back(level.type);
    source->construct.tooltipCount = static_cast<uint32_t>(source->tooltips.size());
    return true;
}

CBlankProfileModel BlankProfileOf(const CGameSource& source)
{
    // elementTotal sums the parts of every scene: menus, levels, tooltips, labels and timer.
    // paramTotal sums the level records. For example, one menu of 4 parts plus two levels of 10
    // and 6 parts with 3 and 2 records gives 20 and 5 when no other scene has parts.
    CBlankProfileModel profile;
    profile.tooltipCount = static_cast<uint32_t>(source.tooltips.size());
    profile.levelTimes.assign(source.levels.size(), CLevelTime{0.0f, 0, 0});
    auto addParts = [&](const CSceneBlockModel& scene) {
        profile.elementTotal += static_cast<uint32_t>(scene.parts.size());
    };
    for (const CMenuSource& menu : source.menus)
        addParts(menu.model.scene);
    for (const CLevelSource& level : source.levels) {
        addParts(level.model.scene);
        profile.paramTotal += static_cast<uint32_t>(level.model.records.size());
    }
    for (const CTooltipSource& tooltip : source.tooltips)
        addParts(tooltip.model.scene);
    addParts(source.labels.scene);
    addParts(source.timer.scene);
    // The sections the game reads while no level is current: hint, toolbar, timer, tooltips, levels.
    profile.sections = FreshHintSection(source.hintStartCount) + FreshToolbarSection() + FreshTimerSection(source.timer);
    for (const CTooltipSource& tooltip : source.tooltips)
        profile.sections += FreshTooltipSection(tooltip.model);
    for (const CLevelSource& level : source.levels)
        profile.sections += FreshLevelSection(level);
    return profile;
}
