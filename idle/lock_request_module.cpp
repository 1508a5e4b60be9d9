// Asking the desktop's own locker to lock, through libdbus, inside
// lumivex-dbus.so: logind's LockSession for our session (its lockers answer
// the Lock signal that follows), else org.freedesktop.ScreenSaver.Lock on the
// session bus. A request counts only once the session then says it is
// locked: logind's LockedHint, or the screen saver's GetActive, within 2 s.
#include <dbus/dbus.h>
#include <time.h>

#include <cstdlib>

#include "idle/dbus_module.h"
#include "idle/gnome_idle_module.h"

namespace {

constexpr char kLogin[] = "org.freedesktop.login1";
constexpr char kLoginPath[] = "/org/freedesktop/login1";
constexpr char kManager[] = "org.freedesktop.login1.Manager";
constexpr char kSession[] = "org.freedesktop.login1.Session";
// One string serves as both the bus name and the interface in the calls below.
constexpr char kSaver[] = "org.freedesktop.ScreenSaver";
constexpr char kSaverPath[] = "/org/freedesktop/ScreenSaver";
constexpr int kLockedWithinMs = 2000;

// A boolean property or method answer; false when it is not there.
bool answersTrue(DBusMessage* reply) { return lvBooleanReply(reply) == 1; }

// Looks at once, then after every 100 ms step: 21 looks, at 0, 100 and so on to 2000. Only the
// sleeps are counted, so time spent inside locked() comes on top, and the calling thread is
// blocked throughout.
bool waitUntil(const auto& locked) {
    for (int waited = 0; waited <= kLockedWithinMs; waited += 100) {
        if (locked()) return true;
        const timespec step{0, 100'000'000};
        nanosleep(&step, nullptr);
    }
    return false;
}

bool lockThroughLogind(std::string& why) {
    DBusConnection* bus = lvConnectBus(DBUS_BUS_SYSTEM, why);
    if (!bus) return false;
    const char* session = lvLoginSessionId();
    bool locked = false;
    const std::string session_path = lvLoginSessionPath(bus, &why);
    if (!session_path.empty()) {
        DBusMessage* message = dbus_message_new_method_call(kLogin, kLoginPath, kManager, "LockSession");
        // libdbus wants the address of each value, for a string the address of the char pointer;
        // hence the named variables here and in the Get below.
        if (message) dbus_message_append_args(message, DBUS_TYPE_STRING, &session, DBUS_TYPE_INVALID);
        if (DBusMessage* done = lvCall(bus, message, &why)) {
            // A reply shows only that logind took the request; whether a locker acted on it is
            // what the wait finds out.
            dbus_message_unref(done);
            locked = waitUntil([&] {
                // Each look needs a new Get, as the hint is read afresh every time. The call is
                // given no why, so a failed look just counts as not locked yet.
                DBusMessage* get = dbus_message_new_method_call(kLogin, session_path.c_str(),
                                                                "org.freedesktop.DBus.Properties", "Get");
                const char* interface = kSession;
                const char* property = "LockedHint";
                if (get)
                    dbus_message_append_args(get, DBUS_TYPE_STRING, &interface, DBUS_TYPE_STRING, &property,
                                             DBUS_TYPE_INVALID);
                return answersTrue(lvCall(bus, get));
            });
            // Set only after a wait that ran out; when an earlier step failed, why was handed to
            // that step instead.
            if (!locked) why = "logind passed the request on, but no locker locked the session within 2 s";
        }
    }
    lvCloseBus(bus);
    return locked;
}

bool lockThroughScreenSaver(std::string& why) {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // Checked before connecting, since libdbus without an address may try to find or launch a
    // session bus by itself.
    if (!address || !*address) {
        why = "there is no session bus (DBUS_SESSION_BUS_ADDRESS is not set)";
        return false;
    }
    DBusConnection* bus = lvConnectBus(DBUS_BUS_SESSION, why);
    if (!bus) return false;
    bool locked = false;
    if (DBusMessage* done = lvCall(bus, dbus_message_new_method_call(kSaver, kSaverPath, kSaver, "Lock"), &why)) {
        dbus_message_unref(done);
        // Here the state is asked of the same service that took the request, not of logind.
        locked = waitUntil(
            [&] { return answersTrue(lvCall(bus, dbus_message_new_method_call(kSaver, kSaverPath, kSaver, "GetActive"))); });
        if (!locked) why = "it took the request, but the session did not say it was locked within 2 s";
    }
    lvCloseBus(bus);
    return locked;
}

}  // namespace

// Tries logind first and stops at the first way that is confirmed. The second is tried even when
// logind accepted the request but LockedHint never turned true, so the desktop may be asked twice,
// and two waits that run out take over 4 s together. how is set only on success, why only when
// both ways failed.
bool lvAskDesktopLock(std::string& how, std::string& why) {
    std::string logind_why, saver_why;
    if (lockThroughLogind(logind_why)) {
        how = "logind's LockSession";
        return true;
    }
    if (lockThroughScreenSaver(saver_why)) {
        how = "org.freedesktop.ScreenSaver.Lock";
        return true;
    }
    why = std::string("logind: ") + logind_why + "; org.freedesktop.ScreenSaver: " + saver_why;
    return false;
}
