// Keys and pointer steps on mutter through its remote desktop D-Bus API,
// the way a remote desktop server drives a GNOME session.
// Usage: mutter_input STEP...  with STEP one of
//   key KEYSYM   a key by its name ("a", "space") pressed and released
//   move DX DY   relative motion in logical pixels
//   click        the left button pressed and released
//   wheel        one wheel step down
//   wait MS      a pause
// (DBUS_SESSION_BUS_ADDRESS names mutter's bus.)
#include <gio/gio.h>
#include <linux/input-event-codes.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr const char* kService = "org.gnome.Mutter.RemoteDesktop";
constexpr const char* kSessionInterface = "org.gnome.Mutter.RemoteDesktop.Session";

GDBusConnection* bus = nullptr;
std::string session;

bool call(const char* method, GVariant* parameters) {
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(bus, kService, session.c_str(), kSessionInterface, method, parameters,
                                                  nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
    if (!reply) {
        std::fprintf(stderr, "mutter_input: %s: %s\n", method, error->message);
        g_error_free(error);
        return false;
    }
    g_variant_unref(reply);
    return true;
}

bool key(guint32 keysym) {
    return call("NotifyKeyboardKeysym", g_variant_new("(ub)", keysym, TRUE)) &&
           call("NotifyKeyboardKeysym", g_variant_new("(ub)", keysym, FALSE));
}

}  // namespace

int main(int argc, char** argv) {
    GError* error = nullptr;
    bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        std::fprintf(stderr, "mutter_input: no session bus: %s\n", error->message);
        return 1;
    }
    GVariant* created = g_dbus_connection_call_sync(bus, kService, "/org/gnome/Mutter/RemoteDesktop", kService,
                                                    "CreateSession", nullptr, G_VARIANT_TYPE("(o)"),
                                                    G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
    if (!created) {
        std::fprintf(stderr, "mutter_input: CreateSession: %s\n", error->message);
        return 1;
    }
    const gchar* path = nullptr;
    g_variant_get(created, "(&o)", &path);
    session = path;
    g_variant_unref(created);
    if (!call("Start", nullptr)) return 1;
    // The seat gains its keyboard with the first key, whose press is lost:
    // a key that means nothing to anyone goes first.
    if (!key(XKB_KEY_Shift_L)) return 1;
    g_usleep(500 * 1000);
    bool sent = true;
    bool pointer_ready = false;
    for (int i = 1; i < argc && sent; ++i) {
        // mutter 48 makes the seat's pointer with the first motion and
        // enters the surface under it only with the next; mutter 43 enters
        // with the first. A step there and back, within any jitter, does both.
        const bool pointer_step = std::strcmp(argv[i], "move") == 0 || std::strcmp(argv[i], "click") == 0 ||
                                  std::strcmp(argv[i], "wheel") == 0;
        if (pointer_step && !pointer_ready) {
            pointer_ready = true;
            sent = call("NotifyPointerMotionRelative", g_variant_new("(dd)", 1.0, 1.0));
            g_usleep(200 * 1000);
            sent = sent && call("NotifyPointerMotionRelative", g_variant_new("(dd)", -1.0, -1.0));
            g_usleep(200 * 1000);
            if (!sent) break;
        }
        if (std::strcmp(argv[i], "key") == 0 && i + 1 < argc) {
            const xkb_keysym_t keysym = xkb_keysym_from_name(argv[++i], XKB_KEYSYM_NO_FLAGS);
            if (keysym == XKB_KEY_NoSymbol) {
                std::fprintf(stderr, "mutter_input: no key named '%s'\n", argv[i]);
                return 2;
            }
            sent = key(keysym);
        } else if (std::strcmp(argv[i], "move") == 0 && i + 2 < argc) {
            sent = call("NotifyPointerMotionRelative",
                        g_variant_new("(dd)", std::atof(argv[i + 1]), std::atof(argv[i + 2])));
            i += 2;
        } else if (std::strcmp(argv[i], "click") == 0) {
            sent = call("NotifyPointerButton", g_variant_new("(ib)", BTN_LEFT, TRUE)) &&
                   call("NotifyPointerButton", g_variant_new("(ib)", BTN_LEFT, FALSE));
        } else if (std::strcmp(argv[i], "wheel") == 0) {
            sent = call("NotifyPointerAxisDiscrete", g_variant_new("(ui)", 0u, 1));
        } else if (std::strcmp(argv[i], "wait") == 0 && i + 1 < argc) {
            g_usleep(static_cast<gulong>(std::atol(argv[++i])) * 1000);
        } else {
            std::fprintf(stderr, "mutter_input: unknown step '%s'\n", argv[i]);
            return 2;
        }
    }
    // mutter 48 drops the session's devices at Stop before it has passed on
    // what came last (a key's release): that is given time first.
    g_usleep(300 * 1000);
    call("Stop", nullptr);
    g_object_unref(bus);
    return sent ? 0 : 1;
}
