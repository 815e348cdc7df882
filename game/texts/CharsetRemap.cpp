/*
 * Converts text between characters and the charset font's glyph codes through the game data's
 * remap table, and loads or releases the font's page textures by script bits. The default table
 * maps each code to itself, turns control and unprinted codes into a space, and gives 0 for the
 * last entry. ApplyCharsetRemap maps units in place by direct lookup. UnmapCharsetText reverses
 * this by searching the table for each unit.
 */
#include "game/texts/CharsetRemap.h"

#include <algorithm>
#include <iterator>

#include "core/WorldData.h"
#include "engine3d/FontCharset.h"
#include "engine3d/Texture.h"
#include "game/GameData.h"

namespace {

// The table's last index; DefaultCharsetRemap gives 0 for it and beyond (with 257 entries, 256).
constexpr uint32_t kLastCode = kCharsetRemapEntries - 1;

// Latin-1 signs the game's fonts do not draw.
constexpr uint8_t kUnprintedSigns[] = {164, 166, 168, 170, 172, 173, 175, 180, 182, 183, 184};

bool IsUnprinted(uint32_t code)
{
    // Unprinted codes are 0–9, 11, 12, 14–31, 127–160 and the listed signs, so line feed (10) and
    // carriage return (13) stay.
    return code <= 9 || code == 11 || code == 12 || (code >= 14 && code <= 31) || (code >= 127 && code <= 160) ||
           std::find(std::begin(kUnprintedSigns), std::end(kUnprintedSigns), code) != std::end(kUnprintedSigns);
}

Result LoadPageTexture(C3DTexture* texture, CPackerFile* pak, CWorldData* data)
{
    const char16_t* name = texture->GetName();
    // Fails when the texture has no name, there is no lookup hook, or the lookup fails; a
    // successful lookup readies the pak for the load.
    if (!name || !data->pakLookup || Failed(data->pakLookup(name, pak)))
        return RES_FAIL;
    return Failed(texture->LoadTextureFromPacker(pak)) ? RES_FAIL : RES_OK;
}

} // namespace

bool IsCharsetMode(const CGameData& game)
{
    return game.m_nLoadFontType == kFontTypeCharset;
}

uint16_t DefaultCharsetRemap(uint32_t code)
{
    // Code 256 and anything above it give 0.
    if (code >= kLastCode)
        return 0;
    return IsUnprinted(code) ? u' ' : static_cast<uint16_t>(code);
}

void CopyDefaultCharsetRemap(uint16_t* table)
{
    for (uint32_t c = 0; c < kCharsetRemapEntries; ++c)
        table[c] = DefaultCharsetRemap(c);
}

void ApplyCharsetRemap(char16_t* text, CWorldData* data)
{
    const uint16_t* remap = data->gameData->m_CharsetRemap;
    // Stops at the terminator; a null text changes nothing.
    for (char16_t* p = text; p && *p; ++p) {
        if (*p <= kLastCode)
            *p = remap[*p];
    }
}

void UnmapCharsetText(char16_t* text, CWorldData* data)
{
    const uint16_t* remap = data->gameData->m_CharsetRemap;
    for (char16_t* p = text; p && *p; ++p) {
        // Linear search of the whole table for each unit; when several codes map to the same unit,
        // the lowest code wins. Example: if remap[65] is 200, a unit 200 becomes
        // DefaultCharsetRemap(65), which is 65.
        const uint16_t* found = std::find(remap, remap + kCharsetRemapEntries, *p);
        if (found != remap + kCharsetRemapEntries)
            *p = DefaultCharsetRemap(static_cast<uint32_t>(found - remap));
    }
}

Result LoadFontPagesForScripts(CVarnFontCharset* font, uint32_t bits, CWorldData* data)
{
    // The charset's own pak when set, otherwise the world's pak.
    CPackerFile* pak = data->gameData->m_pCharsetPak ? data->gameData->m_pCharsetPak : &data->pak;
    for (uint32_t page = 0; page < font->GetPageCount(); ++page) {
        C3DTexture* texture = font->GetTexture(page);
        if (!texture)
            continue;
        Result result = RES_OK;
        // A page needs every requested bit. Example: bits 0b101 against page flags 0b100 release
        // the texture.
        if ((font->GetPage(page)->scriptFlags & bits) != bits)
            result = texture->Release();
        else if (!texture->IsLoaded())
            result = LoadPageTexture(texture, pak, data);
        if (Failed(result))
            return RES_FAIL;
    }
    return RES_OK;
}
