// GTK and the dialogs live in a module of their own, loaded on first use,
// so a saver run never maps GTK.
#pragma once

#include <string>

#include "platform/gtk/gtk_module.h"

// Loads the module once; null, with the reason in why, when it cannot be.
const LvGtkModule* lvGtkModule(std::string& why);
// The module if it is already loaded; never loads it.
const LvGtkModule* lvLoadedGtkModule();
