// A picture of mutter's monitor through its ScreenCast D-Bus API and
// PipeWire, for a mutter without a shell to take screenshots: a session
// records the monitor, and once its stream's PipeWire node is named,
// gst-launch-1.0 takes one frame of it into a PNG file. The D-Bus
// connection stays open meanwhile: the session ends with it.
// Usage: mutter_screencast FILE.png   (DBUS_SESSION_BUS_ADDRESS names mutter's
// bus, PIPEWIRE_RUNTIME_DIR or XDG_RUNTIME_DIR its PipeWire)
#include <gio/gio.h>

#include <cstdio>
#include <string>

namespace {

constexpr const char* kService = "org.gnome.Mutter.ScreenCast";

GVariant* call(GDBusConnection* bus, const char* path, const char* interface, const char* method, GVariant* args,
               const GVariantType* type) {
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(bus, kService, path, interface, method, args, type,
                                                  G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
    if (!reply) {
        std::fprintf(stderr, "mutter_screencast: %s: %s\n", method, error->message);
        g_error_free(error);
    }
    return reply;
}

guint32 node = 0;

void streamAdded(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
                 gpointer) {
    g_variant_get(parameters, "(u)", &node);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: mutter_screencast FILE.png\n", stderr);
        return 2;
    }
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        std::fprintf(stderr, "mutter_screencast: no session bus: %s\n", error->message);
        return 1;
    }
    GVariantBuilder none;
    g_variant_builder_init(&none, G_VARIANT_TYPE("a{sv}"));
    GVariant* created = call(bus, "/org/gnome/Mutter/ScreenCast", kService, "CreateSession",
                             g_variant_new("(a{sv})", &none), G_VARIANT_TYPE("(o)"));
    if (!created) return 1;
    const gchar* session = nullptr;
    g_variant_get(created, "(&o)", &session);
    g_variant_builder_init(&none, G_VARIANT_TYPE("a{sv}"));
    // The empty connector: the primary monitor, the only one here.
    GVariant* recorded = call(bus, session, "org.gnome.Mutter.ScreenCast.Session", "RecordMonitor",
                              g_variant_new("(sa{sv})", "", &none), G_VARIANT_TYPE("(o)"));
    if (!recorded) return 1;
    const gchar* stream = nullptr;
    g_variant_get(recorded, "(&o)", &stream);
    g_dbus_connection_signal_subscribe(bus, kService, "org.gnome.Mutter.ScreenCast.Stream", "PipeWireStreamAdded",
                                       stream, nullptr, G_DBUS_SIGNAL_FLAGS_NONE, streamAdded, nullptr, nullptr);
    if (!call(bus, session, "org.gnome.Mutter.ScreenCast.Session", "Start", nullptr, nullptr)) return 1;
    // Bounded: the node comes within moments of Start.
    for (int i = 0; i < 100 && node == 0; ++i) {
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        if (node == 0) g_usleep(50 * 1000);
    }
    if (node == 0) {
        std::fputs("mutter_screencast: no PipeWire stream came\n", stderr);
        return 1;
    }
    // A still screen sends one frame: the first is taken.
    const std::string command = "gst-launch-1.0 -q pipewiresrc path=" + std::to_string(node) +
                                " num-buffers=1 ! videoconvert ! pngenc ! filesink location='" + argv[1] + "'";
    gchar* out = nullptr;
    gint status = 0;
    const gchar* shell[] = {"/bin/sh", "-c", command.c_str(), nullptr};
    const bool ran = g_spawn_sync(nullptr, const_cast<gchar**>(shell), nullptr, G_SPAWN_DEFAULT, nullptr, nullptr,
                                  &out, nullptr, &status, &error);
    g_free(out);
    call(bus, session, "org.gnome.Mutter.ScreenCast.Session", "Stop", nullptr, nullptr);
    g_variant_unref(recorded);
    g_variant_unref(created);
    g_object_unref(bus);
    if (!ran || !g_spawn_check_wait_status(status, nullptr)) {
        std::fputs("mutter_screencast: gst-launch-1.0 took no picture\n", stderr);
        return 1;
    }
    return 0;
}
