#include "platform/gtk/gtk_module.h"

#include "platform/gtk/gtk_dialog.h"

// The loader asks once, as it loads the module: the dialog manager inside
// gets its toolkit then.
extern "C" __attribute__((visibility("default"))) const LvGtkModule* lvGtkModuleEntryPoints() {
    lvRegisterDialogToolkit(lvGtkDialogToolkit());
    static const LvGtkModule entryPoints{
        sizeof(LvGtkModule), lvGtkDialogsAvailable, MessageBoxA,   DialogBoxParamA,
        EndDialog,           SetDlgItemInt,         GetDlgItemInt, SendDlgItemMessageA,
        GetSystemMetrics,    GetWindowRect,         MoveWindow};
    return &entryPoints;
}
