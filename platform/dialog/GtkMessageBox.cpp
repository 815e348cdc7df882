/*
 * Shows a Win32-style message box as a modal GTK message dialog and blocks until a button is
 * pressed or the box is closed.
 */
#include "platform/dialog/GtkMessageBox.h"

#include "platform/dialog/GtkLibrary.h"
#include "platform/win32/Win32MessageBox.h"

namespace {

GtkMessageType MessageTypeOf(UINT type)
{
    // Only the icon bits are compared; no icon bits, or any value not listed, gives the
    // information type.
    switch (type & 0xF0) {
    case MB_ICONERROR: return GTK_MESSAGE_ERROR;
    case MB_ICONWARNING: return GTK_MESSAGE_WARNING;
    case MB_ICONQUESTION: return GTK_MESSAGE_QUESTION;
    default: return GTK_MESSAGE_INFO;
    }
}

} // namespace

bool ShowGtkMessageBox(const std::string& caption, const std::string& text, UINT type,
                       const std::vector<CMessageBoxButton>& buttons, int closedId, int* pressed)
{
    // Without buttons there would be no buttons.front() to make the default.
    if (buttons.empty() || !StartGtk())
        return false;
    const CGtkLibrary& gtk = Gtk();
    // The text goes through a %s format, so any % in it is shown literally.
    GtkWidget* box = gtk.messageDialogNew(nullptr, GTK_DIALOG_MODAL, MessageTypeOf(type), GTK_BUTTONS_NONE, "%s",
                                          text.c_str());
    GtkWindow* window = As<GtkWindow>(box);
    GtkDialog* dialog = As<GtkDialog>(box);
    gtk.windowSetTitle(window, caption.c_str());
    gtk.windowSetPosition(window, GTK_WIN_POS_CENTER);
    gtk.windowSetKeepAbove(window, (type & (MB_SETFOREGROUND | MB_TOPMOST)) ? TRUE : FALSE);
    for (const CMessageBoxButton& button : buttons)
        gtk.dialogAddButton(dialog, button.label, button.id);
    gtk.dialogSetDefaultResponse(dialog, buttons.front().id);
    // GTK's responses for closing the box are negative, so only a response above 0 is taken as a
    // button id; a button with id 0 or below reads as closedId.
    const int response = gtk.dialogRun(dialog);
    gtk.widgetDestroy(box);
    // With no GTK main loop running, pending events are drained so the destroy is processed before
    // returning.
    while (gtk.eventsPending())
        gtk.mainIteration();
    *pressed = response > 0 ? response : closedId;
    return true;
}
