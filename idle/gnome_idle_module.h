// GNOME's idle source lives in a module of its own, lumivex-dbus.so, loaded
// only when the watcher gets that far, so that no other run maps libdbus.
#pragma once

#include <cstddef>
#include <string>

#include "idle/idle_source.h"

#define LV_DBUS_MODULE_ENTRY "lumivex_dbus_module"

struct LvDbusModule {
    std::size_t size;  // sizeof(LvDbusModule): a module of another build is refused
    bool (*open_gnome_idle)(unsigned timeout_ms, IdleSource& source, std::string& why);
    // Asks the desktop's own locker to lock the session (desktop_lock_module.cpp):
    // true, with the way it took, once the session says it is locked.
    bool (*ask_desktop_lock)(std::string& how, std::string& why);
};

// The module's own, behind ask_desktop_lock.
bool lvAskDesktopLock(std::string& how, std::string& why);
// Loads lumivex-dbus.so once; null with why when it cannot be had.
const LvDbusModule* lvLoadDbusModule(std::string& why);

extern "C" const LvDbusModule* lumivex_dbus_module();
