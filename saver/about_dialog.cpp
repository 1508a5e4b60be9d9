/*
 * Runs the About box: it fills in the fixed text, centres the box and ends it on OK. The dialog
 * manager calls the thunk, which widens the BOOL answer to INT_PTR.
 */
#include "saver/dialogs.h"

#include "resources/resource_ids.h"

const char aboutText[] =
    "Lumivex Screen Saver\r\n"
    "Released in 2026\r\n"
    "\r\n"
    "Made with care by the Lumivex developers";

BOOL CALLBACK AboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        SendDlgItemMessageA(dialog, IDC_ABOUT_TEXT, WM_SETTEXT, 0,
                            reinterpret_cast<LPARAM>(aboutText));
        centreOnScreen(dialog);
        // TRUE leaves the first keyboard focus to the dialog manager.
        return TRUE;
    case WM_COMMAND:
        // Escape and the close box arrive as IDCANCEL; only OK closes.
        if (LOWORD(wParam) == IDC_OK) {
            EndDialog(dialog, 1);
        }
        return FALSE;
    default:
        return FALSE;
    }
}

INT_PTR CALLBACK aboutDialogThunk(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return AboutDialogProc(dialog, message, wParam, lParam);
}
