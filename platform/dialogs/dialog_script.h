// Dialogs without a display, for tests: DialogBoxParamA runs the dialog
// procedure against the controls' texts and hands the open dialog to a
// script, which acts as the user. The About box opened from the setup
// dialog comes to the same script, nested.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/winapi/win32_api.h"

// Called once per dialog, after WM_INITDIALOG, unless the dialog already
// ended. A dialog still open when the script returns ends with -1.
using LvDialogScript = std::function<void(HWND dialog, int templateId)>;

// An empty script returns DialogBoxParamA to the display.
void lvSetDialogScript(LvDialogScript script);
bool lvDialogScriptActive();

// The screen GetSystemMetrics reports to scripted dialogs.
void lvSetScriptedScreenSize(int width, int height);

// The user's actions; false when the dialog or control does not exist.
bool lvTypeIntoDialogItem(HWND dialog, int id, const std::string& text);
bool lvPressDialogButton(HWND dialog, int id);  // a click: WM_COMMAND with the id
bool lvPressEscape(HWND dialog);                // also what the close box does

// What the user sees.
std::string lvDialogItemText(HWND dialog, int id);
int lvFocusedDialogItem(HWND dialog);           // the control's id, or 0 for none
bool lvDialogHasEnded(HWND dialog);

struct LvScriptedMessageBox {
    HWND owner;
    std::string text;
    std::string caption;
    UINT type;
};

// Boxes shown by scripted dialogs since the script was set.
const std::vector<LvScriptedMessageBox>& lvScriptedMessageBoxes();
