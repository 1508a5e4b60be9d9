#include "app/setup_run.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/gtk_loader/gtk_loader.h"
#include "platform/screensaver.h"
#include "platform/winapi/profile/profile_status.h"
#include "saver/dialogs.h"

int runSetupDialog() {
    std::string why;
    const LvGtkModule* gtk = lvGtkModule(why);
    if (!gtk) {
        std::fprintf(stderr, "lumivex: the setup dialog needs GTK: %s\n", why.c_str());
        return 2;
    }
    if (!gtk->dialogsAvailable()) {
        const char* named = std::getenv("DISPLAY");
        if (!named || !*named)
            std::fputs("lumivex: the setup dialog needs a display, and DISPLAY is not set\n", stderr);
        else
            std::fprintf(stderr, "lumivex: the setup dialog needs a display, and '%s' could not be opened\n",
                         named);
        // No display fails the run, as in every other mode.
        return 1;
    }
    // Linux has no module handle; the dialogs are found by id alone.
    if (!RegisterDialogClasses(nullptr)) return 1;
    INT_PTR result =
        DialogBoxParamA(nullptr, MAKEINTRESOURCEA(DLG_SCRNSAVECONFIGURE), nullptr, configureDialogThunk, 0);
    // A save that failed (already told on standard error and in the dialog)
    // and was never followed by one that worked fails the run.
    return result != 1 && lvProfileWriteFailed() ? 1 : 0;
}
