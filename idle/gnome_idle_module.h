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
    // logind (logind_module.cpp): our session's Lock signal and the system's
    // sleep, with a delay inhibitor; null with why where logind cannot be had.
    struct LvLogindWatch* (*open_logind)(std::string& why);
    int (*logind_descriptor)(struct LvLogindWatch* watch);
    unsigned (*logind_dispatch)(struct LvLogindWatch* watch);  // kLogind... events
    bool (*logind_hold_sleep)(struct LvLogindWatch* watch, std::string& why);
    void (*logind_let_sleep)(struct LvLogindWatch* watch);
    void (*close_logind)(struct LvLogindWatch* watch);
    // Our session's LockedHint, as the locker sets it.
    bool (*set_locked_hint)(bool locked, std::string& why);
};

inline constexpr unsigned kLogindLock = 1;   // loginctl lock-session, for our session
inline constexpr unsigned kLogindSleep = 2;  // the system is about to sleep
inline constexpr unsigned kLogindWoke = 4;
inline constexpr unsigned kLogindLost = 8;

struct LvLogindWatch;
LvLogindWatch* lvOpenLogind(std::string& why);
int lvLogindDescriptor(LvLogindWatch* watch);
unsigned lvLogindDispatch(LvLogindWatch* watch);
bool lvLogindHoldSleep(LvLogindWatch* watch, std::string& why);
void lvLogindLetSleep(LvLogindWatch* watch);
void lvCloseLogind(LvLogindWatch* watch);
bool lvSetLockedHint(bool locked, std::string& why);

// The module's own, behind ask_desktop_lock.
bool lvAskDesktopLock(std::string& how, std::string& why);
extern "C" const LvDbusModule* lumivex_dbus_module();

// Loads lumivex-dbus.so once; null with why when it cannot be.
const LvDbusModule* lvLoadDbusModule(std::string& why);
