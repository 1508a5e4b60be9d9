// The D-Bus plumbing every part of lumivex-dbus.so uses.
#include "idle/dbus_module.h"

#include <sys/stat.h>

#include <cstdlib>

// Returns a private connection, which libdbus shares with no other user in the process, so the
// caller owns it and must end it with lvCloseBus. On failure the result is null and why holds the
// reason.
DBusConnection* lvConnectBus(DBusBusType type, std::string& why) {
    DBusError error;
    dbus_error_init(&error);
    DBusConnection* bus = dbus_bus_get_private(type, &error);
    if (!bus) {
        why = error.message ? error.message : "no reason given";
        dbus_error_free(&error);
        return nullptr;
    }
    // The bus's end is the session's: the watcher ends, not the process at once.
    dbus_connection_set_exit_on_disconnect(bus, FALSE);
    return bus;
}

DBusConnection* lvOpenSessionBus(std::string& why) {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat info {};
    // An empty variable counts as unset. A non-empty address or a socket named bus in the runtime
    // directory is enough to go on; without either, libdbus might try to launch a bus of its own.
    if (!(address && *address) &&
        !(runtime && *runtime && stat((std::string(runtime) + "/bus").c_str(), &info) == 0 && S_ISSOCK(info.st_mode))) {
        why = "there is no session bus (DBUS_SESSION_BUS_ADDRESS is not set)";
        return nullptr;
    }
    DBusConnection* bus = lvConnectBus(DBUS_BUS_SESSION, why);
    if (!bus) why = "cannot reach the session bus: " + why;
    return bus;
}

void lvCloseBus(DBusConnection* bus) {
    if (!bus) return;
    // libdbus requires a private connection to be closed before its last reference is dropped.
    dbus_connection_close(bus);
    dbus_connection_unref(bus);
}

// Takes over the caller's reference to message and blocks for the answer. A null message is
// reported as out of memory, so callers can pass a failed allocation straight in. The caller must
// unref a non-null reply.
DBusMessage* lvCall(DBusConnection* bus, DBusMessage* message, std::string* why, int timeout_ms) {
    if (!message) {
        if (why) *why = "out of memory";
        return nullptr;
    }
    // A service that is not running then yields an error instead of being started by the question.
    dbus_message_set_auto_start(message, FALSE);
    DBusError error;
    dbus_error_init(&error);
    DBusMessage* reply = dbus_connection_send_with_reply_and_block(bus, message, timeout_ms, &error);
    dbus_message_unref(message);
    if (!reply && why) *why = error.message ? error.message : "no answer";
    dbus_error_free(&error);
    return reply;
}

// Gives 1 or 0 for a boolean, bare or inside one variant, and -1 for a null reply or any other
// content. It releases the reply, so lvCall's result can be passed directly.
int lvBooleanReply(DBusMessage* reply) {
    if (!reply) return -1;
    int value = -1;
    DBusMessageIter iter, inner;
    if (dbus_message_iter_init(reply, &iter)) {
        if (dbus_message_iter_get_arg_type(&iter) == DBUS_TYPE_VARIANT) {
            dbus_message_iter_recurse(&iter, &inner);
            iter = inner;
        }
        if (dbus_message_iter_get_arg_type(&iter) == DBUS_TYPE_BOOLEAN) {
            dbus_bool_t flag = FALSE;
            dbus_message_iter_get_basic(&iter, &flag);
            value = flag ? 1 : 0;
        }
    }
    dbus_message_unref(reply);
    return value;
}

const char* lvLoginSessionId() {
    const char* named = std::getenv("XDG_SESSION_ID");
    return named && *named ? named : "auto";
}

std::string lvLoginSessionPath(DBusConnection* system_bus, std::string* why) {
    const char* id = lvLoginSessionId();
    DBusMessage* message = dbus_message_new_method_call("org.freedesktop.login1", "/org/freedesktop/login1",
                                                        "org.freedesktop.login1.Manager", "GetSession");
    if (message) dbus_message_append_args(message, DBUS_TYPE_STRING, &id, DBUS_TYPE_INVALID);
    DBusMessage* reply = lvCall(system_bus, message, why);
    if (!reply) return {};
    const char* path = nullptr;
    std::string found;
    // path points into the reply's own memory, so it is copied before the unref.
    if (dbus_message_get_args(reply, nullptr, DBUS_TYPE_OBJECT_PATH, &path, DBUS_TYPE_INVALID)) found = path;
    dbus_message_unref(reply);
    return found;
}
