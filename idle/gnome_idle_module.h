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
    // Closes GNOME Shell's overview when it is open, waiting (briefly) until
    // it has gone; false with why where it stays open.
    bool (*close_gnome_overview)(std::string& why);
    // The desktop's own lock screen (desktop_lock.h): null where nothing
    // says whether it is up, else which ways answer.
    struct LvDesktopLock* (*open_desktop_lock)(std::string& which);
    bool (*desktop_locked)(struct LvDesktopLock* lock);
    void (*close_desktop_lock)(struct LvDesktopLock* lock);
    // Asks the desktop's own locker to lock the session (lock_request_module.cpp):
    // true, with the way it took, once the session says it is locked.
    bool (*ask_desktop_lock)(std::string& how, std::string& why);
};

// The module's own, behind ask_desktop_lock.
bool lvAskDesktopLock(std::string& how, std::string& why);
extern "C" const LvDbusModule* lumivex_dbus_module();

// Loads lumivex-dbus.so once; null with why when it cannot be.
const LvDbusModule* lvLoadDbusModule(std::string& why);
