/*
 * Keeps the one registered toolkit table and hands it out.
 */
#include "platform/dialogs/dialog_toolkit.h"

namespace {

const LvDialogToolkit* registered = nullptr;

}  // namespace

void lvRegisterDialogToolkit(const LvDialogToolkit* toolkit) { registered = toolkit; }

const LvDialogToolkit* lvDialogToolkitOnDisplay() {
    return registered != nullptr && registered->available() ? registered : nullptr;
}

// Dereferences without a check, so a toolkit must be registered before this is called.
const LvDialogToolkit& lvDialogToolkit() { return *registered; }
