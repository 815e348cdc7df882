/*
 * The constructor ties the game data record to the engine data and gives it defaults, and the
 * destructor drops pictures decoded ahead before releasing the more-games page. Two hooks follow a
 * language change and build the window title from the loaded string table.
 */
#include "game/VadadiDazidevWorld.h"

#include "core/Log.h"
#include "base/WideString.h"
#include "engine3d/Font.h"
#include "engine3d/FontCharset.h"
#include "game/menus/MoreGamesPage.h"
#include "game/screens/ScreenLayeredMenu.h"
#include "game/screens/Stars.h"
#include "game/states/StateScreens.h"
#include "game/texts/CharsetRemap.h"
#include "game/texts/SystemLanguage.h"
#include "game/widgets/Hint.h"
#include "game/widgets/InertiaPosition.h"
#include "game/widgets/PopupText.h"
#include "game/widgets/Toolbar.h"
#include "game/widgets/TouchScreen.h"

namespace {

constexpr uint32_t kFirstTutorialStep = 33;

} // namespace

// m_GameData is value-initialised, so every field is zero before the defaults below;
// m_ScreenContext is declared before m_pScreens, so it is already built when the screens receive
// it.
CVadadiDazidevWorld::CVadadiDazidevWorld() : m_GameData(), m_pScreens(std::make_unique<CStateScreens>(m_ScreenContext))
{
    m_GameData.m_pLevelHost = this;
    m_GameData.m_pSoundBank = &m_Sounds;
    // Without engine data nothing is linked; otherwise both the game and the scene pointers reach
    // this record.
    if (m_pData) {
        m_pData->gameData = &m_GameData;
        m_pData->sceneGameData = &m_GameData;
    }
    m_GameData.m_nBrightness = kBrightnessUnset;
    m_GameData.m_nLanguage = GetSystemLanguage();
    m_GameData.m_nSlot = 0;
    m_GameData.m_fMusicVolume = 1.0f;
    m_GameData.m_fSoundVolume = 1.0f;
    m_GameData.m_nTutorialStep = kFirstTutorialStep;
    m_GameData.m_bTutorial = 1;
    m_GameData.m_fMaxZoomRefRatio = 1.0f;
    m_GameData.m_fSpeedFactor = 1.0f;
}

CVadadiDazidevWorld::~CVadadiDazidevWorld()
{
    DropPicturesAhead();
    // The page goes while the components it may reach are still there.
    m_MoreGames.Release();
}

void CVadadiDazidevWorld::LogLine(const char16_t* text)
{
    LogPrintf(m_pData ? m_pData->logPath : nullptr, 1, u"%s", text);
}

// The toolbar's texts, then the pictures of the active layered menu and of the labels object.
void CVadadiDazidevWorld::OnLanguageLoaded()
{
    if (GetToolbar())
        GetToolbar()->RefreshItemTexts();
    CSceneObject* labels = m_Levels.GetLabelsObject();
    // Objects not yet loaded are skipped; a loaded one unloads and reloads its files so its
    // pictures follow the new language.
    for (CSceneObject* object : {static_cast<CSceneObject*>(m_Components.GetCurrentMenu()), labels}) {
        if (object && object->IsLoaded()) {
            IgnoreResult(object->UnloadFiles());
            IgnoreResult(object->LoadFiles());
        }
    }
}

Result CVadadiDazidevWorld::GetTitle(const char16_t*, const char16_t* fallback, char16_t* out, size_t capacity)
{
    // Before the string table loads, the fallback is copied, or an empty string when it is null.
    if (!m_GameData.m_GameStrings.m_pUnits) {
        WStrCopy(out, capacity, fallback ? fallback : u"");
        return RES_OK;
    }
    WStrCopy(out, capacity, CPopupText::GetString(1, kGameTable, m_pData));
    auto* charset = dynamic_cast<CVarnFontCharset*>(GetMainFont());
    // The title is remapped only in charset mode, with a charset main font (the cast gives null
    // otherwise) and a buffer of nonzero capacity.
    if (IsCharsetMode(m_GameData) && charset && capacity > 0)
        charset->RemapText(out);
    return RES_OK;
}
