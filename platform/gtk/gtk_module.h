// The one symbol the GTK module exports: its dialog and message box calls,
// which the program's stand-ins forward to once the module is loaded.
#pragma once

#include <cstddef>

#include "platform/winapi/win32_api.h"

struct LvGtkModule {
    std::size_t size;  // sizeof(LvGtkModule) when built: a stale module is refused
    bool (*dialogsAvailable)();
    int (*messageBox)(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
    INT_PTR (*dialogBoxParam)(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc,
                              LPARAM param);
    BOOL (*endDialog)(HWND dialog, INT_PTR result);
    BOOL (*setDlgItemInt)(HWND dialog, int id, UINT value, BOOL isSigned);
    UINT (*getDlgItemInt)(HWND dialog, int id, BOOL* translated, BOOL isSigned);
    LRESULT (*sendDlgItemMessage)(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
    int (*getSystemMetrics)(int index);
    BOOL (*getWindowRect)(HWND window, RECT* rect);
    BOOL (*moveWindow)(HWND window, int x, int y, int width, int height, BOOL repaint);
};

#define LV_GTK_MODULE_ENTRY "lvGtkModuleEntryPoints"
extern "C" const LvGtkModule* lvGtkModuleEntryPoints();
