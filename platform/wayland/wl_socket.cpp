#include "platform/wayland/wl_socket.h"

#include <poll.h>
#include <wayland-client.h>

#include <cerrno>
#include <cstdlib>

wl_display* lvWlConnectDisplay(std::string& why) {
    const char* socket = std::getenv("WAYLAND_SOCKET");
    const char* named = std::getenv("WAYLAND_DISPLAY");
    if ((!socket || !*socket) && (!named || !*named)) {
        why = "WAYLAND_DISPLAY is not set";
        return nullptr;
    }
    wl_display* display = wl_display_connect(nullptr);
    if (!display) why = std::string("no Wayland compositor answers at '") + (named ? named : "WAYLAND_SOCKET") + "'";
    return display;
}

// Events read earlier (by a round trip, say) wait in the queue, where poll()
// cannot see them: they go first, and a read is only prepared on an empty
// queue, so that a read never blocks on what is already here.
int lvWlDispatchWithin(wl_display* display, int timeout_ms) {
    int handled = 0;
    while (wl_display_prepare_read(display) != 0) {
        const int count = wl_display_dispatch_pending(display);
        if (count < 0) return -1;
        handled += count;
    }
    if (handled > 0) {
        wl_display_cancel_read(display);
        return handled;
    }
    if (wl_display_flush(display) < 0 && errno != EAGAIN) {
        wl_display_cancel_read(display);
        return -1;
    }
    pollfd descriptor{wl_display_get_fd(display), POLLIN, 0};
    const int ready = poll(&descriptor, 1, timeout_ms);
    if (ready <= 0) {
        const bool lost = ready < 0 && errno != EINTR;
        wl_display_cancel_read(display);
        return lost ? -1 : 0;
    }
    if (wl_display_read_events(display) < 0) return -1;
    return wl_display_dispatch_pending(display);
}
