// logind for the watcher and the locker, through libdbus, inside
// lumivex-dbus.so: the Lock signal of our session (loginctl lock-session),
// PrepareForSleep with a delay inhibitor held meanwhile, so that a laptop
// suspended while the saver shows comes back locked, and the session's
// LockedHint while lumivex holds the lock.
#include <dbus/dbus.h>
#include <unistd.h>

#include <cstring>

#include "idle/dbus_module.h"
#include "idle/gnome_idle_module.h"

namespace {

constexpr char kLogin[] = "org.freedesktop.login1";
constexpr char kLoginPath[] = "/org/freedesktop/login1";
constexpr char kManager[] = "org.freedesktop.login1.Manager";
constexpr char kSession[] = "org.freedesktop.login1.Session";

// On failure the prefix goes before the reason lvConnectBus left in why, so a caller can return at
// once with the text ready to show.
DBusConnection* systemBus(std::string& why) {
    DBusConnection* bus = lvConnectBus(DBUS_BUS_SYSTEM, why);
    if (!bus) why = "no system bus: " + why;
    return bus;
}

}  // namespace

// Lives on the heap, since the filter keeps its address as user data: it must neither move nor be
// freed while the filter is installed.
struct LvLogindWatch {
    DBusConnection* bus = nullptr;
    std::string session;
    int sleep_delay = -1;  // the delay inhibitor's descriptor
    // Bits gathered by the filter until lvLogindDispatch hands them over; the same signal twice in
    // between counts once.
    unsigned events = 0;
};

namespace {

// Runs inside dbus_connection_dispatch and just records bits, so the caller acts on them after
// libdbus has returned.
DBusHandlerResult filter(DBusConnection*, DBusMessage* message, void* data) {
    auto& watch = *static_cast<LvLogindWatch*>(data);
    if (dbus_message_is_signal(message, kSession, "Lock") && dbus_message_has_path(message, watch.session.c_str()))
        watch.events |= kLogindLock;
    if (dbus_message_is_signal(message, kManager, "PrepareForSleep")) {
        dbus_bool_t going = FALSE;
        // The boolean is true before the sleep and false after waking; a signal without one sets
        // no bit.
        if (dbus_message_get_args(message, nullptr, DBUS_TYPE_BOOLEAN, &going, DBUS_TYPE_INVALID))
            watch.events |= going ? kLogindSleep : kLogindWoke;
    }
    // libdbus makes this message itself when the connection drops, so no match rule asks for it.
    if (dbus_message_is_signal(message, DBUS_INTERFACE_LOCAL, "Disconnected")) watch.events |= kLogindLost;
    return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
}

}  // namespace

LvLogindWatch* lvOpenLogind(std::string& why) {
    DBusConnection* bus = systemBus(why);
    if (!bus) return nullptr;
    const std::string session = lvLoginSessionPath(bus, &why);
    if (session.empty()) {
        why = "logind knows no session of ours (" + why + ")";
        lvCloseBus(bus);
        return nullptr;
    }
    auto* watch = new LvLogindWatch{bus, session};
    // Installed before the match rules, so that no signal they let through goes unseen. The null
    // means libdbus frees nothing: lvCloseLogind deletes the watch.
    dbus_connection_add_filter(bus, filter, watch, nullptr);
    const std::string lock_rule = std::string("type='signal',sender='") + kLogin + "',interface='" + kSession +
                                  "',member='Lock',path='" + session + "'";
    const std::string sleep_rule =
        std::string("type='signal',sender='") + kLogin + "',interface='" + kManager + "',member='PrepareForSleep'";
    // Given no error to fill, libdbus queues the rule without waiting for the bus to answer; the
    // flush below sends both.
    dbus_bus_add_match(bus, lock_rule.c_str(), nullptr);
    dbus_bus_add_match(bus, sleep_rule.c_str(), nullptr);
    dbus_connection_flush(bus);
    return watch;
}

// The descriptor is for polling and stays the connection's own: the caller must not close it. -1
// when there is none.
int lvLogindDescriptor(LvLogindWatch* watch) {
    int fd = -1;
    return dbus_connection_get_unix_fd(watch->bus, &fd) ? fd : -1;
}

unsigned lvLogindDispatch(LvLogindWatch* watch) {
    // A timeout of 0 takes what has arrived without blocking. Messages read before a disconnection
    // are still dispatched below.
    if (!dbus_connection_read_write(watch->bus, 0)) watch->events |= kLogindLost;
    // Each call dispatches one message. Stopping after the first would leave others queued in
    // memory, where polling the descriptor cannot show them.
    while (dbus_connection_dispatch(watch->bus) == DBUS_DISPATCH_DATA_REMAINS) {
    }
    const unsigned events = watch->events;
    watch->events = 0;
    return events;
}

bool lvLogindHoldSleep(LvLogindWatch* watch, std::string& why) {
    // One inhibitor at a time: a second would overwrite the first descriptor, which could then no
    // longer be closed to let the system sleep.
    if (watch->sleep_delay >= 0) return true;
    const char* what = "sleep";
    const char* who = "Lumivex";
    const char* reason = "The screen locks before the system sleeps";
    // A delay only postpones sleep, up to logind's own time limit; it cannot forbid it.
    const char* mode = "delay";
    DBusMessage* message = dbus_message_new_method_call(kLogin, kLoginPath, kManager, "Inhibit");
    if (message)
        dbus_message_append_args(message, DBUS_TYPE_STRING, &what, DBUS_TYPE_STRING, &who, DBUS_TYPE_STRING, &reason,
                                 DBUS_TYPE_STRING, &mode, DBUS_TYPE_INVALID);
    DBusMessage* reply = lvCall(watch->bus, message, &why);
    if (!reply) return false;
    int fd = -1;
    // libdbus hands out a duplicate of the descriptor, so it outlives the reply and is ours to
    // close.
    const bool got = dbus_message_get_args(reply, nullptr, DBUS_TYPE_UNIX_FD, &fd, DBUS_TYPE_INVALID);
    dbus_message_unref(reply);
    if (!got) why = "logind's Inhibit gave no descriptor";
    watch->sleep_delay = got ? fd : -1;
    return got;
}

// Closing the descriptor is what ends the delay. The -1 makes a repeated call harmless and lets
// lvLogindHoldSleep take a new one.
void lvLogindLetSleep(LvLogindWatch* watch) {
    if (watch->sleep_delay >= 0) close(watch->sleep_delay);
    watch->sleep_delay = -1;
}

void lvCloseLogind(LvLogindWatch* watch) {
    if (!watch) return;
    lvLogindLetSleep(watch);
    // Removal needs the same function and data pair as the adding, and comes before the delete so
    // that no message reaches a freed watch.
    dbus_connection_remove_filter(watch->bus, filter, watch);
    lvCloseBus(watch->bus);
    delete watch;
}

// Opens and closes a connection of its own, so it needs no LvLogindWatch.
bool lvSetLockedHint(bool locked, std::string& why) {
    DBusConnection* bus = systemBus(why);
    if (!bus) return false;
    const std::string session = lvLoginSessionPath(bus, &why);
    bool done = false;
    if (!session.empty()) {
        // libdbus reads a four-byte dbus_bool_t through the pointer, so the address of a plain
        // bool would not do.
        dbus_bool_t flag = locked;
        DBusMessage* message = dbus_message_new_method_call(kLogin, session.c_str(), kSession, "SetLockedHint");
        if (message) dbus_message_append_args(message, DBUS_TYPE_BOOLEAN, &flag, DBUS_TYPE_INVALID);
        if (DBusMessage* reply = lvCall(bus, message, &why)) {
            dbus_message_unref(reply);
            done = true;
        }
    }
    lvCloseBus(bus);
    return done;
}
