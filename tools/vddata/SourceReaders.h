#pragma once
#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/LevelFileWriter.h"
#include "tools/vddata/SourceNames.h"
#include "tools/vddata/YamlFields.h"

// What the readers of the source files share: the file being read, the names of the source tree,
// and the readers of lists, file paths, pop-up groups and actions.

constexpr uint32_t kMaxActionElements = 255;

inline const char* ActionKey(LevelActionKind kind)
{
    switch (kind) {
    case LevelActionKind::EnableObjects:
        return "enableObjects";
    case LevelActionKind::DisableObjects:
        return "disableObjects";
    case LevelActionKind::HideObjects:
        return "hideObjects";
    case LevelActionKind::ShowObjects:
        return "showObjects";
    case LevelActionKind::SetScenePhase:
        return "recordSwitch";
    case LevelActionKind::ShowTooltips:
        return "showTooltips";
    case LevelActionKind::HideTooltips:
        return "hideTooltips";
    case LevelActionKind::TooltipEvent:
        return "tooltipEvent";
    default:
        return "";
    }
}

// One source file: its name for messages, the folder its paths start from and the names that
// the source tree gives.
struct CSourceContext {
    const std::string& folder;
    std::string file;
    CSourceErrors& errors;
    const CSourceNames& names;

    CYamlFields Fields(const YAML::Node& node) const { return CYamlFields(node, file, errors); }
    bool Fail(const YAML::Node& at, const std::string& message) const { return errors.Fail(file, at, message); }
};

// Reads each item of a list with read(item, element).
template <typename T, typename Read>
bool ReadList(const CSourceContext& c, const YAML::Node& node, std::vector<T>& list, Read read)
{
    if (!node)
        return true;
    if (!node.IsSequence())
        return c.Fail(node, "needs a list");
    for (const YAML::Node& item : node) {
        list.emplace_back();
        if (!read(item, list.back()))
            return false;
    }
    return true;
}

// A file path below the source folder that must name a file.
inline bool ReadFilePath(const CSourceContext& c, CYamlFields& fields, const char* key, std::string& path)
{
    YAML::Node node = fields.Take(key);
    if (!node)
        return true;
    std::error_code failure;
    if (!node.IsScalar() || !std::filesystem::is_regular_file(std::filesystem::path(c.folder) / node.Scalar(), failure))
        return c.Fail(node, std::string("\"") + key + "\" names no file of the source folder");
    path = node.Scalar();
    return true;
}

// One element of an action of the kind: a number, a tooltip's name (the tooltip visibility
// kinds), or a map: {scene, part} or {tooltip, part} (parts shown, hidden, enabled, disabled),
// {scene, part} (switch and mark objects), {scene, record} (record switch), {tooltip, object}
// (tooltip event).
inline bool ReadActionElement(const CSourceContext& c, const char* key, const YAML::Node& item, LevelActionKind kind,
                              uint16_t& element)
{
    const bool narrow = LevelActionElementBytes(kind) == 1;
    if (!item.IsMap()) {
        int64_t value = 0;
        std::string why;
        if (ReadNamedInteger(item, narrow ? 8 : 16, narrow ? &c.names.tooltips : nullptr, &value, &why)) {
            element = static_cast<uint16_t>(value);
            return true;
        }
        return c.Fail(item, std::string("\"") + key + "\"" + why);
    }
    const bool objects = kind == LevelActionKind::EnableObjects || kind == LevelActionKind::DisableObjects ||
                         kind == LevelActionKind::HideObjects || kind == LevelActionKind::ShowObjects;
    const bool byTooltip = kind == LevelActionKind::TooltipEvent || (objects && item["tooltip"]);
    const char* owner = byTooltip ? "tooltip" : "scene";
    const char* low = kind == LevelActionKind::SetScenePhase  ? "record"
                      : kind == LevelActionKind::TooltipEvent ? "object"
                                                              : "part";
    CYamlFields f = c.Fields(item);
    uint8_t index = 0, value = 0;
    const bool given = item[owner] && item[low];
    const std::string form =
        narrow ? "a tooltip" : std::string("{") + (objects ? "scene or tooltip" : owner) + ", " + low + "}";
    if (narrow || !given || !f.Int(owner, index, byTooltip ? &c.names.tooltips : &c.names.levels) ||
        !f.Int(low, value) || !f.Done())
        return c.Fail(item, std::string("an element of \"") + key + "\" is a number or " + form);
    if (objects && index >= 0x80)
        return c.Fail(item, std::string("an element of \"") + key + "\" names scenes and tooltips 0 to 127 only");
    element = static_cast<uint16_t>((byTooltip && objects ? 0x8000 : 0) | index << 8 | value);
    return true;
}

// One action's elements, each fitting the width its kind takes.
inline bool ReadAction(const CSourceContext& c, CYamlFields& f, const char* key, CActionModel& action,
                       LevelActionKind kind)
{
    const YAML::Node node = f.Take(key);
    if (!node)
        return true;
    if (!node.IsSequence())
        return c.Fail(node, std::string("\"") + key + "\" needs a list");
    if (node.size() > kMaxActionElements)
        return c.Fail(node, "an action holds at most 255 elements");
    for (const YAML::Node& item : node) {
        action.emplace_back();
        if (!ReadActionElement(c, key, item, kind, action.back()))
            return false;
    }
    return true;
}

// A map of actions by kind name, in the places that kinds fixes.
template <size_t N>
bool ReadActions(const CSourceContext& c, const YAML::Node& node, std::array<CActionModel, N>& actions,
                 const LevelActionKind (&kinds)[N])
{
    if (!node)
        return true;
    CYamlFields f = c.Fields(node);
    for (size_t i = 0; i < N; ++i) {
        if (!ReadAction(c, f, ActionKey(kinds[i]), actions[i], kinds[i]))
            return false;
    }
    return f.Done();
}

inline bool ReadPopup(const CSourceContext& c, const YAML::Node& node, CPopupGroupModel& p)
{
    if (!node)
        return true;
    CYamlFields f = c.Fields(node);
    return f.Int("popupId", p.popupId, &c.names.mainLines) && f.Int("repeat", p.repeat) && f.Int("value", p.value) &&
           f.Int("shown", p.shown) && f.Done();
}
