/*
 * Handles typing into the menu dialog's entry field and the texts, sizes, times and click sounds
 * that go with it. TypeCharacter checks each typed unit against the page's allowed set from
 * EntryCharacters and edits m_szEntry. ShowEntryText then puts the buffer on the entry node and
 * widens that node's record in m_Placed. The Commit methods copy the buffer into the game data,
 * unmapped, and open the next page. GetLineText builds each line's text from the game data, the
 * play times FormatProgressTime formats and the sizing strings FitToWidth builds. Shown text is
 * remapped in charset mode; stored text is unmapped.
 */
#include <algorithm>
#include <cmath>

#include "base/StringHelpers.h"
#include "base/WideFormat.h"
#include "base/WideString.h"
#include "core/WorldData.h"
#include "engine3d/Container.h"
#include "engine3d/Font.h"
#include "game/GameData.h"
#include "game/menus/MenuDialog.h"
#include "game/menus/MenuDialogParts.h"
#include "game/menus/MenuWorld.h"
#include "game/sounds/SoundBank.h"
#include "game/texts/CharsetRemap.h"
#include "modules/Audio.h"
#include "world/World.h"

namespace {

// Control units TypeCharacter tests before the allowed set: backspace and delete drop the last
// unit, and enter returns RES_OK with the buffer untouched.
constexpr char16_t kBackspace = 8;
constexpr char16_t kDelete = 127;
constexpr char16_t kEnter = 13;
// FitToWidth's character counts for sizing the entry field; e-mail pages get the longer run.
constexpr uint32_t kSizingUnits = 13;
constexpr uint32_t kEmailSizingUnits = 31;
// SliderValue's scale: the pointer's fraction of the track times 11, truncated and clamped to
// -1..11.
constexpr uint32_t kSliderSteps = 11;
// PlaySample plays again only after the volume has moved by more than this.
constexpr float kSampleStep = 0.075f;
// Play-time units per second; FormatProgressTime divides the clamped units by it.
constexpr float kUnitsPerSecond = 30.0f;

// Allowed sets for the account pages: the password set adds the blank, and the e-mail set adds
// "@+-._".
constexpr char16_t kLoginCharacters[] = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr char16_t kPasswordCharacters[] = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ";
constexpr char16_t kEmailCharacters[] = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789@+-._";

// The blank and the signs, the digits but 9, the capitals but Z, the small letters, then the
// Latin-1 letters from U+00C0 without the division sign.
struct CNameCharacters {
    // Zero-initialised and filled once by the constructor; it holds the signs, the 26 small
    // letters, the 63 units from 0xC0 to 0xFF other than 0xF7, and a terminator.
    char16_t units[160] = {};
    CNameCharacters()
    {
        const char16_t* signs = u" +-*/=<>[](){}#.,;:!$&\"'|_@\u00A1\u00BF012345678ABCDEFGHIJKLMNOPQRSTUVWXY";
        // The value WStrCopy returns is used as the write position, so the letters are appended
        // right after the copied signs.
        size_t length = WStrCopy(units, 160, signs);
        for (char16_t c = u'a'; c <= u'z'; ++c)
            units[length++] = c;
        // With c <= 0xFF the char16_t counter does not wrap, so the loop ends after 0xFF.
        for (char16_t c = 0xC0; c <= 0xFF; ++c) {
            if (c != 0xF7)
                units[length++] = c;
        }
        // The terminator ends the set for Contains and for FitToWidth's scan.
        units[length] = 0;
    }
};

// Linear search of a zero-terminated set; a zero unit is never found because the loop stops at the
// terminator.
bool Contains(const char16_t* set, char16_t unit)
{
    for (const char16_t* p = set; *p; ++p) {
        if (*p == unit)
            return true;
    }
    return false;
}

} // namespace

const char16_t* CMenuDialog::NameCharacters()
{
    // A function-local static, so the table is built on the first call and every later call
    // returns the same buffer.
    static const CNameCharacters characters;
    return characters.units;
}

// Returns null for a page with no entry field; TypeCharacter then fails and GetLineText builds no
// sizing string.
const char16_t* EntryCharacters(uint32_t page)
{
    switch (page) {
    case kPageProfileName: return CMenuDialog::NameCharacters();
    case kPageLogin: return kLoginCharacters;
    case kPagePassword: return kPasswordCharacters;
    case kPageEmail: return kEmailCharacters;
    default: return nullptr;
    }
}

// Reads the last typed unit from m_pData->lastChar. It fails with no unit, no entry node or no
// allowed set. Enter returns RES_OK and leaves the buffer as it is. Backspace or delete drops the
// last unit, and fails on an empty buffer. Any other unit is appended only below maxLength, with
// room left for the terminator and when it is in the allowed set. Every accepted edit refreshes
// the node and returns RES_FAIL, so only enter reports RES_OK.
Result CMenuDialog::TypeCharacter(uint32_t maxLength, const char16_t* allowed)
{
    const char16_t typed = static_cast<char16_t>(m_pData->lastChar);
    if (!typed || !m_pEntryNode || !allowed)
        return RES_FAIL;
    const size_t length = WStrLen(m_szEntry);
    if (typed == kEnter)
        return RES_OK;
    if (typed == kBackspace || typed == kDelete) {
        if (length == 0)
            return RES_FAIL;
        m_szEntry[length - 1] = 0;
    } else {
        // length + 1 < kMenuEntryUnits keeps a unit free for the terminator written at length + 1.
        if (length >= maxLength || length + 1 >= kMenuEntryUnits || !Contains(allowed, typed))
            return RES_FAIL;
        // The allowed set is checked against the unit as typed; only the copy put into the buffer
        // is remapped.
        char16_t unit[2] = {typed, 0};
        if (IsCharsetMode(Game()))
            ApplyCharsetRemap(unit, m_pData);
        m_szEntry[length] = unit[0];
        m_szEntry[length + 1] = 0;
    }
    ShowEntryText();
    return RES_FAIL;
}

// The entry text and the field's suffix on the field, its frame grown to hold them.
void CMenuDialog::ShowEntryText()
{
    // Twice the entry size, so the entry and the field's suffix fit together; WFormat is given the
    // same bound.
    char16_t text[2 * kMenuEntryUnits];
    WFormat(text, 2 * kMenuEntryUnits, u"%s%s", m_szEntry, LineString(kLineEntryField));
    m_pEntryNode->SetText(text);
    // Only the placed record of the entry node is updated. Its width and height only grow, so
    // deleting characters never shrinks the frame or hit rectangle.
    for (uint32_t i = 0; i < m_nPlacedCount; ++i) {
        CPlacedLine& line = m_Placed[i];
        if (line.node != m_pEntryNode)
            continue;
        float width, height;
        MeasureLine(text, line.kind, &width, &height);
        line.width = std::max(line.width, width);
        line.height = std::max(line.height, height);
        // The hit rectangle extends half the frame's width and height on each side of the node.
        m_pEntryNode->SetHitRect(line.width * 0.5f, line.height * 0.5f, line.width * 0.5f, line.height * 0.5f);
    }
}

// In charset mode, turns displayed text back into the stored form in place.
void CMenuDialog::Unmap(char16_t* text) const
{
    if (IsCharsetMode(Game()))
        UnmapCharsetText(text, m_pData);
}

// Copies at most units into out, then unmaps the copy; stored game strings are therefore kept in
// unmapped form.
void CMenuDialog::CopyUnmapped(const char16_t* text, char16_t* out, uint32_t units) const
{
    WStrCopy(out, units, text);
    Unmap(out);
}

// The login and e-mail pages start from the stored value and every other entry page starts empty.
// In charset mode the buffer is remapped to match what is shown.
void CMenuDialog::FillEntry(uint32_t page)
{
    const CGameData& game = Game();
    const char16_t* stored = page == kPageLogin ? game.m_szLogin : page == kPageEmail ? game.m_szEmail : u"";
    WStrCopy(m_szEntry, kMenuEntryUnits, stored);
    if (IsCharsetMode(game))
        ApplyCharsetRemap(m_szEntry, m_pData);
}

// The slot is taken modulo kProfileSlotCount to stay in range. An empty text, or one equal to the
// slot's default line string, leaves the stored name alone. Any other text is stored and the
// options are saved. In every case the buffer is cleared and the profiles page opens.
void CMenuDialog::CommitProfileName(const char16_t* text)
{
    CGameData& game = Game();
    const uint32_t slot = game.m_nSlot % kProfileSlotCount;
    if (text[0] && WStrCmp(text, LineString(ProfileLine(slot))) != 0) {
        CopyUnmapped(text, game.m_szProfileNames[slot], kProfileNameUnits);
        IgnoreResult(m_pWorld->SaveOptions());
    }
    m_szEntry[0] = 0;
    SetPage(kPageProfiles);
}

// An empty login keeps the page open; otherwise the login is stored and the password page follows.
void CMenuDialog::CommitLogin(const char16_t* text)
{
    if (!text[0])
        return;
    CopyUnmapped(text, Game().m_szLogin, kLoginUnits);
    m_szEntry[0] = 0;
    SetPage(kPagePassword);
}

// Like CommitLogin, but for the password page: a non-empty text is stored and the e-mail page
// opens.
void CMenuDialog::CommitPassword(const char16_t* text)
{
    if (!text[0])
        return;
    CopyUnmapped(text, Game().m_szPassword, kPasswordUnits);
    m_szEntry[0] = 0;
    SetPage(kPageEmail);
}

// Taken only with one '@', a '.' and more than four characters.
void CMenuDialog::CommitEmail(const char16_t* text)
{
    if (!text[0])
        return;
    char16_t mail[kMenuEntryUnits];
    CopyUnmapped(text, mail, kMenuEntryUnits);
    if (CountChar(mail, u'@') != 1 || CountChar(mail, u'.') == 0 || WStrLen(mail) <= 4)
        return;
    WStrCopy(Game().m_szEmail, kEmailUnits, mail);
    m_szEntry[0] = 0;
    // The account exchange starts on the sending page in its waiting sub-state; the buffer is
    // cleared only when the address is taken.
    SetPage(kPageSendingAccount);
    m_nWebSubState = kWebAccountWait;
}

// Turns the pointer position into a level of 0 to 1 in tenths and lights that many ticks. For
// example, a pointer at the middle of the track gives 5.5 steps, truncated to 5, which yields 0.5.
// A pointer past the right end gives 11 steps and 1.0. A pointer left of the track clamps to -1,
// which yields 0. A missing slider gives 0 with no ticks changed.
float CMenuDialog::SliderValue(uint32_t sliderId)
{
    C3DContainer* slider = m_pPageContainer ? m_pPageContainer->FindById(sliderId) : nullptr;
    if (!slider)
        return 0.0f;
    Vector3 position;
    ContainerRect rect;
    slider->GetPosition(&position);
    slider->GetHitRect(&rect);
    // The track is the slider's hit rectangle widened by two slider half widths on each side.
    const double left = position.x - rect.left - 2.0f * m_SliderHalf[0];
    const double right = position.x + rect.right + 2.0f * m_SliderHalf[0];
    // A track with no width gives 0 steps rather than dividing by zero.
    const double steps = right > left ? (m_pData->pointerX - left) / (right - left) * kSliderSteps : 0.0;
    // std::trunc rounds toward zero, so -0.5 steps also gives 0 ticks lit.
    const auto lit = static_cast<int32_t>(std::trunc(std::clamp(steps, -1.0, double{kSliderSteps})));
    LightTicks(sliderId, lit);
    return lit <= 0 ? 0.0f : std::min(static_cast<float>(lit) * 0.1f, 1.0f);
}

// Local copies of the login and e-mail are remapped for display, so the game data itself is never
// remapped. out is emptied first; an entry field on a page that is neither login nor e-mail, while
// not editing, stays empty.
void CMenuDialog::GetLineText(uint32_t lineId, uint32_t page, char16_t* out, bool editing)
{
    const CGameData& game = Game();
    const bool charset = IsCharsetMode(game);
    const char16_t separator = game.m_nSeparatorUnit;
    char16_t login[kLoginUnits], email[kEmailUnits];
    WStrCopy(login, kLoginUnits, game.m_szLogin);
    WStrCopy(email, kEmailUnits, game.m_szEmail);
    if (charset) {
        ApplyCharsetRemap(login, m_pData);
        ApplyCharsetRemap(email, m_pData);
    }
    out[0] = 0;
    // Line ids 12 to 15 are the mode lines: the label, the separator, then the story time or, for
    // ids 14 and 15, the timed one.
    if (lineId >= kLineNewStory && lineId <= kLineContinueTimed) {
        WFormat(out, kMenuEntryUnits, u"%s%c%s", LineString(lineId), separator,
                m_szTimeText[lineId >= kLineNewTimed ? 1 : 0]);
    } else if (lineId == kLineAccount) {
        WFormat(out, kMenuEntryUnits, u"%s%c%s\n%s", LineString(lineId), separator, login, email);
    } else if (lineId == kLineEntryField) {
        // While editing, the field gets a sizing string of the page's widest character instead of
        // its text.
        if (editing && EntryCharacters(page))
            FitToWidth(out, page == kPageEmail ? kEmailSizingUnits : kSizingUnits, EntryCharacters(page));
        else if (page == kPageLogin || page == kPageEmail)
            WStrCopy(out, kMenuEntryUnits, page == kPageLogin ? login : email);
    } else if (lineId >= ProfileLine(0) && lineId < ProfileLine(kProfileSlotCount) &&
               game.m_szProfileNames[lineId - kLineProfile1][0]) {
        WStrCopy(out, kMenuEntryUnits, game.m_szProfileNames[lineId - kLineProfile1]);
        if (charset)
            ApplyCharsetRemap(out, m_pData);
    } else {
        WStrCopy(out, kMenuEntryUnits, LineString(lineId));
    }
}

// Builds a string of the widest allowed character, repeated as many times as fit between the nav
// buttons. For example, with room 200, widest width 18 and maxCount 13: 13 × 18 = 234 ≥ 200, so
// the count becomes 200 / 18, truncated to 11.
void CMenuDialog::FitToWidth(char16_t* out, uint32_t maxCount, const char16_t* allowed)
{
    const float* size = Game().m_TextStyles.m_MenuSize;
    CVarnFont* font = Game().m_pMainFont;
    char16_t widest = 0;
    float widestWidth = 0.0f;
    for (const char16_t* p = allowed; *p; ++p) {
        const char16_t one[2] = {*p, 0};
        Vector3 measured{0.0f, 0.0f, 0.0f};
        if (font)
            font->MeasureText(&measured, one, size[0], size[1]);
        // The !widest test makes sure the first character is taken even when nothing is measured
        // (no font); later characters replace it only when strictly wider, so the first of equal
        // widths wins.
        if (!widest || std::fabs(measured.x) > widestWidth) {
            widest = *p;
            widestWidth = std::fabs(measured.x);
        }
    }
    // The room is the span between the previous and next nav buttons, less three normal half
    // widths, truncated.
    const float room = std::trunc(m_NavNext[0] - m_NavPrev[0] - 3.0f * m_fNormalHalfWidth);
    uint32_t count = std::min(maxCount, kMenuEntryUnits - 1);
    if (widestWidth > 0.0f && static_cast<float>(count) * widestWidth >= room)
        count = room <= 0.0f ? 0 : std::min(count, static_cast<uint32_t>(room / widestWidth));
    // An empty allowed set leaves no character to repeat, so the string is empty.
    if (!widest)
        count = 0;
    std::fill_n(out, count, widest);
    out[count] = 0;
    if (IsCharsetMode(Game()))
        ApplyCharsetRemap(out, m_pData);
}

// An in-use record shows its play time, with one second added. Otherwise the best time is shown,
// when all three best fields are set. Otherwise the result is (00:00:00). Units are clamped to
// 0..kUnitsPerMinute before dividing by 30.
void CMenuDialog::FormatProgressTime(const CProgressFields& record, char16_t* out)
{
    auto seconds = [](float units) {
        return static_cast<int32_t>(std::trunc(std::clamp(units, 0.0f, kUnitsPerMinute) / kUnitsPerSecond));
    };
    int32_t hours = 0, minutes = 0, secs = 0;
    if (record.m_bInUse) {
        hours = record.m_nPlayHours;
        minutes = record.m_nPlayMinutes;
        secs = 1 + seconds(record.m_fPlayUnits);
    } else if (record.m_nBestHours != kNoTimeCount && record.m_nBestMinutes != kNoTimeCount &&
               record.m_fBestUnits != kNoTimeUnits) {
        hours = record.m_nBestHours;
        minutes = record.m_nBestMinutes;
        secs = seconds(record.m_fBestUnits);
    }
    // The added second can reach 60: for example 1795 units give 59 seconds, plus 1 makes 60,
    // which becomes 0 and carries a minute. There is one carry for seconds and one for minutes.
    if (secs > 59) {
        secs -= 60;
        ++minutes;
    }
    if (minutes >= 60) {
        minutes -= 60;
        ++hours;
    }
    // Each field is at least two digits; hours past 99 print wider.
    WFormat(out, kMenuTimeTextUnits, u"(%02d:%02d:%02d)", hours, minutes, secs);
    if (IsCharsetMode(Game()))
        ApplyCharsetRemap(out, m_pData);
}

bool CMenuDialog::AudioReady() const { return m_pData->world && m_pData->world->GetAudioEngine(); }

// The click sound names an entry of the sound bank.
bool CMenuDialog::ClickSoundInBank() const
{
    const CGameData& game = Game();
    // The index is bounds-checked before the bank entry is read, and the entry must hold a sound.
    return m_nClickSound < game.m_nSoundCount && game.m_pSounds && game.m_pSounds[m_nClickSound].m_pSound;
}

// Plays the click directly, and only while the sound volume is not zero.
void CMenuDialog::PlayClickSound()
{
    if (AudioReady() && ClickSoundInBank() && Game().m_fSoundVolume != 0.0f)
        IgnoreResult(Game().m_pSounds[m_nClickSound].m_pSound->Play());
}

// Queues the click on m_pSounds by index, without the audio-engine checks the other two methods
// make.
void CMenuDialog::PlaySound()
{
    if (m_pSounds && m_nClickSound < Game().m_nSoundCount)
        m_pSounds->AddAudio(m_nClickSound, 0);
}

// The click sound at a new sound volume, heard again once the volume moved far enough.
void CMenuDialog::PlaySample(float volume)
{
    // For example, moving from 0.5 to 0.55 is ignored, while moving to 0.6 is heard. A volume of 0
    // is set and recorded but not played.
    if (!AudioReady() || !ClickSoundInBank() || std::fabs(volume - m_fLastSampleVolume) <= kSampleStep)
        return;
    CAudio* sound = Game().m_pSounds[m_nClickSound].m_pSound;
    IgnoreResult(sound->SetVolume(volume));
    if (volume != 0.0f)
        IgnoreResult(sound->Play());
    m_fLastSampleVolume = volume;
}
