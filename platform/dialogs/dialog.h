// The object behind a dialog's HWND, shared by the dialog files of this
// folder: the template, the controls' texts, the outer rectangle, and the
// toolkit's window when the dialog is on a display. Without one (scripted runs)
// the texts held here are the controls.
#pragma once

#include <string>
#include <vector>

#include "platform/dialogs/dialog_template.h"
#include "platform/winapi/win32_api.h"

struct LvDialogWindow;

struct LvDialog {
    const LvDialogTemplate* layout = nullptr;
    DLGPROC procedure = nullptr;
    HWND owner = nullptr;
    std::vector<std::string> texts;  // one per control, in template order
    RECT rect{};                     // outer rectangle on the screen
    bool ended = false;
    INT_PTR result = 0;
    int focus = -1;                  // index of the control with the focus
    LvDialogWindow* window = nullptr;  // the toolkit's; null in scripted runs
};

// Live dialogs only: null for any other handle, windows included.
LvDialog* lvDialogFromHandle(HWND handle);
HWND lvDialogHandle(LvDialog* dialog);
void lvRegisterDialog(LvDialog* dialog);
void lvUnregisterDialog(LvDialog* dialog);

// Index of the first control with this id, or -1.
int lvDialogControlIndex(const LvDialog& dialog, int id);

// What the control shows now (typed text included) and replacing it.
std::string lvDialogControlText(const LvDialog& dialog, int index);
void lvSetDialogControlText(LvDialog& dialog, int index, const std::string& text);

// Sends WM_COMMAND for a control id, as a click or a key would.
void lvSendDialogCommand(LvDialog& dialog, int id);
