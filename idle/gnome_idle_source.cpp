// Loads lumivex-dbus.so, which reaches GNOME's idle monitor, from beside the
// program or from the library folder; once loaded it stays.
#include "idle/gnome_idle_module.h"
#include "platform/winapi/files/own_module.h"

namespace {

// One line among the ways the watcher tried: "cannot load F: a; b".
void toOneLine(std::string& text) {
    for (std::size_t at; (at = text.find("\n  ")) != std::string::npos;)
        text.replace(at, 3, at > 0 && text[at - 1] == ':' ? " " : "; ");
}

const LvDbusModule* loadModule(std::string& why) {
    static const LvDbusModule* loaded = nullptr;
    if (loaded) return loaded;
    loaded = static_cast<const LvDbusModule*>(lvLoadOwnModule(
        LUMIVEX_DBUS_MODULE_NAME, {".", LUMIVEX_DBUS_MODULE_FROM_BIN}, LV_DBUS_MODULE_ENTRY, sizeof(LvDbusModule), why));
    toOneLine(why);
    return loaded;
}

}  // namespace

bool openGnomeIdleSource(unsigned timeout_ms, IdleSource& source, std::string& why) {
    const LvDbusModule* module = loadModule(why);
    return module && module->open_gnome_idle(timeout_ms, source, why);
}
