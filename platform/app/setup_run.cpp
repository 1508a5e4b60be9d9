#include "platform/app/setup_run.h"

#include <cstdio>

#include "platform/gtk/gtk_dialog.h"
#include "platform/screensaver.h"
#include "saver/dialogs.h"

int runSetupDialog() {
    if (!lvGtkDialogsAvailable()) {
        std::fputs("lumivex: the setup dialog needs a display, and none could be opened "
                   "(is DISPLAY set?)\n",
                   stderr);
        return 2;
    }
    // Linux has no module handle; the dialogs are found by id alone.
    if (!RegisterDialogClasses(nullptr)) return 1;
    DialogBoxParamA(nullptr, MAKEINTRESOURCEA(DLG_SCRNSAVECONFIGURE), nullptr, configureDialogThunk, 0);
    return 0;
}
