/*
 * Forwards lock-screen questions to the D-Bus module, pairing its function table with its state;
 * while that state is null, desktopLocked is false and closing only resets.
 */
#include "idle/desktop_lock.h"

#include "idle/gnome_idle_module.h"

bool openDesktopLock(DesktopLock& lock, std::string& which) {
    std::string why;
    lock.module = lvLoadDbusModule(why);
    if (lock.module) lock.state = lock.module->open_desktop_lock(which);
    return lock.state != nullptr;
}

bool desktopLocked(DesktopLock& lock) { return lock.state && lock.module->desktop_locked(lock.state); }

void closeDesktopLock(DesktopLock& lock) {
    if (lock.state) lock.module->close_desktop_lock(lock.state);
    lock = DesktopLock{};
}
