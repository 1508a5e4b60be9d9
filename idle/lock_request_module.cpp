// Asking the desktop's own locker to lock, through libdbus, inside
// lumivex-dbus.so: logind's LockSession for our session (its lockers answer
// the Lock signal that follows), else org.freedesktop.ScreenSaver.Lock on the
// session bus. A request counts only once the session then says it is
// locked: logind's LockedHint, or the screen saver's GetActive, within 2 s.
#include <dbus/dbus.h>
#include <time.h>

#include <cstdlib>

#include "idle/gnome_idle_module.h"

namespace {

constexpr char kLogin[] = "org.freedesktop.login1";
constexpr char kLoginPath[] = "/org/freedesktop/login1";
constexpr char kManager[] = "org.freedesktop.login1.Manager";
constexpr char kSession[] = "org.freedesktop.login1.Session";
constexpr char kSaver[] = "org.freedesktop.ScreenSaver";
constexpr char kSaverPath[] = "/org/freedesktop/ScreenSaver";
constexpr int kCallTimeoutMs = 3000;
constexpr int kLockedWithinMs = 2000;

// The call's reply, or null with why said.
DBusMessage* call(DBusConnection* bus, DBusMessage* message, std::string& why) {
    if (!message) {
        why = "out of memory";
        return nullptr;
    }
    dbus_message_set_auto_start(message, FALSE);
    DBusError error;
    dbus_error_init(&error);
    DBusMessage* reply = dbus_connection_send_with_reply_and_block(bus, message, kCallTimeoutMs, &error);
    dbus_message_unref(message);
    if (!reply) {
        why = error.message ? error.message : "no answer";
        dbus_error_free(&error);
    }
    return reply;
}

// A boolean property or method answer; false when it is not there.
bool answersTrue(DBusMessage* reply) {
    if (!reply) return false;
    DBusMessageIter iter;
    bool value = false;
    if (dbus_message_iter_init(reply, &iter)) {
        if (dbus_message_iter_get_arg_type(&iter) == DBUS_TYPE_VARIANT) {
            DBusMessageIter inner;
            dbus_message_iter_recurse(&iter, &inner);
            iter = inner;
        }
        if (dbus_message_iter_get_arg_type(&iter) == DBUS_TYPE_BOOLEAN) {
            dbus_bool_t flag = FALSE;
            dbus_message_iter_get_basic(&iter, &flag);
            value = flag;
        }
    }
    dbus_message_unref(reply);
    return value;
}

bool waitUntil(const auto& locked) {
    for (int waited = 0; waited <= kLockedWithinMs; waited += 100) {
        if (locked()) return true;
        const timespec step{0, 100'000'000};
        nanosleep(&step, nullptr);
    }
    return false;
}

DBusConnection* connect(DBusBusType type, std::string& why) {
    DBusError error;
    dbus_error_init(&error);
    DBusConnection* bus = dbus_bus_get_private(type, &error);
    if (!bus) {
        why = error.message ? error.message : "no bus";
        dbus_error_free(&error);
        return nullptr;
    }
    dbus_connection_set_exit_on_disconnect(bus, FALSE);
    return bus;
}

void disconnect(DBusConnection* bus) {
    dbus_connection_close(bus);
    dbus_connection_unref(bus);
}

bool lockThroughLogind(std::string& why) {
    DBusConnection* bus = connect(DBUS_BUS_SYSTEM, why);
    if (!bus) return false;
    const char* named = std::getenv("XDG_SESSION_ID");
    // Without a name logind takes the caller's own session.
    const char* session = named && *named ? named : "auto";
    bool locked = false;
    DBusMessage* message = dbus_message_new_method_call(kLogin, kLoginPath, kManager, "GetSession");
    if (message) dbus_message_append_args(message, DBUS_TYPE_STRING, &session, DBUS_TYPE_INVALID);
    DBusMessage* reply = call(bus, message, why);
    const char* path = nullptr;
    if (reply && dbus_message_get_args(reply, nullptr, DBUS_TYPE_OBJECT_PATH, &path, DBUS_TYPE_INVALID)) {
        const std::string session_path = path;
        message = dbus_message_new_method_call(kLogin, kLoginPath, kManager, "LockSession");
        if (message) dbus_message_append_args(message, DBUS_TYPE_STRING, &session, DBUS_TYPE_INVALID);
        if (DBusMessage* done = call(bus, message, why)) {
            dbus_message_unref(done);
            locked = waitUntil([&] {
                DBusMessage* get = dbus_message_new_method_call(kLogin, session_path.c_str(),
                                                                "org.freedesktop.DBus.Properties", "Get");
                const char* interface = kSession;
                const char* property = "LockedHint";
                if (get)
                    dbus_message_append_args(get, DBUS_TYPE_STRING, &interface, DBUS_TYPE_STRING, &property,
                                             DBUS_TYPE_INVALID);
                std::string ignored;
                return answersTrue(call(bus, get, ignored));
            });
            if (!locked) why = "logind passed the request on, but no locker locked the session within 2 s";
        }
    }
    if (reply) dbus_message_unref(reply);
    disconnect(bus);
    return locked;
}

bool lockThroughScreenSaver(std::string& why) {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!address || !*address) {
        why = "there is no session bus (DBUS_SESSION_BUS_ADDRESS is not set)";
        return false;
    }
    DBusConnection* bus = connect(DBUS_BUS_SESSION, why);
    if (!bus) return false;
    bool locked = false;
    if (DBusMessage* done = call(bus, dbus_message_new_method_call(kSaver, kSaverPath, kSaver, "Lock"), why)) {
        dbus_message_unref(done);
        locked = waitUntil([&] {
            std::string ignored;
            return answersTrue(call(bus, dbus_message_new_method_call(kSaver, kSaverPath, kSaver, "GetActive"), ignored));
        });
        if (!locked) why = "it took the request, but the session did not say it was locked within 2 s";
    }
    disconnect(bus);
    return locked;
}

}  // namespace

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
