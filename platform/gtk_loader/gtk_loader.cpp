#include "platform/gtk_loader/gtk_loader.h"

#include "platform/winapi/files/own_module.h"

namespace {

struct LoadState {
    bool tried = false;
    const LvGtkModule* module = nullptr;
    std::string why;
};

LoadState& state() {
    static LoadState instance;
    return instance;
}

// The build tree keeps the module beside the program; an install keeps it
// in the library folder, reached from either place the program goes. Never
// closed: GTK cannot be unloaded once started.
void load(LoadState& loaded) {
    loaded.module = static_cast<const LvGtkModule*>(
        lvLoadOwnModule(LUMIVEX_GTK_MODULE_NAME, {".", LUMIVEX_GTK_MODULE_FROM_BIN, LUMIVEX_GTK_MODULE_FROM_HACKS},
                        LV_GTK_MODULE_ENTRY, sizeof(LvGtkModule), loaded.why));
}

}  // namespace

const LvGtkModule* lvGtkModule(std::string& why) {
    LoadState& loaded = state();
    if (!loaded.tried) {
        loaded.tried = true;
        load(loaded);
    }
    why = loaded.why;
    return loaded.module;
}

const LvGtkModule* lvLoadedGtkModule() { return state().module; }
