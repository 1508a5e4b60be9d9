// GNOME Shell's pixels and its overview, on the shell's session bus
// (DBUS_SESSION_BUS_ADDRESS). The shell takes screenshots only for the
// callers it trusts, which own the name org.gnome.Screenshot.
// Usage: gnome_screenshot FILE.png   the whole screen, as a PNG
//        gnome_screenshot --overview exit 0 while the overview is open, 3 while closed
#include <gio/gio.h>

#include <cstdio>
#include <cstring>

// Exit codes carry the answer to the test: 0 for success or an open overview, 1 when a bus call
// fails or the shell reports no picture, 2 for wrong usage, 3 for a closed overview.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: gnome_screenshot FILE.png | --overview\n", stderr);
        return 2;
    }
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        std::fprintf(stderr, "gnome_screenshot: no session bus: %s\n", error->message);
        return 1;
    }
    if (std::strcmp(argv[1], "--overview") == 0) {
        GVariant* reply = g_dbus_connection_call_sync(
            bus, "org.gnome.Shell", "/org/gnome/Shell", "org.freedesktop.DBus.Properties", "Get",
            g_variant_new("(ss)", "org.gnome.Shell", "OverviewActive"), G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE,
            5000, nullptr, &error);
        if (!reply) {
            std::fprintf(stderr, "gnome_screenshot: OverviewActive: %s\n", error->message);
            return 1;
        }
        // Properties.Get wraps its answer in a variant. Unpacking "v" gives a new reference, so
        // value and reply are each released.
        GVariant* value = nullptr;
        g_variant_get(reply, "(v)", &value);
        const bool open = g_variant_get_boolean(value);
        g_variant_unref(value);
        g_variant_unref(reply);
        return open ? 0 : 3;
    }
    // A bus name belongs to the connection that asked for it, so this must come before the
    // Screenshot call and use the same connection.
    GVariant* owned = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", "RequestName",
                                                  g_variant_new("(su)", "org.gnome.Screenshot", 4u),
                                                  G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
    if (!owned) {
        std::fprintf(stderr, "gnome_screenshot: RequestName: %s\n", error->message);
        return 1;
    }
    g_variant_unref(owned);
    // The shell writes the file itself, so the path must be one that the shell's user can write
    // to. The two FALSE values leave out the pointer and the flash.
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.gnome.Shell.Screenshot", "/org/gnome/Shell/Screenshot", "org.gnome.Shell.Screenshot", "Screenshot",
        g_variant_new("(bbs)", FALSE, FALSE, argv[1]), G_VARIANT_TYPE("(bs)"), G_DBUS_CALL_FLAGS_NONE, 10000, nullptr,
        &error);
    if (!reply) {
        std::fprintf(stderr, "gnome_screenshot: Screenshot: %s\n", error->message);
        return 1;
    }
    gboolean done = FALSE;
    // "&s" would only borrow the file name from the reply, and nullptr skips it. done is a copy,
    // so it outlives the reply.
    g_variant_get(reply, "(b&s)", &done, nullptr);
    g_variant_unref(reply);
    g_object_unref(bus);
    return done ? 0 : 1;
}
