/*
 * Finds a template by a linear scan in table order; with a repeated id the first match wins.
 */
#include "platform/dialogs/dialog_template.h"

const LvDialogTemplate* lvFindDialogTemplate(int id) {
    for (const LvDialogTemplate& layout : lvDialogTemplates()) {
        if (layout.id == id) return &layout;
    }
    return nullptr;
}
