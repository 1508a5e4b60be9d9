// What the parts of lumivex-dbus.so share: private bus connections, a
// blocking call that starts no service, this process's logind session, and
// the calls each part answers for.
#pragma once

#include <dbus/dbus.h>

#include <string>

constexpr int kLvCallTimeoutMs = 3000;

// A private connection to the system or session bus that does not end the
// process when the bus goes; null with libdbus's reason in why.
DBusConnection* lvConnectBus(DBusBusType type, std::string& why);
// The same for the session bus, only where one is known (without an address
// libdbus would try to launch a bus of its own).
DBusConnection* lvOpenSessionBus(std::string& why);
void lvCloseBus(DBusConnection* bus);  // null is fine

// Sends message (taken, may be null) and waits for its reply; a session
// without the service must not start one. Null with the reason in why (when
// given) where there is no reply.
DBusMessage* lvCall(DBusConnection* bus, DBusMessage* message, std::string* why = nullptr,
                    int timeout_ms = kLvCallTimeoutMs);
// A boolean reply (taken, may be null), or one inside a variant; -1 when
// there is none.
int lvBooleanReply(DBusMessage* reply);

// This process's logind session: XDG_SESSION_ID when set, else the caller's
// own ("auto", which logind resolves itself).
const char* lvLoginSessionId();
// Its object path; empty with why where logind names none.
std::string lvLoginSessionPath(DBusConnection* system_bus, std::string* why = nullptr);

bool lvCloseGnomeOverview(std::string& why);

struct LvDesktopLock;
LvDesktopLock* lvOpenDesktopLock(std::string& which);
bool lvDesktopLocked(LvDesktopLock* lock);
void lvCloseDesktopLock(LvDesktopLock* lock);
