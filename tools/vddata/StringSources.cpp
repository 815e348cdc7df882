/*
 * Reads the text string tables from language folders below the strings folder, checks their keys,
 * and writes them into a pak, optionally a second time with each character replaced by its code in
 * a charset font. ReadStringSources walks the folder and ReadStrings splits each file into lines
 * with optional keys. CheckKeysAgree then requires a key to sit on the same line in every language
 * of a section. CCharsetCodes loads a font once to map characters to font codes; AddStringTables
 * uses it for the indexed tables, and RemapTable builds a code table from the default remap.
 */
#include "tools/vddata/StringSources.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "base/WideString.h"
#include "core/WorldData.h"
#include "engine3d/FontCharset.h"
#include "engine3d/SceneObject.h"
#include "game/texts/CharsetRemap.h"
#include "tools/RawFileWriter.h"
#include "tools/vddata/NullEngine.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kMaxTableUnits = 0x10000;  // offsets are 16 bits

// UTF-8 into UTF-16; false for bytes that are not UTF-8 (they do not come back the same).
bool DecodeUtf8(const std::string& text, std::u16string* out)
{
    *out = Utf8ToUtf16(text);
    return Utf16ToUtf8(*out) == text;
}

bool ReadFileBytes(const fs::path& path, std::string* bytes)
{
    // Only the input stream's state is returned, so a file that cannot be opened fails, while an
    // empty file reads as true with no bytes.
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    *bytes = content.str();
    return static_cast<bool>(file);
}

std::string Hex(char16_t unit)
{
    char text[8];
    // %04X pads to four uppercase digits, for example 0x00E9 gives "00E9"; a char16_t never needs
    // more than four, so eight bytes are enough.
    snprintf(text, sizeof text, "%04X", static_cast<unsigned>(unit));
    return text;
}

bool IsLanguage(const std::string& code)
{
    // An exact, case-sensitive match of the folder name against each language code converted to
    // UTF-8.
    for (uint32_t i = 0; i < kLanguageCount; ++i) {
        if (Utf16ToUtf8(SceneLanguageCode(i)) == code)
            return true;
    }
    return false;
}

bool IsKeyCharacter(char ch)
{
    return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '.' || ch == '-';
}

// Splits "[key] text" into its key and text; a plain line keeps its bytes. False for a "[" that
// starts no key.
bool SplitKey(std::string& bytes, std::string* key)
{
    key->clear();
    if (bytes.empty() || bytes[0] != '[')
        return true;
    // "[[" escapes a leading bracket: one bracket is dropped and the line gets no key, so "[[x"
    // becomes the text "[x".
    if (bytes.compare(0, 2, "[[") == 0) {
        bytes.erase(0, 1);
        return true;
    }
    size_t end = 1;
    while (end < bytes.size() && IsKeyCharacter(bytes[end]))
        ++end;
    // Fails when the key is empty, does not start with a letter, runs to the end of the line, or
    // stops at a character other than ']'. For example, "[2a] x" and "[a b] x" both fail.
    if (end == 1 || !std::isalpha(static_cast<unsigned char>(bytes[1])) || end == bytes.size() || bytes[end] != ']')
        return false;
    *key = bytes.substr(1, end - 1);
    // At most one space after ']' is dropped: "[title] Hi" gives "Hi", and "[title]  Hi" gives "
    // Hi".
    const size_t text = end + 1 < bytes.size() && bytes[end + 1] == ' ' ? end + 2 : end + 1;
    bytes.erase(0, text);
    return true;
}

// The lines of a text file, each a string, and the keys that name lines; a last line feed ends
// the last string.
bool ReadStrings(const fs::path& path, CStringSource& source, CSourceErrors& errors)
{
    const std::string& name = source.name;
    std::string text;
    if (!ReadFileBytes(path, &text))
        return errors.Fail(name, "cannot be read");
    // A UTF-8 byte order mark is stripped so it is not read as part of the first line or its key.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        text.erase(0, 3);
    size_t units = 0;
    // The loop stops once start passes the text, so a final line feed adds no empty string;
    // "a\n\nb" gives three strings and an empty file gives none.
    for (size_t start = 0, line = 1; start < text.size(); ++line) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string bytes = text.substr(start, end - start);
        if (!bytes.empty() && bytes.back() == '\r')
            bytes.pop_back();
        const std::string at = name + ":" + std::to_string(line);
        std::string key;
        if (!SplitKey(bytes, &key))
            return errors.Fail(at, "a line that starts with \"[\" needs a key, \"[key] text\" (\"[[\" starts a text "
                                   "with \"[\")");
        // Reserved because the line tables map "none" to -1.
        if (key == "none")
            return errors.Fail(at, "the key \"none\" stands for no line");
        // A key maps to the line's zero-based index, which is the number of strings read so far; a
        // repeated key fails here.
        if (!key.empty() && !source.keys.emplace(key, static_cast<uint32_t>(source.strings.size())).second)
            return errors.Fail(at, "the key \"" + key + "\" names another line already");
        std::u16string string;
        if (!DecodeUtf8(bytes, &string))
            return errors.Fail(at, "not UTF-8 text");
        // Each string counts its UTF-16 units plus one, so lines of 3 and 5 units take 10; the
        // total may reach 65536 but not pass it.
        units += string.size() + 1;
        if (units > kMaxTableUnits)
            return errors.Fail(at, "the table passes 65536 units");
        source.strings.push_back(std::move(string));
        start = end + 1;
    }
    return true;
}

// A key stands at the same line in every language of the section; a file that differs is told
// against the first file (by name) that names the key.
bool CheckKeysAgree(const std::vector<CStringSource>& sources, CSourceErrors& errors)
{
    std::vector<const CStringSource*> byName;
    for (const CStringSource& source : sources)
        byName.push_back(&source);
    // Sorting by name makes the reference file for each key the same whatever order the directory
    // walk produced.
    std::sort(byName.begin(), byName.end(), [](auto* a, auto* b) { return a->name < b->name; });
    std::map<std::pair<std::string, std::string>, const CStringSource*> first;
    for (const CStringSource* source : byName) {
        for (const auto& [key, index] : source->keys) {
            // emplace keeps an existing entry, so other is the first file by name with this
            // section and key, or the source itself, in which case the lines match.
            const CStringSource* other = first.emplace(std::make_pair(source->section, key), source).first->second;
            const uint32_t line = other->keys.at(key);
            if (line != index)
                return errors.Fail(source->name + ":" + std::to_string(index + 1), "the key \"" + key +
                                       "\" names line " + std::to_string(line + 1) + " of " + other->name);
        }
    }
    return true;
}

} // namespace

bool CCharsetCodes::Load(const std::string& path)
{
    // data is declared first so it is destroyed last and outlives the engine and font, which hold
    // its pointer.
    auto data = std::make_unique<CWorldData>();
    CNullEngine engine(data.get());
    CVarnFontCharset font(data.get(), &engine);
    if (Failed(font.Create(kFontScreenText, 1)) || Failed(font.LoadCharsetFromFile(Utf8ToUtf16(path).c_str())))
        return false;
    for (uint32_t page = 0; page < font.GetPageCount(); ++page) {
        for (uint32_t slot = 0; slot < font.GetPage(page)->count; ++slot) {
            // The slot's code is page * kCharsetSlots + slot.
            const auto code = static_cast<char16_t>(page * kCharsetSlots + slot);
            char16_t text[2] = {code, 0};
            // RemapText rewrites the one-unit string in place. The result becomes the key and the
            // slot's code the value, so Code maps from that result back to the slot. Because
            // emplace keeps the first entry, the lowest code wins when two slots give the same
            // character.
            font.RemapText(text);
            // Code 0 is never entered.
            if (code != 0)
                m_codes.emplace(text[0], code);
        }
    }
    return true;
}

bool CCharsetCodes::Code(char16_t character, char16_t* code) const
{
    auto found = m_codes.find(character);
    // On a miss *code is left as it was, which lets callers preset a fallback.
    if (found == m_codes.end())
        return false;
    *code = found->second;
    return true;
}

std::array<uint16_t, kCharsetRemapEntries> CCharsetCodes::RemapTable() const
{
    // Zero-filled, and the loop stops one short, so the last entry stays 0.
    std::array<uint16_t, kCharsetRemapEntries> table{};
    char16_t space = u' ';
    // The fallback is the font's code for a space, or a plain space if the font has none.
    Code(u' ', &space);
    for (uint32_t c = 0; c + 1 < kCharsetRemapEntries; ++c) {
        const char16_t plain = DefaultCharsetRemap(c);
        // Characters the font lacks become that space code, except line feed and carriage return,
        // which keep their own values.
        char16_t code = plain == u'\n' || plain == u'\r' ? plain : space;
        Code(plain, &code);
        table[c] = code;
    }
    return table;
}

bool ReadStringSources(const std::string& folder, std::vector<CStringSource>* sources, CSourceErrors& errors)
{
    const fs::path root = fs::path(folder) / kStringsFolder;
    std::error_code failure;
    // A missing strings folder is not an error; the result is true with no sources.
    if (!fs::is_directory(root, failure))
        return true;
    for (const auto& entry : fs::recursive_directory_iterator(root, failure)) {
        // The path relative to folder, with forward slashes, is used in messages and in the name
        // sort of CheckKeysAgree.
        const std::string name = entry.path().lexically_relative(folder).generic_string();
        if (!entry.is_regular_file() || entry.path().extension() != ".txt")
            continue;
        const std::string language = entry.path().parent_path().filename().string();
        // A table must sit exactly one folder below root, in a language folder; a table directly
        // in root or in a deeper subfolder fails.
        if (entry.path().parent_path().parent_path() != root || !IsLanguage(language))
            return errors.Fail(name, "a string table lies in strings/<language>/, language en, fr, es, de, it, jp, ch, "
                                     "ko, ru, nl, pt or sv");
        // The section is the file's stem, so main.txt is section "main".
        sources->push_back({name, language, entry.path().stem().string(), {}, {}});
        if (!ReadStrings(entry.path(), sources->back(), errors))
            return false;
    }
    // A walk error is passed to errors.Fail, and its result decides; keys are checked only after
    // every file has been read.
    return (!failure || errors.Fail(kStringsFolder, failure.message())) && CheckKeysAgree(*sources, errors);
}

bool AddStringTables(const std::vector<CStringSource>& sources, const CCharsetCodes* codes, CPakWriter& pak,
                     CSourceErrors& errors)
{
    for (const CStringSource& source : sources) {
        const std::string& name = source.name;
        // The main section gets no suffix; language "fr" with section "menu" gives
        // "_strings.fr.menu" under the strings folder.
        const std::string base = std::string(kStringsFolder) + "/_strings." + source.language +
                                 (source.section == "main" ? "" : "." + source.section);
        if (Failed(pak.Add(base + ".utf8.ucs2.raw", StringFileBytes(source.strings))))
            return errors.Fail(name, pak.LastError());
        if (!codes)
            continue;
        // The copy is converted so the source keeps its characters for the next use.
        std::vector<std::u16string> strings = source.strings;
        for (size_t i = 0; i < strings.size(); ++i) {
            for (char16_t& unit : strings[i]) {
                // Code leaves unit unchanged on a miss, so Hex prints the original character; the
                // line number is one-based.
                if (!codes->Code(unit, &unit))
                    return errors.Fail(name + ":" + std::to_string(i + 1),
                                       "the charset font has no glyph for U+" + Hex(unit));
            }
        }
        if (Failed(pak.Add(base + ".utf8.indexed.ucs2.raw", StringFileBytes(strings))))
            return errors.Fail(name, pak.LastError());
    }
    return true;
}
