/*
 * Loads the world in two groups of steps and releases it again. Load wraps LoadWorldAndGame. That
 * function refuses a save folder held by another copy, derives the x/y scale from the platform's
 * configured default size and loads the base world at that logical size. It then raises the host's
 * load-begin event and runs LoadGame. LoadGame runs the first-frame steps and either runs
 * FinishLoad at once or, when m_bRestOfLoadLeft is set, leaves m_bRestPending for a later
 * FinishLoad call. LoadAhead starts decoding the first frame's pictures into m_PicturesAhead and
 * publishes them through m_pData->picturesAhead; a failed Load, FinishLoad and Release each drop
 * them again.
 */
#include <cmath>
#include <new>

#include "base/WideFormat.h"
#include "base/WideString.h"
#include "core/FrameTimer.h"
#include "core/Log.h"
#include "core/PlatformTable.h"
#include "engine3d/Engine.h"
#include "engine3d/Font.h"
#include "game/ComponentSteps.h"
#include "game/VadadiDazidevWorld.h"
#include "game/levels/GameTimer.h"
#include "game/levels/GameTooltip.h"
#include "game/levels/LevelRecord.h"
#include "game/texts/CharsetRemap.h"
#include "game/widgets/InertiaPosition.h"
#include "game/widgets/PopupText.h"
#include "modules/AudioEngine.h"
#include "platform/win32/SessionEnd.h"
#include "platform/win32/Win32Window.h"

// The world's loading in its steps and its release.

namespace {

// Fallback logical size, used when the camera settings give no default for the platform or give a
// zero.
constexpr uint16_t kDefaultWidth = 1024;
constexpr uint16_t kDefaultHeight = 768;

// The pictures of the first frame's loading steps that the game settings name, with the keys and
// defaults of the components that load them (the toolbar, the hint, the stars, the background);
// the main font's pages and the first logo are added to them.
struct CSettingsPicture {
    // The section, the key and the default name are passed as they stand to the game parameters'
    // string lookup.
    const char16_t* section;
    const char16_t* key;
    const char16_t* defaultName;
};
// A font of more pages has the others decoded by its loader.
constexpr uint32_t kFontPagesAhead = 16;
// LoadAhead walks this table in order and starts each named picture from the main pak, after the
// font pages and before the first logo.
const CSettingsPicture kFirstFramePictures[] = {
    {u"TOOLBAR", u"TOOLBAR_TEXTURE_FILE_NAME", u"toolbar.png"},
    {u"MENUBAR", u"MENUBAR_TEXTURE_FILE_NAME", u"menubar.png"},
    {u"MENUBAR", u"BUTTONS_MENU_TEXTURE_FILE_NAME", u"buttons.ingame.png"},
    {u"HINT", u"TIMER_TEXTURE_FILE_NAME", u"timer.png"},
    {u"HINT", u"HINT_TEXTURE_FILE_NAME", u"hint.png"},
    {u"STARS", u"STARS_TEXTURE_FILE_NAME", u"stars.png"},
    {u"LOADING", u"LOADING_SMALL_TEXTURE_FILE_NAME", u"loading_lower_right.png"},
    {u"LOADING", u"LOADING_BIG_TEXTURE_FILE_NAME", u"loading_centered.png"},
    {u"LOADING", u"BACKGROUND_TEXTURE_FILE_NAME", u"dlg_background.png"},
};

// Turns a window size back into the logical size by dividing by the scale and rounding to the
// nearest integer. For example, a height of 720 with scaleY 720/768 = 0.9375 gives lround(768.0) =
// 768. Callers pass only factors above zero.
uint16_t RoundedSize(uint16_t size, float factor)
{
    return static_cast<uint16_t>(std::lround(static_cast<float>(size) / factor));
}

} // namespace

// The result of LoadWorldAndGame is passed on unchanged; only a failure also resets
// m_pData->picturesAhead, through DropPicturesAhead.
Result CVadadiDazidevWorld::Load(WindowHandle window, uint16_t width, uint16_t height, uint8_t colorDepth,
                                 uint8_t fullscreen, uint8_t resizable, uint8_t vSync, uint32_t orientation,
                                 const char16_t* dataFolder, uint16_t reserved1, uint16_t reserved2)
{
    const Result result = LoadWorldAndGame(window, width, height, colorDepth, fullscreen, resizable, vSync, orientation,
                                           dataFolder, reserved1, reserved2);
    // A failed load leaves no decoding thread behind: what follows (the error box) may fork.
    if (Failed(result))
        DropPicturesAhead();
    return result;
}

Result CVadadiDazidevWorld::LoadWorldAndGame(WindowHandle window, uint16_t width, uint16_t height,
                                             uint8_t colorDepth, uint8_t fullscreen, uint8_t resizable,
                                             uint8_t vSync, uint32_t orientation, const char16_t* dataFolder,
                                             uint16_t reserved1, uint16_t reserved2)
{
    // Another copy of the game plays from the same save folder: this one ends, touching nothing.
    if (m_Saves.GetSaveFolder().IsTakenByAnother()) {
        WStrCopy(m_pData->errorDetail, kMaxPathUnits, u"Another copy of the game is using the save folder");
        // Returning here, before CWorld::Load, means the world, the config and the host events are
        // left untouched.
        return RES_FAIL;
    }
    // A failure to read the prefetch parameters is ignored and loading carries on.
    IgnoreResult(m_Saves.LoadPrefetchParams());
    const CParamsReader& game = m_Config.GameParams();
    char16_t key[kMaxPathUnits];
    // The key carries the platform's name, so each platform can have its own design size; a
    // missing key yields 1024 x 768.
    WFormat(key, kMaxPathUnits, u"DEFAULT_%s_WIDTH", PlatformKey(m_GameData.m_nPlatform));
    uint16_t defaultWidth = game.GetU16(u"CAMERA", key, kDefaultWidth);
    WFormat(key, kMaxPathUnits, u"DEFAULT_%s_HEIGHT", PlatformKey(m_GameData.m_nPlatform));
    uint16_t defaultHeight = game.GetU16(u"CAMERA", key, kDefaultHeight);
    // A size of 0 would make the scale infinite.
    if (defaultWidth == 0 || defaultHeight == 0) {
        defaultWidth = kDefaultWidth;
        defaultHeight = kDefaultHeight;
    }
    // The scale maps the logical size to the real window. A 1920 x 1080 window on a 1024 x 768
    // default gives scaleX 1.875 and scaleY 1.40625.
    m_pData->scaleX = static_cast<float>(width) / defaultWidth;
    m_pData->scaleY = static_cast<float>(height) / defaultHeight;
    m_pData->scaleZ = 1.0f;
    // A zero window width or height gives a zero scale; the base world then gets the raw size
    // instead of a division by zero in RoundedSize.
    const bool scaled = m_pData->scaleX > 0.0f && m_pData->scaleY > 0.0f;
    // The base world receives the logical size. In the example above, RoundedSize(1920, 1.875) =
    // 1024 and RoundedSize(1080, 1.40625) = 768.
    Result result = CWorld::Load(window, scaled ? RoundedSize(width, m_pData->scaleX) : width,
                                 scaled ? RoundedSize(height, m_pData->scaleY) : height, colorDepth, fullscreen,
                                 resizable, vSync, orientation, dataFolder, reserved1, reserved2);
    if (Failed(result)) {
        LogLine(u"# CWorld::Load failed! internal error\n");
        return result;
    }
    IgnoreResult(RaiseHostEvent(kHostEventLoadBegin));
    result = LoadGame();
    // Load-end is raised here only when loading failed or nothing was deferred; a deferred rest
    // raises it at the end of FinishLoad, so each begin gets one end.
    if (Failed(result) || !m_bRestOfLoadLeft)
        IgnoreResult(RaiseHostEvent(kHostEventLoadEnd));
    return result;
}

// The game's loading in the order of its steps: those of the first frame (the first logo on its
// background), then the rest, at once unless the rest is left for later.
Result CVadadiDazidevWorld::LoadGame()
{
    // The table order is the order in which the first-frame steps run. TickFrameTimer is last, so
    // the slow work above falls before the timer's mark.
    static constexpr LoadStep kFirstFrameSteps[] = {
        &CVadadiDazidevWorld::LogDriverVersion, &CVadadiDazidevWorld::ReadConfiguration,
        &CVadadiDazidevWorld::MakeWebScoring,   &CVadadiDazidevWorld::MakeMainFont,
        &CVadadiDazidevWorld::ScanLanguages,    &CVadadiDazidevWorld::ChooseLanguage,
        &CVadadiDazidevWorld::MakeMusicManager, &CVadadiDazidevWorld::MakeFirstComponents,
        &CVadadiDazidevWorld::TickFrameTimer};
    // On failure m_bRestPending stays false, so a later FinishLoad returns RES_OK without running
    // the rest steps.
    if (Failed(RunSteps(*this, kFirstFrameSteps)))
        return RES_FAIL;
    m_bRestPending = true;
    // With m_bRestOfLoadLeft set, the caller gets RES_OK after the first frame and the rest steps
    // run only when FinishLoad is called later. Otherwise they run now and their result is
    // returned.
    return m_bRestOfLoadLeft ? RES_OK : FinishLoad();
}

// Does nothing without data or an opened main pak. Otherwise it starts, in order, the charset font
// pages (charset fonts only), the pictures of kFirstFramePictures and the first logo, and then
// points m_pData->picturesAhead at the set until DropPicturesAhead resets it.
void CVadadiDazidevWorld::LoadAhead()
{
    if (!m_pData || !m_pData->pak.file)
        return;
    // The font type is read here because it decides whether the charset pages are decoded ahead.
    m_Config.ReadFontType();
    if (m_GameData.m_nLoadFontType == kFontTypeCharset)
        StartFontPagesAhead();
    char16_t name[kMaxPathUnits];
    for (const CSettingsPicture& picture : kFirstFramePictures) {
        IgnoreResult(m_Config.GameParams().GetString(picture.section, picture.key, picture.defaultName, name, kMaxPathUnits));
        m_PicturesAhead.Start(m_pData->pak, name);
    }
    StartFirstLogoAhead();
    m_pData->picturesAhead = &m_PicturesAhead;
}

// The charset font's pages while the main pak holds them (the loader decodes any further ones).
void CVadadiDazidevWorld::StartFontPagesAhead()
{
    // The setting is a format with one integer field for the page, so charset.%d.png gives
    // charset.0.png, charset.1.png and so on.
    char16_t format[kMaxPathUnits];
    IgnoreResult(m_Config.GameParams().GetString(u"MAIN_FONT", u"MAIN_FONT_CHARSET_TEXTURE_PATH", u"charset.%d.png", format,
                                        kMaxPathUnits));
    char16_t name[kMaxPathUnits] = {};
    char16_t previous[kMaxPathUnits] = {};
    // At most kFontPagesAhead (16) pages are started; the loop ends at the first page the pak's
    // table does not list.
    for (uint32_t page = 0; page < kFontPagesAhead; ++page) {
        WFormat(name, kMaxPathUnits, format, page);
        // A format without a page field yields the same name on each pass; the comparison with the
        // previous name stops after one start instead of sixteen.
        if (WStrCmp(name, previous) == 0 || !FindPackerTableEntry(name, &m_pData->pak))
            return;
        m_PicturesAhead.Start(m_pData->pak, name);
        WStrCopy(previous, kMaxPathUnits, name);
    }
}

// The picture of the first logo named in the settings, as the background shows it.
void CVadadiDazidevWorld::StartFirstLogoAhead()
{
    char16_t key[kMaxPathUnits];
    char16_t name[kMaxPathUnits];
    // Logo keys are numbered from 1 with three digits, followed by the platform key, so logo 0
    // reads LOGO_TEXTURE_001_ plus that key. The first non-empty logo name wins: it is looked up
    // again as LOGO_TEXTURE_ plus the name to get its picture file, which is started. If none of
    // the kLogoCount keys is set, nothing starts.
    for (uint32_t logo = 0; logo < kLogoCount; ++logo) {
        WFormat(key, kMaxPathUnits, u"LOGO_TEXTURE_%03u_%s", logo + 1, PlatformKey(m_GameData.m_nPlatform));
        IgnoreResult(m_Config.GameParams().GetString(u"LOGOS_INTRO", key, u"", name, kMaxPathUnits));
        if (!name[0])
            continue;
        WFormat(key, kMaxPathUnits, u"LOGO_TEXTURE_%s", name);
        IgnoreResult(m_Config.GameParams().GetString(u"LOGOS_INTRO", key, u"", name, kMaxPathUnits));
        m_PicturesAhead.Start(m_pData->pak, name);
        return;
    }
}

// Runs the rest of the loading at most once. The pending flag is cleared before the steps run, so
// a second call returns RES_OK even if the steps failed. Pictures decoded ahead are dropped first,
// since the first frame that used them is done. Load-end is raised here only for a deferred rest,
// which LoadWorldAndGame left unraised.
Result CVadadiDazidevWorld::FinishLoad()
{
    static constexpr LoadStep kRestSteps[] = {
        &CVadadiDazidevWorld::MakeOtherComponents, &CVadadiDazidevWorld::PrepareGame,
        &CVadadiDazidevWorld::ShowMainPage,        &CVadadiDazidevWorld::ReadProfiles,
        &CVadadiDazidevWorld::ShowCursorAndTick};
    if (!m_bRestPending)
        return RES_OK;
    m_bRestPending = false;
    DropPicturesAhead();
    const Result result = RunSteps(*this, kRestSteps);
    if (m_bRestOfLoadLeft)
        IgnoreResult(RaiseHostEvent(kHostEventLoadEnd));
    return result;
}

// What was decoded ahead and not taken is not kept.
void CVadadiDazidevWorld::DropPicturesAhead()
{
    // Callable at any stage of loading: the set is cleared unconditionally, and the published
    // pointer is reset only when m_pData exists.
    m_PicturesAhead.Clear();
    if (m_pData)
        m_pData->picturesAhead = nullptr;
}

Result CVadadiDazidevWorld::LogDriverVersion()
{
    // Without an engine or a driver string, the log shows (null) in the version's place.
    const char* version = m_p3DEngine ? m_p3DEngine->GetDriverVersion() : nullptr;
    LogPrintf(m_pData->logPath, 1, u"# OpenGL implementation (v %S)\n", version ? version : "(null)");
    m_pData->dataRootPrefixLength = 0;
    return RES_OK;
}

Result CVadadiDazidevWorld::PrepareGame()
{
    return LoggedStep(OnPrepareGame(), u"# CVadadiDazidevWorld::Load failed! OnPrepareGame error\n");
}

Result CVadadiDazidevWorld::ShowMainPage()
{
    m_Navigation.ShowMenuPage(kPageMain);
    m_Levels.ReadTimeAttackKeys();
    return RES_OK;
}

Result CVadadiDazidevWorld::ReadProfiles()
{
    return LoggedStep(m_Profiles.LoadProfiles(), u"# CVadadiDazidevWorld::Load failed! out of memory\n");
}

// A step's result; its failure line is logged when it failed.
Result CVadadiDazidevWorld::LoggedStep(Result result, const char16_t* failureLine)
{
    // Any failing result collapses to RES_FAIL, so the specific codes from OnPrepareGame or
    // LoadProfiles are not passed on.
    if (Failed(result))
        LogLine(failureLine);
    return Failed(result) ? RES_FAIL : RES_OK;
}

// The next frame's factor is measured from here.
Result CVadadiDazidevWorld::TickFrameTimer()
{
    // A missing timer is not an error; this step never fails.
    if (m_pTimerFactor)
        IgnoreResult(m_pTimerFactor->Tick());
    return RES_OK;
}

Result CVadadiDazidevWorld::ShowCursorAndTick()
{
    // The last rest step: the cursor is shown and the timer is marked after all loading work.
    ShowCursor(TRUE);
    return TickFrameTimer();
}

Result CVadadiDazidevWorld::MakeWebScoring()
{
    // Web scoring is optional. With no network engine, with scoring disabled or with no registered
    // maker, the step succeeds without making it.
    if (!m_pNetworkEngine || !m_GameData.m_bWebScoringEnabled || !m_ComponentFactory.HasMaker(kComponentWebScores))
        return RES_OK;
    return MakeComponent(m_ComponentFactory, kComponentWebScores, m_pData, m_p3DEngine.get(), m_pWebScoring, u"CWebScoring");
}

// Saving comes first: the options, then the active profile slot, but only when the menu dialog
// exists and the mode and slot are in range and in use. After that the components, levels,
// per-profile level times, string tables, sound bank, popups, text pages, external pak and
// parameter sets are freed before the base world. The returned result is that of ReleasePopups;
// every other failure is ignored.
Result CVadadiDazidevWorld::Release()
{
    DropPicturesAhead();
    IgnoreResult(SaveOptions());
    const uint32_t mode = m_GameData.m_nMode;
    const uint32_t slot = m_GameData.m_nSlot;
    if (m_Components.GetMenuDialog() && mode < kProfileModeCount && slot < kProfileSlotCount && m_GameData.Progress(mode, slot).m_bInUse)
        IgnoreResult(m_Profiles.SaveProfileSlot(mode, slot));
    ReleaseComponents();
    m_Levels.Release();
    for (CProfileProgress& record : m_GameData.m_Progress)
        record.m_pLevelTimes.reset();
    m_GameData.m_GameStrings = CStringTable{};
    m_GameData.m_MoreGamesStrings = CStringTable{};
    m_Sounds.ReleaseSoundBank();
    const Result result = m_Components.ReleasePopups();
    m_Texts.FreeTextPages();
    m_Texts.FreeMoreGames();
    ClosePackerFile(&m_GameData.m_ExternalPak);
    m_GameData.m_pExternalParams.reset();
    m_GameData.m_pMoreGamesParams.reset();
    IgnoreResult(CWorld::Release());
    return result;
}

void CVadadiDazidevWorld::ReleaseComponents()
{
    m_Font.Release();
    m_Sounds.ReleaseMusicManager();
    m_Components.ReleaseScreens();
    m_MoreGames.Release();
    ReleaseComponent(m_pWebScoring);
    ReleaseComponent(m_Texts.GetScroll().m_pInertia);
    m_Components.ReleaseMenuDialog();
}

// Fills the in-game popup while it is empty. The current level's popup queue comes first (peeked,
// set, then popped), and otherwise a tooltip page taken from the levels. It fails when there is no
// popup or nothing to show. Otherwise it requests state, deferred when OnTextNext returns nonzero.
Result CVadadiDazidevWorld::ShowNextPopup(uint32_t state)
{
    CPopupText* popup = m_Components.GetIngamePopup();
    if (!popup)
        return RES_FAIL;
    if (!popup->HoldsText()) {
        CGameLevel* level = GetCurrentLevel();
        const int32_t id = level ? level->PeekPopup() : kNoPopup;
        if (id != kNoPopup) {
            popup->SetText(static_cast<uint32_t>(id), kGameTable);
            level->PopPopup();
        } else if (const int32_t page = m_Levels.TakeTooltipPage(); page != kNoPopupPage) {
            popup->SetText(static_cast<uint32_t>(page), kGameTable);
        }
    }
    if (!popup->HoldsText())
        return RES_FAIL;
    SetState(state, static_cast<uint8_t>(popup->OnTextNext()));
    return RES_OK;
}

// Works on the waiting popup for the queued scene. When the popup is empty and the scene exists,
// it takes that scene's record popup for m_nSceneArgument and may play the queued record's intro
// sound. It only advances the text and, unlike ShowNextPopup, requests no state.
Result CVadadiDazidevWorld::ShowNextScenePopup()
{
    CPopupText* popup = m_Components.GetWaitingPopup();
    if (!popup)
        return RES_FAIL;
    CGameLevel* next = m_Levels.GetScene(m_nNextScene);
    if (!popup->HoldsText() && next) {
        const int32_t id = next->TakeRecordPopup(m_nSceneArgument);
        if (id != kNoPopup)
            popup->SetText(static_cast<uint32_t>(id), kGameTable);
        const CLevelRecord* record = QueuedRecord();
        // The sound needs an audio engine, a nonzero volume, a queued record and an index below
        // kNoSound.
        if (m_pAudioEngine && m_GameData.m_fSoundVolume != 0.0f && record && record->introSound < kNoSound)
            m_Sounds.PlayBankSound(record->introSound);
    }
    if (!popup->HoldsText())
        return RES_FAIL;
    popup->OnTextNext();
    return RES_OK;
}
