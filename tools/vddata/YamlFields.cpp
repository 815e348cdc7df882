/*
 * Reads the YAML of the data sources into checked values and keeps the first error of a build.
 * ReadInteger, ReadNamedInteger and ReadFloat turn scalars into numbers, and CNameTable lets a
 * field give its number by name. CYamlFields wraps one map: each reader calls Take, which marks
 * its key as asked in the map and in the shared CSourceErrors, and Done, run after the readers,
 * rejects any key none of them took. Every failure goes through CSourceErrors::Fail, so callers
 * can stop at the first false.
 */
#include "tools/vddata/YamlFields.h"

#include <cctype>
#include <charconv>
#include <cstdint>

bool CSourceErrors::Fail(const std::string& file, const YAML::Node& at, const std::string& message)
{
    const YAML::Mark mark = at.Mark();
    // A negative line means the node has no position, and the file name then stands alone; a node
    // on the fifth line gives "file:5".
    const std::string line = mark.line >= 0 ? ":" + std::to_string(mark.line + 1) : "";
    return Fail(file + line, message);
}

bool CSourceErrors::Fail(const std::string& file, const std::string& message)
{
    // Only the first error is kept, so a later failure cannot hide the cause reported first; the
    // result is false either way so callers can return it directly.
    if (m_text.empty())
        m_text = file + ": " + message;
    return false;
}

CNameTable::CNameTable(std::string what, std::initializer_list<std::pair<const char*, int64_t>> names)
    : m_what(std::move(what))
{
    for (const auto& [name, value] : names)
        m_names.emplace_back(name, value);
}

bool CNameTable::Add(const std::string& name, int64_t value)
{
    int64_t taken = 0;
    if (Find(name, &taken))
        return false;
    m_names.emplace_back(name, value);
    return true;
}

void CNameTable::AddOrBlur(const std::string& name, int64_t value)
{
    if (!Add(name, value))
        m_blurred.insert(name);
}

bool CNameTable::Find(const std::string& name, int64_t* value) const
{
    // The blurred set is checked before the list, so a name added twice finds nothing even though
    // its first entry is still listed.
    if (m_blurred.count(name))
        return false;
    for (const auto& [known, number] : m_names) {
        if (known == name) {
            *value = number;
            return true;
        }
    }
    return false;
}

std::string CNameTable::Unknown(const std::string& name) const
{
    constexpr size_t kListedNames = 24;
    if (m_blurred.count(name))
        return "\"" + name + "\" names more than one " + m_what;
    std::string text = "no " + m_what + " is named \"" + name + "\"";
    // The names are listed only when there are between one and 24 of them.
    if (m_names.empty() || m_names.size() > kListedNames)
        return text;
    text += " (the names: ";
    for (size_t i = 0; i < m_names.size(); ++i)
        text += (i ? ", " : "") + m_names[i].first;
    return text + ")";
}

bool LoadYamlFile(const std::string& path, const std::string& name, YAML::Node* root, CSourceErrors& errors)
{
    // The parser reports a damaged file only by throwing.
    try {
        *root = YAML::LoadFile(path);
    } catch (const YAML::BadFile&) {
        return errors.Fail(name, "cannot be read");
    } catch (const YAML::Exception& e) {
        // The parser's line is zero-based and shown one-based after the name.
        return errors.Fail(name + ":" + std::to_string(e.mark.line + 1), e.msg);
    }
    return true;
}

bool ReadInteger(const YAML::Node& node, int bits, int64_t* value)
{
    if (!node.IsScalar())
        return false;
    std::string text = node.Scalar();
    if (text == "true" || text == "false") {
        *value = text == "true";
        return true;
    }
    const bool negative = !text.empty() && text[0] == '-';
    size_t at = negative ? 1 : 0;
    int base = 10;
    // The prefix is looked for after the sign, so "-0x10" reads as -16; from_chars itself takes
    // neither.
    if (text.compare(at, 2, "0x") == 0 || text.compare(at, 2, "0X") == 0) {
        base = 16;
        at += 2;
    }
    uint64_t magnitude = 0;
    const char* end = text.data() + text.size();
    auto [stop, failure] = std::from_chars(text.data() + at, end, magnitude, base);
    // For 8 bits a positive value may reach 255 and a negative one go down to -128, so "200" and
    // "-128" pass while "256" and "-129" fail.
    const uint64_t limit = negative ? uint64_t{1} << (bits - 1) : (uint64_t{1} << bits) - 1;
    // Rejected: nothing after the sign or prefix, digits the base cannot read, trailing text such
    // as "12px", and a magnitude over the limit.
    if (at == text.size() || failure != std::errc() || stop != end || magnitude > limit)
        return false;
    *value = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
    return true;
}

bool ReadNamedInteger(const YAML::Node& node, int bits, const CNameTable* names, int64_t* value, std::string* why)
{
    if (ReadInteger(node, bits, value))
        return true;
    // Only a scalar starting with a letter is tried as a name, so "12x" gets the integer message
    // rather than an unknown-name one.
    const bool word = node.IsScalar() && !node.Scalar().empty() &&
                      std::isalpha(static_cast<unsigned char>(node.Scalar()[0]));
    if (!names || !word) {
        *why = " needs an integer that fits " + std::to_string(bits) + " bits";
        return false;
    }
    if (!names->Find(node.Scalar(), value)) {
        *why = ": " + names->Unknown(node.Scalar());
        return false;
    }
    const int64_t low = -(int64_t{1} << (bits - 1));
    // A named value must fit the signed or the unsigned range: for 8 bits, -128 up to 255; from 63
    // bits the top is INT64_MAX.
    const int64_t high = bits >= 63 ? INT64_MAX : (int64_t{1} << bits) - 1;
    if (*value < low || *value > high) {
        *why = ": \"" + node.Scalar() + "\" stands for " + std::to_string(*value) + ", which does not fit " +
               std::to_string(bits) + " bits";
        return false;
    }
    return true;
}

bool ReadFloat(const YAML::Node& node, float* value)
{
    if (!node.IsScalar())
        return false;
    const std::string& text = node.Scalar();
    const char* end = text.data() + text.size();
    auto [stop, failure] = std::from_chars(text.data(), end, *value);
    return !text.empty() && failure == std::errc() && stop == end;
}

CYamlFields::CYamlFields(const YAML::Node& node, const std::string& file, CSourceErrors& errors)
    : m_node(node), m_file(file), m_errors(errors)
{
}

bool CYamlFields::Named(const char* key, const YAML::Node& node, size_t bits, const CNameTable* names,
                        int64_t* value)
{
    std::string why;
    if (ReadNamedInteger(node, static_cast<int>(bits), names, value, &why))
        return true;
    // The reason reads on from the quoted key, as "\"volume\" needs an integer that fits 8 bits".
    return Fail(node, std::string("\"") + key + "\"" + why);
}

std::vector<YAML::Node> CYamlFields::Items(const YAML::Node& node)
{
    if (!node.IsSequence())
        return {node};
    return std::vector<YAML::Node>(node.begin(), node.end());
}

bool CYamlFields::Float(const char* key, float& value)
{
    // A missing key gives an undefined node, which tests false, so the value keeps what the caller
    // set.
    YAML::Node field = Take(key);
    if (field && !ReadFloat(field, &value))
        return Fail(field, std::string("\"") + key + "\" needs a number");
    return true;
}

bool CYamlFields::Text(const char* key, std::string& value)
{
    YAML::Node field = Take(key);
    if (!field)
        return true;
    if (!field.IsScalar())
        return Fail(field, std::string("\"") + key + "\" needs a text");
    value = field.Scalar();
    return true;
}

YAML::Node CYamlFields::Take(const char* key)
{
    // The key counts as taken even when the map lacks it, so an optional field never makes Done
    // fail.
    m_taken.insert(key);
    m_errors.NoteKey(key);
    const YAML::Node& map = m_node;
    // A missing key gives an invalid node that throws when asked anything but whether it is
    // defined; an undefined node answers every question.
    YAML::Node found = map.IsMap() ? map[key] : YAML::Node(YAML::NodeType::Undefined);
    return found ? found : YAML::Node(YAML::NodeType::Undefined);
}

bool CYamlFields::Done()
{
    if (!m_node.IsMap())
        return Fail(m_node, "needs a map of fields");
    for (const auto& field : m_node) {
        // A key that is not a scalar is checked as the empty string, so it is unknown unless a
        // reader took an empty key.
        const std::string key = field.first.IsScalar() ? field.first.Scalar() : std::string();
        if (!m_taken.count(key))
            return Fail(field.first, "unknown field \"" + key + "\"");
    }
    return true;
}
