#pragma once
#include <array>
#include <cstdint>
#include <initializer_list>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <yaml-cpp/yaml.h>

// The first error of a data build, as "file:line: message", and every key the readers asked for.
class CSourceErrors {
public:
    // Records the error unless one is recorded already; always false.
    bool Fail(const std::string& file, const YAML::Node& at, const std::string& message);
    bool Fail(const std::string& file, const std::string& message);
    bool Failed() const { return !m_text.empty(); }
    const std::string& Text() const { return m_text; }

    void NoteKey(const char* key) { m_keys.insert(key); }
    const std::set<std::string>& KeysAsked() const { return m_keys; }

private:
    std::string m_text;
    std::set<std::string> m_keys;
};

// The names that a field accepts in place of its number, and what they name ("sound", "phase").
class CNameTable {
public:
    explicit CNameTable(std::string what, std::initializer_list<std::pair<const char*, int64_t>> names = {});

    // False when the name is taken already.
    bool Add(const std::string& name, int64_t value);
    // Adds the name, or makes a taken one stand for nothing (it names more than one thing).
    void AddOrBlur(const std::string& name, int64_t value);
    bool Find(const std::string& name, int64_t* value) const;
    // "no sound is named \"x\"", with the names when they are few.
    std::string Unknown(const std::string& name) const;

private:
    std::string m_what;
    std::vector<std::pair<std::string, int64_t>> m_names;
    std::set<std::string> m_blurred;
};

// Parses a YAML file of the source tree; null (with the parser's line) when it does not parse.
bool LoadYamlFile(const std::string& path, const std::string& name, YAML::Node* root, CSourceErrors& errors);

// An integer in decimal or 0x hexadecimal, or true / false; a negative value wraps (-1 is all
// ones). The range is that of the type's bits, signed or not.
bool ReadInteger(const YAML::Node& node, int bits, int64_t* value);
bool ReadFloat(const YAML::Node& node, float* value);

// An integer as ReadInteger reads it, or (given names) one of the names; false with the reason,
// as it follows the field's quoted key.
bool ReadNamedInteger(const YAML::Node& node, int bits, const CNameTable* names, int64_t* value, std::string* why);

// The fields of one YAML map: each is read by its key, and a key that no reader asked for is
// an error when the map is done. A missing key leaves the value as it was. Numbers may be
// given by the names of a table.
class CYamlFields {
public:
    CYamlFields(const YAML::Node& node, const std::string& file, CSourceErrors& errors);

    bool IsMap() const { return m_node.IsMap(); }
    template <typename T>
    bool Int(const char* key, T& value, const CNameTable* names = nullptr)
    {
        static_assert(std::is_integral_v<T>);
        YAML::Node field = Take(key);
        int64_t read = 0;
        if (field && !Named(key, field, sizeof(T) * 8, names, &read))
            return false;
        if (field)
            value = static_cast<T>(read);
        return true;
    }
    // A number, a name or a list of them, joined bit by bit.
    template <typename T>
    bool Flags(const char* key, T& value, const CNameTable& names)
    {
        YAML::Node field = Take(key);
        if (!field)
            return true;
        T joined = 0;
        for (const YAML::Node& item : Items(field)) {
            int64_t read = 0;
            if (!Named(key, item, sizeof(T) * 8, &names, &read))
                return false;
            joined = static_cast<T>(joined | static_cast<T>(read));
        }
        value = joined;
        return true;
    }
    // A list of integers (or names); a missing key gives an empty list.
    template <typename T, typename Values>
    bool List(const char* key, Values& list, const CNameTable* names = nullptr)
    {
        return Items(key, Take(key), sizeof(T) * 8, names, [&](int64_t read) { list.push_back(static_cast<T>(read)); });
    }
    // A fixed-size table given as a shorter or equal list; the rest keeps its values.
    template <typename T, size_t N>
    bool Table(const char* key, std::array<T, N>& table, const CNameTable* names = nullptr)
    {
        YAML::Node node = Take(key);
        size_t n = 0;
        if (node && node.IsSequence() && node.size() > N)
            return Fail(node, std::string("\"") + key + "\" has " + std::to_string(N) + " entries");
        return Items(key, node, sizeof(T) * 8, names, [&](int64_t read) { table[n++] = static_cast<T>(read); });
    }
    bool Float(const char* key, float& value);
    bool Text(const char* key, std::string& value);
    // The key's node (undefined when missing), marked as read.
    YAML::Node Take(const char* key);
    // False when the node is not a map or holds a key no reader took.
    bool Done();

    bool Fail(const YAML::Node& at, const std::string& message) { return m_errors.Fail(m_file, at, message); }
    const std::string& File() const { return m_file; }
    CSourceErrors& Errors() { return m_errors; }

private:
    bool Named(const char* key, const YAML::Node& node, size_t bits, const CNameTable* names, int64_t* value);
    // A scalar as a list of itself.
    static std::vector<YAML::Node> Items(const YAML::Node& node);
    template <typename Add>
    bool Items(const char* key, const YAML::Node& node, size_t bits, const CNameTable* names, Add add)
    {
        if (!node)
            return true;
        if (!node.IsSequence())
            return Fail(node, std::string("\"") + key + "\" needs a list");
        for (const YAML::Node& item : node) {
            int64_t read = 0;
            if (!Named(key, item, bits, names, &read))
                return false;
            add(read);
        }
        return true;
    }

    YAML::Node m_node;
    const std::string& m_file;
    CSourceErrors& m_errors;
    std::set<std::string> m_taken;
};
