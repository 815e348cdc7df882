/*
 * Picks the language, loads its string tables and font pages, and keeps the window title and the
 * language-dependent pictures in step. ChooseLanguage calls LoadLanguage and only then OnSymbols
 * and OnIndivisibleChars. LoadLanguage loads the tables first, then the charset pages, and sets
 * the language index only after both succeed.
 */
#include <algorithm>
#include <iterator>
#include <new>

#include "base/WideFormat.h"
#include "base/WideString.h"
#include "core/Log.h"
#include "engine3d/Font.h"
#include "engine3d/FontCharset.h"
#include "engine3d/SceneObject.h"
#include "game/VadadiDazidevWorld.h"
#include "game/levels/Construction.h"
#include "game/screens/ScreenLayeredMenu.h"
#include "game/texts/CharsetRemap.h"
#include "game/texts/StringFile.h"
#include "game/texts/SystemLanguage.h"
#include "game/widgets/PopupText.h"
#include "game/widgets/Toolbar.h"

// The string tables of the languages, the choice of the language, the remap table and the window
// title.


Result CVadadiDazidevWorld::ChooseLanguage()
{
    uint32_t& language = m_GameData.m_nLanguage;
    // A stored language that is not available is replaced by the system language. If that is not
    // available either, the first index flagged 1 in m_bLanguageAvailable is used. If no index is
    // flagged, the system language stays and LoadLanguage decides.
    if (!m_Texts.IsLanguageAvailable(language)) {
        m_GameData.m_bLanguageForced = 0;
        language = GetSystemLanguage();
        const uint8_t* flags = m_GameData.m_bLanguageAvailable;
        const uint8_t* first = std::find(flags, flags + kLanguageCount, 1);
        if (!m_Texts.IsLanguageAvailable(language) && first != flags + kLanguageCount)
            language = static_cast<uint32_t>(first - flags);
    }
    if (Failed(LoadLanguage(language))) {
        LogLine(u"# CVadadiDazidevWorld::Load failed! OnLanguage error\n");
        return RES_FAIL;
    }
    // The language event is raised here as well, after LoadLanguage has already raised it once.
    IgnoreResult(RaiseHostEvent(kHostEventLanguage));
    if (Failed(m_Texts.OnSymbols())) {
        LogLine(u"# CVadadiDazidevWorld::Load failed! OnSymbols error\n");
        return RES_FAIL;
    }
    if (Failed(m_Texts.OnIndivisibleChars())) {
        LogLine(u"# CVadadiDazidevWorld::Load failed! OnIndivisibleChars error\n");
        return RES_FAIL;
    }
    return RES_OK;
}

Result CVadadiDazidevWorld::LoadLanguage(uint32_t index)
{
    if (const Result tables = m_Texts.LoadTables(index); Failed(tables))
        return tables;
    // Script pages are loaded only in charset mode with a charset font. If they fail, m_nLanguage
    // keeps its old value although the tables already belong to the new language.
    auto* charset = IsCharsetMode(m_GameData) ? dynamic_cast<CVarnFontCharset*>(GetMainFont()) : nullptr;
    if (charset && Failed(LoadFontPagesForScripts(charset, LanguageScripts(index), m_pData)))
        return RES_FAIL;
    m_GameData.m_nLanguage = index;
    IgnoreResult(RaiseHostEvent(kHostEventLanguage));
    if (m_pToolbar)
        m_pToolbar->RefreshItemTexts();
    ReloadLanguageFiles();
    return RES_OK;
}

// The pictures of the active layered menu and of the labels object follow the language.
void CVadadiDazidevWorld::ReloadLanguageFiles()
{
    // Objects that are not loaded are skipped; only loaded ones have their files unloaded and
    // loaded again.
    for (CSceneObject* object : {static_cast<CSceneObject*>(m_pMenuCurrent), static_cast<CSceneObject*>(m_pLabels.get())}) {
        if (object && object->IsLoaded()) {
            IgnoreResult(object->UnloadFiles());
            IgnoreResult(object->LoadFiles());
        }
    }
}

// Without the game string table, the fallback (or empty text) is copied. Otherwise game string 1
// is used, remapped in charset mode. The first argument is ignored.
Result CVadadiDazidevWorld::GetTitle(const char16_t*, const char16_t* fallback, char16_t* out, size_t capacity)
{
    if (!m_GameData.m_GameStrings.m_pUnits) {
        WStrCopy(out, capacity, fallback ? fallback : u"");
        return RES_OK;
    }
    WStrCopy(out, capacity, CPopupText::GetString(1, kGameTable, m_pData));
    auto* charset = dynamic_cast<CVarnFontCharset*>(GetMainFont());
    if (IsCharsetMode(m_GameData) && charset && capacity > 0)
        charset->RemapText(out);
    return RES_OK;
}
