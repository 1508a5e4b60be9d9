// What the dialog manager needs of a toolkit that shows dialogs on a
// display: a table of its functions, which the toolkit fills and registers
// when it starts (platform/gtk, as it is loaded). With none registered,
// dialogs run only from a test script, as without a display.
#pragma once

#include <string>

#include "platform/winapi/win32_api.h"

struct LvDialog;
struct LvDialogWindow;  // the toolkit's window of one dialog

struct LvDialogToolkit {
    // Starts the toolkit on first use; false when no display can be opened.
    bool (*available)() = nullptr;
    // Builds the hidden window and sets the dialog's rectangle to its size.
    LvDialogWindow* (*create)(LvDialog& dialog) = nullptr;
    void (*destroy)(LvDialogWindow* window) = nullptr;
    // Shows the window and runs until the dialog has ended.
    void (*run)(LvDialog& dialog, bool focus_first_tab_stop) = nullptr;
    void (*end)(LvDialogWindow& window) = nullptr;
    std::string (*control_text)(const LvDialogWindow& window, int index) = nullptr;
    void (*set_control_text)(LvDialogWindow& window, int index, const std::string& text) = nullptr;
    void (*move)(LvDialogWindow& window, int x, int y) = nullptr;
    // The frame's rectangle once the window is on the screen; false before.
    bool (*frame)(const LvDialogWindow& window, RECT& rect) = nullptr;
    bool (*screen_size)(int& width, int& height) = nullptr;
};

// The table must live as long as the program; null takes it back.
void lvRegisterDialogToolkit(const LvDialogToolkit* toolkit);

// The registered toolkit once its display is open, else null.
const LvDialogToolkit* lvDialogToolkitOnDisplay();

// The registered toolkit, for a dialog that has its window.
const LvDialogToolkit& lvDialogToolkit();
