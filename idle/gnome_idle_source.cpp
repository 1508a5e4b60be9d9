// Loads lumivex-dbus.so, which reaches GNOME's idle monitor, from beside the
// program or from the library folder; once loaded it stays.
#include <cstdio>
#include <cstdlib>

#include "idle/gnome_idle_module.h"
#include "idle/gnome_overview.h"
#include "platform/winapi/files/own_module.h"

namespace {

// One line among the ways the watcher tried: "cannot load F: a; b".
void toOneLine(std::string& text) {
    for (std::size_t at; (at = text.find("\n  ")) != std::string::npos;)
        text.replace(at, 3, at > 0 && text[at - 1] == ':' ? " " : "; ");
}

}  // namespace

const LvDbusModule* lvLoadDbusModule(std::string& why) {
    static const LvDbusModule* loaded = nullptr;
    if (loaded) return loaded;
    loaded = static_cast<const LvDbusModule*>(lvLoadOwnModule(
        LUMIVEX_DBUS_MODULE_NAME, {".", LUMIVEX_DBUS_MODULE_FROM_BIN}, LV_DBUS_MODULE_ENTRY, sizeof(LvDbusModule), why));
    toOneLine(why);
    return loaded;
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
