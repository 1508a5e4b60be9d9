#include <algorithm>

#include "platform/dialogs/dialog.h"
#include "platform/dialogs/dialog_toolkit.h"

namespace {

// Few dialogs ever live at once (the About box inside the setup dialog).
std::vector<LvDialog*>& liveDialogs() {
    static std::vector<LvDialog*> dialogs;
    return dialogs;
}

}  // namespace

LvDialog* lvDialogFromHandle(HWND handle) {
    auto* candidate = reinterpret_cast<LvDialog*>(handle);
    const std::vector<LvDialog*>& live = liveDialogs();
    return std::find(live.begin(), live.end(), candidate) != live.end() ? candidate : nullptr;
}

HWND lvDialogHandle(LvDialog* dialog) {
    return reinterpret_cast<HWND>(dialog);
}

void lvRegisterDialog(LvDialog* dialog) {
    liveDialogs().push_back(dialog);
}

void lvUnregisterDialog(LvDialog* dialog) {
    std::vector<LvDialog*>& live = liveDialogs();
    live.erase(std::remove(live.begin(), live.end(), dialog), live.end());
}

int lvDialogControlIndex(const LvDialog& dialog, int id) {
    const auto& controls = dialog.layout->controls;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        if (controls[i].id == id) return static_cast<int>(i);
    }
    return -1;
}

std::string lvDialogControlText(const LvDialog& dialog, int index) {
    if (dialog.window) return lvDialogToolkit().control_text(*dialog.window, index);
    return dialog.texts[static_cast<std::size_t>(index)];
}

void lvSetDialogControlText(LvDialog& dialog, int index, const std::string& text) {
    dialog.texts[static_cast<std::size_t>(index)] = text;
    if (dialog.window) lvDialogToolkit().set_control_text(*dialog.window, index, text);
}

void lvSendDialogCommand(LvDialog& dialog, int id) {
    // The low word is the id, the high word the notification (0: a click).
    WPARAM wParam = static_cast<WPARAM>(static_cast<WORD>(id));
    dialog.procedure(lvDialogHandle(&dialog), WM_COMMAND, wParam, 0);
}
