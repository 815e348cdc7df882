/*
 * Emulates MessageBoxW. The text always goes to stderr first; the box is then shown through SDL,
 * with GTK as the fallback. Where no display is available, or neither box can be shown, the first
 * button is the answer. For boxes with more than one button, closing without a choice counts as
 * the last button.
 */
#include "platform/win32/Win32MessageBox.h"

#include <cstdio>
#include <string>
#include <vector>

#include "base/WideString.h"
#include "platform/dialog/GtkMessageBox.h"
#include "platform/win32/SdlVideo.h"
#include "platform/win32/PlatformHarness.h"
#include "platform/win32/WindowRegistry.h"

namespace {

using Button = CMessageBoxButton;

std::vector<Button> ButtonsOf(UINT type)
{
    // The low four bits of the type pick the button set; any value not listed gets a lone OK.
    switch (type & 0x0F) {
    case MB_OKCANCEL: return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, "Abort"}, {IDRETRY, "Retry"}, {IDIGNORE, "Ignore"}};
    case MB_YESNOCANCEL: return {{IDYES, "Yes"}, {IDNO, "No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO: return {{IDYES, "Yes"}, {IDNO, "No"}};
    case MB_RETRYCANCEL: return {{IDRETRY, "Retry"}, {IDCANCEL, "Cancel"}};
    default: return {{IDOK, "OK"}};
    }
}

Uint32 IconFlags(UINT type)
{
    // Bits 4 to 7 pick the icon; any other value, including none, gets the information icon.
    switch (type & 0xF0) {
    case MB_ICONERROR: return SDL_MESSAGEBOX_ERROR;
    case MB_ICONWARNING: return SDL_MESSAGEBOX_WARNING;
    default: return SDL_MESSAGEBOX_INFORMATION;
    }
}

// SDL's box; false when it cannot be shown (SDL draws its own with the X server's fonts, else
// asks zenity).
bool ShowSdlBox(HWND owner, const std::string& caption, const std::string& text, UINT type,
                const std::vector<Button>& buttons, int* pressed)
{
    std::vector<SDL_MessageBoxButtonData> data;
    for (size_t i = 0; i < buttons.size(); ++i) {
        // The first button takes Return; the last takes Escape unless it is the only one.
        Uint32 flags = i == 0 ? SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT : 0;
        if (i + 1 == buttons.size() && buttons.size() > 1)
            flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        data.push_back(SDL_MessageBoxButtonData{flags, buttons[i].id, buttons[i].label});
    }
    CWindow* parent = CWindowRegistry::Get().Find(owner);
    SDL_MessageBoxData box{IconFlags(type), parent ? parent->Sdl() : nullptr, caption.c_str(), text.c_str(),
                           static_cast<int>(data.size()), data.data(), nullptr};
    return SDL_ShowMessageBox(&box, pressed) == 0;
}

} // namespace

int MessageBoxW(HWND owner, const char16_t* text, const char16_t* caption, UINT type)
{
    std::string utf8Text = Utf16ToUtf8(text ? text : u"");
    std::string utf8Caption = Utf16ToUtf8(caption ? caption : u"Error");
    fprintf(stderr, "%s: %s\n", utf8Caption.c_str(), utf8Text.c_str());
    fflush(stderr);

    std::vector<Button> buttons = ButtonsOf(type);
    // With nothing to show the box on, the first button is returned without waiting.
    if (IsHeadless() || !HasDisplayEnvironment())
        return buttons.front().id;
    const int closed = buttons.size() > 1 ? buttons.back().id : buttons.front().id;
    int pressed = 0;
    if (ShowSdlBox(owner, utf8Caption, utf8Text, type, buttons, &pressed))
        return pressed > 0 ? pressed : closed;
    if (ShowGtkMessageBox(utf8Caption, utf8Text, type, buttons, closed, &pressed))
        return pressed;
    return buttons.front().id;
}
