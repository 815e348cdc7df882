#pragma once
#include <string>
#include <vector>

#include "platform/win32/Win32Types.h"

struct CMessageBoxButton {
    int id;
    const char* label;
};

// A message box shown with GTK, where SDL's cannot be shown (no X fonts it can use, no zenity):
// the caption as its title, the text, the icon of the MB_ type and the buttons in order, the first
// the default one and kept above other windows when the type asks for the foreground. The id of
// the button pressed, closedId when the box was closed otherwise; false when GTK cannot start.
bool ShowGtkMessageBox(const std::string& caption, const std::string& text, UINT type,
                       const std::vector<CMessageBoxButton>& buttons, int closedId, int* pressed);
