/*
 * Builds the credits scroll text, the legal items and the more-games string table for a language.
 * The credits come from the language's main credits file, optionally followed by a per-platform
 * extra file named in the game params. Three lines from the game string table are then appended,
 * and the result is wrapped and measured to set the scroll's height and start offset. Legals are
 * read as a string file; each entry becomes a wrapped, measured item whose height adds to the
 * scroll height. More-games takes over a string file's units and widens its offsets into the game
 * data's table.
 */
#include <algorithm>
#include <cmath>
#include <iterator>
#include <new>

#include "base/StringHelpers.h"
#include "base/WideFormat.h"
#include "base/WideString.h"
#include "core/Log.h"
#include "core/PlatformTable.h"
#include "engine3d/Font.h"
#include "game/VadadiDazidevWorld.h"
#include "game/texts/GameText.h"
#include "game/texts/StringFile.h"
#include "game/widgets/PopupText.h"

// The credits text, the legal texts and the more-games table of a language.

namespace {

const char16_t kWhoisMissing[] = u"# CVadadiDazidevWorld::OnWhoisTextEx failed! \"%s\" is missing !!!\n";
const char16_t kWhoisTooBig[] = u"# CVadadiDazidevWorld::OnWhoisTextEx failed! \"%s\" is too big !!!\n";
const char16_t kLegalsMissing[] = u"# CVadadiDazidevWorld::Load_Legals failed! \"%s\" is missing !!!\n";
const char16_t kMoreGamesMissing[] = u"# CVadadiDazidevWorld::Load_MoreGames failed! \"%s\" is missing !!!\n";
const char16_t kMissingCommons[] = u"MISSING COMMONS STRING !!!";
// Limits the extra file name read from the params; the key buffer is twice this size so the
// formatted key fits.
constexpr uint32_t kExtraNameUnits = 32;
constexpr char16_t kLineFeed = 10;
constexpr uint16_t kLinkMark = 64;  // '@'

// Zero-filled buffer of kCreditTextUnits plus one units, so text written short of the end stays
// terminated. Returns null when allocation fails.
std::unique_ptr<char16_t[]> ZeroedText()
{
    return std::unique_ptr<char16_t[]>(new (std::nothrow) char16_t[kCreditTextUnits + 1]());
}

} // namespace

// Reads a string file's raw units into out as one text, so out must hold kCreditTextUnits + 1
// units. The first header count is the unit count; the string count is read and ignored, and the
// offsets are never read. Each unit except the last that is 0 or the line-break mark becomes a
// line feed, turning the stored strings into lines. For example, units "ab\0cd\0" (6) become
// "ab\ncd\0", with out[6] also set to 0.
Result CVadadiDazidevWorld::OnWhoisTextEx(const char16_t* name, char16_t* out, CPackerFile* pak)
{
    std::unique_ptr<CStream> stream = OpenRawFile(name, false, kWhoisMissing, pak);
    uint32_t units = 0;
    uint32_t count = 0;
    if (!stream || !ReadStringCount(*stream, units))
        return RES_FAIL;
    // The size is checked before anything is read into out, so out is never written past
    // kCreditTextUnits units.
    if (units > kCreditTextUnits) {
        LogPrintf(m_pData->logPath, 1, kWhoisTooBig, name);
        return RES_FAIL;
    }
    if (!ReadStringCount(*stream, count) || !stream->Read(out, sizeof(char16_t), units))
        return RES_FAIL;
    // Terminates the text even when the file's last unit is not 0.
    out[units] = 0;
    for (uint32_t i = 0; i + 1 < units; ++i) {
        if (out[i] == 0 || out[i] == m_GameData.m_nLineBreakMark)
            out[i] = kLineFeed;
    }
    return RES_OK;
}

// The language's file "<code>.<extra>" as one running text, from the external pak when open,
// else the main pak.
bool CVadadiDazidevWorld::ReadExtraCredits(uint32_t language, char16_t* out)
{
    const CParamsText none(nullptr, 0);
    // With no game params, the lookup goes to a reader built from no text.
    const CParamsReader& game = m_pData->gameParams ? *m_pData->gameParams : static_cast<const CParamsReader&>(none);
    char16_t key[kExtraNameUnits * 2];
    char16_t extra[kExtraNameUnits];
    WFormat(key, std::size(key), u"EXTRA_CREDITS_NAME_%s", PlatformKey(m_GameData.m_nPlatform));
    IgnoreResult(game.GetString(u"LOGOS_CREDITS", key, u"", extra, kExtraNameUnits));
    char16_t section[kExtraNameUnits + 1];
    WFormat(section, std::size(section), u".%s", extra);
    char16_t path[kMaxPathUnits];
    // An empty extra name returns false before any path is built, so no extra file is opened.
    return extra[0] && StringFilePath(path, language, section) && Succeeded(OnWhoisTextEx(path, out, TextPak()));
}

// "<main string 1>\n<commons string 0>\n<main string 0>\n", each missing one named so.
void CVadadiDazidevWorld::AppendCreditLines(char16_t* text)
{
    const uint32_t commons = m_GameData.m_nCommonsCount;
    // The game table holds the main strings first and the commons strings after them, so index
    // mainCount is commons string 0.
    const uint32_t mainCount = m_GameData.m_GameStrings.m_nCount - commons;
    auto string = [this](uint32_t index) { return CPopupText::GetString(index, kGameTable, m_pData); };
    const size_t length = WStrLen(text);
    // Writes after the current end with the remaining capacity. With mainCount 1, the first line
    // is kMissingString and the last is game string 0.
    WFormat(text + length, kCreditTextUnits - length, u"%s\n%s\n%s\n", mainCount >= 2 ? string(1) : kMissingString,
            commons > 0 ? string(mainCount) : kMissingCommons, mainCount >= 1 ? string(0) : kMissingString);
}

Result CVadadiDazidevWorld::LoadCredits(uint32_t index)
{
    std::unique_ptr<char16_t[]> text = ZeroedText();
    std::unique_ptr<char16_t[]> extra = ZeroedText();
    // The scroll's wrap buffer is allocated on first use and kept for later calls.
    if (!m_Scroll.m_pText)
        m_Scroll.m_pText.reset(new (std::nothrow) char16_t[kCreditTextUnits]());
    if (!text || !extra || !m_Scroll.m_pText)
        return RES_OUT_OF_MEMORY;
    char16_t path[kMaxPathUnits];
    if (!StringFilePath(path, index, u".credits_main"))
        return RES_FAIL;
    CPackerFile* pak = TextPak();
    // The text pak is tried first; if it exists and fails, the same path is tried with no pak.
    // With no text pak, a single failure is final.
    if (Failed(OnWhoisTextEx(path, text.get(), pak)) && (!pak || Failed(OnWhoisTextEx(path, text.get(), nullptr))))
        return RES_FAIL;
    // Caps the main text at kCreditTextUnits - 1 units before the extra text and the lines are
    // appended.
    text[kCreditTextUnits - 1] = 0;
    if (ReadExtraCredits(index, extra.get()))
        WStrAppend(text.get(), kCreditTextUnits, extra.get());
    AppendCreditLines(text.get());
    const CTextStyles& styles = m_GameData.m_TextStyles;
    // The wrap width is the configured screen width less the popup border.
    if (!WrapGameText(m_pData, styles.m_LegalsSize, text.get(), m_Scroll.m_pText.get(), kCreditTextUnits,
                      m_pData->configuredWidth - styles.m_nPopupBorder))
        return RES_FAIL;
    Vector3 size;
    m_pMainFont->MeasureText(&size, m_Scroll.m_pText.get(), styles.m_GameSize[0], styles.m_GameSize[1]);
    // The measured height of the wrapped text sets the scroll's extent. The offset starts at the
    // configured screen height with entering set, whereas legals start at 0.
    m_Scroll.m_fHeight = size.y;
    m_Scroll.m_bEntering = 1;
    m_Scroll.m_fOffset = m_pData->configuredHeight;
    return RES_OK;
}

Result CVadadiDazidevWorld::Load_Legals(uint32_t index)
{
    // Old items are freed first. If an item fails partway through, the items added so far stay in
    // the list and the height holds their sum.
    FreeLegals();
    CStringFile file;
    if (Failed(ReadLanguageFile(index, u".copyrights", kLegalsMissing, file)))
        return RES_FAIL;
    const double screen = m_pData->configuredWidth;
    // Width is the screen less the border less a tenth of the screen, truncated; for example a
    // width of 1024 with border 40 gives trunc(1024 - 40 - 102.4) = 881.
    const double width = std::trunc(screen - m_GameData.m_TextStyles.m_nPopupBorder - screen * 0.1);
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
Result CVadadiDazidevWorld::AddLegalItem(const char16_t* text, double width)
{
    std::unique_ptr<CLegalItem> item(new (std::nothrow) CLegalItem());
    if (!item)
        return RES_OUT_OF_MEMORY;
    // The mark is compared with the remapped form of '@'. The text[0] test keeps an empty text
    // from matching when that remap entry is 0.
    if (text[0] != 0 && text[0] == m_GameData.m_CharsetRemap[kLinkMark]) {
        item->m_bMarked = 1;
        ++text;
    }
    // The text is copied into a fixed buffer so the line-break marks can be turned into line feeds
    // before wrapping.
    char16_t plain[kCreditTextUnits];
    WStrCopy(plain, kCreditTextUnits, text);
    ReplaceChar(plain, m_GameData.m_nLineBreakMark, kLineFeed);
    // Only marked items keep the unwrapped text in m_szRaw.
    if (item->m_bMarked)
        WStrCopy(item->m_szRaw, kCreditTextUnits, plain);
    const float* size = m_GameData.m_TextStyles.m_LegalsSize;
    if (!WrapGameText(m_pData, size, plain, item->m_szWrapped, kCreditTextUnits, width))
        return RES_FAIL;
    m_pMainFont->MeasureText(&item->m_Size, item->m_szWrapped, size[0], size[1]);
    m_Scroll.m_fHeight += item->m_Size.y;
    // The scroll's list takes ownership; FreeLegals clears it.
    m_Scroll.m_Legals.push_back(std::move(item));
    return RES_OK;
}

void CVadadiDazidevWorld::FreeLegals()
{
    m_Scroll.m_Legals.clear();
}

// Takes over the string file's units, which keep the extra terminator from ReadStringFile. The u16
// offsets are copied into a new u32 array for the table.
Result CVadadiDazidevWorld::Load_MoreGames(uint32_t index)
{
    FreeMoreGames();
    CStringFile file;
    if (Failed(ReadLanguageFile(index, u".moregames", kMoreGamesMissing, file)))
        return RES_FAIL;
    // At least one element, so an empty file still gives a non-null array.
    std::unique_ptr<uint32_t[]> offsets(new (std::nothrow) uint32_t[file.count ? file.count : 1]);
    if (!offsets)
        return RES_OUT_OF_MEMORY;
    std::copy_n(file.offsets.get(), file.count, offsets.get());
    CStringTable& table = m_GameData.m_MoreGamesStrings;
    table.m_pUnits = std::move(file.units);
    table.m_pOffsets = std::move(offsets);
    table.m_nCount = file.count;
    return RES_OK;
}

void CVadadiDazidevWorld::FreeMoreGames()
{
    // Assigning an empty table releases the buffers the old table owned.
    m_GameData.m_MoreGamesStrings = CStringTable{};
}
