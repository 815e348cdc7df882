/*
 * Gives the engine's Windows-style code its integer aliases, a distinct opaque pointer type for
 * each kind of handle, the POINT, RECT and MSG records, helpers that pack and unpack the 16-bit
 * halves of message parameters, and the message, flag, key and error numbers. Everything is
 * constexpr, inline or a declaration, so the header can be included anywhere without a matching
 * source file. Code that reads a message's wParam or lParam goes through the packing helpers, and
 * the helpers that return coordinates and wheel deltas sign-extend their halves.
 */
#pragma once
#include <cstdint>

// Types, handles, message numbers and key codes of the Windows-style interface that the engine
// and the game are written against. Values are the ones Windows uses, so numbers stored in files
// or compared in code keep their meaning.

using BOOL = int32_t;
using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = uint32_t;
using LONG = int32_t;
using SHORT = int16_t;
using ATOM = uint16_t;
using LANGID = uint16_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using INT_PTR = intptr_t;
using UINT_PTR = uintptr_t;
using HANDLE = void*;

// Macros, as other C headers (GLib, libjpeg) define them too, each only when not yet defined.
#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Opaque handles. Their values are identifiers, never dereferenced; a stale handle is simply invalid.
struct CWindowHandleTag;
// Each tag is declared and never defined, so the handle aliases below are distinct pointer types
// that can be compared but never dereferenced. HMODULE, HBRUSH and HPALETTE are plain aliases, so
// they mix freely with HINSTANCE and HGDIOBJ without a cast.
struct CInstanceHandleTag;
struct CDeviceContextTag;
struct CGLContextTag;
struct CCursorTag;
struct CIconTag;
struct CGdiObjectTag;
struct CMenuTag;
using HWND = CWindowHandleTag*;
using HINSTANCE = CInstanceHandleTag*;
using HMODULE = HINSTANCE;
using HDC = CDeviceContextTag*;
using HGLRC = CGLContextTag*;
using HCURSOR = CCursorTag*;
using HICON = CIconTag*;
using HGDIOBJ = CGdiObjectTag*;
using HBRUSH = HGDIOBJ;
using HPALETTE = HGDIOBJ;
using HMENU = CMenuTag*;

// Signed coordinates, so a point left of or above a window's origin can be negative, as
// ScreenToClient produces.
struct POINT {
    LONG x;
    LONG y;
};

// Right and bottom are left plus width and top plus height, so width is right minus left with no
// extra one; GetClientRect and GetWindowRect in Win32Window.cpp keep this rule.
struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

// Only the 64-bit QuadPart is present; code that wants the 32-bit halves has to split it itself.
struct LARGE_INTEGER {
    int64_t QuadPart;
};

// Window procedure and the message record taken from the queue.
using WNDPROC = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
using TIMERPROC = void (*)(HWND window, UINT message, UINT_PTR id, DWORD time);
using PROC = void (*)();

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

// Resource names given as small integers.
inline const char16_t* MAKEINTRESOURCEW(uint16_t id) { return reinterpret_cast<const char16_t*>(static_cast<uintptr_t>(id)); }
// A name counts as an integer resource when its pointer value fits in 16 bits.
// MAKEINTRESOURCEW(101) gives the value 101, and 101 >> 16 is 0, so the result is true. A null
// pointer also passes, as resource 0. A real string is taken as a name only if its address is
// 0x10000 or more.
inline bool IS_INTRESOURCE(const char16_t* name) { return (reinterpret_cast<uintptr_t>(name) >> 16) == 0; }

// Packing helpers.
constexpr WORD LOWORD(uintptr_t value) { return static_cast<WORD>(value & 0xFFFF); }
// The mask after the shift drops bits above 32 when a 64-bit WPARAM or LPARAM is passed.
constexpr WORD HIWORD(uintptr_t value) { return static_cast<WORD>((value >> 16) & 0xFFFF); }
// MAKELONG(0x0001, 0x0002) gives 0x00020001.
constexpr DWORD MAKELONG(WORD low, WORD high) { return static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16); }
// The value goes through a 32-bit DWORD, so on 64-bit builds the upper half of the LPARAM is
// always zero. A negative coordinate packed here is restored only by the signed unpacking in
// GET_X_LPARAM and GET_Y_LPARAM.
constexpr LPARAM MAKELPARAM(WORD low, WORD high) { return static_cast<LPARAM>(MAKELONG(low, high)); }
constexpr WPARAM MAKEWPARAM(WORD low, WORD high) { return static_cast<WPARAM>(MAKELONG(low, high)); }
// The cast through SHORT sign-extends the half. An lParam of 0x0000FFFF gives x = -1, not 65535,
// so positions left of or above the window stay negative.
constexpr int GET_X_LPARAM(LPARAM lParam) { return static_cast<SHORT>(LOWORD(static_cast<uintptr_t>(lParam))); }
constexpr int GET_Y_LPARAM(LPARAM lParam) { return static_cast<SHORT>(HIWORD(static_cast<uintptr_t>(lParam))); }
// Signed for the same reason: a high word of 0xFF88 gives -120.
constexpr SHORT GET_WHEEL_DELTA_WPARAM(WPARAM wParam) { return static_cast<SHORT>(HIWORD(wParam)); }
// Deltas are counted in these units, so dividing by it gives notches: a delta of -240 is two
// notches in the negative direction.
constexpr int WHEEL_DELTA = 120;

// Window messages.
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_ENABLE = 0x000A;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_GETTEXTLENGTH = 0x000E;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_CANCELMODE = 0x001F;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCHAR = 0x0106;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
// Numbers from WM_USER up are left for a window class's own messages, and numbers from WM_APP up
// for the program's own, so they never collide with the system messages above.
constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_APP = 0x8000;

// WM_ACTIVATE wParam.
constexpr WPARAM WA_INACTIVE = 0;
constexpr WPARAM WA_ACTIVE = 1;

// WM_SYSCOMMAND wParam (the low four bits are the system's own).
constexpr WPARAM SC_CLOSE = 0xF060;

// WM_SIZE wParam.
constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM SIZE_MINIMIZED = 1;

// WM_SETCURSOR hit-test code (low word of lParam).
constexpr WORD HTCLIENT = 1;

// Mouse message wParam flags.
constexpr WPARAM MK_LBUTTON = 0x0001;
// The flags are separate bits and combine: the left button held with Shift gives a wParam of
// 0x0005.
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;

// Key message lParam bits; the low 16 bits are the repeat count, bits 16-23 the scan code.
constexpr uint32_t KF_EXTENDED_BIT = 1u << 24;
// Following the key-message lParam layout: bit 24 marks extended keys such as the right-hand Ctrl
// and Alt, bit 29 marks keys pressed with Alt held, bit 30 is set when the key was already down,
// so auto-repeats carry it, and bit 31 is set on key-up messages.
constexpr uint32_t KF_ALTDOWN_BIT = 1u << 29;
constexpr uint32_t KF_REPEAT_BIT = 1u << 30;
constexpr uint32_t KF_UP_BIT = 1u << 31;

// Virtual key codes. Digits and letters use their ASCII codes ('0'..'9', 'A'..'Z').
constexpr int VK_LBUTTON = 0x01;
constexpr int VK_RBUTTON = 0x02;
constexpr int VK_MBUTTON = 0x04;
constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_CLEAR = 0x0C;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12;
constexpr int VK_PAUSE = 0x13;
constexpr int VK_CAPITAL = 0x14;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_PRIOR = 0x21;
constexpr int VK_NEXT = 0x22;
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_SNAPSHOT = 0x2C;
constexpr int VK_INSERT = 0x2D;
constexpr int VK_DELETE = 0x2E;
constexpr int VK_LWIN = 0x5B;
constexpr int VK_RWIN = 0x5C;
constexpr int VK_APPS = 0x5D;
constexpr int VK_NUMPAD0 = 0x60;
// The keypad digits are consecutive, so digit n is VK_NUMPAD0 + n; for example 7 is 0x67.
constexpr int VK_NUMPAD9 = 0x69;
constexpr int VK_MULTIPLY = 0x6A;
constexpr int VK_ADD = 0x6B;
constexpr int VK_SUBTRACT = 0x6D;
constexpr int VK_DECIMAL = 0x6E;
constexpr int VK_DIVIDE = 0x6F;
constexpr int VK_F1 = 0x70;
// The function keys are consecutive, so Fn is VK_F1 + n - 1; for example F12 is 0x70 + 11 = 0x7B.
constexpr int VK_F4 = 0x73;
constexpr int VK_F12 = 0x7B;
constexpr int VK_NUMLOCK = 0x90;
constexpr int VK_SCROLL = 0x91;
// These tell the two sides apart, while VK_SHIFT, VK_CONTROL and VK_MENU name either side.
constexpr int VK_LSHIFT = 0xA0;
constexpr int VK_RSHIFT = 0xA1;
constexpr int VK_LCONTROL = 0xA2;
constexpr int VK_RCONTROL = 0xA3;
constexpr int VK_LMENU = 0xA4;
constexpr int VK_RMENU = 0xA5;
// The characters on the OEM keys depend on the keyboard layout, so only their codes are fixed.
constexpr int VK_OEM_1 = 0xBA;
constexpr int VK_OEM_PLUS = 0xBB;
constexpr int VK_OEM_COMMA = 0xBC;
constexpr int VK_OEM_MINUS = 0xBD;
constexpr int VK_OEM_PERIOD = 0xBE;
constexpr int VK_OEM_2 = 0xBF;
constexpr int VK_OEM_3 = 0xC0;
constexpr int VK_OEM_4 = 0xDB;
constexpr int VK_OEM_5 = 0xDC;
constexpr int VK_OEM_6 = 0xDD;
constexpr int VK_OEM_7 = 0xDE;
constexpr int VK_OEM_8 = 0xDF;
constexpr int VK_OEM_102 = 0xE2;

// Error codes of GetLastError.
constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
constexpr DWORD ERROR_PATH_NOT_FOUND = 3;
constexpr DWORD ERROR_ACCESS_DENIED = 5;
constexpr DWORD ERROR_INVALID_HANDLE = 6;
constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr DWORD ERROR_NOT_SAME_DEVICE = 17;
constexpr DWORD ERROR_NOT_SUPPORTED = 50;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
constexpr DWORD ERROR_ALREADY_EXISTS = 183;
constexpr DWORD ERROR_ENVVAR_NOT_FOUND = 203;
constexpr DWORD ERROR_NO_ASSOCIATION = 1155;
// Win32Window.cpp reports failures through SetLastError with these codes. A bad class record gives
// ERROR_INVALID_PARAMETER, a repeated class name gives ERROR_CLASS_ALREADY_EXISTS, and an unknown
// handle gives ERROR_INVALID_WINDOW_HANDLE.
constexpr DWORD ERROR_INVALID_WINDOW_HANDLE = 1400;
constexpr DWORD ERROR_CANNOT_FIND_WND_CLASS = 1407;
constexpr DWORD ERROR_CLASS_ALREADY_EXISTS = 1410;
constexpr DWORD ERROR_CLASS_HAS_WINDOWS = 1412;
constexpr DWORD ERROR_RESOURCE_NAME_NOT_FOUND = 1814;
