/*
 * Shows a long string-table text one page at a time through a text node that draws straight from
 * the page buffer. SetText and SetTextFormat copy a string into the text buffer and mark its start
 * as the next page. OnTextNext then cuts that page at the page separator, reads its leading tags
 * (a labels record, a voice), wraps the rest into the page buffer and places the node.
 * OnTextPrevious searches back from the shown page and lays out again through OnTextNext, and
 * OnButton maps the dialog's paging buttons onto both. Load must run first, since it makes both
 * buffers and the node.
 */
#include "game/widgets/PopupText.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "base/StringHelpers.h"
#include "base/WideFormat.h"
#include "base/WideString.h"
#include "core/Log.h"
#include "engine3d/Container.h"
#include "engine3d/Engine.h"
#include "engine3d/Font.h"
#include "game/GameData.h"
#include "game/levels/GameLabels.h"
#include "game/texts/CharsetRemap.h"
#include "game/texts/GameText.h"
#include "game/widgets/PopupScreens.h"
#include "modules/Audio.h"
#include "modules/AudioEngine.h"
#include "world/World.h"

namespace {

const char16_t kVoiceOutOfMemory[] =
    u"# CPopupText::OnTextNext::LoadAudioFromFile failed with OUT OF MEMORY! (\"%s\")\n";
const char16_t kVoiceFailed[] = u"# CPopupText::OnTextNext::LoadAudioFromFile failed! (\"%s\")\n";
constexpr uint32_t kAllIds = 0xFFFFFFFFu;
constexpr uint16_t kCentredOnScreen = 12;
constexpr uint32_t kMaxTagUnits = 255;
constexpr char16_t kLineFeed = 10;

// Nothrow allocation: a failure gives null, which Load turns into RES_OUT_OF_MEMORY. The ()
// zero-fills the buffer, so it starts as an empty string.
std::unique_ptr<char16_t[]> ZeroedUnits()
{
    return std::unique_ptr<char16_t[]>(new (std::nothrow) char16_t[kPopupTextUnits]());
}

// The value of a tag, from value up to end, into out (kMaxTagUnits + 1 units); false when it is
// empty or too long.
bool CopyTagValue(const char16_t* value, const char16_t* end, char16_t* out)
{
    // For a value "12" whose end lies two units on, length is 2 and out[2] gets the terminator.
    // This is why out needs kMaxTagUnits + 1 units.
    const auto length = static_cast<size_t>(end - value);
    if (length == 0 || length > kMaxTagUnits)
        return false;
    std::copy(value, end, out);
    out[length] = 0;
    return true;
}

// The leading decimal digits of a text; -1 without any, or past 2^31 - 1.
int64_t LeadingNumber(const char16_t* text)
{
    // -1 stands for "no digit yet". For "12a" the loop gives 1, then 12, and stops at 'a'. For ""
    // or "a" it returns -1.
    int64_t number = -1;
    for (const char16_t* p = text; *p >= u'0' && *p <= u'9'; ++p) {
        number = (number < 0 ? 0 : number) * 10 + (*p - u'0');
        // Checked after each digit, so the int64 never goes far past INT32_MAX.
        if (number > INT32_MAX)
            return -1;
    }
    return number;
}

} // namespace

CPopupText::CPopupText(CWorldData* data) : m_pData(data) {}

CPopupText::~CPopupText() = default;

Result CPopupText::Load(float scaleWidth, float scaleHeight)
{
    // Kept for wrapping in OnTextNext and measuring in PlaceText.
    m_scale[0] = scaleWidth;
    m_scale[1] = scaleHeight;
    // The screen's middle. PlaceText turns it into a zero vertical offset.
    m_fLineY = m_pData->configuredHeight * 0.5f;
    CWorld* world = m_pData->world;
    // Without an audio engine no voice is made and PlayVoice does nothing. With one, a failed
    // creation fails Load.
    if (CAudioEngine* audio = world->GetAudioEngine()) {
        m_pVoice = audio->CreateAudio(0, 0);
        if (!m_pVoice)
            return RES_FAIL;
    }
    m_text = ZeroedUnits();
    m_page = ZeroedUnits();
    if (!m_text || !m_page)
        return RES_OUT_OF_MEMORY;
    C3DEngine* engine = world->Get3DEngine();
    // No engine means no node, which also fails Load.
    m_pTextNode = engine ? static_cast<C3DContainerText*>(engine->CreateContainerText(kAllIds, 0)) : nullptr;
    if (!m_pTextNode)
        return RES_FAIL;
    m_pTextNode->SetDrawRoutine(DrawTextObjectCallback);
    // The world data reaches the draw callback as an integer context.
    m_pTextNode->SetDrawContext(reinterpret_cast<uintptr_t>(m_pData));
    m_pTextNode->SetScale(scaleWidth, scaleHeight);
    m_pTextNode->SetAlign(kCentredOnScreen);
    // The node reads m_page in place, so each rewrite of the buffer changes what is drawn.
    m_pTextNode->SetTextPointer(m_page.get());
    return RES_OK;
}

Result CPopupText::Release()
{
    CWorld* world = m_pData->world;
    // Only the node's destruction result is returned. The voice's result is ignored.
    Result result = RES_OK;
    if (m_pTextNode)
        result = world->Get3DEngine()->DestroyContainer(m_pTextNode);
    m_pTextNode = nullptr;
    if (m_pVoice)
        IgnoreResult(world->GetAudioEngine()->DestroyAudio(m_pVoice));
    m_pVoice = nullptr;
    // Zeroes both buffers and drops the page pointers into m_text before the buffers are freed.
    Clear();
    m_text.reset();
    m_page.reset();
    return result;
}

Result CPopupText::Render()
{
    if (m_pTextNode)
        m_pTextNode->Render(0);
    return RES_OK;
}

void CPopupText::SetScreens(CPopupFader* fader, CPopupBackground* background, CPopupDialog* dialog)
{
    m_pFader = fader;
    m_pBackground = background;
    m_pDialog = dialog;
}

void CPopupText::Clear()
{
    m_pPageStart = nullptr;
    m_pNextPage = nullptr;
    m_nStringIndex = -1;
    // The buffers are zeroed rather than freed, so the node's text pointer stays valid.
    if (m_text)
        std::fill_n(m_text.get(), kPopupTextUnits, 0);
    if (m_page)
        std::fill_n(m_page.get(), kPopupTextUnits, 0);
}

bool CPopupText::HoldsText() const
{
    return m_pNextPage || m_pPageStart || (m_text && m_text[0] != 0);
}

const char16_t* CPopupText::GetString(uint32_t index, uint32_t table, CWorldData* data)
{
    const CGameData& game = *data->gameData;
    // Any table other than 0 or 1 gives null. Callers treat that as an empty text.
    const CStringTable* strings = table == kGameTable ? &game.m_GameStrings
                                  : table == kMoreGamesTable ? &game.m_MoreGamesStrings
                                                             : nullptr;
    if (!strings)
        return nullptr;
    // An unloaded table (no units) or an index past the count gives kMissingString. Otherwise the
    // offset table gives where the string starts in the units.
    if (strings->m_pUnits && index < strings->m_nCount)
        return &strings->m_pUnits[strings->m_pOffsets[index]];
    return kMissingString;
}

// The text taken: line-break marks become line feeds and the first page is next.
void CPopupText::TakeText()
{
    ReplaceChar(m_text.get(), m_pData->gameData->m_nLineBreakMark, kLineFeed);
    m_pNextPage = m_text.get();
    // Dropping the shown page's start makes HasPreviousPage false until OnTextNext lays out a
    // page.
    m_pPageStart = nullptr;
}

void CPopupText::SetText(uint32_t index, uint32_t table)
{
    if (!m_text)
        return;
    // Recorded even when the lookup gives nothing.
    m_nStringIndex = static_cast<int32_t>(index);
    const char16_t* text = GetString(index, table, m_pData);
    WStrCopy(m_text.get(), kPopupTextUnits, text ? text : u"");
    TakeText();
}

void CPopupText::SetTextFormat(uint32_t index, uint32_t table, const int32_t* numbers, uint32_t count)
{
    if (!m_text)
        return;
    m_nStringIndex = static_cast<int32_t>(index);
    const CGameData& game = *m_pData->gameData;
    // Markers are matched in their remapped units, the form the string tables hold.
    const char16_t marker = game.m_CharsetRemap['%'];
    const char16_t letter = game.m_CharsetRemap['d'];
    const char16_t* source = GetString(index, table, m_pData);
    char16_t* out = m_text.get();
    size_t length = 0;
    uint32_t used = 0;
    // length + 1 < kPopupTextUnits keeps one unit for the terminator.
    for (const char16_t* p = source ? source : u""; *p && length + 1 < kPopupTextUnits; ++p) {
        // With numbers {3} and count 1, "%d of %d" becomes "3 of %d": a marker past the numbers is
        // copied as it stands.
        if (*p == marker && p[1] == letter && used < count) {
            char16_t digits[16];
            WFormat(digits, 16, u"%d", numbers[used++]);
            if (IsCharsetMode(game))
                ApplyCharsetRemap(digits, m_pData);
            length += WStrCopy(out + length, kPopupTextUnits - length, digits);
            // Steps onto the 'd', so the loop's ++p moves past the whole pair.
            ++p;
            continue;
        }
        // For "%%", p moves to the second marker, and only that one is written.
        if (*p == marker && p[1] == marker)
            ++p;
        out[length++] = *p;
    }
    out[length] = 0;
    TakeText();
}

uint32_t CPopupText::OnTextNext()
{
    // Gives 1 and changes nothing when no page is left or there is no node.
    if (!m_pNextPage || !m_pTextNode)
        return 1;
    const CGameData& game = *m_pData->gameData;
    // The page buffer is still empty only when nothing has been laid out since it was last zeroed.
    const bool first = m_page[0] == 0;
    char16_t* page = m_pNextPage;
    char16_t* separator = page;
    while (*separator && *separator != game.m_nPageSeparator)
        ++separator;
    const bool more = *separator != 0;
    *separator = 0;
    int32_t maxWidth = m_pData->configuredWidth - game.m_TextStyles.m_nPopupBorder;
    // Reset, so a page without a label tag is placed on m_fLineY.
    m_nLabelsIndex = -1;
    const char16_t* text = ReadTags(page, &maxWidth);
    WrapGameText(m_pData, m_scale, text, m_page.get(), kPopupTextUnits, maxWidth);
    // Puts the separator back, so m_text stays whole and OnTextPrevious can find page borders.
    if (more)
        *separator = game.m_nPageSeparator;
    // The last page leaves null. The next "next" button then clears the text.
    m_pNextPage = more ? separator + 1 : nullptr;
    m_pPageStart = page;
    m_pTextNode->SetTextPointer(m_page.get());
    PlaceText();
    return first ? 1 : 0;
}

// The tag list at the page's start (tags matched at the cursor; an unknown tag or the page end
// ends it); returns where the page's text begins.
const char16_t* CPopupText::ReadTags(const char16_t* cursor, int32_t* maxWidth)
{
    const uint16_t* remap = m_pData->gameData->m_CharsetRemap;
    const char16_t introducer = remap['\\'];
    // A remap table may give 0 for a marker: the page's end never matches one.
    if (*cursor == 0 || *cursor != introducer)
        return cursor;
    // Skips the opening introducer.
    ++cursor;
    for (;;) {
        // A tag is a letter and '=', both in remapped units. For "\L=3,S=a\Hi", label 3 is used,
        // voice "a" plays and the text starts at "Hi".
        const bool label = cursor[0] && cursor[0] == remap['L'] && cursor[1] == remap['='];
        const bool voice = cursor[0] && cursor[0] == remap['S'] && cursor[1] == remap['='];
        if (!label && !voice)
            return cursor;
        cursor += 2;
        const char16_t* end = cursor;
        while (*end && *end != remap[','] && *end != introducer)
            ++end;
        char16_t value[kMaxTagUnits + 1];
        // A value that is empty or longer than 255 units is not read. A label tag then gets null,
        // and a voice tag is skipped.
        const bool read = CopyTagValue(cursor, end, value);
        // In the charset mode the value is turned back into plain units, so digits and file names
        // read as such.
        if (read && IsCharsetMode(*m_pData->gameData))
            UnmapCharsetText(value, m_pData);
        if (label)
            UseLabel(read ? value : nullptr, maxWidth);
        else if (read)
            PlayVoice(value);
        // An unclosed tag list ends at the page end, leaving no text.
        if (*end == 0)
            return end;
        // The closing introducer: the text starts just after it.
        if (*end != remap[','])
            return end + 1;
        cursor = end + 1;
    }
}

// The labels record the value names, when it exists, gives the page its width.
void CPopupText::UseLabel(const char16_t* value, int32_t* maxWidth)
{
    CGameLabels* labels = m_pLabels ? m_pLabels->GetLabels() : nullptr;
    // L=1 names record 0. L=0, no digits or a too-large number name no record.
    const int64_t number = value ? LeadingNumber(value) : -1;
    const CLabelRecord* record = labels && number >= 1 ? labels->GetLabel(static_cast<uint32_t>(number - 1)) : nullptr;
    if (!record)
        return;
    // Kept for PlaceText and DrawBackdrop.
    m_nLabelsIndex = static_cast<int32_t>(number - 1);
    // Other records take values[3] off the width, capped at INT32_MAX / 2. Dialog records take the
    // dialog's frame width, clamped to 0..65535. Without a dialog the width is left as it is.
    if (record->kind != kLabelKindDialog)
        *maxWidth -= static_cast<int32_t>(std::min<uint32_t>(record->values[3], INT32_MAX / 2));
    else if (m_pDialog)
        *maxWidth -= static_cast<int32_t>(std::clamp(m_pDialog->GetFrameWidth(), 0.0f, 65535.0f));
}

void CPopupText::PlayVoice(const char16_t* value)
{
    if (!m_pVoice)
        return;
    char16_t path[kMaxPathUnits];
    WFormat(path, kMaxPathUnits, u"%s%s", m_pData->dataFolder, value);
    // The voice playing now is stopped before the new file loads.
    IgnoreResult(m_pVoice->Stop());
    if (Failed(m_pVoice->LoadAudioFromFile(path, 0))) {
        // Out of memory, as the world's last error records it, is logged too, ahead of the general
        // failure line.
        if (m_pData->lastError == RES_OUT_OF_MEMORY)
            LogPrintf(m_pData->logPath, 1, kVoiceOutOfMemory, value);
        LogPrintf(m_pData->logPath, 1, kVoiceFailed, value);
        return;
    }
    IgnoreResult(m_pVoice->SetVolume(m_pData->gameData->m_fSoundVolume));
    IgnoreResult(m_pVoice->Play());
}

uint32_t CPopupText::OnTextPrevious()
{
    char16_t* start = m_text.get();
    // With no earlier separator found, the first page is laid out again.
    m_pNextPage = start;
    const uint16_t separator = m_pData->gameData->m_nPageSeparator;
    // The search starts two units before the shown page, because the unit just before it is the
    // separator ending the page before. For "A|B|C" showing C (start 4), p starts at 'B', finds
    // '|' at 1 and lays out "B". Showing B, it reaches the text's start and lays out "A".
    for (char16_t* p = m_pPageStart && m_pPageStart - start >= 2 ? m_pPageStart - 2 : nullptr; p; --p) {
        if (*p == separator) {
            m_pNextPage = p + 1;
            break;
        }
        if (p == start)
            break;
    }
    return OnTextNext();
}

// The node centres the page on the screen and moves it by its translation: the labels record's
// place, else the page's middle on the line m_fLineY. The page is kept wholly on the screen.
void CPopupText::PlaceText()
{
    CGameLabels* labels = m_pLabels ? m_pLabels->GetLabels() : nullptr;
    const CLabelRecord* record =
        labels && m_nLabelsIndex >= 0 ? labels->GetLabel(static_cast<uint32_t>(m_nLabelsIndex)) : nullptr;
    const float width = m_pData->configuredWidth, height = m_pData->configuredHeight;
    // A record's values 0..2 give the place. Without one, only y is set, as the line's distance
    // from the screen's middle.
    Vector3 place = record ? Vector3{static_cast<float>(record->values[0]), static_cast<float>(record->values[1]),
                                     static_cast<float>(record->values[2])}
                           : Vector3{0.0f, m_fLineY - height * 0.5f, 0.0f};
    Vector3 size{};
    // Without a font the size stays zero, and the place is clamped to the whole screen.
    if (CVarnFont* font = m_pData->gameData->m_pMainFont)
        font->MeasureText(&size, m_page.get(), m_scale[0], m_scale[1]);
    // For a screen 800 wide and a page 600 wide, spare is 100 and x stays within -100..100. A page
    // wider than the screen is centred.
    const float spareX = std::max(0.0f, (width - std::fabs(size.x)) * 0.5f);
    const float spareY = std::max(0.0f, (height - size.y) * 0.5f);
    place.x = std::clamp(place.x, -spareX, spareX);
    place.y = std::clamp(place.y, -spareY, spareY);
    IgnoreResult(m_pTextNode->SetTranslation(&place));
    m_pTextNode->UpdateWorldMatrix();
}

void CPopupText::PlayClickSound()
{
    if (m_pDialog)
        m_pDialog->PlayClickSound();
}

uint32_t CPopupText::OnButton(uint32_t button, float y)
{
    // Stored first, so this and later pages use the new line. The page is placed again even for
    // buttons not handled below.
    m_fLineY = y;
    if (m_pTextNode)
        PlaceText();
    switch (button) {
    case kPopupButtonNext:
    case kPopupButtonNextPage:
        PlayClickSound();
        if (m_pNextPage) {
            OnTextNext();
            return 0;
        }
        Clear();
        return kPopupButtonNext;
    case kPopupButtonBack:
        PlayClickSound();
        OnTextPrevious();
        return 0;
    case kPopupButtonClose:
        PlayClickSound();
        Clear();
        return kPopupButtonClose;
    default:
        return button;
    }
}

void CPopupText::DrawBackdrop(bool fade, bool background, bool loading)
{
    if (loading) {
        // While loading, the frozen picture is shown only when the background has no scene
        // picture.
        if (fade && m_pFader && !(m_pBackground && m_pBackground->HasScenePicture()))
            m_pFader->Show();
        if (m_pBackground)
            m_pBackground->DrawLoading(0, 0, 0, 1);
    } else if (background) {
        if (fade && m_pFader)
            m_pFader->Show();
        if (m_pBackground)
            m_pBackground->DrawBackground(255);
    }
    CGameLabels* labels = m_pLabels ? m_pLabels->GetLabels() : nullptr;
    // The page's label is shown over the backdrop.
    if (m_nLabelsIndex != -1 && labels)
        labels->ShowLabel(m_nLabelsIndex);
}
