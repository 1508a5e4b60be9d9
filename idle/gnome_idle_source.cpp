// Loads lumivex-dbus.so, which reaches GNOME's idle monitor, from beside the
// program or from the library folder; once loaded it stays.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "idle/gnome_idle_module.h"
#include "idle/gnome_overview.h"
#include "platform/winapi/files/own_module.h"

const LvDbusModule* lvLoadDbusModule(std::string& why) {
    static const LvDbusModule* loaded = nullptr;
    if (loaded) return loaded;
    const std::string folder = lvProgramFolder();
    why = std::string("cannot load ") + LUMIVEX_DBUS_MODULE_NAME + ":";
    for (const char* place : {".", LUMIVEX_DBUS_MODULE_FROM_BIN}) {
        const std::string path = folder + "/" + place + "/" + LUMIVEX_DBUS_MODULE_NAME;
        if (folder.empty() || access(path.c_str(), F_OK) != 0) {
            why += " " + path + " is not there;";
            continue;
        }
        std::string failed;
        auto* module = static_cast<const LvDbusModule*>(lvOpenOwnModule(path, LV_DBUS_MODULE_ENTRY, failed));
        if (module && module->size == sizeof(LvDbusModule)) return loaded = module;
        why += module ? " " + path + " is not a module of this build;" : failed.replace(0, 3, " ") + ";";
    }
    why.pop_back();
    return nullptr;
}

void closeGnomeOverviewBeforeShowing() {
    const char* desktops = std::getenv("XDG_CURRENT_DESKTOP");
    if (!desktops) return;
    // A list such as "ubuntu:GNOME".
    const std::string list = std::string(":") + desktops + ":";
    if (list.find(":GNOME:") == std::string::npos && list.find(":GNOME-Classic:") == std::string::npos) return;
    std::string why;
    const LvDbusModule* module = lvLoadDbusModule(why);
    if (module && !module->close_gnome_overview(why))
        std::fprintf(stderr, "lumivex: %s: the saver may show as a thumbnail until it closes\n", why.c_str());
}

bool openGnomeIdleSource(unsigned timeout_ms, IdleSource& source, std::string& why) {
    const LvDbusModule* module = lvLoadDbusModule(why);
    return module && module->open_gnome_idle(timeout_ms, source, why);
}
