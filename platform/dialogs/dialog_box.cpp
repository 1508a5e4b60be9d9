// DialogBoxParamA and EndDialog: modal dialogs from the generated templates,
// on a display through the registered toolkit or, while a test script is set, without one.
#include <cstdio>

#include "platform/dialogs/dialog.h"
#include "platform/dialogs/dialog_script.h"
#include "platform/dialogs/dialog_scripted.h"
#include "platform/dialogs/dialog_toolkit.h"
#include "platform/dialogs/dialog_units.h"

namespace {

INT_PTR refuse(const char* message, UINT_PTR id) {
    std::fprintf(stderr, "lumivex: cannot open dialog %u: %s\n", static_cast<unsigned>(id), message);
    return -1;
}

void focusFirstTabStop(LvDialog& dialog) {
    const auto& controls = dialog.layout->controls;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        if ((controls[i].style & kLvTabStop) && !(controls[i].style & kLvDisabled)) {
            dialog.focus = static_cast<int>(i);
            return;
        }
    }
}

}  // namespace

INT_PTR DialogBoxParamA(HINSTANCE, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param) {
    UINT_PTR id = reinterpret_cast<UINT_PTR>(templateName);
    if (!IS_INTRESOURCE(templateName)) return refuse("only numeric template ids exist", 0);
    const LvDialogTemplate* layout = lvFindDialogTemplate(static_cast<int>(id));
    if (!layout) return refuse("no such template in the resources", id);
    if (!proc) return refuse("no dialog procedure", id);
    bool scripted = lvDialogScriptActive();
    const LvDialogToolkit* toolkit = scripted ? nullptr : lvDialogToolkitOnDisplay();
    if (!scripted && !toolkit) return refuse("no display (is DISPLAY set?)", id);

    LvDialog dialog;
    dialog.layout = layout;
    dialog.procedure = proc;
    dialog.owner = owner;
    for (const LvDialogControl& control : layout->controls) dialog.texts.emplace_back(control.text);
    lvRegisterDialog(&dialog);
    HWND handle = lvDialogHandle(&dialog);
    if (scripted) {
        // The classic base units of an 8 point dialog font, 6 by 13 pixels.
        LvDialogBaseUnits base{6, 13};
        dialog.rect = RECT{0, 0, lvDialogUnitsToPixelsX(layout->width, base),
                           lvDialogUnitsToPixelsY(layout->height, base)};
    } else {
        dialog.window = toolkit->create(dialog);
    }

    // The control that would get the focus goes in wParam; there is no
    // control handle here, so 0.
    bool focusFirst = proc(handle, WM_INITDIALOG, 0, param) != 0;
    if (focusFirst) focusFirstTabStop(dialog);
    if (scripted) {
        if (!dialog.ended) lvRunDialogScript(dialog);
        if (!dialog.ended) {
            std::fprintf(stderr, "lumivex: the script left dialog %d open\n", layout->id);
            dialog.result = -1;
        }
    } else {
        toolkit->run(dialog, focusFirst);
        toolkit->destroy(dialog.window);
        dialog.window = nullptr;
    }
    lvUnregisterDialog(&dialog);
    return dialog.result;
}

BOOL EndDialog(HWND handle, INT_PTR result) {
    LvDialog* dialog = lvDialogFromHandle(handle);
    if (!dialog) return FALSE;
    dialog->ended = true;
    dialog->result = result;
    if (dialog->window) lvDialogToolkit().end(*dialog->window);
    return TRUE;
}
