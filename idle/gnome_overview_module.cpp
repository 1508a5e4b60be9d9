// GNOME Shell's overview, through its org.gnome.Shell OverviewActive
// property: open, it shows every window as a thumbnail and keeps the keys,
// so a saver started there would be neither full screen nor ended by them.
#include <dbus/dbus.h>
#include <time.h>

#include "idle/dbus_module.h"

namespace {

constexpr char kShell[] = "org.gnome.Shell";
constexpr char kShellPath[] = "/org/gnome/Shell";
constexpr int kCallTimeoutMs = 2000;
// The overview slides away in a quarter of a second or so.
constexpr int kClosingMs = 2000;

DBusMessage* property(const char* method) {
    DBusMessage* message = dbus_message_new_method_call(kShell, kShellPath, DBUS_INTERFACE_PROPERTIES, method);
    if (!message) return nullptr;
    const char* interface = kShell;
    const char* name = "OverviewActive";
    dbus_message_append_args(message, DBUS_TYPE_STRING, &interface, DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID);
    return message;
}

// 1 open, 0 closed, -1 no answer.
int overviewOpen(DBusConnection* bus, std::string& why) {
    DBusMessage* message = property("Get");
    if (!message) return -1;
    DBusMessage* reply = lvCall(bus, message, &why, kCallTimeoutMs);
    if (!reply) {
        why = "GNOME Shell does not answer: " + why;
        return -1;
    }
    int open = -1;
    DBusMessageIter iter, variant;
    if (dbus_message_iter_init(reply, &iter) && dbus_message_iter_get_arg_type(&iter) == DBUS_TYPE_VARIANT) {
        dbus_message_iter_recurse(&iter, &variant);
        if (dbus_message_iter_get_arg_type(&variant) == DBUS_TYPE_BOOLEAN) {
            dbus_bool_t value = FALSE;
            dbus_message_iter_get_basic(&variant, &value);
            open = value ? 1 : 0;
        }
    }
    if (open < 0) why = "GNOME Shell's OverviewActive is not a boolean";
    dbus_message_unref(reply);
    return open;
}

bool askToClose(DBusConnection* bus, std::string& why) {
    DBusMessage* message = property("Set");
    if (!message) return false;
    DBusMessageIter iter, variant;
    dbus_message_iter_init_append(message, &iter);
    dbus_message_iter_open_container(&iter, DBUS_TYPE_VARIANT, DBUS_TYPE_BOOLEAN_AS_STRING, &variant);
    dbus_bool_t closed = FALSE;
    dbus_message_iter_append_basic(&variant, DBUS_TYPE_BOOLEAN, &closed);
    dbus_message_iter_close_container(&iter, &variant);
    DBusMessage* reply = lvCall(bus, message, &why, kCallTimeoutMs);
    if (!reply) {
        why = "GNOME Shell would not close its overview: " + why;
        return false;
    }
    dbus_message_unref(reply);
    return true;
}

void sleepMs(long ms) {
    timespec pause{ms / 1000, (ms % 1000) * 1000000};
    nanosleep(&pause, nullptr);
}

}  // namespace

bool lvCloseGnomeOverview(std::string& why) {
    DBusConnection* bus = lvOpenSessionBus(why);
    if (!bus) return true;
    int open = overviewOpen(bus, why);
    bool asked = false;
    for (int waited = 0; open == 1 && waited < kClosingMs; waited += 50) {
        if (!asked && !(asked = askToClose(bus, why))) break;
        sleepMs(50);
        open = overviewOpen(bus, why);
    }
    if (open == 1 && why.empty()) why = "GNOME Shell's overview stayed open";
    lvCloseBus(bus);
    // No shell (mutter alone): no overview either.
    return open != 1;
}
