/*
 * Loads GTK 3 at run time and resolves, by name, each GTK function the dialogs call into one
 * CGtkLibrary table, built once and cached for the process. Gtk() hands out that table. StartGtk()
 * also connects GTK to the display, again only once. Callers must check StartGtk() before calling
 * through any pointer, because a failed load leaves some of them null.
 */
#include "platform/dialog/GtkLibrary.h"

#include "platform/win32/SharedLibrary.h"

namespace {

CGtkLibrary Load()
{
    // Static, so the library object lives until program exit, as long as the function pointers
    // copied out of it.
    static CSharedLibrary library("libgtk-3.so.0");
    CGtkLibrary g;
    // The && chain stops at the first name not found. loaded is then false, and that pointer and
    // every one after it stay null.
    g.loaded = library.Find("gtk_init_check", g.initCheck) &&
               library.Find("gtk_events_pending", g.eventsPending) &&
               library.Find("gtk_main_iteration", g.mainIteration) &&
               library.Find("gtk_widget_destroy", g.widgetDestroy) &&
               library.Find("gtk_widget_get_sensitive", g.widgetGetSensitive) &&
               library.Find("gtk_widget_set_sensitive", g.widgetSetSensitive) &&
               library.Find("gtk_widget_set_can_default", g.widgetSetCanDefault) &&
               library.Find("gtk_widget_get_parent", g.widgetGetParent) &&
               library.Find("gtk_widget_show_all", g.widgetShowAll) &&
               library.Find("gtk_combo_box_set_active", g.comboBoxSetActive) &&
               library.Find("gtk_combo_box_get_active", g.comboBoxGetActive) &&
               library.Find("gtk_toggle_button_set_active", g.toggleButtonSetActive) &&
               library.Find("gtk_toggle_button_get_active", g.toggleButtonGetActive) &&
               library.Find("gtk_toggle_button_new_with_label", g.toggleButtonNewWithLabel) &&
               library.Find("gtk_button_clicked", g.buttonClicked) &&
               library.Find("gtk_button_new_with_label", g.buttonNewWithLabel) &&
               library.Find("gtk_button_set_label", g.buttonSetLabel) &&
               library.Find("gtk_frame_new", g.frameNew) &&
               library.Find("gtk_box_new", g.boxNew) &&
               library.Find("gtk_box_pack_start", g.boxPackStart) &&
               library.Find("gtk_box_pack_end", g.boxPackEnd) &&
               library.Find("gtk_container_set_border_width", g.containerSetBorderWidth) &&
               library.Find("gtk_container_add", g.containerAdd) &&
               library.Find("gtk_combo_box_text_new", g.comboBoxTextNew) &&
               library.Find("gtk_combo_box_text_remove_all", g.comboBoxTextRemoveAll) &&
               library.Find("gtk_combo_box_text_append_text", g.comboBoxTextAppendText) &&
               library.Find("gtk_window_new", g.windowNew) &&
               library.Find("gtk_window_set_title", g.windowSetTitle) &&
               library.Find("gtk_window_set_modal", g.windowSetModal) &&
               library.Find("gtk_window_set_resizable", g.windowSetResizable) &&
               library.Find("gtk_window_set_position", g.windowSetPosition) &&
               library.Find("gtk_window_set_default", g.windowSetDefault) &&
               library.Find("g_signal_connect_data", g.signalConnectData) &&
               library.Find("gtk_message_dialog_new", g.messageDialogNew) &&
               library.Find("gtk_dialog_add_button", g.dialogAddButton) &&
               library.Find("gtk_dialog_set_default_response", g.dialogSetDefaultResponse) &&
               library.Find("gtk_dialog_run", g.dialogRun) &&
               library.Find("gtk_window_set_keep_above", g.windowSetKeepAbove);
    return g;
}

} // namespace

const CGtkLibrary& Gtk()
{
    // Function-local static: Load runs on the first call only, and every later call returns the
    // same table, even one whose load failed.
    static const CGtkLibrary gtk = Load();
    return gtk;
}

bool StartGtk()
{
    // -1 until the first call, then 1 when GTK started and 0 when it could not; a failed start is
    // never retried.
    static int started = -1;
    if (started < 0)
        started = Gtk().loaded && Gtk().initCheck(nullptr, nullptr) ? 1 : 0;
    return started == 1;
}
