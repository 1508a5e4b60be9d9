/*
 * Shows the setup dialog and turns the outcome into an exit status: 2 without a display, 1 if
 * registration or the dialog itself fails, 0 however the user closes it.
 */
#include "platform/app/setup_dialog.h"

#include <cstdio>

#include "platform/gtk/gtk_dialog.h"
#include "platform/screensaver.h"
#include "saver/dialogs.h"

int runSetupDialog() {
    if (!lvGtkDialogsAvailable()) {
        std::fputs("lumivex: the setup dialog needs a display (is DISPLAY set?)\n", stderr);
        return 2;
    }
    if (!RegisterDialogClasses(nullptr)) return 1;
    INT_PTR result =
        DialogBoxParamA(nullptr, MAKEINTRESOURCEA(DLG_SCRNSAVECONFIGURE), nullptr, configureDialogThunk, 0);
    return result == -1 ? 1 : 0;
}
