// Takes a picture of one KWin output (or of the whole workspace) through
// KWin's ScreenShot2 D-Bus interface, in device pixels, as a binary PPM.
// KWin writes the raw image into a pipe we hand it, and says in its reply
// how it is laid out.
// Usage: kwin_screenshot OUTPUT|--workspace FILE.ppm
// (DBUS_SESSION_BUS_ADDRESS names KWin's bus; KWin must run with
// KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1.)
#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// QImage's formats KWin hands out: 32 bits a pixel, 0xAARRGGBB in memory
// order of the machine.
constexpr guint32 kQImageRgb32 = 4, kQImageArgb32 = 5, kQImageArgb32Premultiplied = 6;

std::vector<unsigned char> readToEnd(int fd) {
    std::vector<unsigned char> bytes;
    unsigned char chunk[65536];
    for (ssize_t n; (n = read(fd, chunk, sizeof chunk)) != 0;) {
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    close(fd);
    return bytes;
}

guint32 number(GVariant* results, const char* key) {
    guint32 value = 0;
    g_variant_lookup(results, key, "u", &value);
    return value;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: kwin_screenshot OUTPUT|--workspace FILE.ppm\n", stderr);
        return 2;
    }
    const bool workspace = std::strcmp(argv[1], "--workspace") == 0;
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        std::fprintf(stderr, "kwin_screenshot: no session bus: %s\n", error->message);
        return 1;
    }
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) return 1;
    GUnixFDList* fds = g_unix_fd_list_new_from_array(&pipe_fds[1], 1);  // takes the writing end
    // KWin may fill the pipe before it replies: read while waiting.
    std::vector<unsigned char> bytes;
    std::thread reader([&] { bytes = readToEnd(pipe_fds[0]); });

    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&options, "{sv}", "native-resolution", g_variant_new_boolean(TRUE));
    GVariant* parameters = workspace ? g_variant_new("(a{sv}h)", &options, 0)
                                     : g_variant_new("(sa{sv}h)", argv[1], &options, 0);
    GVariant* reply = g_dbus_connection_call_with_unix_fd_list_sync(
        bus, "org.kde.KWin", "/org/kde/KWin/ScreenShot2", "org.kde.KWin.ScreenShot2",
        workspace ? "CaptureWorkspace" : "CaptureScreen", parameters, G_VARIANT_TYPE("(a{sv})"),
        G_DBUS_CALL_FLAGS_NONE, 10000, fds, nullptr, nullptr, &error);
    g_object_unref(fds);  // closes our copy of the writing end, so the reader sees the end
    reader.join();
    if (!reply) {
        std::fprintf(stderr, "kwin_screenshot: %s\n", error->message);
        return 1;
    }
    GVariant* results = g_variant_get_child_value(reply, 0);
    const guint32 width = number(results, "width"), height = number(results, "height");
    const guint32 stride = number(results, "stride"), format = number(results, "format");
    if (format != kQImageRgb32 && format != kQImageArgb32 && format != kQImageArgb32Premultiplied) {
        std::fprintf(stderr, "kwin_screenshot: unexpected image format %u\n", format);
        return 1;
    }
    if (width == 0 || height == 0 || bytes.size() < std::size_t{stride} * height) {
        std::fprintf(stderr, "kwin_screenshot: %zu bytes for %ux%u, stride %u\n", bytes.size(), width, height,
                     stride);
        return 1;
    }
    FILE* out = std::fopen(argv[2], "wb");
    if (!out) return 1;
    std::fprintf(out, "P6\n%u %u\n255\n", width, height);
    std::vector<unsigned char> row(std::size_t{width} * 3);
    for (guint32 y = 0; y < height; ++y) {
        for (guint32 x = 0; x < width; ++x) {
            std::uint32_t pixel;
            std::memcpy(&pixel, &bytes[std::size_t{y} * stride + std::size_t{x} * 4], 4);
            row[x * 3] = static_cast<unsigned char>(pixel >> 16);
            row[x * 3 + 1] = static_cast<unsigned char>(pixel >> 8);
            row[x * 3 + 2] = static_cast<unsigned char>(pixel);
        }
        std::fwrite(row.data(), 1, row.size(), out);
    }
    const bool written = std::fclose(out) == 0;
    g_variant_unref(results);
    g_variant_unref(reply);
    g_object_unref(bus);
    return written ? 0 : 1;
}
