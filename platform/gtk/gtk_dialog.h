// Dialogs on a display: a GTK window holding the template's controls at
// their pixel places, run in a nested main loop until EndDialog.
#pragma once

#include <string>

#include "platform/dialogs/dialog.h"

struct LvGtkDialog;

// Starts GTK on first use; false when no display can be opened.
bool lvGtkDialogsAvailable();

// Builds the hidden window and sets the dialog's rectangle to its size.
LvGtkDialog* lvGtkCreateDialog(LvDialog& dialog);
void lvGtkDestroyDialog(LvGtkDialog* gtk);

// Shows the window and runs until the dialog has ended.
void lvGtkRunDialog(LvDialog& dialog, bool focusFirstTabStop);
void lvGtkEndDialog(LvGtkDialog& gtk);

std::string lvGtkControlText(const LvGtkDialog& gtk, int index);
void lvGtkSetControlText(LvGtkDialog& gtk, int index, const std::string& text);

void lvGtkMoveDialog(LvGtkDialog& gtk, int x, int y);
// The frame's rectangle once the window is on the screen; false before.
bool lvGtkDialogFrame(const LvGtkDialog& gtk, RECT& rect);

bool lvGtkScreenSize(int& width, int& height);
