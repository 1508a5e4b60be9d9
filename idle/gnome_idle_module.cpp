// org.gnome.Mutter.IdleMonitor on the session bus, through libdbus: an idle
// watch that fires each time the period passes, a user-active watch armed
// once it has; org.gnome.SessionManager says whether something inhibits
// idleness, where it runs.
#include <dbus/dbus.h>

#include <string>

#include "idle/dbus_module.h"
#include "idle/gnome_idle_module.h"

namespace {

constexpr char kMonitor[] = "org.gnome.Mutter.IdleMonitor";
constexpr char kMonitorPath[] = "/org/gnome/Mutter/IdleMonitor/Core";
constexpr char kSession[] = "org.gnome.SessionManager";
constexpr char kSessionPath[] = "/org/gnome/SessionManager";
constexpr unsigned kInhibitIdle = 8;
constexpr int kCallTimeoutMs = 5000;

// The state behind the IdleSource, passed to each operation as a void pointer. It owns the bus
// connection, and closeGnome frees both.
struct GnomeIdle {
    DBusConnection* bus = nullptr;
    unsigned timeout_ms = 0;
    dbus_uint32_t idle_watch = 0;
    dbus_uint32_t active_watch = 0;  // 0 while none is armed
    // Gathers what happened until dispatch hands it out and clears it.
    IdleNews news = kIdleNoNews;
};

// A call and its reply, or null with why set.
DBusMessage* call(DBusConnection* bus, const char* service, const char* path, const char* method,
                  int first_type, const void* argument, std::string& why) {
    // The service name is also used as the interface name, which holds for both the idle monitor
    // and the session manager. The argument is a pointer to the value, as dbus_message_append_args
    // expects for basic types.
    DBusMessage* message = dbus_message_new_method_call(service, path, service, method);
    if (!message) {
        why = "out of memory";
        return nullptr;
    }
    if (first_type != DBUS_TYPE_INVALID) dbus_message_append_args(message, first_type, argument, DBUS_TYPE_INVALID);
    DBusMessage* reply = lvCall(bus, message, &why, kCallTimeoutMs);
    if (!reply) why = std::string(service) + "." + method + ": " + why;
    return reply;
}

bool callForNumber(DBusConnection* bus, const char* method, int first_type, const void* argument, int type,
                   void* result, std::string& why) {
    DBusMessage* reply = call(bus, kMonitor, kMonitorPath, method, first_type, argument, why);
    if (!reply) return false;
    DBusError error;
    dbus_error_init(&error);
    // The result must point to a variable of exactly the D-Bus type asked for, since libdbus
    // writes that many bytes. Numbers are copied out, so they outlast the reply released below.
    bool ok = dbus_message_get_args(reply, &error, type, result, DBUS_TYPE_INVALID);
    if (!ok) {
        why = std::string(kMonitor) + "." + method + ": " + (error.message ? error.message : "an unexpected answer");
        dbus_error_free(&error);
    }
    dbus_message_unref(reply);
    return ok;
}

// Armed once idleness began; input since then (before it was armed) ends it too.
void armActiveWatch(GnomeIdle& gnome) {
    std::string why;
    // The watch is armed first and the idle time read second. Input before the arming shows as a
    // small idle time, and input after it fires the watch; the other order would leave a gap. With
    // a period of 300000 ms, an idle time of 1200 ms means that input came in between, so idleness
    // has ended.
    if (!callForNumber(gnome.bus, "AddUserActiveWatch", DBUS_TYPE_INVALID, nullptr, DBUS_TYPE_UINT32,
                       &gnome.active_watch, why)) {
        // Without this watch the end of idleness could not be noticed, so the source is reported
        // as lost.
        hearIdleNews(gnome.news, kIdleSourceLost);
        return;
    }
    dbus_uint64_t idle_ms = 0;
    if (callForNumber(gnome.bus, "GetIdletime", DBUS_TYPE_INVALID, nullptr, DBUS_TYPE_UINT64, &idle_ms, why) &&
        idle_ms < gnome.timeout_ms)
        hearIdleNews(gnome.news, kIdleEnded);
}

void handle(GnomeIdle& gnome, DBusMessage* message) {
    // libdbus itself puts this message in the queue when the connection drops; it does not come
    // from the bus.
    if (dbus_message_is_signal(message, DBUS_INTERFACE_LOCAL, "Disconnected")) {
        hearIdleNews(gnome.news, kIdleSourceLost);
        return;
    }
    if (dbus_message_is_signal(message, DBUS_INTERFACE_DBUS, "NameOwnerChanged")) {
        const char *name = nullptr, *old_owner = nullptr, *new_owner = nullptr;
        if (dbus_message_get_args(message, nullptr, DBUS_TYPE_STRING, &name, DBUS_TYPE_STRING, &old_owner,
                                  DBUS_TYPE_STRING, &new_owner, DBUS_TYPE_INVALID) &&
            std::string(name) == kMonitor && !*new_owner)
            hearIdleNews(gnome.news, kIdleSourceLost);
        return;
    }
    dbus_uint32_t id = 0;
    if (!dbus_message_is_signal(message, kMonitor, "WatchFired") ||
        !dbus_message_get_args(message, nullptr, DBUS_TYPE_UINT32, &id, DBUS_TYPE_INVALID))
        return;
    if (id == gnome.idle_watch) {
        hearIdleNews(gnome.news, kIdleBegan);
        // A watch still armed from an earlier round is kept, as when GetIdletime had already shown
        // the end of idleness. Arming another would overwrite its id.
        if (gnome.active_watch == 0) armActiveWatch(gnome);
    } else if (id != 0 && id == gnome.active_watch) {
        // A user-active watch fires once and is gone.
        gnome.active_watch = 0;
        hearIdleNews(gnome.news, kIdleEnded);
    }
}

int descriptor(void* state) {
    int fd = -1;
    dbus_connection_get_unix_fd(static_cast<GnomeIdle*>(state)->bus, &fd);
    return fd;
}

int waitMs(void* state) {
    auto* gnome = static_cast<GnomeIdle*>(state);
    // Sends what is still queued for the bus before the caller goes to wait on the descriptor.
    dbus_connection_flush(gnome->bus);
    // Messages that came during a call wait in the queue, not in the socket.
    const bool queued = dbus_connection_get_dispatch_status(gnome->bus) == DBUS_DISPATCH_DATA_REMAINS;
    // Returns 0 when there is something to dispatch already, as the descriptor need not become
    // readable for it; otherwise -1.
    return gnome->news != kIdleNoNews || queued ? 0 : -1;
}

IdleNews dispatch(void* state) {
    auto* gnome = static_cast<GnomeIdle*>(state);
    if (!dbus_connection_read_write(gnome->bus, 0)) hearIdleNews(gnome->news, kIdleSourceLost);
    // Handling a message may make blocking calls. Signals that arrive during them join the queue
    // and are taken by this same loop.
    while (DBusMessage* message = dbus_connection_pop_message(gnome->bus)) {
        handle(*gnome, message);
        dbus_message_unref(message);
    }
    // Checked again because the connection may have dropped during those calls, after the read
    // above succeeded.
    if (!dbus_connection_get_is_connected(gnome->bus)) hearIdleNews(gnome->news, kIdleSourceLost);
    const IdleNews news = gnome->news;
    gnome->news = kIdleNoNews;
    return news;
}

// Where no session manager runs, nothing says so.
bool inhibited(void* state) {
    auto* gnome = static_cast<GnomeIdle*>(state);
    std::string why;
    dbus_uint32_t flags = kInhibitIdle;
    // A blocking call of up to 5 s. A failed call or an answer that is not a boolean counts as not
    // inhibited.
    DBusMessage* reply = call(gnome->bus, kSession, kSessionPath, "IsInhibited", DBUS_TYPE_UINT32, &flags, why);
    if (!reply) return false;
    dbus_bool_t answer = FALSE;
    if (!dbus_message_get_args(reply, nullptr, DBUS_TYPE_BOOLEAN, &answer, DBUS_TYPE_INVALID)) answer = FALSE;
    dbus_message_unref(reply);
    return answer;
}

void closeGnome(void* state) {
    auto* gnome = static_cast<GnomeIdle*>(state);
    lvCloseBus(gnome->bus);
    delete gnome;
}

const IdleSourceOps ops = {descriptor, waitMs, dispatch, inhibited, closeGnome};

bool openGnomeIdle(unsigned timeout_ms, IdleSource& source, std::string& why) {
    DBusConnection* bus = lvOpenSessionBus(why);
    if (!bus) return false;
    // From here on the connection belongs to this state, so the failure path below releases both
    // through closeGnome.
    auto* gnome = new GnomeIdle{bus, timeout_ms};
    const std::string rule = std::string("type='signal',sender='") + kMonitor + "',interface='" + kMonitor +
                             "',member='WatchFired',path='" + kMonitorPath + "'";
    const std::string owner_rule = std::string("type='signal',sender='") + DBUS_SERVICE_DBUS +
                                   "',member='NameOwnerChanged',arg0='" + kMonitor + "'";
    // Both matches go in before the idle watch is added, so that neither its first firing nor the
    // loss of the service can slip by unheard.
    dbus_bus_add_match(bus, rule.c_str(), nullptr);
    dbus_bus_add_match(bus, owner_rule.c_str(), nullptr);
    // AddIdleWatch is sent a 64-bit number and libdbus reads 8 bytes through the pointer, so the
    // unsigned period is widened first.
    dbus_uint64_t interval = timeout_ms;
    if (!callForNumber(bus, "AddIdleWatch", DBUS_TYPE_UINT64, &interval, DBUS_TYPE_UINT32, &gnome->idle_watch, why)) {
        closeGnome(gnome);
        return false;
    }
    // The source is filled in only on success; after a failure the caller's value is unchanged.
    source = IdleSource{kMonitor, gnome, &ops};
    return true;
}

// Filled by position, so the order must follow the fields of LvDbusModule. The size comes first,
// for the loader to compare with its own.
const LvDbusModule module = {sizeof(LvDbusModule), openGnomeIdle,     lvCloseGnomeOverview,
                             lvOpenDesktopLock,     lvDesktopLocked, lvCloseDesktopLock,    lvAskDesktopLock,
                             lvOpenLogind,          lvLogindDescriptor, lvLogindDispatch,
                             lvLogindHoldSleep,     lvLogindLetSleep,   lvCloseLogind,
                             lvSetLockedHint};

}  // namespace

// C linkage keeps the name unmangled, so that it can be looked up as LV_DBUS_MODULE_ENTRY, and
// default visibility exports it even in a build that hides symbols.
extern "C" __attribute__((visibility("default"))) const LvDbusModule* lumivex_dbus_module() { return &module; }
