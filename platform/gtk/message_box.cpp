/*
 * Shows a message box through the first way that applies: a scripted dialog, a GTK window or
 * standard error. Without a script the answer is IDOK.
 */
#include "platform/gtk/message_box.h"

#include <gtk/gtk.h>

#include <cstdio>

#include "platform/dialogs/dialog_owner.h"
#include "platform/winapi/win32_api.h"

namespace {

bool use_standard_error = false;

// GTK starts only when a box is first needed; a failed start is not retried.
bool gtkAvailable() {
    static int state = -1;
    if (state < 0) state = gtk_init_check(nullptr, nullptr) ? 1 : 0;
    return state == 1;
}

void showGtkBox(GtkWindow* owner, LPCSTR text, LPCSTR caption, UINT type) {
    GtkMessageType kind = (type & MB_ICONERROR) ? GTK_MESSAGE_ERROR : GTK_MESSAGE_INFO;
    GtkWidget* dialog =
        gtk_message_dialog_new(owner, GTK_DIALOG_MODAL, kind, GTK_BUTTONS_OK, "%s", text ? text : "");
    gtk_window_set_title(GTK_WINDOW(dialog), caption ? caption : "");
    gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
    gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
    while (gtk_events_pending()) gtk_main_iteration();
}

}  // namespace

void lvMessageBoxUseStandardError(bool on) { use_standard_error = on; }

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    int answer = IDOK;
    // The script comes first, so a scripted box opens no window and its answer is returned.
    if (lvScriptedDialogTakesMessageBox(owner, text, caption, type, answer)) return answer;
    // Standard error is tested first, so GTK is not started when it is chosen.
    if (!use_standard_error && gtkAvailable()) {
        showGtkBox(lvDialogGtkWindow(owner), text, caption, type);
    } else {
        std::fprintf(stderr, "lumivex: %s: %s\n", caption ? caption : "", text ? text : "");
        std::fflush(stderr);
    }
    return IDOK;
}
