/*
 * Loads a language's string files and turns them into the game's tables and scrolling pages.
 * ScanLanguages marks the languages whose main and commons files both exist, and ChooseLanguage
 * picks one. LoadLanguage joins that language's main and commons tables into m_GameStrings,
 * commons last. OnSymbols then fills the remap table and the page-separator, line-break and
 * separator units, and OnIndivisibleChars remaps the line-edge lists. OnWhoisTextEx and
 * AddLegalItem read the line-break mark and remap table that OnSymbols sets. Credits become one
 * wrapped, measured text; each legal string becomes its own wrapped item.
 */
#include "game/texts/LanguageTexts.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <new>

#include "base/StringHelpers.h"
#include "base/WideFormat.h"
#include "base/WideString.h"
#include "core/Log.h"
#include "core/PlatformTable.h"
#include "core/WorldData.h"
#include "engine3d/Font.h"
#include "engine3d/FontCharset.h"
#include "engine3d/SceneObject.h"
#include "game/GameData.h"
#include "game/levels/Construction.h"
#include "game/texts/CharsetRemap.h"
#include "game/texts/GameText.h"
#include "game/texts/StringFile.h"
#include "game/texts/SystemLanguage.h"
#include "game/widgets/InertiaPosition.h"
#include "game/widgets/PopupText.h"
#include "world/World.h"

// The string tables of the languages, the remap table and the text markers; the credits text,
// the legal texts and the more-games table of a language.

namespace {

const char16_t kLanguageMissing[] = u"# CVadadiDazidevWorld::LoadLanguage failed! \"%s\" is missing !!!\n";
const char16_t kSymbolsMissing[] = u"# CVadadiDazidevWorld::OnSymbols failed! \"%s\" is missing !!!\n";
// Opened with a null pak, so this file is read from the main pak even when an external pak is
// open.
const char16_t kSymbolsFile[] = u"strings/_symbols.utf8.indexed.ucs2.raw";
const char16_t kCommonsSection[] = u".commons";
// Characters never left at a line end, and never put at a line start.
const char16_t kOpeningChars[] = {0x00AB, 0};
// Both lists end with a zero unit and are copied whole, terminator included, by
// OnIndivisibleChars.
const char16_t kClosingChars[] = {u'!', u'?', u':', u';', u',', u'.', u'"', u'\'', u')', u']', u'}', 0x00BB, 0};

// The last string of a main table ends at the table's end, so that commons strings follow it.
bool EndsAtUnitCount(const CStringFile& file)
{
    // An empty main table would index offsets[-1], so it counts as not ending at its end and
    // LoadTables fails.
    if (file.count == 0)
        return false;
    const uint32_t last = file.offsets[file.count - 1];
    // With unitCount 10, last offset 6 and a 3-unit string, 6 + 3 + 1 = 10 gives true; any units
    // after that terminator give false.
    return last + WStrLen(&file.units[last]) + 1 == file.unitCount;
}

// The main table followed by the commons table, whose offsets move past the main units.
bool JoinTables(const CStringFile& main, const CStringFile& commons, CStringTable& table)
{
    // The sum is taken in 64 bits so that two large counts cannot wrap before the allocation. The
    // extra unit is zeroed by the "()", which ends the joined buffer.
    const uint64_t units = uint64_t{main.unitCount} + commons.unitCount;
    table.m_pUnits.reset(new (std::nothrow) char16_t[units + 1]());
    table.m_pOffsets.reset(new (std::nothrow) uint32_t[uint64_t{main.count} + commons.count + 1]);
    // On failure the table is local and is dropped by the caller, so the game table is untouched.
    if (!table.m_pUnits || !table.m_pOffsets)
        return false;
    std::copy_n(main.units.get(), main.unitCount, table.m_pUnits.get());
    std::copy_n(commons.units.get(), commons.unitCount, table.m_pUnits.get() + main.unitCount);
    std::copy_n(main.offsets.get(), main.count, table.m_pOffsets.get());
    for (uint32_t k = 0; k < commons.count; ++k)
        table.m_pOffsets[main.count + k] = commons.offsets[k] + main.unitCount;
    table.m_nCount = main.count + commons.count;
    return true;
}


const char16_t kWhoisMissing[] = u"# CVadadiDazidevWorld::OnWhoisTextEx failed! \"%s\" is missing !!!\n";
const char16_t kWhoisTooBig[] = u"# CVadadiDazidevWorld::OnWhoisTextEx failed! \"%s\" is too big !!!\n";
const char16_t kLegalsMissing[] = u"# CVadadiDazidevWorld::Load_Legals failed! \"%s\" is missing !!!\n";
const char16_t kMoreGamesMissing[] = u"# CVadadiDazidevWorld::Load_MoreGames failed! \"%s\" is missing !!!\n";
const char16_t kMissingCommons[] = u"MISSING COMMONS STRING !!!";
constexpr uint32_t kExtraNameUnits = 32;
constexpr char16_t kLineFeed = 10;
constexpr uint16_t kLinkMark = 64;  // '@'

// kCreditTextUnits + 1 zeroed units leave room for the terminator that OnWhoisTextEx writes at
// out[units] when units equals kCreditTextUnits; null when allocation fails.
std::unique_ptr<char16_t[]> ZeroedText()
{
    return std::unique_ptr<char16_t[]>(new (std::nothrow) char16_t[kCreditTextUnits + 1]());
}

} // namespace

CLanguageTexts::CLanguageTexts(CLanguageTextsHost& host, CGameData& game)
    : m_host(host), m_game(game), m_nPendingLanguage(kLanguageNone)
{
}

CLanguageTexts::~CLanguageTexts() = default;

std::unique_ptr<CStream> CLanguageTexts::OpenTextFile(const char16_t* path, const char16_t* missingLine,
                                                     CPackerFile* pak)
{
    return OpenConstruction(m_host.GetData(), path, false, missingLine, pak);
}

CPackerFile* CLanguageTexts::TextPak()
{
    return m_game.m_ExternalPak.file ? &m_game.m_ExternalPak : nullptr;
}

bool CLanguageTexts::StringFilePath(char16_t* path, uint32_t language, const char16_t* section)
{
    // An index with no code makes the path, and so every load by that index, fail.
    const char16_t* code = SceneLanguageCode(language);
    if (!code)
        return false;
    const char16_t* extension = IsCharsetMode(m_game) ? u".utf8.indexed.ucs2.raw" : u".utf8.ucs2.raw";
    // For example, section ".credits_main" outside the charset mode gives
    // "strings/_strings.<code>.credits_main.utf8.ucs2.raw".
    WFormat(path, kMaxPathUnits, u"strings/_strings.%s%s%s", code, section, extension);
    return true;
}

Result CLanguageTexts::ReadLanguageFile(uint32_t language, const char16_t* section, const char16_t* missingLine,
                                             CStringFile& file)
{
    char16_t path[kMaxPathUnits];
    if (!StringFilePath(path, language, section))
        return RES_FAIL;
    std::unique_ptr<CStream> stream = OpenTextFile(path, missingLine, TextPak());
    // A null stream answers RES_FAIL without any read.
    return stream ? ReadStringFile(*stream, file) : RES_FAIL;
}

Result CLanguageTexts::ScanLanguages()
{
    // The error detail is saved here and written back at the end, so it is the same after the scan
    // whatever the probes write into it.
    char16_t detail[kMaxPathUnits];
    WStrCopy(detail, kMaxPathUnits, m_host.GetData()->errorDetail);
    m_game.m_nLanguageCount = 0;
    for (uint32_t language = 0; language < kLanguageCount; ++language) {
        bool available = true;
        for (const char16_t* section : {u"", kCommonsSection}) {
            char16_t path[kMaxPathUnits];
            StringFilePath(path, language, section);
            // Once main is missing, the short-circuit skips the commons probe and the language
            // stays unavailable.
            available = available && CheckConstruction(m_host.GetData(), path, false, TextPak()) != nullptr;
        }
        m_game.m_bLanguageAvailable[language] = available;
        // The flag adds 0 or 1 to the count.
        m_game.m_nLanguageCount += available;
    }
    WStrCopy(m_host.GetData()->errorDetail, kMaxPathUnits, detail);
    return RES_OK;
}

bool CLanguageTexts::IsLanguageAvailable(uint32_t language) const
{
    return language < kLanguageCount && m_game.m_bLanguageAvailable[language];
}

Result CLanguageTexts::ChooseLanguage()
{
    uint32_t& language = m_game.m_nLanguage;
    // An unavailable stored language clears the forced flag and tries the system language, then
    // the lowest available index. With flags {0,1,1} and system language 0, language 1 is taken.
    // With none available, the system language stays and LoadLanguage fails.
    if (!IsLanguageAvailable(language)) {
        m_game.m_bLanguageForced = 0;
        language = GetSystemLanguage();
        const uint8_t* flags = m_game.m_bLanguageAvailable;
        const uint8_t* first = std::find(flags, flags + kLanguageCount, 1);
        if (!IsLanguageAvailable(language) && first != flags + kLanguageCount)
            language = static_cast<uint32_t>(first - flags);
    }
    if (Failed(LoadLanguage(language))) {
        LogLine(u"# CVadadiDazidevWorld::Load failed! OnLanguage error\n");
        return RES_FAIL;
    }
    // The language event is raised again here, after the one inside LoadLanguage; its result is
    // ignored.
    IgnoreResult(m_host.RaiseHostEvent(kHostEventLanguage));
    if (Failed(OnSymbols())) {
        LogLine(u"# CVadadiDazidevWorld::Load failed! OnSymbols error\n");
        return RES_FAIL;
    }
    if (Failed(OnIndivisibleChars())) {
        LogLine(u"# CVadadiDazidevWorld::Load failed! OnIndivisibleChars error\n");
        return RES_FAIL;
    }
    return RES_OK;
}

Result CLanguageTexts::LoadLanguage(uint32_t index)
{
    if (const Result tables = LoadTables(index); Failed(tables))
        return tables;
    // The cast gives null when the main font is null or of another class; then no pages are
    // loaded.
    auto* charset = IsCharsetMode(m_game) ? dynamic_cast<CVarnFontCharset*>(m_host.GetMainFont()) : nullptr;
    if (charset && Failed(LoadFontPagesForScripts(charset, LanguageScripts(index), m_host.GetData())))
        return RES_FAIL;
    // The index is stored only after the tables and pages both load; a page failure leaves the old
    // index but the new tables.
    m_game.m_nLanguage = index;
    IgnoreResult(m_host.RaiseHostEvent(kHostEventLanguage));
    m_host.OnLanguageLoaded();
    return RES_OK;
}

void CLanguageTexts::LogLine(const char16_t* text)
{
    const CWorldData* data = m_host.GetData();
    // Without world data the line goes to a null log path.
    LogPrintf(data ? data->logPath : nullptr, 1, u"%s", text);
}

Result CLanguageTexts::OnSymbols()
{
    CGameData& g = m_game;
    if (IsCharsetMode(g)) {
        std::unique_ptr<CStream> stream = OpenTextFile(kSymbolsFile, kSymbolsMissing, nullptr);
        uint32_t units = 0;
        uint32_t count = 0;
        uint16_t table[kCharsetRemapEntries];
        // The file must hold exactly kCharsetRemapEntries units; its string count is read and not
        // used. The table is read into a local array first, so a short read leaves m_CharsetRemap
        // unchanged.
        if (!stream || !ReadStringCount(*stream, units) || units != kCharsetRemapEntries ||
            !ReadStringCount(*stream, count) || !stream->Read(table, sizeof(uint16_t), kCharsetRemapEntries))
            return RES_FAIL;
        std::copy(std::begin(table), std::end(table), g.m_CharsetRemap);
    } else {
        CopyDefaultCharsetRemap(g.m_CharsetRemap);
    }
    // The markers are the remapped units of '#', '|' and ' ', so they match the text's encoding in
    // either mode.
    g.m_nPageSeparator = g.m_CharsetRemap['#'];
    g.m_nLineBreakMark = g.m_CharsetRemap['|'];
    g.m_nSeparatorUnit = g.m_CharsetRemap[' '];
    return RES_OK;
}

Result CLanguageTexts::OnIndivisibleChars()
{
    std::copy(std::begin(kOpeningChars), std::end(kOpeningChars), m_game.m_OpeningChars);
    std::copy(std::begin(kClosingChars), std::end(kClosingChars), m_game.m_ClosingChars);
    if (IsCharsetMode(m_game)) {
        // Only the charset mode remaps the lists, since its texts use remapped units.
        ApplyCharsetRemap(m_game.m_OpeningChars, m_host.GetData());
        ApplyCharsetRemap(m_game.m_ClosingChars, m_host.GetData());
    }
    return RES_OK;
}

Result CLanguageTexts::LoadTables(uint32_t index)
{
    CStringFile main;
    CStringFile commons;
    // The commons file is read only after the main file succeeds. The main table must end exactly
    // at its unit count so that the appended commons strings follow it without a gap.
    if (Failed(ReadLanguageFile(index, u"", kLanguageMissing, main)) ||
        Failed(ReadLanguageFile(index, kCommonsSection, kLanguageMissing, commons)) || !EndsAtUnitCount(main))
        return RES_FAIL;
    CStringTable table;
    if (!JoinTables(main, commons, table))
        return RES_OUT_OF_MEMORY;
    // The old game table is released only here, after the join succeeds.
    m_game.m_GameStrings = std::move(table);
    // Commons string k sits at index main count + k; AppendCreditLines recovers the main count
    // from this.
    m_game.m_nCommonsCount = commons.count;
    return RES_OK;
}

Result CLanguageTexts::OnWhoisTextEx(const char16_t* name, char16_t* out, CPackerFile* pak)
{
    std::unique_ptr<CStream> stream = OpenTextFile(name, kWhoisMissing, pak);
    uint32_t units = 0;
    uint32_t count = 0;
    if (!stream || !ReadStringCount(*stream, units))
        return RES_FAIL;
    // The size is checked before the read so out, with kCreditTextUnits + 1 units, cannot
    // overflow.
    if (units > kCreditTextUnits) {
        LogPrintf(m_host.GetData()->logPath, 1, kWhoisTooBig, name);
        return RES_FAIL;
    }
    if (!ReadStringCount(*stream, count) || !stream->Read(out, sizeof(char16_t), units))
        return RES_FAIL;
    out[units] = 0;
    // The zeros between strings and the line-break marks become line feeds; the last unit is
    // skipped so the final terminator stays. "ab\0cd\0" with 6 units becomes "ab\ncd\0", and
    // out[6] is 0.
    for (uint32_t i = 0; i + 1 < units; ++i) {
        if (out[i] == 0 || out[i] == m_game.m_nLineBreakMark)
            out[i] = kLineFeed;
    }
    return RES_OK;
}

// The language's file "<code>.<extra>" as one running text, from the external pak when open,
// else the main pak.
bool CLanguageTexts::ReadExtraCredits(uint32_t language, char16_t* out)
{
    const CParamsText none(nullptr, 0);
    // An empty reader is used when the world has no game params.
    const CParamsReader& game = m_host.GetData()->gameParams ? *m_host.GetData()->gameParams : static_cast<const CParamsReader&>(none);
    char16_t key[kExtraNameUnits * 2];
    char16_t extra[kExtraNameUnits];
    // The key carries the platform's name after "EXTRA_CREDITS_NAME_".
    WFormat(key, std::size(key), u"EXTRA_CREDITS_NAME_%s", PlatformKey(m_game.m_nPlatform));
    IgnoreResult(game.GetString(u"LOGOS_CREDITS", key, u"", extra, kExtraNameUnits));
    char16_t section[kExtraNameUnits + 1];
    WFormat(section, std::size(section), u".%s", extra);
    char16_t path[kMaxPathUnits];
    // An empty name builds no path and opens no file. A missing extra text only makes LoadCredits
    // skip it.
    return extra[0] && StringFilePath(path, language, section) && Succeeded(OnWhoisTextEx(path, out, TextPak()));
}

// "<main string 1>\n<commons string 0>\n<main string 0>\n", each missing one named so.
void CLanguageTexts::AppendCreditLines(char16_t* text)
{
    const uint32_t commons = m_game.m_nCommonsCount;
    // The main count is total minus commons, so index mainCount is the first commons string.
    const uint32_t mainCount = m_game.m_GameStrings.m_nCount - commons;
    auto string = [this](uint32_t index) { return CPopupText::GetString(index, kGameTable, m_host.GetData()); };
    const size_t length = WStrLen(text);
    // Appended after the text already there, with the room left. A table too short for an index
    // gets the missing text in its place.
    WFormat(text + length, kCreditTextUnits - length, u"%s\n%s\n%s\n", mainCount >= 2 ? string(1) : kMissingString,
            commons > 0 ? string(mainCount) : kMissingCommons, mainCount >= 1 ? string(0) : kMissingString);
}

Result CLanguageTexts::LoadCredits(uint32_t index)
{
    std::unique_ptr<char16_t[]> text = ZeroedText();
    std::unique_ptr<char16_t[]> extra = ZeroedText();
    // The scroll buffer is allocated once and kept across calls.
    if (!m_Scroll.m_pText)
        m_Scroll.m_pText.reset(new (std::nothrow) char16_t[kCreditTextUnits]());
    if (!text || !extra || !m_Scroll.m_pText)
        return RES_OUT_OF_MEMORY;
    char16_t path[kMaxPathUnits];
    if (!StringFilePath(path, index, u".credits_main"))
        return RES_FAIL;
    CPackerFile* pak = TextPak();
    // The external pak is tried first; the main pak is tried only after an external attempt fails.
    // With no external pak, one failure ends the load.
    if (Failed(OnWhoisTextEx(path, text.get(), pak)) && (!pak || Failed(OnWhoisTextEx(path, text.get(), nullptr))))
        return RES_FAIL;
    // The text is cut so that it ends within kCreditTextUnits before anything is appended.
    text[kCreditTextUnits - 1] = 0;
    if (ReadExtraCredits(index, extra.get()))
        WStrAppend(text.get(), kCreditTextUnits, extra.get());
    AppendCreditLines(text.get());
    const CTextStyles& styles = m_game.m_TextStyles;
    // The wrap width is the screen width less the popup border, into the kCreditTextUnits-unit
    // scroll buffer.
    if (!WrapGameText(m_host.GetData(), styles.m_LegalsSize, text.get(), m_Scroll.m_pText.get(), kCreditTextUnits,
                      m_host.GetData()->configuredWidth - styles.m_nPopupBorder))
        return RES_FAIL;
    Vector3 size;
    m_host.GetMainFont()->MeasureText(&size, m_Scroll.m_pText.get(), styles.m_GameSize[0], styles.m_GameSize[1]);
    m_Scroll.m_fHeight = size.y;
    m_Scroll.m_bEntering = 1;
    // The offset starts at the screen height, so the text enters from below.
    m_Scroll.m_fOffset = m_host.GetData()->configuredHeight;
    return RES_OK;
}

Result CLanguageTexts::Load_Legals(uint32_t index)
{
    // The old items are dropped before reading, so a failed load leaves only the items added
    // before the failure.
    FreeLegals();
    CStringFile file;
    if (Failed(ReadLanguageFile(index, u".copyrights", kLegalsMissing, file)))
        return RES_FAIL;
    const double screen = m_host.GetData()->configuredWidth;
    // The width is the screen less the border less a tenth, truncated: 800 wide with a border of
    // 40 gives 800 - 40 - 80 = 680.
    const double width = std::trunc(screen - m_game.m_TextStyles.m_nPopupBorder - screen * 0.1);
    // The height is summed again by each AddLegalItem.
    m_Scroll.m_fHeight = 0.0f;
    for (uint32_t i = 0; i < file.count; ++i) {
        if (Failed(AddLegalItem(file.String(i), width)))
            return RES_FAIL;
    }
    m_Scroll.m_fOffset = 0.0f;
    m_Scroll.m_bEntering = 1;
    return RES_OK;
}

// One legal text, wrapped, measured and added to the block's height; a text starting with the
// link mark is a marked item without it.
Result CLanguageTexts::AddLegalItem(const char16_t* text, double width)
{
    std::unique_ptr<CLegalItem> item(new (std::nothrow) CLegalItem());
    if (!item)
        return RES_OUT_OF_MEMORY;
    // The non-empty check keeps an empty text from counting as marked even when the remapped mark
    // is zero.
    if (text[0] != 0 && text[0] == m_game.m_CharsetRemap[kLinkMark]) {
        item->m_bMarked = 1;
        ++text;
    }
    char16_t plain[kCreditTextUnits];
    WStrCopy(plain, kCreditTextUnits, text);
    // Line-break marks become line feeds before wrapping; only marked items keep this unwrapped
    // copy.
    ReplaceChar(plain, m_game.m_nLineBreakMark, kLineFeed);
    if (item->m_bMarked)
        WStrCopy(item->m_szRaw, kCreditTextUnits, plain);
    const float* size = m_game.m_TextStyles.m_LegalsSize;
    if (!WrapGameText(m_host.GetData(), size, plain, item->m_szWrapped, kCreditTextUnits, width))
        return RES_FAIL;
    m_host.GetMainFont()->MeasureText(&item->m_Size, item->m_szWrapped, size[0], size[1]);
    m_Scroll.m_fHeight += item->m_Size.y;
    // The scroll's list takes ownership once the height includes the item.
    m_Scroll.m_Legals.push_back(std::move(item));
    return RES_OK;
}

void CLanguageTexts::FreeLegals()
{
    m_Scroll.m_Legals.clear();
}

void CLanguageTexts::FreeTextPages()
{
    m_Scroll.m_pText.reset();
    FreeLegals();
}

Result CLanguageTexts::Load_MoreGames(uint32_t index)
{
    FreeMoreGames();
    CStringFile file;
    if (Failed(ReadLanguageFile(index, u".moregames", kMoreGamesMissing, file)))
        return RES_FAIL;
    // At least one slot is allocated, so a zero-count table still gets an offsets buffer. The
    // units move out of the file, not copied.
    std::unique_ptr<uint32_t[]> offsets(new (std::nothrow) uint32_t[file.count ? file.count : 1]);
    if (!offsets)
        return RES_OUT_OF_MEMORY;
    std::copy_n(file.offsets.get(), file.count, offsets.get());
    CStringTable& table = m_game.m_MoreGamesStrings;
    table.m_pUnits = std::move(file.units);
    table.m_pOffsets = std::move(offsets);
    table.m_nCount = file.count;
    return RES_OK;
}

void CLanguageTexts::FreeMoreGames()
{
    // Assigning an empty table releases both buffers.
    m_game.m_MoreGamesStrings = CStringTable{};
}
