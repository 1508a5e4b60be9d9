// Loads lumivex-dbus.so, which reaches GNOME's idle monitor, from beside the
// program or from the library folder; once loaded it stays.
#include <dlfcn.h>
#include <unistd.h>

#include <climits>

#include "platform/idle/gnome_idle_module.h"

namespace {

// The folder of the running program, without a trailing slash, or empty when the link cannot be
// read. readlink adds no terminator, so the text is built from the returned length:
// /opt/x/bin/prog gives /opt/x/bin.
std::string programFolder() {
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return {};
    std::string text(path, static_cast<std::size_t>(length));
    std::size_t slash = text.rfind('/');
    return slash == std::string::npos ? std::string() : text.substr(0, slash);
}

// Only a success is remembered; after a failure the next call searches again.
const LvDbusModule* loadModule(std::string& why) {
    static const LvDbusModule* loaded = nullptr;
    if (loaded) return loaded;
    const std::string folder = programFolder();
    why = std::string("cannot load ") + LUMIVEX_DBUS_MODULE_NAME + ":";
    for (const char* place : {".", LUMIVEX_DBUS_MODULE_FROM_BIN}) {
        const std::string path = folder + "/" + place + "/" + LUMIVEX_DBUS_MODULE_NAME;
        // An empty folder would turn the path into one starting at the root, so it is never tried.
        if (folder.empty() || access(path.c_str(), F_OK) != 0) {
            why += " " + path + " is not there;";
            continue;
        }
        // RTLD_NOW makes unresolved functions fail here, where the next place can still be tried,
        // rather than at a later call.
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* error = dlerror();
            why += " " + (error ? std::string(error) : path) + ";";
            continue;
        }
        using Entry = const LvDbusModule* (*)();
        auto entry = reinterpret_cast<Entry>(dlsym(handle, LV_DBUS_MODULE_ENTRY));
        const LvDbusModule* module = entry ? entry() : nullptr;
        // The size is compared before any function of the table is used: a different one means
        // another layout of LvDbusModule.
        if (module && module->size == sizeof(LvDbusModule)) return loaded = module;
        why += " " + path + " is not a module of this build;";
        dlclose(handle);
    }
    // Drops the semicolon that ends the last reason.
    why.pop_back();
    return nullptr;
}

}  // namespace

bool openGnomeIdleSource(unsigned timeout_ms, IdleSource& source, std::string& why) {
    const LvDbusModule* module = loadModule(why);
    return module && module->open_gnome_idle(timeout_ms, source, why);
}
