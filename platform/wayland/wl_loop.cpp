#include "platform/wayland/wl_loop.h"

#include <poll.h>
#include <wayland-client.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/wayland/wl_layout.h"

namespace {

LvWlWindow* windowOf(HWND window) { return static_cast<LvWlWindow*>(lvBackendData(window)); }

// The window is shown while a view the picture is on still gets frames
// (any view, before anything is lit); a paint then draws for somebody.
bool anyoneLooks(const LvWlWindow& window, std::int64_t now_ns) {
    const LvWlRect& lit = window.picture.lit;
    bool any_view = false;
    for (const LvWlView& view : window.views) {
        if (!view.surface || view.closed || view.area.empty()) continue;
        any_view = true;
        if (!lit.empty() && lvWlIntersect(lit, view.area).empty()) continue;
        if (!lvWlViewAsleep(view, now_ns)) return true;
    }
    return !any_view;
}

// Sends each view what it lacks; a view the compositor closed gives its
// buffers back and stays away.
bool commitViews(LvWlWindow& window) {
    const std::int64_t now = lvMonotonicNanoseconds();
    for (LvWlView& view : window.views) {
        if (view.closed) {
            for (LvWlSlot& slot : view.slots) lvWlFreeSlot(slot);
            continue;
        }
        std::string error;
        if (!lvWlCommitView(view, window.globals, window.picture, now, error)) {
            std::fprintf(stderr, "lumivex: %s\n", error.c_str());
            window.end_status = 1;
            return false;
        }
    }
    const bool looks = anyoneLooks(window, now);
    if (looks != window.shown && window.window) {
        window.shown = looks;
        lvSetWindowShown(window.window, looks);
    }
    return true;
}

// What the compositor said that the window must hear of.
bool afterDispatch(LvWlWindow& window) {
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
        if (!afterDispatch(*window)) return false;
        if (!lvIsWindowAlive(handle)) return true;
        if (!commitViews(*window)) return false;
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
