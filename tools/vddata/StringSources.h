#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/GameData.h"
#include "tools/PakWriter.h"
#include "tools/vddata/YamlFields.h"

// The glyph codes of a multi-page charset font: for every character the font draws, the first
// code that the font's own RemapText turns into it.
class CCharsetCodes {
public:
    // False when the file is not a charset font.
    bool Load(const std::string& path);
    // False when the font has no glyph for the character.
    bool Code(char16_t character, char16_t* code) const;
    // The remap table: entry c (0 to 255) is the code of the default table's character for c
    // (a space when the font lacks it; line feed and carriage return keep their codes); 256 is 0.
    std::array<uint16_t, kCharsetRemapEntries> RemapTable() const;

private:
    std::unordered_map<char16_t, char16_t> m_codes;
};

constexpr char kStringsFolder[] = "strings";

// A string source, "strings/<language>/<section>.txt" (UTF-8, one string a line; "main" is the
// section of the main strings). A line "[key] text" names its string "text", "[key]" alone an
// empty one, and "[[" stands for a text that starts with "[".
struct CStringSource {
    std::string name;  // below the source folder
    std::string language;
    std::string section;
    std::vector<std::u16string> strings;
    std::map<std::string, uint32_t> keys;  // the named lines' indexes
};

// Every string source below folder. A key names one line of its file, and the same line in
// every language that names it.
bool ReadStringSources(const std::string& folder, std::vector<CStringSource>* sources, CSourceErrors& errors);

// The tables into the pak as "strings/_strings.<language>[.<section>]" with ".utf8.ucs2.raw" and,
// given codes, ".utf8.indexed.ucs2.raw" too.
bool AddStringTables(const std::vector<CStringSource>& sources, const CCharsetCodes* codes, CPakWriter& pak,
                     CSourceErrors& errors);
