// The screen saver library's contract, implemented by our own library on
// both platforms. The saver supplies the three callbacks; the library
// supplies DefScreenSaverProc.
#pragma once

#include "platform/win32.h"

// Dialog resource the library shows in a configuration run.
#define DLG_SCRNSAVECONFIGURE 2003
// String resource holding the description the desktop lists.
#define IDS_DESCRIPTION 1

LRESULT WINAPI ScreenSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT WINAPI DefScreenSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL WINAPI ScreenSaverConfigureDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL WINAPI RegisterDialogClasses(HANDLE instance);
