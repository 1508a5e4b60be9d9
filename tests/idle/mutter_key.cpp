// Types keys into mutter through its RemoteDesktop D-Bus interface, as a
// remote-desktop server would: a session made and started on this
// connection, then presses and releases of 'a' (mutter loses the first
// press). Usage: mutter_key COUNT
#include <dbus/dbus.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr char kService[] = "org.gnome.Mutter.RemoteDesktop";

// Takes over the message it is given, or makes an empty one, and drops its own reference once
// sent. The reply belongs to the caller, who must unref it; on an error or after 5000 ms without
// an answer the result is null, with the reason on stderr.
DBusMessage* call(DBusConnection* bus, const char* path, const char* interface, const char* method,
                  DBusMessage* message = nullptr) {
    if (!message) message = dbus_message_new_method_call(kService, path, interface, method);
    DBusError error;
    dbus_error_init(&error);
    DBusMessage* reply = dbus_connection_send_with_reply_and_block(bus, message, 5000, &error);
    dbus_message_unref(message);
    // Printed before dbus_error_free, which releases error.message.
    if (!reply) std::fprintf(stderr, "%s.%s: %s\n", interface, method, error.message);
    dbus_error_free(&error);
    return reply;
}

}  // namespace

int main(int argc, char** argv) {
    // Text that is no number gives 0: the session is still started, but no key is sent.
    const int count = argc > 1 ? std::atoi(argv[1]) : 2;
    DBusError error;
    dbus_error_init(&error);
    DBusConnection* bus = dbus_bus_get(DBUS_BUS_SESSION, &error);
    if (!bus) {
        std::fprintf(stderr, "no session bus: %s\n", error.message);
        return 1;
    }
    DBusMessage* reply = call(bus, "/org/gnome/Mutter/RemoteDesktop", kService, "CreateSession");
    const char* path = nullptr;
    if (!reply || !dbus_message_get_args(reply, nullptr, DBUS_TYPE_OBJECT_PATH, &path, DBUS_TYPE_INVALID)) return 1;
    // path points into the reply's memory, so it is copied before the unref.
    const std::string session = path;
    dbus_message_unref(reply);
    const std::string interface = std::string(kService) + ".Session";
    if (!(reply = call(bus, session.c_str(), interface.c_str(), "Start"))) return 1;
    dbus_message_unref(reply);
    for (int i = 0; i < count; ++i) {
        // dbus_bool_t, not bool: DBUS_TYPE_BOOLEAN reads a 32-bit value through the address given
        // below.
        for (dbus_bool_t pressed : {TRUE, FALSE}) {
            DBusMessage* message =
                dbus_message_new_method_call(kService, session.c_str(), interface.c_str(), "NotifyKeyboardKeysym");
            dbus_uint32_t keysym = 'a';
            dbus_message_append_args(message, DBUS_TYPE_UINT32, &keysym, DBUS_TYPE_BOOLEAN, &pressed,
                                     DBUS_TYPE_INVALID);
            // Blocks until the press is answered, so the release cannot overtake it.
            if (!(reply = call(bus, session.c_str(), interface.c_str(), "NotifyKeyboardKeysym", message))) return 1;
            dbus_message_unref(reply);
        }
        // Also runs after the last release, keeping the connection open 200 ms more before the
        // program ends.
        usleep(200000);
    }
    return 0;
}
