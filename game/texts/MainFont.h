#pragma once
#include <memory>

#include "base/Result.h"

class C3DEngine;
class CGameConfiguration;
class CPackerFile;
class CVarnFont;
class CVarnFontCharset;
class CWorldComponentFactory;
struct CGameData;
struct CWorldData;

// The main font of the configured type (TrueType, glyph atlas or multi-page charset), made by the
// component factory and handed to the game data.
class CMainFont {
public:
    CMainFont(CGameData& game, CWorldComponentFactory& factory, const CGameConfiguration& config);
    ~CMainFont();

    // Makes and loads the font; RES_FAIL after the failing step's log line.
    Result Make(CWorldData* data, C3DEngine* engine);
    // Releases the font made here; the game data holds none after it.
    void Release();

private:
    Result LoadCharset(CVarnFontCharset& font, CWorldData& data);
    Result LoadCharsetPages(CVarnFontCharset& font, CWorldData& data, C3DEngine& engine);
    CPackerFile* ExternalPak() const;

    CGameData& m_game;
    CWorldComponentFactory& m_factory;
    const CGameConfiguration& m_config;
    std::unique_ptr<CVarnFont> m_pFont;
};
