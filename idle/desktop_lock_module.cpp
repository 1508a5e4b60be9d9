// Whether the desktop's own lock screen is up, as the desktop says it:
// GNOME Shell's org.gnome.ScreenSaver, the org.freedesktop.ScreenSaver that
// KDE Plasma and others serve (both: GetActive, then ActiveChanged), and
// logind's LockedHint on this session. Signals keep the answer current; a
// check only reads what came.
#include <dbus/dbus.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "idle/dbus_module.h"

namespace {

// Replaces lvCall's default of 3000 ms. Opening asks its questions one after another, so the waits
// of silent services add up.
constexpr int kCallTimeoutMs = 2000;

struct ScreenSaverName {
    const char* service;
    const char* path;
    const char* interface;
};
// GNOME Shell serves its interface under a name of its own; the name
// org.gnome.ScreenSaver belongs to a helper started on demand, and nothing
// here starts services.
constexpr ScreenSaverName kScreenSavers[] = {
    {"org.gnome.Shell.ScreenShield", "/org/gnome/ScreenSaver", "org.gnome.ScreenSaver"},
    {"org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver"},
};
constexpr char kLogin[] = "org.freedesktop.login1";
constexpr char kLoginSession[] = "org.freedesktop.login1.Session";

}  // namespace

// Holds the last known answer of each source, so that a check needs no call of its own unless
// logind invalidates the hint. It owns both connections, and either may be null.
struct LvDesktopLock {
    DBusConnection* session = nullptr;
    DBusConnection* system = nullptr;
    // Empty exactly when opening kept no system connection, so readLoginSignal has a path to
    // compare with whenever it runs.
    std::string login_path;
    // Indexed like kScreenSavers: slot 0 is GNOME Shell, slot 1 the freedesktop name. Another
    // entry there needs this size and the loops up to 2 changed as well.
    bool screen_saver_active[2] = {false, false};
    bool locked_hint = false;
};

namespace {

int screenSaverActive(DBusConnection* bus, const ScreenSaverName& name) {
    DBusMessage* message = dbus_message_new_method_call(name.service, name.path, name.interface, "GetActive");
    // lvCall takes the message and lvBooleanReply the reply, so nothing is left to unref here. A
    // missing reply comes out as -1, which the opening code tells apart from "not active".
    return lvBooleanReply(lvCall(bus, message, nullptr, kCallTimeoutMs));
}

int lockedHint(DBusConnection* bus, const std::string& path) {
    DBusMessage* message = dbus_message_new_method_call(kLogin, path.c_str(), DBUS_INTERFACE_PROPERTIES, "Get");
    const char* interface = kLoginSession;
    const char* property = "LockedHint";
    dbus_message_append_args(message, DBUS_TYPE_STRING, &interface, DBUS_TYPE_STRING, &property, DBUS_TYPE_INVALID);
    return lvBooleanReply(lvCall(bus, message, nullptr, kCallTimeoutMs));
}

void readScreenSaverSignal(LvDesktopLock& lock, DBusMessage* message) {
    // Both services use the same member name, so the interface decides which slot a signal
    // changes. Other messages on the connection, such as the bus's own, match neither and are
    // ignored.
    for (int i = 0; i < 2; ++i) {
        dbus_bool_t active = FALSE;
        if (dbus_message_is_signal(message, kScreenSavers[i].interface, "ActiveChanged") &&
            dbus_message_get_args(message, nullptr, DBUS_TYPE_BOOLEAN, &active, DBUS_TYPE_INVALID))
            lock.screen_saver_active[i] = active;
    }
}

// LockedHint's changes come with its value, or as invalidated (asked again).
void readLoginSignal(LvDesktopLock& lock, DBusMessage* message) {
    if (!dbus_message_is_signal(message, DBUS_INTERFACE_PROPERTIES, "PropertiesChanged") ||
        lock.login_path != (dbus_message_get_path(message) ? dbus_message_get_path(message) : ""))
        return;
    DBusMessageIter iter, changed, entry, value;
    // The body is an interface name, a dictionary of changed values and a list of invalidated
    // names. This step moves past the first to the dictionary.
    if (!dbus_message_iter_init(message, &iter) || !dbus_message_iter_next(&iter)) return;
    bool mentioned = false;
    for (dbus_message_iter_recurse(&iter, &changed); dbus_message_iter_get_arg_type(&changed) == DBUS_TYPE_DICT_ENTRY;
         dbus_message_iter_next(&changed)) {
        dbus_message_iter_recurse(&changed, &entry);
        const char* name = nullptr;
        dbus_message_iter_get_basic(&entry, &name);
        // Entries for other properties are passed over; one signal may carry several.
        if (std::strcmp(name, "LockedHint") != 0) continue;
        dbus_message_iter_next(&entry);
        dbus_message_iter_recurse(&entry, &value);
        if (dbus_message_iter_get_arg_type(&value) == DBUS_TYPE_BOOLEAN) {
            dbus_bool_t hint = FALSE;
            dbus_message_iter_get_basic(&value, &hint);
            lock.locked_hint = hint;
            return;
        }
        // LockedHint was there but not as a boolean, so its value is asked for below like an
        // invalidated one.
        mentioned = true;
    }
    if (dbus_message_iter_next(&iter)) {
        DBusMessageIter invalidated;
        for (dbus_message_iter_recurse(&iter, &invalidated);
             dbus_message_iter_get_arg_type(&invalidated) == DBUS_TYPE_STRING; dbus_message_iter_next(&invalidated)) {
            const char* name = nullptr;
            dbus_message_iter_get_basic(&invalidated, &name);
            mentioned = mentioned || std::strcmp(name, "LockedHint") == 0;
        }
    }
    // This call blocks, so it is made only when the signal named LockedHint without a usable
    // value. No answer (-1) counts as not locked.
    if (mentioned) lock.locked_hint = lockedHint(lock.system, lock.login_path) == 1;
}

void drain(DBusConnection* bus, LvDesktopLock& lock, void (*read)(LvDesktopLock&, DBusMessage*)) {
    if (!bus) return;
    // A timeout of 0 takes in what the socket already holds and returns without waiting. The loop
    // then empties the queue in order of arrival, so the newest signal has the last word.
    dbus_connection_read_write(bus, 0);
    while (DBusMessage* message = dbus_connection_pop_message(bus)) {
        read(lock, message);
        dbus_message_unref(message);
    }
}

}  // namespace

LvDesktopLock* lvOpenDesktopLock(std::string& which) {
    auto* lock = new LvDesktopLock;
    std::string why;
    lock->session = lvOpenSessionBus(why);
    if (lock->session) {
        for (int i = 0; i < 2; ++i) {
            const std::string rule = std::string("type='signal',interface='") + kScreenSavers[i].interface +
                                     "',member='ActiveChanged'";
            // The match is added before GetActive is asked: a change after the answer then still
            // arrives as a signal. In the other order, a lock between the two steps would be
            // missed.
            dbus_bus_add_match(lock->session, rule.c_str(), nullptr);
            const int active = screenSaverActive(lock->session, kScreenSavers[i]);
            // A service that does not answer keeps its slot false and stays out of which.
            if (active < 0) continue;
            lock->screen_saver_active[i] = active == 1;
            which += (which.empty() ? "" : ", ") + std::string(kScreenSavers[i].interface);
        }
    }
    // Only where a system bus address is known or the standard socket is there.
    const char* system_address = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
    // An address in the environment is enough by itself; without one, the standard socket must
    // exist. Otherwise no system connection is tried and the screen saver interfaces alone are
    // used.
    if ((system_address && *system_address) || access("/run/dbus/system_bus_socket", F_OK) == 0)
        lock->system = lvConnectBus(DBUS_BUS_SYSTEM, why);
    if (lock->system) lock->login_path = lvLoginSessionPath(lock->system);
    if (!lock->login_path.empty()) {
        const std::string rule = std::string("type='signal',sender='") + kLogin + "',interface='" +
                                 DBUS_INTERFACE_PROPERTIES + "',member='PropertiesChanged',path='" +
                                 lock->login_path + "'";
        // Again the match comes before the first read, so that no change falls between them. The
        // path limits it to this session, as logind sends the same signal for other objects.
        dbus_bus_add_match(lock->system, rule.c_str(), nullptr);
        lock->locked_hint = lockedHint(lock->system, lock->login_path) == 1;
        which += (which.empty() ? "" : ", ") + std::string("logind's LockedHint");
    } else {
        // Without a session path there is nothing to listen for, so the connection is dropped. The
        // null makes drain skip it and keeps lvCloseDesktopLock from closing it twice.
        lvCloseBus(lock->system);
        lock->system = nullptr;
    }
    // The names gathered in which decide the result, so the caller must pass it in empty; text
    // already there would count as an answer.
    if (!which.empty()) return lock;
    lvCloseDesktopLock(lock);
    return nullptr;
}

bool lvDesktopLocked(LvDesktopLock* lock) {
    // Both connections are drained before the flags are read, and one source saying "locked" is
    // enough. The lock must not be null here, unlike in lvCloseDesktopLock.
    drain(lock->session, *lock, readScreenSaverSignal);
    drain(lock->system, *lock, readLoginSignal);
    return lock->screen_saver_active[0] || lock->screen_saver_active[1] || lock->locked_hint;
}

void lvCloseDesktopLock(LvDesktopLock* lock) {
    if (!lock) return;
    lvCloseBus(lock->session);
    lvCloseBus(lock->system);
    delete lock;
}
