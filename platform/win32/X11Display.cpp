/*
 * Installs Xlib error handlers on the display SDL opened, so that X errors and a lost connection
 * are recorded in file-level state instead of ending the process. OnXError queues the resource ids
 * of errors with the two kept codes for TakeVanishedX11Windows, and the connection handlers set
 * the flag that X11DisplayLost reports. HintsForStyle maps Win32 style bits onto Motif
 * window-manager hints, which SetX11WindowFunctions writes as a window property. Each query about
 * a window first checks through X11Info that the window belongs to SDL's X11 driver.
 */
#include "platform/win32/X11Display.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>

#include <cstdio>

#include "platform/win32/Win32Window.h"

namespace {

// Set once, so later calls to WatchX11Display leave the installed handlers alone.
Display* g_watched = nullptr;
bool g_lost = false;
std::vector<unsigned long> g_vanished;
int g_errorsReported = 0;

// Only this many errors are printed, so a burst cannot flood standard error; later matching ids
// are still queued.
constexpr int kErrorsReported = 8;
constexpr unsigned char kBadWindow = 3;
constexpr unsigned char kBadDrawable = 9;

// The window manager hints of the Motif protocol: which functions and decorations to offer.
constexpr unsigned long kHintFunctions = 1;
constexpr unsigned long kHintDecorations = 2;
constexpr unsigned long kFunctionResize = 2;
constexpr unsigned long kFunctionMove = 4;
constexpr unsigned long kFunctionMinimize = 8;
constexpr unsigned long kFunctionMaximize = 16;
constexpr unsigned long kFunctionClose = 32;
constexpr unsigned long kDecorBorder = 2;
constexpr unsigned long kDecorResizeHandle = 4;
constexpr unsigned long kDecorTitle = 8;
constexpr unsigned long kDecorMenu = 16;
constexpr unsigned long kDecorMinimize = 32;
constexpr unsigned long kDecorMaximize = 64;

struct CWindowManagerHints {
    unsigned long flags;
    unsigned long functions;
    unsigned long decorations;
    long inputMode;
    unsigned long status;
};

bool X11Info(SDL_Window* window, SDL_SysWMinfo* info)
{
    if (!window)
        return false;
    SDL_VERSION(&info->version);
    // SDL_VERSION stamps the compiled version into info, which SDL needs before filling it; a
    // window of another driver answers false.
    return SDL_GetWindowWMInfo(window, info) && info->subsystem == SDL_SYSWM_X11;
}

int OnXError(Display*, XErrorEvent* error)
{
    if (error->error_code == kBadWindow || error->error_code == kBadDrawable)
        g_vanished.push_back(error->resourceid);
    if (g_errorsReported < kErrorsReported) {
        ++g_errorsReported;
        fprintf(stderr, "# X error %u (request %u.%u) on 0x%lx\n", error->error_code, error->request_code,
                error->minor_code, error->resourceid);
    }
    // Xlib ignores the returned value; returning normally keeps the process running.
    return 0;
}

int OnXConnectionLost(Display*)
{
    if (!g_lost)
        fprintf(stderr, "# The connection to the X server was lost\n");
    g_lost = true;
    return 0;
}

// Called instead of exit() once the connection is lost: the program ends on its own terms.
void OnXConnectionExit(Display*, void*)
{
    g_lost = true;
}

// What a style bit lets the window manager offer: a function and the decoration for it.
struct CStyleOffer {
    DWORD style;
    unsigned long function;
    unsigned long decoration;
};

constexpr CStyleOffer kStyleOffers[] = {
    {WS_SYSMENU, kFunctionClose, kDecorMenu},
    {WS_MINIMIZEBOX, kFunctionMinimize, kDecorMinimize},
    {WS_MAXIMIZEBOX, kFunctionMaximize, kDecorMaximize},
    {WS_THICKFRAME, kFunctionResize, kDecorResizeHandle},
};

CWindowManagerHints HintsForStyle(DWORD style)
{
    // Every styled window gets moving and a border. For example, WS_CAPTION | WS_SYSMENU gives
    // functions 4 | 32 = 36 and decorations 2 | 8 | 16 = 26.
    CWindowManagerHints hints{kHintFunctions | kHintDecorations, kFunctionMove, kDecorBorder, 0, 0};
    // All of WS_CAPTION's bits must be present, not just any one of them.
    if ((style & WS_CAPTION) == WS_CAPTION)
        hints.decorations |= kDecorTitle;
    for (const CStyleOffer& offer : kStyleOffers) {
        if (style & offer.style) {
            hints.functions |= offer.function;
            hints.decorations |= offer.decoration;
        }
    }
    return hints;
}

} // namespace

void WatchX11Display(SDL_Window* window)
{
    SDL_SysWMinfo info;
    if (g_watched || !X11Info(window, &info))
        return;
    g_watched = info.info.x11.display;
    WatchX11Connection(g_watched);
}

void WatchX11Connection(Display* display)
{
    XSetErrorHandler(OnXError);
    XSetIOErrorHandler(OnXConnectionLost);
    // The exit handler runs in place of the exit() Xlib would call once the I/O error handler
    // returns.
    XSetIOErrorExitHandler(display, OnXConnectionExit, nullptr);
}

unsigned long X11WindowId(SDL_Window* window)
{
    SDL_SysWMinfo info;
    return X11Info(window, &info) ? info.info.x11.window : 0;
}

bool X11DisplayLost()
{
    return g_lost;
}

std::vector<unsigned long> TakeVanishedX11Windows()
{
    std::vector<unsigned long> vanished;
    // Swapping hands out the queued ids and leaves the queue empty, so each id is returned once.
    vanished.swap(g_vanished);
    return vanished;
}

unsigned long DestroyedX11Window(const SDL_Event& event)
{
    if (event.type != SDL_SYSWMEVENT || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11)
        return 0;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    return x.type == DestroyNotify ? x.xdestroywindow.window : 0;
}

bool X11WithoutWindowManager(SDL_Window* window)
{
    SDL_SysWMinfo info;
    if (X11DisplayLost() || !X11Info(window, &info))
        return false;
    Display* display = info.info.x11.display;
    // A window manager of the freedesktop conventions names its check window on the root window.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None)
        return true;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* value = nullptr;
    // Only one 32-bit item is asked for, without deleting it; anything but exactly one
    // window-typed value counts as no window manager.
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                          &format, &count, &left, &value);
    if (value)
        XFree(value);
    return status != Success || type != XA_WINDOW || count != 1;
}

void SetX11WindowFunctions(SDL_Window* window, DWORD style)
{
    SDL_SysWMinfo info;
    if ((style & WS_POPUP) || !X11Info(window, &info))
        return;
    Display* display = info.info.x11.display;
    Atom hintsAtom = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    CWindowManagerHints hints = HintsForStyle(style);
    // Format 32 takes the data as an array of long, so the count is the struct's size in longs,
    // five here.
    XChangeProperty(display, info.info.x11.window, hintsAtom, hintsAtom, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&hints), sizeof(hints) / sizeof(long));
    // Flushing sends the property now, not whenever the request queue is next flushed.
    XFlush(display);
}
