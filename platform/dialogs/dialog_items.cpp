// The dialog-item and placement calls the dialog procedures make.
#include <algorithm>
#include <cstring>

#include "platform/dialogs/dialog.h"
#include "platform/dialogs/dialog_number.h"
#include "platform/dialogs/dialog_script.h"
#include "platform/dialogs/dialog_scripted.h"
#include "platform/dialogs/dialog_toolkit.h"

namespace {

int itemIndex(HWND handle, int id, LvDialog*& dialog) {
    dialog = lvDialogFromHandle(handle);
    return dialog ? lvDialogControlIndex(*dialog, id) : -1;
}

}  // namespace

BOOL SetDlgItemInt(HWND handle, int id, UINT value, BOOL isSigned) {
    LvDialog* dialog = nullptr;
    int index = itemIndex(handle, id, dialog);
    if (index < 0) return FALSE;
    lvSetDialogControlText(*dialog, index, lvFormatDialogNumber(value, isSigned != FALSE));
    return TRUE;
}

UINT GetDlgItemInt(HWND handle, int id, BOOL* translated, BOOL isSigned) {
    if (translated) *translated = FALSE;
    LvDialog* dialog = nullptr;
    int index = itemIndex(handle, id, dialog);
    if (index < 0) return 0;
    std::optional<std::uint32_t> value =
        lvParseDialogNumber(lvDialogControlText(*dialog, index), isSigned != FALSE);
    if (!value) return 0;
    if (translated) *translated = TRUE;
    return *value;
}

LRESULT SendDlgItemMessageA(HWND handle, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    LvDialog* dialog = nullptr;
    int index = itemIndex(handle, id, dialog);
    if (index < 0) return 0;
    switch (message) {
        case WM_SETTEXT: {
            const char* text = reinterpret_cast<const char*>(lParam);
            lvSetDialogControlText(*dialog, index, text ? text : "");
            return TRUE;
        }
        case WM_GETTEXT: {
            // wParam is the buffer size with the terminating zero.
            char* buffer = reinterpret_cast<char*>(lParam);
            if (!buffer || wParam == 0) return 0;
            std::string text = lvDialogControlText(*dialog, index);
            std::size_t length = std::min<std::size_t>(text.size(), wParam - 1);
            std::memcpy(buffer, text.data(), length);
            buffer[length] = '\0';
            return static_cast<LRESULT>(length);
        }
        default:
            return 0;
    }
}

int GetSystemMetrics(int index) {
    int width = 0;
    int height = 0;
    if (lvDialogScriptActive()) {
        lvScriptedScreenSize(width, height);
    } else if (const LvDialogToolkit* toolkit = lvDialogToolkitOnDisplay();
               !toolkit || !toolkit->screen_size(width, height)) {
        return 0;
    }
    switch (index) {
        case SM_CXSCREEN: return width;
        case SM_CYSCREEN: return height;
        default: return 0;
    }
}

BOOL GetWindowRect(HWND handle, RECT* rect) {
    LvDialog* dialog = lvDialogFromHandle(handle);
    if (!dialog || !rect) return FALSE;
    if (!dialog->window || !lvDialogToolkit().frame(*dialog->window, *rect)) *rect = dialog->rect;
    return TRUE;
}

BOOL MoveWindow(HWND handle, int x, int y, int width, int height, BOOL) {
    LvDialog* dialog = lvDialogFromHandle(handle);
    if (!dialog) return FALSE;
    // The template fixes a dialog's size; only the place changes on screen.
    dialog->rect = RECT{x, y, x + width, y + height};
    if (dialog->window) lvDialogToolkit().move(*dialog->window, x, y);
    return TRUE;
}
