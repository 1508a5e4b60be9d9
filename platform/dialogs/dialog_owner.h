// What MessageBoxA needs to know about a dialog that owns a box.
#pragma once

#include <string>

#include "platform/winapi/win32_api.h"

typedef struct _GtkWindow GtkWindow;

// The GTK window of a dialog on a display, null for any other handle.
GtkWindow* lvDialogGtkWindow(HWND owner);

// A scripted dialog (no display) takes the box itself: the box is recorded
// for the script, answered with IDOK, and true returned.
bool lvScriptedDialogTakesMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type,
                                     int& answer);
