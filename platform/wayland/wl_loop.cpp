#include "platform/wayland/wl_loop.h"

#include <poll.h>
#include <wayland-client.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/wayland/wl_layout.h"
#include "platform/wayland/wl_present.h"

namespace {

LvWlWindow* windowOf(HWND window) { return static_cast<LvWlWindow*>(lvBackendData(window)); }

// What the compositor said that the window must hear of.
bool afterDispatch(LvWlWindow& window) {
    if (!lvWlLockStillHeld(window)) return false;
    if (!lvWlApplyLayout(window)) return false;
    LvWlView& own = window.views[kLvWlWindowView];
    if (own.close_asked) {
        own.close_asked = false;
        lvWlSend(window, WM_CLOSE, 0, 0);
    }
    return true;
}

}  // namespace

bool lvWlLost(LvWlWindow& window) {
    if (!window.failed) {
        const int error = wl_display_get_error(window.globals.display);
        std::fprintf(stderr, "lumivex: the Wayland compositor went away (%s)\n", std::strerror(error ? error : EPIPE));
    }
    window.failed = true;
    window.end_status = 1;
    return false;
}

bool lvWlWaitEvents(HWND handle, std::int64_t deadline_ns) {
    LvWlWindow* window = windowOf(handle);
    if (!window || window->failed) return false;
    wl_display* display = window->globals.display;
    for (;;) {
        lvWlRepeatHeldKey(window->input, lvMonotonicNanoseconds());
        if (!afterDispatch(*window)) return false;
        if (!lvIsWindowAlive(handle)) return true;
        if (!lvWlPresentViews(*window)) return false;
        if (lvIsWindowInvalid(handle)) return true;
        int handled = 0;
        while (wl_display_prepare_read(display) != 0) {
            int count = wl_display_dispatch_pending(display);
            if (count < 0) return lvWlLost(*window);
            handled += count;
        }
        if (handled > 0) {
            wl_display_cancel_read(display);
            return afterDispatch(*window);
        }
        if (wl_display_flush(display) < 0 && errno != EAGAIN) {
            wl_display_cancel_read(display);
            return lvWlLost(*window);
        }
        pollfd descriptor{wl_display_get_fd(display), POLLIN, 0};
        int ready = poll(&descriptor, 1, lvPollTimeoutMs(deadline_ns));
        if (ready <= 0) {
            wl_display_cancel_read(display);
            if (ready == 0 || errno == EINTR) return true;
            return lvWlLost(*window);
        }
        if (wl_display_read_events(display) < 0) return lvWlLost(*window);
        int count = wl_display_dispatch_pending(display);
        if (count < 0) return lvWlLost(*window);
        if (count > 0) return afterDispatch(*window);
    }
}
