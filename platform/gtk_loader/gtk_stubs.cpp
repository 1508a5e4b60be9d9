// The program's dialog and message box calls: each loads the GTK module when
// it first needs it and forwards. Calls about a dialog need no loading: no
// dialog exists before the module does.
#include <cstdio>
#include <string>

#include "platform/gtk/message_box.h"
#include "platform/gtk_loader/gtk_loader.h"

namespace {

// Tested before the module is asked for, so with it set a message box never loads GTK.
bool use_standard_error = false;

void writeToStandardError(LPCSTR text, LPCSTR caption) {
    std::fprintf(stderr, "lumivex: %s: %s\n", caption ? caption : "", text ? text : "");
    std::fflush(stderr);
}

// Null after writing what and the loader's reason to standard error. The loader tries once but
// keeps its reason, so each later failing call writes it again.
const LvGtkModule* moduleOrSay(const char* what) {
    std::string why;
    const LvGtkModule* module = lvGtkModule(why);
    if (!module) std::fprintf(stderr, "lumivex: %s: %s\n", what, why.c_str());
    return module;
}

}  // namespace

void lvMessageBoxUseStandardError(bool on) { use_standard_error = on; }

// Without a module the answer is IDOK, as if the box had been shown and dismissed.
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    const LvGtkModule* module = use_standard_error ? nullptr : moduleOrSay("no message box");
    if (!module) {
        writeToStandardError(text, caption);
        return IDOK;
    }
    return module->messageBox(owner, text, caption, type);
}

// -1 is what Win32 returns for a dialog that could not be created, so it stays apart from ordinary
// results passed to EndDialog.
INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc,
                        LPARAM param) {
    const LvGtkModule* module = moduleOrSay("no dialogs");
    return module ? module->dialogBoxParam(instance, templateName, owner, proc, param) : -1;
}

// Asks only for a module already loaded: a call made too early gets FALSE and does not start a
// load.
BOOL EndDialog(HWND dialog, INT_PTR result) {
    const LvGtkModule* module = lvLoadedGtkModule();
    return module ? module->endDialog(dialog, result) : FALSE;
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
    const LvGtkModule* module = lvLoadedGtkModule();
    return module ? module->setDlgItemInt(dialog, id, value, isSigned) : FALSE;
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
    const LvGtkModule* module = lvLoadedGtkModule();
    if (module) return module->getDlgItemInt(dialog, id, translated, isSigned);
    // FALSE tells the caller that the 0 below is not a number read from the control; translated
    // may be null.
    if (translated) *translated = FALSE;
    return 0;
}

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    const LvGtkModule* module = lvLoadedGtkModule();
    return module ? module->sendDlgItemMessage(dialog, id, message, wParam, lParam) : 0;
}

// Can be needed before any dialog exists, so unlike the calls about a dialog it loads the module.
// 0 is also the Win32 failure value.
int GetSystemMetrics(int index) {
    const LvGtkModule* module = moduleOrSay("no screen size");
    return module ? module->getSystemMetrics(index) : 0;
}

// Without a module rect is left untouched, so its contents count only when the result is not
// FALSE.
BOOL GetWindowRect(HWND window, RECT* rect) {
    const LvGtkModule* module = lvLoadedGtkModule();
    return module ? module->getWindowRect(window, rect) : FALSE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
    const LvGtkModule* module = lvLoadedGtkModule();
    return module ? module->moveWindow(window, x, y, width, height, repaint) : FALSE;
}
