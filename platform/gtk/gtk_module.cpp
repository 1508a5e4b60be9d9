/*
 * Fills one static table with the dialog and message box functions linked into this module, in
 * LvGtkModule's field order, and returns its address.
 */
#include "platform/gtk/gtk_module.h"

#include "platform/gtk/gtk_dialog.h"

extern "C" __attribute__((visibility("default"))) const LvGtkModule* lvGtkModuleEntryPoints() {
    static const LvGtkModule entryPoints{
        sizeof(LvGtkModule), lvGtkDialogsAvailable, MessageBoxA,   DialogBoxParamA,
        EndDialog,           SetDlgItemInt,         GetDlgItemInt, SendDlgItemMessageA,
        GetSystemMetrics,    GetWindowRect,         MoveWindow};
    return &entryPoints;
}
