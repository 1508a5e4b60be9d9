// Dialogs on a display: a GTK window holding the template's controls at
// their pixel places, run in a nested main loop until EndDialog.
#pragma once

#include <string>

#include "platform/dialogs/dialog.h"
#include "platform/dialogs/dialog_toolkit.h"

// The toolkit's window of a dialog, as the dialog manager holds it.
struct LvDialogWindow;

// These functions as the dialog manager's table; the module registers it
// as it is loaded.
const LvDialogToolkit* lvGtkDialogToolkit();

// Starts GTK on first use; false when no display can be opened.
bool lvGtkDialogsAvailable();

// Builds the hidden window and sets the dialog's rectangle to its size.
LvDialogWindow* lvGtkCreateDialog(LvDialog& dialog);
void lvGtkDestroyDialog(LvDialogWindow* gtk);

// Shows the window and runs until the dialog has ended.
void lvGtkRunDialog(LvDialog& dialog, bool focusFirstTabStop);
void lvGtkEndDialog(LvDialogWindow& gtk);

std::string lvGtkControlText(const LvDialogWindow& gtk, int index);
void lvGtkSetControlText(LvDialogWindow& gtk, int index, const std::string& text);

void lvGtkMoveDialog(LvDialogWindow& gtk, int x, int y);
// The frame's rectangle once the window is on the screen; false before.
bool lvGtkDialogFrame(const LvDialogWindow& gtk, RECT& rect);

bool lvGtkScreenSize(int& width, int& height);
