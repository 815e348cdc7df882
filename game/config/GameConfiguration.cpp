/*
 * Loads the game's configuration into the game data, the scene camera and the click-abuse counter
 * while the world loads. Read first runs Open, which tries the optional external pak and then
 * requires the platform's configuration file. Only when that file is found does ReadGameSettings
 * run the key readers in a fixed order. Most values come from the built-in game parameters; the
 * brightness, web and time-attack keys come from the external file. OpenPackedParams serves both
 * Open and ReadMoreGames, so the external pak must be opened before either looks up a file.
 */
#include "game/config/GameConfiguration.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "base/WideFormat.h"
#include "core/Log.h"
#include "core/PlatformTable.h"
#include "core/WorldData.h"
#include "game/GameData.h"
#include "game/input/ClickAbuse.h"
#include "game/input/SceneCamera.h"
#include "game/texts/CharsetRemap.h"

// The game configuration keys the world reads as it loads, in the order it reads them.

namespace {

constexpr size_t kKeyUnits = 64;
constexpr uint32_t kDefaultBrightness = 127;
constexpr uint32_t kMaxBrightness = 255;
constexpr uint8_t kMinAbuseClicks = 2;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kOrange = 0xFFFF9600;
constexpr uint16_t kCentredText = 12;

const char16_t kDefaultSiteUrl[] = u"https://www.example.com/";
const char16_t kDefaultScoreServerUrl[] = u"https://scores.example.com/";
const char16_t kDefaultFacebookUrl[] = u"https://www.facebook.com/";
const char16_t kDefaultTwitterUrl[] = u"https://twitter.com/";
const char16_t kFileMissing[] = u"# CGameConfiguration::Load failed! \"%s\" is missing !!!\n";
constexpr uint32_t kPlatformDesktop = 0;
constexpr uint32_t kPlatformEmbedded = 1;

// The kind of a platform row: desktop, embedded, or none of them.
uint32_t PlatformKind(uint32_t platform)
{
    // Row 0 is the desktop kind and rows 1 up to kPlatformCount - 1 are embedded. Any other row
    // yields kPlatformCount, and Open rejects every result that matches neither kind.
    return platform == 0 ? kPlatformDesktop : platform < kPlatformCount ? kPlatformEmbedded : kPlatformCount;
}

float ReadFloat(const CParamsReader& params, const char16_t* section, const char16_t* key, float defaultValue)
{
    return static_cast<float>(params.GetFloat(section, key, defaultValue));
}

// Whole units of a value as 16 bits; out-of-range values stop at the ends.
uint16_t TruncateToU16(double value)
{
    // The negated test sends NaN and values at or below 0 to 0. Values of 65535 and above give
    // 65535, and the rest drop their fraction, so 50.9 gives 50.
    if (!(value > 0.0))
        return 0;
    return value >= 65535.0 ? 65535 : static_cast<uint16_t>(value);
}

float WholeSeconds(const CParamsReader& game, const char16_t* key)
{
    // Reads the ABUSE section with a default of 2 seconds and drops the fraction, so 2.7 gives
    // 2.0.
    return std::trunc(ReadFloat(game, u"ABUSE", key, 2.0f));
}

void ReadSizePair(const CParamsReader& game, const char16_t* text, float size[2])
{
    // The key is built from the text name: "MENU" gives MENU_FONT_SIZE_WIDTH and then
    // MENU_FONT_SIZE_HEIGHT, both in MAIN_FONT with a default of 1.0. size[0] takes the width and
    // size[1] the height.
    char16_t key[kKeyUnits];
    WFormat(key, kKeyUnits, u"%s_FONT_SIZE_WIDTH", text);
    size[0] = ReadFloat(game, u"MAIN_FONT", key, 1.0f);
    WFormat(key, kKeyUnits, u"%s_FONT_SIZE_HEIGHT", text);
    size[1] = ReadFloat(game, u"MAIN_FONT", key, 1.0f);
}

} // namespace

CGameConfiguration::CGameConfiguration(const CConfigurationHost& host, CGameData& game, CSceneCamera& camera,
                                       CClickAbuse& clickAbuse)
    : m_host(host), m_game(game), m_camera(camera), m_clickAbuse(clickAbuse)
{
}

Result CGameConfiguration::Read()
{
    // A failed open stops here, so no setting is read and the game data keeps its earlier values.
    // The setting readers themselves report no failure.
    if (Failed(Open()))
        return RES_FAIL;
    ReadGameSettings();
    return RES_OK;
}

// The external pak, then the platform's configuration file from it or from the main pak.
Result CGameConfiguration::Open()
{
    CWorldData* data = m_host.GetData();
    char16_t path[kMaxPathUnits];
    // The path is the data folder, the app name, "_external_", the platform name and ".pak",
    // joined in that order.
    WFormat(path, kMaxPathUnits, u"%s%s_external_%s.pak", data->dataFolder, m_game.m_szAppName,
            PlatformName(m_game.m_nPlatform));
    // The external pak is optional: without it, everything comes from the main pak.
    IgnoreResult(OpenPackerFile(&m_game.m_ExternalPak, path, 0, data->logPath));
    // The platform is checked only after the pak attempt, so an invalid platform still leaves the
    // external pak open when it exists.
    const uint32_t kind = PlatformKind(m_game.m_nPlatform);
    if (kind != kPlatformDesktop && kind != kPlatformEmbedded) {
        LogPrintf(data->logPath, 1, u"# CGameConfiguration::Load failed! invalid platform type (%d)\n",
                  m_game.m_nPlatform);
        return RES_FAIL;
    }
    const char16_t* name = kind == kPlatformDesktop ? u"VadadiDazidev.External.Desktop.ini"
                                                    : u"VadadiDazidev.External.Embedded.ini";
    // The file is looked up in the external pak first, then in the main pak. A file that is
    // missing or empty in both gives null, and the load fails.
    m_game.m_pExternalParams = OpenPackedParams(name);
    if (!m_game.m_pExternalParams) {
        LogPrintf(data->logPath, 1, kFileMissing, name);
        return RES_FAIL;
    }
    return RES_OK;
}

const CParamsReader& CGameConfiguration::GameParams() const
{
    // A static empty reader keeps the returned reference valid after the call; a local one would
    // dangle.
    static const CParamsText kNone(nullptr, 0);
    const CWorldData* data = m_host.GetData();
    return data->gameParams ? *data->gameParams : static_cast<const CParamsReader&>(kNone);
}

void CGameConfiguration::ReadGameSettings()
{
    // A local empty reader is enough here, because the references to it are used only inside this
    // call.
    const CParamsText none(nullptr, 0);
    const CParamsReader& game = GameParams();
    const CParamsReader& external =
        m_game.m_pExternalParams ? *m_game.m_pExternalParams : static_cast<const CParamsReader&>(none);
    // A negative factor would run every fade backwards for ever.
    m_game.m_fSpeedFactor = std::max(0.0f, ReadFloat(game, u"CAMERA", u"SPEED_FACTOR", 1.0f));
    // Only an unset brightness is read, so a brightness set before loading is kept. The value read
    // is capped at 255, so 300 gives 255.
    if (m_game.m_nBrightness == kBrightnessUnset) {
        uint32_t brightness = external.GetU32(u"BRIGHTNESS", u"DEFAULT_BRIGHTNESS", kDefaultBrightness);
        m_game.m_nBrightness = static_cast<uint16_t>(std::min(brightness, kMaxBrightness));
    }
    ReadWebKeys(external);
    ReadPlayKeys(game);
    ReadTimeAttackKeys(external);
    // The mode, each profile slot's progress at index 0 and both totals are reset before the
    // more-games and font readers run.
    m_game.m_nMode = kModeNone;
    for (uint32_t slot = 0; slot < kProfileSlotCount; ++slot)
        m_game.Progress(0, slot) = CProfileProgress{};
    m_game.m_nElementTotal = 0;
    m_game.m_nParamTotal = 0;
    ReadMoreGames();
    ReadFontType();
    ReadFontStyles(game);
    ReadLogoKeys(game);
}

void CGameConfiguration::ReadWebKeys(const CParamsReader& external)
{
    CGameData& g = m_game;
    g.m_nNormalModeVersion = external.GetU32(u"WEB_SCORING", u"NORMAL_MODE_VERSION", 0);
    g.m_nTimedModeVersion = external.GetU32(u"WEB_SCORING", u"TIMED_MODE_VERSION", 0);
    IgnoreResult(
        external.GetString(u"WEB_SCORING", u"MAIN_WEB_SITE_URL", kDefaultSiteUrl, g.m_szMainWebSiteUrl, kUrlUnits));
    IgnoreResult(external.GetString(u"WEB_SCORING", u"WEB_SCORING_SERVER_URL", kDefaultScoreServerUrl,
                                    g.m_szWebScoringServerUrl, kUrlUnits));
    g.m_bEnableFacebook = external.GetBool(u"FACEBOOK", u"ENABLE_FACEBOOK", 0);
    IgnoreResult(external.GetString(u"FACEBOOK", u"FACEBOOK_URL", kDefaultFacebookUrl, g.m_szFacebookUrl, kUrlUnits));
    g.m_bEnableTwitter = external.GetBool(u"TWITTER", u"ENABLE_TWITTER", 0);
    IgnoreResult(external.GetString(u"TWITTER", u"TWITTER_URL", kDefaultTwitterUrl, g.m_szTwitterUrl, kUrlUnits));
}

void CGameConfiguration::ReadPlayKeys(const CParamsReader& game)
{
    CGameData& g = m_game;
    m_camera.SetAutoCenterSpeed(ReadFloat(game, u"CAMERA", u"AUTO_CENTER_SPEED", 0.005f));
    g.m_bEnableLegals = game.GetBool(u"LEGALS", u"ENABLE_LEGALS", 0);
    float maxZoom = ReadFloat(game, u"CAMERA", u"MAX_ZOOM_REF_RATIO", 1.0f);
    g.m_fMaxZoomRefRatio = maxZoom >= 1.0f ? maxZoom : 1.0f;
    g.m_nQuizQuestionBorder = TruncateToU16(game.GetFloat(u"QUIZZ", u"QUIZZ_QUESTION_TEXT_BORDER", 50.0f));
    g.m_nQuizAnswersBorder = TruncateToU16(game.GetFloat(u"QUIZZ", u"QUIZZ_ANSWERS_TEXT_BORDER", 25.0f));
    g.m_fObjectsFadeOutSpeed = ReadFloat(game, u"TOOLBAR", u"OBJECTS_FADE_OUT_SPEED", 0.05f);
    g.m_fStarsFadeInSpeed = ReadFloat(game, u"STARS", u"STARS_FADE_IN_SPEED", 0.01f);
    // Only the low 8 bits are kept, so 260 becomes 4 and 256 becomes 0.
    g.m_nAddSecondsPerStar = game.GetU32(u"STARS", u"ADD_SECONDS_PER_STAR_IN_TIMED_MODE", 5) & 0xFF;
    g.m_fAbuseSecondsShowed = WholeSeconds(game, u"ABUSE_SECONDS_SHOWED");
    g.m_fIsAbusingUnderSeconds = WholeSeconds(game, u"IS_ABUSING_UNDER_SECONDS");
    // This must follow the read of IS_ABUSING_UNDER_SECONDS, because the window length is derived
    // from it. A full timer means the first miss starts a fresh count.
    m_clickAbuse.FillWindow();
    // The value is masked to 8 bits and then raised to at least 2, so both 0 and 256 give 2 misses
    // before a penalty.
    auto clicks = static_cast<uint8_t>(game.GetU32(u"ABUSE", u"ABUSE_OVER_CLICK", kMinAbuseClicks) & 0xFF);
    g.m_nAbuseOverClick = std::max(clicks, kMinAbuseClicks);
}

void CGameConfiguration::ReadTimeAttackKeys(const CParamsReader& external)
{
    static const char16_t* const kKeys[] = {u"SECONDS_PER_EXTRA_OBJECT", u"SECONDS_PER_HIDDEN_OBJECT",
                                            u"SECONDS_PER_COLLECTION_OBJECT", u"SECONDS_PER_BONUS_OBJECT"};
    m_game.m_bEnableTimeAttack = external.GetBool(u"TIME_ATTACK", u"ENABLE_TIME_ATTACK", 0);
    // Each of the four object kinds reads its own TIME_ATTACK key, 10 seconds when missing. The
    // loop bound matches the size of kKeys.
    for (size_t i = 0; i < 4; ++i)
        m_game.m_nSecondsPerObject[i] = external.GetU32(u"TIME_ATTACK", kKeys[i], 10);
}

void CGameConfiguration::ReadMoreGames()
{
    char16_t name[kMaxPathUnits];
    WFormat(name, kMaxPathUnits, u"VadadiDazidev.MoreGames.%s.ini", PlatformName(m_game.m_nPlatform));
    // The more-games flag is read only when the file is found. Otherwise m_bEnableMoreGames keeps
    // its earlier value.
    m_game.m_pMoreGamesParams = OpenPackedParams(name);
    if (m_game.m_pMoreGamesParams)
        m_game.m_bEnableMoreGames = m_game.m_pMoreGamesParams->GetBool(u"MORE_GAMES", u"ENABLE_MORE_GAMES", 0);
}

void CGameConfiguration::ReadFontType()
{
    // A forced charset font overrides the LOAD_FONT_TYPE key, whose default is 0.
    m_game.m_nLoadFontType =
        m_game.m_bForceCharsetFont ? kFontTypeCharset : GameParams().GetU32(u"MAIN_FONT", u"LOAD_FONT_TYPE", 0);
}

void CGameConfiguration::ReadFontStyles(const CParamsReader& game)
{
    CTextStyles& styles = m_game.m_TextStyles;
    ReadSizePair(game, u"MENU", styles.m_MenuSize);
    // The colours and the alignment are fixed here rather than read. Only the sizes and the popup
    // border come from MAIN_FONT.
    styles.m_nMenuColor = kWhite;
    ReadSizePair(game, u"GAME", styles.m_GameSize);
    ReadSizePair(game, u"TIMER", styles.m_TimerSize);
    ReadSizePair(game, u"TOOLBAR", styles.m_ToolbarSize);
    ReadSizePair(game, u"MOREGAMES", styles.m_MoreGamesSize);
    styles.m_GameColors[0] = kWhite;
    styles.m_GameColors[1] = kOrange;
    ReadSizePair(game, u"LEGALS", styles.m_LegalsSize);
    styles.m_LegalsColors[0] = kWhite;
    styles.m_LegalsColors[1] = kOrange;
    styles.m_nAlignment = kCentredText;
    styles.m_nPopupBorder = game.GetU16(u"MAIN_FONT", u"POPUP_TEXT_SIZE_BORDER", 100);
}

void CGameConfiguration::ReadLogoKeys(const CParamsReader& game)
{
    char16_t key[kKeyUnits];
    for (uint32_t i = 0; i < kLogoCount; ++i) {
        // Logo numbers start at 1 and use three digits, so slot 0 reads LOGO_TEXTURE_001_ followed
        // by the platform key. A missing key gives an empty string.
        WFormat(key, kKeyUnits, u"LOGO_TEXTURE_%03u_%s", i + 1, PlatformKey(m_game.m_nPlatform));
        IgnoreResult(game.GetString(u"LOGOS_INTRO", key, u"", m_game.m_szLogoKey[i], kAppNameUnits));
    }
}

// A parameter file from the external pak when it is open and holds it, else from the main pak;
// null when neither has it.
std::unique_ptr<CPackedParams> CGameConfiguration::OpenPackedParams(const char16_t* name)
{
    std::unique_ptr<CPackedParams> params;
    CWorldData* data = m_host.GetData();
    // The external pak is tried only when Open managed to open its file.
    if (m_game.m_ExternalPak.file)
        params.reset(new (std::nothrow) CPackedParams(name, data->pakLookup, &m_game.m_ExternalPak));
    // A failed nothrow allocation (null) or an empty file in the external pak both fall back to
    // the main pak.
    if (!params || params->Length() == 0)
        params.reset(new (std::nothrow) CPackedParams(name, data->pakLookup, &data->pak));
    // A length of 0 counts as absent, so callers get either a non-empty file or null.
    if (params && params->Length() == 0)
        params.reset();
    return params;
}
