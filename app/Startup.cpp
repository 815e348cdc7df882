/*
 * Runs the program once from a CProgramSetup. A CProgram goes through start-up in a fixed order:
 * single-copy check, application name, log, world, data pack, modules, settings, window class,
 * window and loading. It then runs the message loop and shuts down. Each step reads what earlier
 * steps stored in CProgram's members, so the order in Run matters: every LogPrintf needs the log
 * path, the world needs the parameter readers and the window needs the settings. Most failing
 * steps show an owner-less message box and return -1, while a normal end returns Shutdown's 0.
 */
#include "app/Startup.h"

#include <cstdio>
#include <memory>

#include "app/MainWindow.h"
#include "app/ModuleRegistrations.h"
#include "app/WorldFactory.h"
#include "base/FileSystem.h"
#include "base/WideFormat.h"
#include "base/WideString.h"
#include "core/BuiltinSettings.h"
#include "core/Log.h"
#include "core/PackerFile.h"
#include "core/ParamsReader.h"
#include "core/PlatformTable.h"
#include "game/GameData.h"
#include "game/saves/SaveFolder.h"
#include "platform/win32/PlatformHarness.h"
#include "platform/win32/SessionEnd.h"
#include "platform/win32/Win32MessageBox.h"
#include "platform/win32/Win32System.h"
#include "platform/win32/Win32Window.h"
#include "world/ModuleRegistry.h"
#include "world/PlatformDialog.h"
#include "world/StartupSettings.h"
#include "world/World.h"

// Data folder, relative to the working folder. The pack path and Load take it, and the first log
// path climbs out of it with "..\" so the log lands in the working folder.
const char16_t kDataFolder[] = u"Data_full_Win32\\";

namespace {

constexpr char16_t kLoadingText[] = u"An error occurred while loading.\n\nThe application will now exit.";
constexpr char16_t kDataPathText[] = u"The Data path is unreachable.\n\nThe application will now exit.";
constexpr UINT kErrorBoxFlags = MB_SETFOREGROUND | MB_ICONERROR;
constexpr UINT kWarningBoxFlags = MB_SETFOREGROUND | MB_ICONWARNING;
// Version in every message box caption: "v%d,%03d" turns 1 and 203 into "v1,203", and a minor of 7
// would read "v1,007".
constexpr int kVersionMajor = 1;
constexpr int kVersionMinor = 203;
// Buffer sizes are in UTF-16 units, not bytes, as WFormat and WStrCopy take them.
constexpr size_t kCaptionUnits = 64;
constexpr size_t kBoxTextUnits = 400;
constexpr uint16_t kIconResource = 131;
constexpr uint32_t kOrientation = 1;
constexpr uint16_t kUnusedLoadWord = 0xFFFF;
// The one timer id that MainLoop sets and kills on the main window.
constexpr UINT_PTR kFrameTimerId = 0;
constexpr size_t kKeyUnits = 64;

// No parent window is given, so the box can show before the main window exists or after it is
// gone.
void ShowBox(const char16_t* captionFormat, const char16_t* text, UINT flags)
{
    char16_t caption[kCaptionUnits];
    WFormat(caption, kCaptionUnits, captionFormat, kVersionMajor, kVersionMinor);
    MessageBoxW(nullptr, text, caption, flags);
}

// The loading error box, with the data block's detail in brackets when there is one.
void ShowLoadingError(const CWorldData* data)
{
    char16_t text[kBoxTextUnits];
    // An empty detail (first unit zero) gives the plain text; a detail "x" makes the text end in
    // "\n\n(x)".
    if (data && data->errorDetail[0])
        WFormat(text, kBoxTextUnits, u"%s%s%s%s", kLoadingText, u"\n\n(", data->errorDetail, u")");
    else
        WStrCopy(text, kBoxTextUnits, kLoadingText);
    ShowBox(u"Error (v%d,%03d)", text, kErrorBoxFlags);
}

// One run of the program: the phases of start-up, the loop and shutdown. Whatever is still held
// when the run ends (window, class, world, readers) is let go in that order.
class CProgram {
public:
    explicit CProgram(const CProgramSetup& setup) : m_setup(setup) {}
    ~CProgram();
    CProgram(const CProgram&) = delete;
    CProgram& operator=(const CProgram&) = delete;

    int Run();

private:
    int Fail(bool withDetail, bool postQuit);
    int FailLoading();
    bool AnotherCopyRuns();
    bool ReadAppName();
    void MakeLog();
    bool CreateWorld();
    Result OpenMainPak();
    void RegisterModules();
    void FillSettings();
    Result Validate();
    void ApplyDefaults();
    bool RegisterWindowClass();
    Result CreateWindow();
    Result LoadWorld();
    bool ShowFirstFrame(uint32_t sleepMs, Result* frame);
    int MainLoop();
    Result IdleFrame(uint32_t sleepMs);
    void LogSessionEnd() const;
    int Shutdown();

    CWorldData* Data() const { return m_world ? m_world->GetData() : nullptr; }

    // A reference: the setup must outlive the program, as it does in RunProgram.
    const CProgramSetup& m_setup;
    // The readers go to the world as raw pointers in OpenMainPak, so they are let go only after
    // the world.
    std::unique_ptr<CParamsText> m_engineParams;
    std::unique_ptr<CParamsText> m_gameParams;
    std::unique_ptr<CWorld> m_world;
    // Filled by ReadAppName; left empty, it makes Run show the data path warning.
    char16_t m_appName[kAppNameUnits] = {};
    // Empty until MakeLog; every later LogPrintf writes to this path.
    char16_t m_logPath[kMaxPathUnits] = {};
    CStartupSettings m_settings = {};
    CMainWindowInfo m_info = {};
    // Set only when RegisterClassW succeeded and cleared by Shutdown once unregistered, so the
    // destructor unregisters only what is still held.
    bool m_classRegistered = false;
};

// The window goes before its class, since a class with a live window cannot be unregistered, and
// the world goes before the readers it points at.
CProgram::~CProgram()
{
    if (m_info.window)
        IgnoreResult(DestroyMainWindow(&m_info));
    if (m_classRegistered)
        UnregisterClassW(kMainWindowClass, m_setup.instance);
    m_world.reset();
    m_gameParams.reset();
    m_engineParams.reset();
}

// Shared failure exit before the loop: withDetail adds the world data's error detail to the box,
// and postQuit also queues WM_QUIT; the result is always -1.
int CProgram::Fail(bool withDetail, bool postQuit)
{
    ShowLoadingError(withDetail ? Data() : nullptr);
    if (postQuit)
        PostQuitMessage(0);
    return -1;
}

// A load that failed: its box, or, when the session ends, the shutdown without one.
int CProgram::FailLoading()
{
    // Reached only after CreateWorld succeeded, so m_world is set. On a session end no box is
    // shown and Shutdown's result is returned, 0 once the window was destroyed.
    if (IsSessionEndRequested()) {
        DeliverSignalledSessionEnd();
        LogSessionEnd();
        return Shutdown();
    }
    ShowLoadingError(Data());
    IgnoreResult(m_world->Release());
    PostQuitMessage(0);
    return -1;
}

bool CProgram::AnotherCopyRuns()
{
    // Any non-empty command line skips the check, so a copy started with arguments always runs.
    if (m_setup.commandLine && m_setup.commandLine[0])
        return false;
    // Any window with the main class name counts, whichever process made it.
    HWND running = FindWindowW(kMainWindowClass, nullptr);
    if (!running)
        return false;
    SetForegroundWindow(running);
    ShowWindow(running, SW_SHOW);
    fputs("Another copy of the game is running on this display: it was brought to the front, and this copy ends.\n",
          stderr);
    return true;
}

bool CProgram::ReadAppName()
{
    // Both readers are made here from the setup's settings text, before the log; every later
    // settings read depends on this.
    m_engineParams = std::make_unique<CParamsText>(m_setup.engineText, m_setup.engineLength);
    m_gameParams = std::make_unique<CParamsText>(m_setup.gameText, m_setup.gameLength);
    // APP_NAME in section PATH, empty when missing.
    IgnoreResult(m_gameParams->GetString(u"PATH", u"APP_NAME", u"", m_appName, kAppNameUnits));
    return m_appName[0] != 0;
}

namespace {

bool CanAppendTo(const char16_t* path)
{
    // Append mode keeps an existing log; the file is only a probe and is closed at once.
    FILE* file = OpenFile(path, "a");
    if (!file)
        return false;
    fclose(file);
    return true;
}

} // namespace

// The log file, made before the data is opened: in the working folder, else beside the saves
// ("<APPDATA>/Kvo Adventure/<APP_NAME>", the save folder's place). Without either, its lines go
// to standard error only.
void CProgram::MakeLog()
{
    // With the app name "Foo" this is "Data_full_Win32\..\Foo.log", which is in the working
    // folder.
    WFormat(m_logPath, kMaxPathUnits, u"%s..\\%s.log", kDataFolder, m_appName);
    if (CanAppendTo(m_logPath))
        return;
    char16_t appData[kMaxSavePathUnits];
    char16_t folder[kMaxSavePathUnits];
    char16_t beside[kMaxPathUnits];
    // The call returns the length without the terminator when the value fits and the needed size
    // when it does not, so length < buffer means it fitted. Each path must then fit its buffer
    // with a unit to spare, the folder tree must be made and the file must be appendable; any miss
    // keeps the first path.
    const DWORD length = GetEnvironmentVariableW(u"APPDATA", appData, kMaxSavePathUnits);
    // The application's name names the save folder.
    if (length > 0 && length < kMaxSavePathUnits &&
        WFormat(folder, kMaxSavePathUnits, u"%s/%s/%s", appData, kMainWindowClass, m_appName) + 1 < kMaxSavePathUnits &&
        WFormat(beside, kMaxPathUnits, u"%s/%s.log", folder, m_appName) + 1 < kMaxPathUnits &&
        Succeeded(CreateDirectoryTree(folder)) && CanAppendTo(beside))
        WStrCopy(m_logPath, kMaxPathUnits, beside);
}

bool CProgram::CreateWorld()
{
    // A missing factory, no world, or a world without its data block gives false. Any world made
    // is kept in m_world and freed by the destructor.
    m_world.reset(m_setup.createWorld ? m_setup.createWorld() : nullptr);
    if (!Data())
        return false;
    // The world reports host events and fullscreen switches through these two callbacks.
    m_world->SetHostEventCallback(OnWorldEvent);
    m_world->SetFullscreenSwitch(ToggleFullscreen);
    CGameData* game = Data()->gameData;
    if (game) {
        game->m_bForceCharsetFont = 1;
        game->m_nPlatform = 0;
    }
    return true;
}

Result CProgram::OpenMainPak()
{
    char16_t pakPath[kMaxPathUnits];
    // For example "Data_full_Win32\Foo_full_<name>.pak", with the name of the first platform table
    // entry.
    WFormat(pakPath, kMaxPathUnits, u"%s%s_full_%s.pak", kDataFolder, m_appName, kPlatforms[0].name);
    LogPrintf(m_logPath, 0, u"# RES__PACKER build : \"%s\"\n", pakPath);
    // From here on the world holds the reader pointers and the log path.
    return m_world->SetParameters(m_engineParams.get(), m_gameParams.get(), nullptr, pakPath, 0, FindPackerEntry,
                                  m_logPath);
}

// A module that cannot be registered stays unavailable; the choice among the others goes on.
void CProgram::RegisterModules()
{
    CWorld* world = m_world.get();
    // All four registrations run, left to right as a braced list guarantees, even after one fails;
    // each failed code is logged in hex.
    const Result results[] = {RegisterModuleDX81(world), RegisterModuleOpenGL(world), RegisterModuleDirectSound(world),
                              RegisterModuleNetworkOS(world)};
    for (Result result : results) {
        if (Failed(result))
            LogPrintf(m_logPath, 1, u"# A module could not be registered (0x%08X).\n", static_cast<uint32_t>(result));
    }
}

void CProgram::FillSettings()
{
    const CParamsText& engine = *m_engineParams;
    // Starts from zeroed settings, so the fields not set below, forceSettings among them, begin
    // cleared.
    m_settings = CStartupSettings{};
    m_settings.ask = engine.GetBool(u"WORLD", u"ASK_ME_ON_START", 0);
    // A non-zero module from the harness replaces the DX81 default.
    m_settings.module3D = GetHarnessModule3D() ? GetHarnessModule3D() : kModuleId3DDX81;
    m_settings.moduleAudio = kModuleIdAudioDX81;
    m_settings.moduleInput = 0;
    m_settings.moduleNetwork = kModuleIdNetworkOS;
    // Engine WORLD keys and their defaults: 1024 by 768 at 32 bits, full screen and vertical sync
    // on, not resizable.
    m_settings.width = engine.GetU16(u"WORLD", u"WIDTH", 1024);
    m_settings.height = engine.GetU16(u"WORLD", u"HEIGHT", 768);
    m_settings.colorDepth = engine.GetU8(u"WORLD", u"COLOR_DEPTH", 32);
    m_settings.fullscreen = engine.GetBool(u"WORLD", u"FULLSCREEN", 1);
    m_settings.vSync = engine.GetBool(u"WORLD", u"V_SYNC_ENABLE", 1);
    m_settings.resizable = engine.GetBool(u"WORLD", u"RESIZABLE", 0);
    m_settings.orientation = kOrientation;
}

Result CProgram::Validate()
{
    CWorldData* data = Data();
    // The module ids go by value; data must be non-null, which CreateWorld ensured.
    if (Succeeded(ValidateModules(m_settings.module3D, m_settings.moduleAudio, m_settings.moduleInput,
                                  m_settings.moduleNetwork, data)))
        return RES_OK;
    // On failure, logs the chosen module of each of these kinds that has one and skips kinds with
    // none.
    const uint32_t kinds[] = {kModuleAudio, kModuleNetwork, kModule3D};
    for (uint32_t kind : kinds) {
        const CModuleDescriptor* chosen = data->chosenModules[kind].descriptor;
        if (chosen)
            LogPrintf(m_logPath, 0, u"# ValidateModules failed! (\"%s\", \"%s\")\n", kDataFolder, chosen->longName);
    }
    return RES_FAIL;
}

void CProgram::ApplyDefaults()
{
    const CParamsText& game = *m_gameParams;
    const char16_t* platform = kPlatforms[0].key;
    char16_t key[kKeyUnits];
    // With forceSettings clear (its FillSettings default, unless SelectPlatform set it), the
    // game's CAMERA defaults for the first platform override the engine values. A key reads like
    // "DEFAULT_<key>_WIDTH", and the current value is each key's default.
    if (!m_settings.forceSettings) {
        WFormat(key, kKeyUnits, u"DEFAULT_%s_WIDTH", platform);
        // The 32-bit value is cut to 16 bits: 70000 would become 4464.
        m_settings.width = static_cast<uint16_t>(game.GetU32(u"CAMERA", key, m_settings.width));
        WFormat(key, kKeyUnits, u"DEFAULT_%s_HEIGHT", platform);
        m_settings.height = static_cast<uint16_t>(game.GetU32(u"CAMERA", key, m_settings.height));
        WFormat(key, kKeyUnits, u"DEFAULT_%s_FULLSCREEN", platform);
        m_settings.fullscreen = game.GetBool(u"CAMERA", key, m_settings.fullscreen);
    }
    // Saved options win over both of the above, for full screen only.
    if (Succeeded(m_world->LoadOptions(kLanguageNone)))
        m_settings.fullscreen = Data()->fullscreen;
    // Holding Shift at start (high bit of the key state) forces a window, overriding everything
    // above.
    if (GetKeyState(VK_SHIFT) & 0x8000)
        m_settings.fullscreen = 0;
}

bool CProgram::RegisterWindowClass()
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = WndProc;
    windowClass.hInstance = m_setup.instance;
    // Icon from resource 131 of this module; LoadIconW gives null when it is missing.
    windowClass.hIcon = LoadIconW(m_setup.instance, MAKEINTRESOURCEW(kIconResource));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = GetStockObject(BLACK_BRUSH);
    windowClass.lpszClassName = kMainWindowClass;
    // RegisterClassW returns a zero atom on failure, for instance when the class name is already
    // registered.
    m_classRegistered = RegisterClassW(&windowClass) != 0;
    return m_classRegistered;
}

Result CProgram::CreateWindow()
{
    // The info is rebuilt from the setup's instance, command line and show command before creation
    // fills in the window.
    m_info = CMainWindowInfo{m_setup.instance, nullptr, m_setup.commandLine, m_setup.showCommand, nullptr};
    Result result = CreateMainWindow(m_world.get(), m_settings.width, m_settings.height, m_settings.fullscreen,
                                     m_settings.resizable, &m_info);
    if (Failed(result))
        return result;
    char16_t title[kTitleUnits];
    // Title "<class> - <app name>"; OnWorldEvent replaces it on a language change.
    WFormat(title, kTitleUnits, u"%s - %s", kMainWindowClass, m_appName);
    SetWindowTextW(m_info.window, title);
    return RES_OK;
}

Result CProgram::LoadWorld()
{
    // Loads into the new window with the final settings. Centring and showing follow only a
    // successful load, and the first failure is returned.
    Result result = m_world->Load(m_info.window, m_settings.width, m_settings.height, m_settings.colorDepth,
                                  m_settings.fullscreen, m_settings.resizable, m_settings.vSync, kOrientation,
                                  kDataFolder, kUnusedLoadWord, kUnusedLoadWord);
    if (Succeeded(result))
        result = CenterMainWindow(m_world.get(), &m_info);
    if (Succeeded(result))
        result = ShowMainWindow(m_world.get(), &m_info);
    return result;
}

// The first frame, shown once what it shows is loaded and before any message is dispatched (a
// harness that gates frames is answered until it asks for it); the rest of the loading follows
// it. *frame: the frame's result. False when the session ends first or the loading fails.
bool CProgram::ShowFirstFrame(uint32_t sleepMs, Result* frame)
{
    // Spins without sleeping until frames may run or the session ends.
    while (!FrameMayRun()) {
        if (IsSessionEndRequested())
            return false;
    }
    if (IsSessionEndRequested())
        return false;
    *frame = IdleFrame(0);
    // FinishLoad runs only after a successful first frame. A failed first frame still returns true
    // with *frame failed, so MainLoop skips its loop and shuts down.
    if (Succeeded(*frame) && Failed(m_world->FinishLoad()))
        return false;
    if (sleepMs)
        Sleep(sleepMs);
    return true;
}

int CProgram::MainLoop()
{
    // FRAME_TIMER is in frames per second; when it is set, timer messages drive the frames and
    // SLEEP_TIMER is ignored.
    uint32_t frameTimer = m_engineParams->GetU32(u"WORLD", u"FRAME_TIMER", 0);
    uint32_t sleepMs = m_engineParams->GetU32(u"WORLD", u"SLEEP_TIMER", 0);
    HWND window = m_info.window;
    if (frameTimer)
        sleepMs = 0;
    Result first = RES_OK;
    if (!ShowFirstFrame(sleepMs, &first))
        return FailLoading();
    if (frameTimer)
        SetTimer(window, kFrameTimerId, static_cast<UINT>(1000.0 / frameTimer), nullptr);
    // The loop runs only if the first frame succeeded.
    for (bool running = Succeeded(first); running;) {
        MSG message;
        if (frameTimer) {
            // The switch between window and full screen replaces the main window and its timer.
            if (window != m_info.window) {
                window = m_info.window;
                SetTimer(window, kFrameTimerId, static_cast<UINT>(1000.0 / frameTimer), nullptr);
            }
            // The frames arrive as timer messages: wait for the next message instead of polling.
            GetMessageW(&message, nullptr, 0, 0);
        } else if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            // While a harness holds frames back, this spins on the empty queue until it lets one
            // run.
            if (!FrameMayRun())
                continue;
            // A failed frame ends the loop and leads to the same shutdown as WM_QUIT.
            if (Failed(IdleFrame(sleepMs)))
                break;
            continue;
        }
        // WM_CLOSE ends the loop here without being dispatched.
        if (message.message == WM_QUIT || message.message == WM_CLOSE)
            break;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // Killed on the latest window, the one the timer was last set on.
    if (frameTimer)
        KillTimer(window, kFrameTimerId);
    LogSessionEnd();
    return Shutdown();
}

// A frame while the queue is empty. Minimised, a frame only advances the frame timer: the loop
// then waits for the next message instead, and the timer advances again once it came, so the
// first frame after the window is back measures an ordinary frame. Frames a harness gates run
// when it says, minimised or not.
Result CProgram::IdleFrame(uint32_t sleepMs)
{
    // Data must be non-null, as it is once CreateWorld succeeded.
    CWorldData* data = Data();
    // The current main window: the switch between window and full screen replaces it.
    data->minimised = IsIconic(m_info.window) ? 1 : 0;
    data->hasFocus = GetFocus() == m_info.window ? 1 : 0;
    Result result = m_world->OnFrame();
    if (Succeeded(result) && data->minimised && !AreFramesGated()) {
        WaitMessage();
        result = m_world->OnFrame();
    }
    // Sleeps only after a successful frame.
    if (Succeeded(result) && sleepMs)
        Sleep(sleepMs);
    return result;
}

void CProgram::LogSessionEnd() const
{
    // Causes other than these three log nothing.
    const CSessionEnd end = GetSessionEnd();
    if (end.cause == SessionEndCause::Signal)
        LogPrintf(m_logPath, 1, u"# The session ends (signal %d): the program shuts down.\n", end.signal);
    else if (end.cause == SessionEndCause::DisplayLost)
        LogPrintf(m_logPath, 1, u"# The connection to the display was lost: the program shuts down.\n");
    else if (end.cause == SessionEndCause::WindowDestroyed)
        LogPrintf(m_logPath, 1, u"# Another program destroyed the window: the program shuts down.\n");
}

int CProgram::Shutdown()
{
    // If the window cannot be destroyed, the failure path runs: box, world released, WM_QUIT and
    // -1. The class and the readers are left to the destructor.
    if (Failed(DestroyMainWindow(&m_info))) {
        ShowLoadingError(Data());
        IgnoreResult(m_world->Release());
        PostQuitMessage(0);
        return -1;
    }
    // The flag is cleared only when unregistering worked, so otherwise the destructor tries again.
    if (UnregisterClassW(kMainWindowClass, m_setup.instance))
        m_classRegistered = false;
    // The world is released and freed before the readers it points at; the log line comes last.
    IgnoreResult(m_world->Release());
    m_world.reset();
    m_gameParams.reset();
    m_engineParams.reset();
    LogPrintf(m_logPath, 0, u"# ENDED.\n");
    return 0;
}

int CProgram::Run()
{
    // Another copy was brought forward, so this one ends without a box.
    if (AnotherCopyRuns())
        return -1;
    if (!ReadAppName()) {
        ShowBox(u"Warning (v%d,%03d)", kDataPathText, kWarningBoxFlags);
        return -1;
    }
    MakeLog();
    LogPrintf(m_logPath, 0, u"# STARTED...\n");
    if (!CreateWorld())
        return Fail(false, false);
    if (Failed(OpenMainPak()))
        return Fail(true, false);
    RegisterModules();
    FillSettings();
    // The platform dialog runs only when ASK_ME_ON_START is set. Its failure shows the box without
    // detail and ends before any window class exists.
    if (m_settings.ask && Failed(SelectPlatform(&m_settings, m_engineParams.get(), m_world.get()))) {
        ShowLoadingError(nullptr);
        LogPrintf(m_logPath, 0, u"# SelectPlatform failed! \"%s\"\n", kDataFolder);
        return -1;
    }
    if (Failed(Validate()))
        return Fail(false, false);
    ApplyDefaults();
    // From here on, failures also post WM_QUIT.
    if (!RegisterWindowClass())
        return Fail(false, true);
    if (Failed(CreateWindow()))
        return Fail(true, true);
    // The first frame is shown as soon as what it shows is loaded; the rest loads after it. The
    // decoding threads start once the window is made: making it may fork (a session bus), which
    // no other thread may then be in the middle of.
    m_world->LoadAhead();
    m_world->LeaveRestOfLoad();
    // A session end requested by this point goes through FailLoading's shutdown without loading.
    if (IsSessionEndRequested() || Failed(LoadWorld()))
        return FailLoading();
    return MainLoop();
}

} // namespace

int RunProgram(const CProgramSetup& setup)
{
    // The program lives in this stack frame, so the setup it refers to outlives it.
    CProgram program(setup);
    return program.Run();
}

int WinMain(HINSTANCE instance, HINSTANCE, const char16_t* commandLine, int showCommand)
{
    // The setup is built from the engine and game settings texts and the game world factory.
    CProgramSetup setup{instance,           commandLine,          showCommand,    kEngineSettingsText,
                        kEngineSettingsLength, kGameSettingsText, kGameSettingsLength, CreateGameWorld};
    return RunProgram(setup);
}

// Handles only the language event: it finds the world through a property of the window and
// rebuilds the title from it. Every event, handled or not, returns RES_OK.
Result OnWorldEvent(uint32_t event, WindowHandle window)
{
    if (event != kHostEventLanguage)
        return RES_OK;
    auto handle = static_cast<HWND>(window);
    auto* world = static_cast<CWorld*>(GetPropW(handle, kWorldProperty));
    if (!world)
        return RES_OK;
    char16_t title[kTitleUnits];
    IgnoreResult(world->GetTitle(kMainWindowClass, u"", title, kTitleUnits));
    SetWindowTextW(handle, title);
    return RES_OK;
}

void OpenWithShell(const char16_t* target, uint8_t quit, CWorldData*)
{
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof(info);
    // The no-UI flag keeps the shell from showing its own error dialogs. The launch result is not
    // checked, and quit is posted either way.
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    info.lpVerb = u"open";
    info.lpFile = target;
    info.nShow = SW_SHOW;
    ShellExecuteExW(&info);
    if (quit)
        PostQuitMessage(0);
}
