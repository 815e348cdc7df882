/*
 * Make builds the main font for the configured type through the component factory. It keeps the
 * font in m_pFont, publishes it as the game's main font and initialises it. TrueType and glyph
 * fonts then load through the parameter loaders from the packer source; a charset font loads its
 * description and then one texture per page. Release undoes this and clears the game's pointer
 * along with m_pFont. For a charset font, the description and page 0 each prefer the external pak
 * when it holds the file, and m_pCharsetPak records the pak the pages came from.
 */
#include "game/texts/MainFont.h"

#include <memory>
#include <vector>

#include "base/WideFormat.h"
#include "base/WideString.h"
#include "core/Log.h"
#include "core/WorldData.h"
#include "engine3d/AutoLoad.h"
#include "engine3d/Engine.h"
#include "engine3d/Font.h"
#include "engine3d/FontCharset.h"
#include "engine3d/Texture.h"
#include "game/ComponentSteps.h"
#include "game/GameData.h"
#include "game/WorldComponentFactory.h"
#include "game/config/GameConfiguration.h"
#include "game/texts/CharsetRemap.h"
#include "game/texts/FontLoaders.h"

// The main font of the configured type: TrueType, glyph atlas or multi-page charset.

namespace {

constexpr uint8_t kFontInitFlags = 1;
constexpr uint32_t kFontInitBatch = 1024;
constexpr uint32_t kPageTextureFlags = 1;
constexpr uint32_t kPageTextureParameter = 0x52;

} // namespace

CMainFont::CMainFont(CGameData& game, CWorldComponentFactory& factory, const CGameConfiguration& config)
    : m_game(game), m_factory(factory), m_config(config)
{
}

CMainFont::~CMainFont() = default;

Result CMainFont::Make(CWorldData* data, C3DEngine* engine)
{
    const uint32_t type = m_game.m_nLoadFontType;
    // Any type past the charset type is rejected before the factory is called.
    if (type > kFontTypeCharset) {
        LogLoadFailure(data, u"m_pMainFont");
        return RES_FAIL;
    }
    m_pFont = m_factory.Make<CVarnFont>(kComponentFont, data, engine, type);
    // The game's pointer is set before Create, so after a failed Create it still points at the
    // made font, or is null.
    CVarnFont* font = m_game.m_pMainFont = m_pFont.get();
    if (!font || Failed(font->Create(kFontInitFlags, kFontInitBatch))) {
        LogLoadFailure(data, u"CVarnFont");
        return RES_FAIL;
    }
    const CParamsReader& game = m_config.GameParams();
    // The glyph and space sizes default to 30 and 3 when their keys are absent.
    if (type == kFontTypeTrueType)
        return AutoLoadFontTTFFromParam(kSourcePacker, &game, u"MAIN_FONT", u"MAIN_FONT_TTF_FILE_PATH", u"",
                                        game.GetU8(u"MAIN_FONT", u"MAIN_FONT_TTF_CHAR_SIZE_REF", 30),
                                        game.GetU8(u"MAIN_FONT", u"MAIN_FONT_TTF_SPACE_SIZE_REF", 3), font, data);
    if (type == kFontTypeGlyph)
        return AutoLoadFontGlyphFromParam(kSourcePacker, &game, u"MAIN_FONT", u"MAIN_FONT_GLYPH_FILE_PATH", u"",
                                          u"MAIN_FONT_GLYPH_TEXTURE_PATH", u"", font, data);
    // The type left is the charset type; a factory font of another class fails here without a log
    // line.
    auto* charset = dynamic_cast<CVarnFontCharset*>(font);
    if (!charset || Failed(LoadCharset(*charset, *data)))
        return RES_FAIL;
    return LoadCharsetPages(*charset, *data, *engine);
}

void CMainFont::Release()
{
    if (!m_pFont)
        return;
    IgnoreResult(m_pFont->Release());
    m_pFont.reset();
    m_game.m_pMainFont = nullptr;
}

// The external pak when open, else null.
CPackerFile* CMainFont::ExternalPak() const
{
    return m_game.m_ExternalPak.file ? &m_game.m_ExternalPak : nullptr;
}

// The charset description from the external pak when it has it, else from the main pak.
Result CMainFont::LoadCharset(CVarnFontCharset& font, CWorldData& data)
{
    char16_t name[kMaxPathUnits];
    IgnoreResult(m_config.GameParams().GetString(u"MAIN_FONT", u"MAIN_FONT_CHARSET_FILE_PATH", u"", name, kMaxPathUnits));
    CPackerFile* external = ExternalPak();
    // The external pak is used only when the lookup finds the description there; a found but
    // unloadable description fails without trying the main pak.
    if (external && data.pakLookup && Succeeded(data.pakLookup(name, external))) {
        if (Succeeded(font.LoadCharsetFromPacker(external)))
            return RES_OK;
        LogPrintf(data.logPath, 1,
                  u"# CManagedWorld::LoadFont LoadFontCharsetFromPacker external failed! (\"%s\")\n", name);
        return RES_FAIL;
    }
    if (data.pakLookup && Succeeded(data.pakLookup(name, &data.pak)) &&
        Succeeded(font.LoadCharsetFromPacker(&data.pak)))
        return RES_OK;
    LogPrintf(data.logPath, 1, u"# CManagedWorld::LoadFont LoadFontCharsetFromPacker failed! (\"%s\")\n", name);
    return RES_FAIL;
}

// One texture per page, every page from the pak that holds page 0 (the external one first).
Result CMainFont::LoadCharsetPages(CVarnFontCharset& font, CWorldData& data, C3DEngine& engine)
{
    char16_t format[kMaxPathUnits];
    IgnoreResult(m_config.GameParams().GetString(u"MAIN_FONT", u"MAIN_FONT_CHARSET_TEXTURE_PATH", u"charset.%d.png", format,
                                        kMaxPathUnits));
    std::vector<C3DTexture*> textures;
    // Called on every return once textures exist, success included, so the engine's references
    // from CreateTexture are always released.
    auto destroy = [&engine, &textures]() {
        for (C3DTexture* texture : textures)
            IgnoreResult(engine.DestroyTexture(texture));
    };
    CPackerFile* pak = &data.pak;
    const char16_t* missing = u"# CManagedWorld::LoadFont failed! Can't retrieve packer file \"%s\"\n";
    for (uint32_t page = 0; page < font.GetPageCount(); ++page) {
        char16_t name[kMaxPathUnits];
        WFormat(name, kMaxPathUnits, format, page);
        CPackerFile* external = ExternalPak();
        // Only page 0 picks the pak, so later pages use the same pak and log line and the pages
        // never mix paks.
        if (page == 0 && external && data.pakLookup && Succeeded(data.pakLookup(name, external))) {
            pak = external;
            missing = u"# CManagedWorld::LoadFont failed! Can't retrieve external packer file \"%s\"\n";
        }
        if (!data.pakLookup || Failed(data.pakLookup(name, pak))) {
            LogPrintf(data.logPath, 1, missing, name);
            destroy();
            return RES_FAIL;
        }
        C3DTexture* texture = engine.CreateTexture(kPageTextureFlags, kPageTextureParameter);
        // Only non-null textures are kept, so destroy never receives null.
        if (texture)
            textures.push_back(texture);
        if (!texture || Failed(texture->LoadTextureFromPacker(pak))) {
            destroy();
            return RES_FAIL;
        }
    }
    // Null means the pages came from the main pak.
    m_game.m_pCharsetPak = pak == &data.pak ? nullptr : pak;
    // The font's parts hold their own references.
    const Result result = LoadFontCharsetTextures(&font, &data, textures.data(), static_cast<uint32_t>(textures.size()));
    destroy();
    return result;
}
