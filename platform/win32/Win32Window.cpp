/*
 * Implements the window, class, focus, geometry and property calls of the Windows-style interface
 * on one shared CWindowRegistry, where every handle is a registry entry and each live TopLevel
 * entry is backed by an SDL window that starts hidden. CreateWindowExW registers the window, makes
 * its SDL window, opens the class's instance rendezvous and sends WM_CREATE through SendMessageW,
 * and destroys the window again if the procedure answers -1. Windows of another running instance
 * are represented by Remote entries found through the rendezvous; show and foreground calls on
 * them become instance requests, which the other process carries out in PollPlatformRendezvous.
 * Desktop and Remote entries are made on first demand, and DestroyWindow refuses both.
 */
#include "platform/win32/Win32Window.h"

#include "base/WideString.h"
#include "platform/win32/DesktopState.h"
#include "platform/win32/GLDriverPreload.h"
#include "platform/dialog/DialogView.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/PlatformInternal.h"
#include "platform/win32/SdlVideo.h"
#include "platform/win32/SessionEnd.h"
#include "platform/win32/SingleInstance.h"
#include "platform/win32/PlatformHarness.h"
#include "platform/win32/Win32System.h"
#include "platform/win32/WindowRegistry.h"
#include "platform/win32/X11Display.h"

namespace {

// GetModuleHandleW hands out this fixed value for the program itself; like every handle here, it
// is an identifier only.
HINSTANCE const kModule = reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(0x400000));

// Sets the last error for an unknown handle, so callers can simply return FALSE. The plain query
// calls, such as IsWindow and IsWindowVisible, call Find directly and leave the last error alone.
CWindow* Lookup(HWND handle)
{
    CWindow* window = CWindowRegistry::Get().Find(handle);
    if (!window)
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return window;
}

bool IsLocalTopLevel(const CWindow* window)
{
    return window && window->kind == WindowKind::TopLevel;
}

// The window is always created hidden, so visibility is decided only by ShowWindow after
// WM_CREATE. WS_POPUP takes precedence: a popup that also has WS_THICKFRAME becomes borderless,
// not resizable.
Uint32 SdlFlagsForStyle(DWORD style)
{
    Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL;
    if (style & WS_POPUP)
        flags |= SDL_WINDOW_BORDERLESS;
    else if (style & WS_THICKFRAME)
        flags |= SDL_WINDOW_RESIZABLE;
    return flags;
}

bool CreateSdlWindow(CWindow& window, const char16_t* title, int x, int y, int width, int height)
{
    if (!EnsureSdlVideo())
        return false;
    // One default coordinate is enough: x = CW_USEDEFAULT with y = 100 puts both at SDL's default
    // position.
    if (x == CW_USEDEFAULT || y == CW_USEDEFAULT) {
        x = SDL_WINDOWPOS_UNDEFINED;
        y = SDL_WINDOWPOS_UNDEFINED;
    }
    if (width == CW_USEDEFAULT || height == CW_USEDEFAULT) {
        width = 640;
        height = 480;
    }
    // A width of 0 or -5 becomes 1, so SDL never receives a size below one pixel.
    width = width < 1 ? 1 : width;
    height = height < 1 ? 1 : height;
    std::string utf8Title = Utf16ToUtf8(title ? title : u"");
    Uint32 flags = SdlFlagsForStyle(window.style);
    window.sdl = SDL_CreateWindow(utf8Title.c_str(), x, y, width, height, flags);
    // If the window cannot be made at all, window.sdl stays null and the caller removes the entry.
    if (!window.sdl)  // no OpenGL on this display: a window all the same
        window.sdl = SDL_CreateWindow(utf8Title.c_str(), x, y, width, height, flags & ~SDL_WINDOW_OPENGL);
    if (!window.sdl)
        return false;
    WatchX11Display(window.sdl);
    window.x11 = X11WindowId(window.sdl);
    SetX11WindowFunctions(window.sdl, window.style);
    return true;
}

// Runs in the instance that owns the class, for requests that another instance sent, and acts only
// on the first window of the class. Any other request, such as Probe, does nothing here.
void HandleInstanceRequest(const char16_t* className, InstanceRequest request, uint8_t argument)
{
    std::vector<HWND> windows = WindowsOfClass(className);
    if (windows.empty())
        return;
    HWND window = windows.front();
    if (request == InstanceRequest::Show) {
        ShowWindow(window, argument);
    } else if (request == InstanceRequest::Foreground) {
        // A minimised window is restored first, so raising it also makes it visible.
        if (IsIconic(window))
            ShowWindow(window, SW_RESTORE);
        SetForegroundWindow(window);
    }
}

// Reuses an existing Remote entry whose class name matches without regard to case, so repeated
// FindWindowW calls for one class return the same handle. A new entry is marked visible, because
// ShowWindow returns that flag for it.
HWND RemoteWindow(const char16_t* className)
{
    CWindowRegistry& registry = CWindowRegistry::Get();
    for (HWND handle : registry.Handles()) {
        CWindow* window = registry.Find(handle);
        if (window->kind == WindowKind::Remote && SameNameNoCase(window->className, className))
            return handle;
    }
    CWindow* remote = registry.Add(WindowKind::Remote);
    remote->className = className;
    remote->visible = true;
    return remote->handle;
}

// Each owned window goes through DestroyWindow, so it gets its own WM_DESTROY and its own owned
// windows are destroyed in turn.
void DestroyChildren(HWND parent)
{
    CWindowRegistry& registry = CWindowRegistry::Get();
    for (HWND handle : registry.Handles()) {
        CWindow* window = registry.Find(handle);
        if (window && window->parent == parent)
            DestroyWindow(handle);
    }
}

} // namespace

// Requests from other instances are acted on only when this is called; each one reaches
// HandleInstanceRequest.
void PollPlatformRendezvous()
{
    PollInstanceRequests(HandleInstanceRequest);
}

// Any named module yields null, because only the program itself has a handle here.
HINSTANCE GetModuleHandleW(const char16_t* moduleName)
{
    return moduleName ? nullptr : kModule;
}

// Only the procedure, instance and cursor of the record are kept. A name that FindClass already
// knows fails, and nothing is changed.
ATOM RegisterClassW(const WNDCLASSW* windowClass)
{
    if (!windowClass || !windowClass->lpszClassName || !windowClass->lpfnWndProc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    CWindowRegistry& registry = CWindowRegistry::Get();
    if (registry.FindClass(windowClass->lpszClassName)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    CWindowClass* added = registry.AddClass(windowClass->lpszClassName);
    added->procedure = windowClass->lpfnWndProc;
    added->instance = windowClass->hInstance;
    added->cursor = windowClass->hCursor;
    // The atom is derived from the registry's next handle value and is never 0, the failure value.
    // A next value of 0x50 gives 0x50 >> 4 = 5, and 5 % 0x3FFF = 5, so the atom is 0xC005. Results
    // lie between 0xC000 and 0xFFFE.
    return static_cast<ATOM>(0xC000 + (registry.NextHandleValue() >> 4) % 0x3FFF);
}

// The instance argument is ignored. The class can be removed only once every window of it has been
// destroyed, and its rendezvous is closed first.
BOOL UnregisterClassW(const char16_t* className, HINSTANCE)
{
    CWindowRegistry& registry = CWindowRegistry::Get();
    CWindowClass* windowClass = registry.FindClass(className);
    if (!windowClass) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return FALSE;
    }
    if (windowClass->windowCount > 0) {
        SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return FALSE;
    }
    if (windowClass->rendezvousOpen)
        CloseInstanceRendezvous(windowClass->name.c_str());
    registry.RemoveClass(className);
    return TRUE;
}

// The desktop entry is made on the first call and kept; GetWindowRect reports the screen size for
// it.
HWND GetDesktopWindow()
{
    CWindowRegistry& registry = CWindowRegistry::Get();
    for (HWND handle : registry.Handles()) {
        if (registry.Find(handle)->kind == WindowKind::Desktop)
            return handle;
    }
    CWindow* desktop = registry.Add(WindowKind::Desktop);
    desktop->visible = true;
    return desktop->handle;
}

HWND CreateWindowExW(DWORD, const char16_t* className, const char16_t* windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU, HINSTANCE instance, void* param)
{
    CWindowRegistry& registry = CWindowRegistry::Get();
    CWindowClass* windowClass = registry.FindClass(className);
    if (!windowClass) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    // Only top-level windows are made. A parent is accepted as an owner only if it is a live
    // window.
    if ((style & WS_CHILD) || (parent && !IsWindow(parent))) {
        SetLastError(ERROR_NOT_SUPPORTED);  // top-level windows only; an owner is accepted
        return nullptr;
    }
    CWindow* window = registry.Add(WindowKind::TopLevel);
    window->className = windowClass->name;
    window->procedure = windowClass->procedure;
    // WS_VISIBLE is stripped so that the window is shown only after WM_CREATE has succeeded, at
    // the end of this call.
    window->style = style & ~WS_VISIBLE;
    window->text = windowName ? windowName : u"";
    // On failure the entry is removed before the class count is raised, so the count stays
    // balanced with the decrement in DestroyWindow.
    if (!CreateSdlWindow(*window, windowName, x, y, width, height)) {
        registry.Remove(window->handle);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    HWND handle = window->handle;
    ++windowClass->windowCount;
    // The rendezvous is opened with the class's first window. If opening fails, each later
    // creation tries again.
    if (!windowClass->rendezvousOpen)
        windowClass->rendezvousOpen = OpenInstanceRendezvous(windowClass->name.c_str());
    ApplyDisplayMode(handle);

    // The fields carry the caller's own arguments, including any CW_USEDEFAULT, not the position
    // and size that SDL used; the menu and parent fields are null.
    CREATESTRUCTW create{param, instance, nullptr, nullptr, height, width, y, x, static_cast<LONG>(style), windowName, className, 0};
    if (SendMessageW(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(handle);
        return nullptr;
    }
    if (style & WS_VISIBLE)
        ShowWindow(handle, SW_SHOW);
    // The procedure may destroy the window during WM_CREATE or while it is being shown, and null
    // is returned in that case.
    return IsWindow(handle) ? handle : nullptr;
}

BOOL DestroyWindow(HWND handle)
{
    CWindowRegistry& registry = CWindowRegistry::Get();
    CWindow* window = Lookup(handle);
    // The destroying flag makes a second call during WM_DESTROY, from the procedure or from an
    // owned window, return FALSE instead of recursing.
    if (!window || window->kind == WindowKind::Desktop || window->kind == WindowKind::Remote || window->destroying)
        return FALSE;
    window->destroying = true;
    // WM_DESTROY is sent before the owned windows go, while the entry and its SDL window still
    // exist.
    SendMessageW(handle, WM_DESTROY, 0, 0);
    DestroyChildren(handle);
    // The entry is looked up again rather than trusting the pointer from before WM_DESTROY and
    // DestroyChildren, since those calls remove other registry entries.
    window = registry.Find(handle);
    CMessageQueue::Get().ForgetWindow(handle);
    CDesktopState::Get().ForgetWindow(handle);
    // After the display is lost, SDL would wait for its answers for ever: the window is left.
    if (window->sdl && !X11DisplayLost())
        SDL_DestroyWindow(window->sdl);
    if (window->kind == WindowKind::TopLevel) {
        if (CWindowClass* windowClass = registry.FindClass(window->className.c_str()))
            --windowClass->windowCount;
    }
    registry.Remove(handle);
    return TRUE;
}

BOOL IsWindow(HWND handle)
{
    return CWindowRegistry::Get().Find(handle) != nullptr;
}

BOOL IsWindowVisible(HWND handle)
{
    CWindow* window = CWindowRegistry::Get().Find(handle);
    return window && window->visible;
}

BOOL IsIconic(HWND handle)
{
    CWindow* window = CWindowRegistry::Get().Find(handle);
    if (!window)
        return FALSE;
    // Either source counts: the program's own flag, set by ShowWindow, or SDL's flag, which also
    // covers a window minimised through the window manager.
    bool minimised = window->minimised || (window->sdl && (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_MINIMIZED));
    return minimised ? TRUE : FALSE;
}

// Returns whether the window was visible before the call. SW_HIDE and the minimise commands return
// early and never make the window active. The restore commands clear the minimised state and fall
// through to the plain show. Every other command shows the window, and SW_SHOWMAXIMIZED also
// maximises it.
BOOL ShowWindow(HWND handle, int command)
{
    CWindow* window = Lookup(handle);
    if (!window)
        return FALSE;
    BOOL wasVisible = window->visible;
    if (window->kind == WindowKind::Remote) {
        SendInstanceRequest(window->className.c_str(), InstanceRequest::Show, static_cast<uint8_t>(command));
        // For a Remote window the command goes to the other instance, and the local flag, always
        // true, is returned.
        return wasVisible;
    }
    switch (command) {
    case SW_HIDE:
        window->visible = false;
        if (window->Sdl())
            SDL_HideWindow(window->Sdl());
        return wasVisible;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
        window->visible = true;
        window->minimised = true;
        if (window->Sdl()) {
            SDL_ShowWindow(window->Sdl());
            SDL_MinimizeWindow(window->Sdl());
        }
        return wasVisible;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
    case SW_SHOWMAXIMIZED:
        window->minimised = false;
        if (window->Sdl())
            SDL_RestoreWindow(window->Sdl());
        break;
    default:
        break;
    }
    window->visible = true;
    if (window->Sdl()) {
        SDL_ShowWindow(window->Sdl());
        if (command == SW_SHOWMAXIMIZED)
            SDL_MaximizeWindow(window->Sdl());
    }
    // SetWindowPos with SWP_SHOWWINDOW and SWP_NOACTIVATE arrives here as SW_SHOWNOACTIVATE, so
    // the active window stays as it was.
    if (command != SW_SHOWNOACTIVATE && window->kind == WindowKind::TopLevel)
        CDesktopState::Get().active = handle;
    return wasVisible;
}

// Sends no paint message; it only reports whether the handle is live.
BOOL UpdateWindow(HWND handle)
{
    return IsWindow(handle);
}

BOOL EnableWindow(HWND handle, BOOL enable)
{
    CWindow* window = Lookup(handle);
    if (!window)
        return FALSE;
    // Returns the previous disabled state: TRUE means the window was disabled before the call.
    // NotifyDialogView passes the new state on to the dialog view.
    BOOL wasDisabled = window->enabled ? FALSE : TRUE;
    window->enabled = enable != FALSE;
    NotifyDialogView(*window);
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND handle)
{
    CWindow* window = CWindowRegistry::Get().Find(handle);
    return window && window->enabled;
}

// Local top-level windows are searched first. The class compares without regard to case and the
// title compares exactly, and a null argument matches any value. Only a class-only search falls
// back to another instance: FindWindowW(u"Game", nullptr) with no local match probes the
// rendezvous and returns a Remote handle if it answers.
HWND FindWindowW(const char16_t* className, const char16_t* windowName)
{
    CWindowRegistry& registry = CWindowRegistry::Get();
    for (HWND handle : registry.Handles()) {
        CWindow* window = registry.Find(handle);
        if (!IsLocalTopLevel(window))
            continue;
        if (className && !SameNameNoCase(window->className, className))
            continue;
        if (windowName && window->text != windowName)
            continue;
        return handle;
    }
    if (className && !windowName && SendInstanceRequest(className, InstanceRequest::Probe, 0))
        return RemoteWindow(className);
    return nullptr;
}

BOOL SetForegroundWindow(HWND handle)
{
    CWindow* window = Lookup(handle);
    if (!window)
        return FALSE;
    // For a Remote window the result is whether the other instance took the request.
    if (window->kind == WindowKind::Remote)
        return SendInstanceRequest(window->className.c_str(), InstanceRequest::Foreground, 0) ? TRUE : FALSE;
    if (window->Sdl())
        SDL_RaiseWindow(window->Sdl());
    CDesktopState::Get().active = handle;
    return TRUE;
}

HWND SetFocus(HWND handle)
{
    HWND previous = GetFocus();
    // The previous focus is returned even when nothing changes, for example with a null handle or
    // a non-TopLevel window.
    CWindow* window = handle ? Lookup(handle) : nullptr;
    if (!window || window->kind != WindowKind::TopLevel)
        return previous;
    CDesktopState& desktop = CDesktopState::Get();
    // As on Windows the window has the focus as soon as the display took the request (the
    // server's focus events confirm or take it back); else the focus moves to it only from
    // another window of the program.
    bool asked = false;
    if (window->Sdl() && window->visible) {
        SDL_RaiseWindow(window->Sdl());
        asked = SDL_SetWindowInputFocus(window->Sdl()) == 0;
    }
    desktop.active = handle;
    // If the display refused and no window of the program held the focus, the focus stays null
    // while the active window still moves.
    if (asked || desktop.focus)
        desktop.focus = handle;
    return previous;
}

HWND GetFocus()
{
    CDesktopState& desktop = CDesktopState::Get();
    // While the focus is assumed, the answer follows the active window and not the focus reported
    // by the display.
    if (IsFocusAssumed())
        return IsWindow(desktop.active) ? desktop.active : nullptr;
    return desktop.focus;
}

BOOL SetWindowTextW(HWND handle, const char16_t* text)
{
    CWindow* window = Lookup(handle);
    if (!window || window->kind == WindowKind::Remote)
        return FALSE;
    // Null text is stored as an empty string. The SDL title gets the UTF-8 form of the stored
    // text.
    window->text = text ? text : u"";
    if (window->Sdl())
        SDL_SetWindowTitle(window->Sdl(), Utf16ToUtf8(window->text).c_str());
    NotifyDialogView(*window);
    return TRUE;
}

int GetWindowTextW(HWND handle, char16_t* buffer, int capacity)
{
    CWindow* window = Lookup(handle);
    if (!buffer || capacity <= 0)
        return 0;
    // The buffer is emptied before the handle check, so an unknown handle still leaves it holding
    // an empty string.
    buffer[0] = 0;
    if (!window)
        return 0;
    return static_cast<int>(WStrCopy(buffer, static_cast<size_t>(capacity), WStringView(window->text)));
}

int GetWindowTextLengthW(HWND handle)
{
    CWindow* window = Lookup(handle);
    // The count is in UTF-16 units, without a terminator.
    return window ? static_cast<int>(window->text.size()) : 0;
}

BOOL AdjustWindowRect(RECT* rect, DWORD, BOOL)
{
    // The rectangle is left unchanged, because window and client sizes are the same here, just as
    // GetClientRect returns GetWindowRect's size.
    return rect ? TRUE : FALSE;
}

BOOL GetWindowRect(HWND handle, RECT* rect)
{
    CWindow* window = Lookup(handle);
    if (!window || !rect)
        return FALSE;
    if (window->kind == WindowKind::Desktop) {
        *rect = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        return TRUE;
    }
    // A scaled window, or one without an SDL window, reports the bounds that SetWindowPos keeps
    // rather than the real SDL geometry.
    if (!window->sdl || window->scaled) {
        *rect = window->bounds;
        return TRUE;
    }
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    SDL_GetWindowPosition(window->sdl, &x, &y);
    SDL_GetWindowSize(window->sdl, &width, &height);
    *rect = RECT{x, y, x + width, y + height};
    return TRUE;
}

BOOL GetClientRect(HWND handle, RECT* rect)
{
    RECT placed;
    if (!rect || !GetWindowRect(handle, &placed))
        return FALSE;
    *rect = RECT{0, 0, placed.right - placed.left, placed.bottom - placed.top};
    return TRUE;
}

BOOL SetWindowPos(HWND handle, HWND insertAfter, int x, int y, int width, int height, UINT flags)
{
    CWindow* window = Lookup(handle);
    if (!window || window->kind == WindowKind::Remote || window->kind == WindowKind::Desktop)
        return FALSE;
    // Here the SDL window is moved and sized directly. Of the z-order requests, only topmost and
    // not-topmost have an effect; any other insertAfter is ignored.
    if (window->Sdl() && !window->scaled) {
        if (!(flags & SWP_NOMOVE))
            SDL_SetWindowPosition(window->Sdl(), x, y);
        if (!(flags & SWP_NOSIZE))
            SDL_SetWindowSize(window->Sdl(), width < 1 ? 1 : width, height < 1 ? 1 : height);
        if (!(flags & SWP_NOZORDER) && (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST))
            SDL_SetWindowAlwaysOnTop(window->Sdl(), insertAfter == HWND_TOPMOST ? SDL_TRUE : SDL_FALSE);
    } else {
        // A move keeps the size: bounds of 10,10 to 650,490 moved to 100,20 become 100,20 to
        // 740,500.
        if (!(flags & SWP_NOMOVE)) {
            window->bounds.right += x - window->bounds.left;
            window->bounds.bottom += y - window->bounds.top;
            window->bounds.left = x;
            window->bounds.top = y;
        }
        if (!(flags & SWP_NOSIZE)) {
            window->bounds.right = window->bounds.left + width;
            window->bounds.bottom = window->bounds.top + height;
        }
    }
    if (flags & SWP_SHOWWINDOW)
        ShowWindow(handle, (flags & SWP_NOACTIVATE) ? SW_SHOWNOACTIVATE : SW_SHOW);
    if (flags & SWP_HIDEWINDOW)
        ShowWindow(handle, SW_HIDE);
    return TRUE;
}

BOOL ClientToScreen(HWND handle, POINT* point)
{
    RECT placed;
    if (!point || !GetWindowRect(handle, &placed))
        return FALSE;
    // The client origin is taken as the window's origin, consistent with GetClientRect.
    point->x += placed.left;
    point->y += placed.top;
    return TRUE;
}

BOOL ScreenToClient(HWND handle, POINT* point)
{
    RECT placed;
    if (!point || !GetWindowRect(handle, &placed))
        return FALSE;
    point->x -= placed.left;
    point->y -= placed.top;
    return TRUE;
}

BOOL SetPropW(HWND handle, const char16_t* name, HANDLE value)
{
    CWindow* window = Lookup(handle);
    if (!window || !name)
        return FALSE;
    // Names compare without regard to case, so setting an existing name replaces its value and no
    // name is stored twice. A null value is stored too, and GetPropW cannot tell it from a missing
    // name.
    for (auto& property : window->properties) {
        if (SameNameNoCase(property.first, name)) {
            property.second = value;
            return TRUE;
        }
    }
    window->properties.emplace_back(name, value);
    return TRUE;
}

HANDLE GetPropW(HWND handle, const char16_t* name)
{
    CWindow* window = CWindowRegistry::Get().Find(handle);
    if (!window || !name)
        return nullptr;
    for (const auto& property : window->properties) {
        if (SameNameNoCase(property.first, name))
            return property.second;
    }
    return nullptr;
}

HANDLE RemovePropW(HWND handle, const char16_t* name)
{
    CWindow* window = CWindowRegistry::Get().Find(handle);
    if (!window || !name)
        return nullptr;
    for (auto it = window->properties.begin(); it != window->properties.end(); ++it) {
        if (SameNameNoCase(it->first, name)) {
            HANDLE value = it->second;
            // The removed value is handed back, and the entry no longer counts for GetPropW.
            window->properties.erase(it);
            return value;
        }
    }
    return nullptr;
}

void PlatformShutdown()
{
    // Top-level windows are destroyed first, which closes their SDL windows and lowers the class
    // counts. Class rendezvous are closed only after that, and the GL contexts, cursors, registry,
    // queue, desktop state and session-end state are released last; Desktop and Remote entries go
    // only with registry.Clear.
    FinishGLDriverPreload();
    CWindowRegistry& registry = CWindowRegistry::Get();
    for (HWND handle : registry.Handles()) {
        CWindow* window = registry.Find(handle);
        if (window && window->kind == WindowKind::TopLevel)
            DestroyWindow(handle);
    }
    for (CWindowClass* windowClass : registry.Classes()) {
        if (windowClass->rendezvousOpen)
            CloseInstanceRendezvous(windowClass->name.c_str());
    }
    ReleaseGlContexts();
    ReleaseCursors();
    registry.Clear();
    CMessageQueue::Get().Clear();
    CDesktopState::Get().Reset();
    ResetSessionEnd();
}
