#include "platform/gtk_loader/gtk_loader.h"

#include <unistd.h>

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

const LvGtkModule* openModule(const std::string& path, std::string& why) {
    auto* module = static_cast<const LvGtkModule*>(lvOpenOwnModule(path, LV_GTK_MODULE_ENTRY, why));
    if (module && module->size != sizeof(LvGtkModule)) {
        why += "\n  " + path + ": not a module of this build";
        return nullptr;
    }
    // Never closed: GTK cannot be unloaded once started.
    return module;
}

void load(LoadState& loaded) {
    std::string folder = lvProgramFolder();
    if (folder.empty()) {
        loaded.why = "the program's own folder is unknown";
        return;
    }
    // The build tree keeps the module beside the program; an install keeps
    // it in the library folder, reached from either place the program goes.
    const char* const places[] = {".", LUMIVEX_GTK_MODULE_FROM_BIN, LUMIVEX_GTK_MODULE_FROM_HACKS};
    std::string why = std::string("cannot load ") + LUMIVEX_GTK_MODULE_NAME + ":";
    for (const char* place : places) {
        std::string path = folder + "/" + place + "/" + LUMIVEX_GTK_MODULE_NAME;
        if (access(path.c_str(), F_OK) != 0) {
            why += "\n  " + path + ": not there";
            continue;
        }
        loaded.module = openModule(path, why);
        if (loaded.module) return;
    }
    loaded.why = why;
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
