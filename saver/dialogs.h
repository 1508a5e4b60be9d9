// The setup dialog's helpers and the About box, shared by both platforms'
// screen saver libraries.
#pragma once

#include "platform/win32.h"

// Set by RegisterDialogClasses; the setup dialog opens the About box from it.
extern HINSTANCE moduleInstance;

// The About text: four lines separated by CR LF.
extern const char aboutText[];

// Moves the dialog to the middle of the primary screen, keeping its size.
void centreOnScreen(HWND dialog);

BOOL CALLBACK AboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The dialog manager wants an INT_PTR result; a BOOL leaves the upper half of
// the register undefined, so the procedures are never cast to DLGPROC.
INT_PTR CALLBACK aboutDialogThunk(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK configureDialogThunk(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
