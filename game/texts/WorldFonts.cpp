/*
 * Creates the main font through the component factory and loads it according to the configured
 * font type. Types above the charset type are rejected before anything is made. The TrueType and
 * glyph types each load from the game params in one call. The charset type loads a description
 * file and then one texture per page. The font is owned by m_pOwnedFont and published both as
 * m_pMainFont and as the game data's main font.
 */
#include <memory>
#include <vector>

#include "base/WideFormat.h"
#include "base/WideString.h"
#include "core/Log.h"
#include "engine3d/AutoLoad.h"
#include "engine3d/Engine.h"
#include "engine3d/Font.h"
#include "engine3d/FontCharset.h"
#include "engine3d/Texture.h"
#include "game/VadadiDazidevWorld.h"
#include "game/texts/CharsetRemap.h"
#include "game/texts/FontLoaders.h"

// The main font of the configured type: TrueType, glyph atlas or multi-page charset.

namespace {

constexpr uint8_t kFontInitFlags = 1;
constexpr uint32_t kFontInitBatch = 1024;
constexpr uint32_t kPageTextureFlags = 1;
constexpr uint32_t kPageTextureParameter = 0x52;

} // namespace

Result CVadadiDazidevWorld::MakeMainFont()
{
    const uint32_t type = m_GameData.m_nLoadFontType;
    // Any type above kFontTypeCharset is rejected here; below, TrueType and glyph have their own
    // paths and every other accepted type loads as a charset.
    if (type > kFontTypeCharset) {
        LogLine(u"# CVadadiDazidevWorld::Load failed! m_pMainFont error\n");
        return RES_FAIL;
    }
    m_pOwnedFont = m_ComponentFactory.Make<CVarnFont>(kComponentFont, m_pData, m_p3DEngine.get(), type);
    // Both pointers are set even when the factory returns null, so after a failed make they read
    // null.
    m_pMainFont = m_GameData.m_pMainFont = m_pOwnedFont.get();
    if (!m_pMainFont || Failed(m_pMainFont->Create(kFontInitFlags, kFontInitBatch))) {
        LogLine(u"# CVadadiDazidevWorld::Load failed! CVarnFont error\n");
        return RES_FAIL;
    }
    const CParamsReader& game = m_Config.GameParams();
    // The TTF character and space sizes fall back to 30 and 3 when the params lack them.
    if (type == kFontTypeTrueType)
        return AutoLoadFontTTFFromParam(kSourcePacker, &game, u"MAIN_FONT", u"MAIN_FONT_TTF_FILE_PATH", u"",
                                        game.GetU8(u"MAIN_FONT", u"MAIN_FONT_TTF_CHAR_SIZE_REF", 30),
                                        game.GetU8(u"MAIN_FONT", u"MAIN_FONT_TTF_SPACE_SIZE_REF", 3), m_pMainFont,
                                        m_pData);
    if (type == kFontTypeGlyph)
        return AutoLoadFontGlyphFromParam(kSourcePacker, &game, u"MAIN_FONT", u"MAIN_FONT_GLYPH_FILE_PATH", u"",
                                          u"MAIN_FONT_GLYPH_TEXTURE_PATH", u"", m_pMainFont, m_pData);
    // A font from the factory that is not a CVarnFontCharset fails here.
    auto* charset = dynamic_cast<CVarnFontCharset*>(m_pMainFont);
    if (!charset || Failed(LoadCharset(*charset)))
        return RES_FAIL;
    return LoadCharsetPages(*charset);
}

// The charset description from the external pak when it has it, else from the main pak.
Result CVadadiDazidevWorld::LoadCharset(CVarnFontCharset& font)
{
    char16_t name[kMaxPathUnits];
    IgnoreResult(m_Config.GameParams().GetString(u"MAIN_FONT", u"MAIN_FONT_CHARSET_FILE_PATH", u"", name, kMaxPathUnits));
    CPackerFile* external = m_Texts.TextPak();
    // The external pak is used only when the lookup finds the name in it. Once it is chosen, a
    // load failure there is final and the main pak is not tried.
    if (external && m_pData->pakLookup && Succeeded(m_pData->pakLookup(name, external))) {
        if (Succeeded(font.LoadCharsetFromPacker(external)))
            return RES_OK;
        LogPrintf(m_pData->logPath, 1,
                  u"# CManagedWorld::LoadFont LoadFontCharsetFromPacker external failed! (\"%s\")\n", name);
        return RES_FAIL;
    }
    // Without a lookup function, this path fails with the main-pak log line.
    if (m_pData->pakLookup && Succeeded(m_pData->pakLookup(name, &m_pData->pak)) &&
        Succeeded(font.LoadCharsetFromPacker(&m_pData->pak)))
        return RES_OK;
    LogPrintf(m_pData->logPath, 1, u"# CManagedWorld::LoadFont LoadFontCharsetFromPacker failed! (\"%s\")\n", name);
    return RES_FAIL;
}

// One texture per page, every page from the pak that holds page 0 (the external one first).
Result CVadadiDazidevWorld::LoadCharsetPages(CVarnFontCharset& font)
{
    char16_t format[kMaxPathUnits];
    // The texture path is a format that takes the page number; the default gives charset.0.png,
    // charset.1.png and so on.
    IgnoreResult(m_Config.GameParams().GetString(u"MAIN_FONT", u"MAIN_FONT_CHARSET_TEXTURE_PATH", u"charset.%d.png", format,
                                        kMaxPathUnits));
    std::vector<C3DTexture*> textures;
    // Destroys every texture created so far. It runs on every exit, success included, after
    // LoadFontCharsetTextures has taken its own references.
    auto destroy = [this, &textures]() {
        for (C3DTexture* texture : textures)
            IgnoreResult(m_p3DEngine->DestroyTexture(texture));
    };
    CPackerFile* pak = &m_pData->pak;
    const char16_t* missing = u"# CManagedWorld::LoadFont failed! Can't retrieve packer file \"%s\"\n";
    for (uint32_t page = 0; page < font.GetPageCount(); ++page) {
        char16_t name[kMaxPathUnits];
        WFormat(name, kMaxPathUnits, format, page);
        CPackerFile* external = m_Texts.TextPak();
        // Only page 0 picks the pak: if the external pak holds it, every later page is looked up
        // there too, and the log line names the external pak.
        if (page == 0 && external && m_pData->pakLookup && Succeeded(m_pData->pakLookup(name, external))) {
            pak = external;
            missing = u"# CManagedWorld::LoadFont failed! Can't retrieve external packer file \"%s\"\n";
        }
        if (!m_pData->pakLookup || Failed(m_pData->pakLookup(name, pak))) {
            LogPrintf(m_pData->logPath, 1, missing, name);
            destroy();
            return RES_FAIL;
        }
        C3DTexture* texture = m_p3DEngine->CreateTexture(kPageTextureFlags, kPageTextureParameter);
        // A created texture is recorded before it loads, so a load failure still destroys it.
        if (texture)
            textures.push_back(texture);
        if (!texture || Failed(texture->LoadTextureFromPacker(pak))) {
            destroy();
            return RES_FAIL;
        }
    }
    // The game data keeps the pak only when it is not the main pak; null means the main pak.
    m_GameData.m_pCharsetPak = pak == &m_pData->pak ? nullptr : pak;
    // The font's parts hold their own references.
    const Result result = LoadFontCharsetTextures(&font, m_pData, textures.data(), static_cast<uint32_t>(textures.size()));
    destroy();
    return result;
}
