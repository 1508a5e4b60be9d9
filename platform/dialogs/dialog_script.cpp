#include "platform/dialogs/dialog_script.h"

#include "platform/dialogs/dialog.h"
#include "platform/dialogs/dialog_owner.h"
#include "platform/dialogs/dialog_scripted.h"

namespace {

struct ScriptState {
    LvDialogScript script;
    int screenWidth = 1024;
    int screenHeight = 768;
    std::vector<LvScriptedMessageBox> boxes;
};

ScriptState& state() {
    static ScriptState instance;
    return instance;
}

}  // namespace

void lvSetDialogScript(LvDialogScript script) {
    state().script = std::move(script);
    state().boxes.clear();
}

bool lvDialogScriptActive() { return static_cast<bool>(state().script); }

void lvSetScriptedScreenSize(int width, int height) {
    state().screenWidth = width;
    state().screenHeight = height;
}

void lvScriptedScreenSize(int& width, int& height) {
    width = state().screenWidth;
    height = state().screenHeight;
}

void lvRunDialogScript(LvDialog& dialog) {
    // A copy: the script may replace itself while it runs.
    LvDialogScript script = state().script;
    if (script) script(lvDialogHandle(&dialog), dialog.layout->id);
}

bool lvTypeIntoDialogItem(HWND handle, int id, const std::string& text) {
    LvDialog* dialog = lvDialogFromHandle(handle);
    int index = dialog ? lvDialogControlIndex(*dialog, id) : -1;
    if (index < 0) return false;
    lvSetDialogControlText(*dialog, index, text);
    dialog->focus = index;
    return true;
}

bool lvPressDialogButton(HWND handle, int id) {
    LvDialog* dialog = lvDialogFromHandle(handle);
    int index = dialog ? lvDialogControlIndex(*dialog, id) : -1;
    if (index < 0 || dialog->ended) return false;
    dialog->focus = index;
    lvSendDialogCommand(*dialog, id);
    return true;
}

bool lvPressEscape(HWND handle) {
    LvDialog* dialog = lvDialogFromHandle(handle);
    if (!dialog || dialog->ended) return false;
    lvSendDialogCommand(*dialog, IDCANCEL);
    return true;
}

std::string lvDialogItemText(HWND handle, int id) {
    LvDialog* dialog = lvDialogFromHandle(handle);
    int index = dialog ? lvDialogControlIndex(*dialog, id) : -1;
    return index < 0 ? std::string() : lvDialogControlText(*dialog, index);
}

int lvFocusedDialogItem(HWND handle) {
    LvDialog* dialog = lvDialogFromHandle(handle);
    if (!dialog || dialog->focus < 0) return 0;
    return dialog->layout->controls[static_cast<std::size_t>(dialog->focus)].id;
}

bool lvDialogHasEnded(HWND handle) {
    LvDialog* dialog = lvDialogFromHandle(handle);
    return !dialog || dialog->ended;
}

const std::vector<LvScriptedMessageBox>& lvScriptedMessageBoxes() { return state().boxes; }

bool lvScriptedDialogTakesMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type,
                                     int& answer) {
    LvDialog* dialog = lvDialogFromHandle(owner);
    if (!dialog || dialog->window) return false;
    state().boxes.push_back(
        LvScriptedMessageBox{owner, text ? text : "", caption ? caption : "", type});
    answer = IDOK;
    return true;
}
