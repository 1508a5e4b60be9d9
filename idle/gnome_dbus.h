// What the parts of lumivex-dbus.so share: a private connection to the
// session bus, and the calls each part answers for.
#pragma once

#include <dbus/dbus.h>

#include <string>

// A private session bus connection that does not end the process when the
// bus goes; null with why where there is none (no address: libdbus would
// try to launch a bus of its own).
DBusConnection* lvOpenSessionBus(std::string& why);

bool lvCloseGnomeOverview(std::string& why);

struct LvDesktopLock;
LvDesktopLock* lvOpenDesktopLock(std::string& which);
bool lvDesktopLocked(LvDesktopLock* lock);
void lvCloseDesktopLock(LvDesktopLock* lock);
