// The menu dialog's construction file (the body after its header): the text of every line on
// every page ends inside its buffer, a failed read leaves every line without its string, and the
// click sound asked of the world is one of its bank.

#include <algorithm>

#include "core/Stream.h"
#include "fuzz/FuzzGame.h"
#include "fuzz/FuzzSupport.h"
#include "game/menus/MenuDialog.h"
#include "game/menus/MenuWorld.h"
#include "game/menus/WebLinks.h"
#include "game/saves/ProfileFiles.h"
#include "game/sounds/SoundBank.h"
#include "game/widgets/PopupText.h"

namespace {

// Sets both the number of empty sounds loaded into the bank and the bound AddAudio enforces. Any
// sound index of 3 or more that the dialog asks the world for fails the check.
constexpr uint16_t kBankSounds = 3;

// One object fills three of the dialog's constructor arguments. Every override does nothing or
// returns success (RES_OK, true), except AddAudio, so the dialog's calls into its world can only
// fail the input there.
class CSoundOnlyMenuWorld : public CMenuWorld, public CSoundBank, public CWebLinks, public CProfileSlots {
public:
    void Quit() override {}
    void ChangeLanguage(uint32_t) override {}
    void ApplyMusicVolume() override {}
    void ApplySoundVolume() override {}
    // Holds the file's only check on sound: the index must lie within the bank loaded at the top
    // of the harness. The second argument is ignored.
    void AddAudio(uint16_t sound, uint8_t) override { FUZZ_CHECK(sound < kBankSounds); }
    void MarkAudio(uint16_t) override {}
    void SetBankVolume(float) override {}
    void OpenWebLink(const char16_t*) override {}
    Result ToggleFullscreen(uint8_t) override { return RES_OK; }
    bool IsFadeOver() const override { return true; }
    Result SaveOptions() override { return RES_OK; }
    Result ResetProfileSlot(uint32_t, uint32_t, bool) override { return RES_OK; }
    Result SaveProfileSlot(uint32_t, uint32_t) override { return RES_OK; }
    void AddPlayTime(uint32_t, uint32_t) override {}
    // Returns this object itself, so profile-slot calls land on the no-op overrides above.
    CProfileSlots& GetProfileSlots() override { return *this; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CFuzzTextGame game;
    game.UseSoundBank(kBankSounds);
    // Gives the game table one string and the commons table three, so lines that name strings in
    // the construction can resolve to real text or to kMissingString.
    FUZZ_CHECK(game.Open(StringTables({u"zero"}, {u"Play", u"Options", u"Time"})) == RES_OK);
    CSoundOnlyMenuWorld menuWorld;
    CMenuDialog dialog(game.World().GetData(), &menuWorld, &menuWorld, &menuWorld, nullptr);
    CStreamMemory stream(kStreamRead, data, static_cast<uint32_t>(size));
    // The result is kept rather than checked, because any input must be accepted. The checks below
    // differ only in what a failed read must leave behind.
    const bool read = Succeeded(dialog.ReadConstruction(stream));
    // Both loops use <=, so page kMenuPageCount and line kMenuLineCount are asked for as well as
    // the ones below them.
    for (uint32_t page = 0; page <= kMenuPageCount; ++page) {
        for (uint32_t line = 0; line <= kMenuLineCount; ++line) {
            char16_t text[kMenuEntryUnits];
            dialog.GetLineText(line, page, text, false);
            // Whatever the construction held, GetLineText must leave a terminator somewhere inside
            // the kMenuEntryUnits units of the buffer.
            FUZZ_CHECK(std::find(text, text + kMenuEntryUnits, 0) != text + kMenuEntryUnits);
            // rfind with position 0 is a prefix test. After a failed read, every line except the
            // entry field must begin with kMissingString.
            FUZZ_CHECK(read || line == kLineEntryField || std::u16string(text).rfind(kMissingString, 0) == 0);
        }
    }
    // Both sounds are asked for after the read, so any index the construction set reaches
    // AddAudio's bound.
    dialog.PlaySound();
    dialog.PlayClickSound();
    return 0;
}
