/*
 * Acts on a named X display as a user at it would, opening a short-lived connection for each call.
 * It sends XTEST pointer, button and key events, and it looks through the root's children for a
 * viewable window by size or by WM_NAME. It also grabs part of the root window and writes it out
 * as an RGB PNG. OnDisplay owns each connection, so no state is kept between calls, and every
 * function returns false when the display does not open or a step fails.
 */
#include "tests/support/DisplayInput.h"

// Before X11, whose macros (None) clash with GoogleTest's names.
#include "tests/support/ImageFixtures.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <fstream>
#include <functional>
#include <vector>

namespace {

// Runs act on the open display; false when it does not open.
bool OnDisplay(const std::string& name, const std::function<bool(Display*)>& act)
{
    Display* display = XOpenDisplay(name.c_str());
    if (!display)
        return false;
    const bool done = act(display);
    // XSync waits until the server has handled every queued request, so faked events have taken
    // effect before the caller goes on.
    XSync(display, False);
    XCloseDisplay(display);
    return done;
}

bool IsShownOfSize(Display* display, Window window, int width, int height)
{
    XWindowAttributes attributes{};
    // IsViewable requires the window and all of its ancestors to be mapped.
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable &&
           attributes.width == width && attributes.height == height;
}

bool IsShownTitled(Display* display, Window window, const std::string& title)
{
    XWindowAttributes attributes{};
    char* name = nullptr;
    const bool titled = XFetchName(display, window, &name) && name && title == name;
    // XFetchName allocates the name, which is freed whether or not it matched.
    if (name)
        XFree(name);
    return titled && XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

// The screen point of the first shown top-level window that matches: its origin, or its centre.
bool FindTopLevel(const std::string& display, const std::function<bool(Display*, Window)>& matches, int* x, int* y,
                  bool centre)
{
    return OnDisplay(display, [&](Display* d) {
        Window root = DefaultRootWindow(d), parent = 0, found = 0;
        Window* children = nullptr;
        unsigned count = 0;
        // XQueryTree lists the root's children in stacking order, bottom-most first, so the first
        // match is the lowest such window.
        if (!XQueryTree(d, root, &root, &parent, &children, &count))
            return false;
        for (unsigned i = 0; i < count && !found; ++i) {
            if (matches(d, children[i]))
                found = children[i];
        }
        XFree(children);
        XWindowAttributes attributes{};
        Window child = 0;
        // Converts the window-local point to root coordinates: a 640 x 480 window at 100,50 gives
        // 100,50 as its origin or 420,290 as its centre.
        return found && XGetWindowAttributes(d, found, &attributes) &&
               XTranslateCoordinates(d, found, root, centre ? attributes.width / 2 : 0,
                                     centre ? attributes.height / 2 : 0, x, y, &child);
    });
}

} // namespace

bool ClickOnScreen(const std::string& display, int x, int y)
{
    return OnDisplay(display, [&](Display* d) {
        // Screen -1 moves the pointer on the current screen; button 1 is then pressed and released
        // at that point.
        return XTestFakeMotionEvent(d, -1, x, y, CurrentTime) && XTestFakeButtonEvent(d, 1, True, CurrentTime) &&
               XTestFakeButtonEvent(d, 1, False, CurrentTime);
    });
}

bool PressKeysOn(const std::string& display, std::initializer_list<const char*> keys)
{
    return OnDisplay(display, [&](Display* d) {
        std::vector<KeyCode> codes;
        for (const char* key : keys) {
            if (KeyCode code = XKeysymToKeycode(d, XStringToKeysym(key)))
                codes.push_back(code);
        }
        // Any key name without a keycode aborts before anything is pressed, so no key is left held
        // down.
        if (codes.size() != keys.size())
            return false;
        for (KeyCode code : codes)
            XTestFakeKeyEvent(d, code, True, CurrentTime);
        // Releases run in reverse: for Control_L then s, the s key comes up before Control_L.
        for (auto it = codes.rbegin(); it != codes.rend(); ++it)
            XTestFakeKeyEvent(d, *it, False, CurrentTime);
        return true;
    });
}

bool FindWindowOrigin(const std::string& display, int width, int height, int* x, int* y)
{
    return FindTopLevel(
        display, [&](Display* d, Window window) { return IsShownOfSize(d, window, width, height); }, x, y, false);
}

bool FindWindowTitled(const std::string& display, const std::string& title, int* x, int* y)
{
    return FindTopLevel(
        display, [&](Display* d, Window window) { return IsShownTitled(d, window, title); }, x, y, true);
}

bool CaptureScreen(const std::string& display, int x, int y, int width, int height, const std::string& path)
{
    PngFixture picture;
    const bool captured = OnDisplay(display, [&](Display* d) {
        XImage* image = XGetImage(d, DefaultRootWindow(d), x, y, width, height, AllPlanes, ZPixmap);
        if (!image)
            return false;
        picture.width = width;
        picture.height = height;
        picture.colorType = 2;  // RGB
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column) {
                const unsigned long pixel = XGetPixel(image, column, row);
                // Red, green and blue come from bits 16, 8 and 0 of each pixel value and are
                // appended row by row at 3 bytes a pixel, so a 2 x 2 area gives 12 bytes.
                picture.rows.insert(picture.rows.end(), {static_cast<uint8_t>(pixel >> 16), static_cast<uint8_t>(pixel >> 8),
                                                         static_cast<uint8_t>(pixel)});
            }
        XDestroyImage(image);
        return true;
    });
    // An empty encoding means failure, and the write counts only if the stream is still good after
    // the bytes.
    const std::string png = captured ? EncodePng(picture) : "";
    return !png.empty() && static_cast<bool>(std::ofstream(path, std::ios::binary) << png);
}
