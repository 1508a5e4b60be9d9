/*
 * Runs one turn of the event loop. lvWlWaitEvents types due key repeats, takes in lock and layout
 * changes, presents the views and only then waits for the compositor, taking in what arrived. A
 * window found ended before presenting gives true, not false, as the connection still stands.
 */
#include "platform/wayland/wl_loop.h"

#include <wayland-client.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/wayland/wl_layout.h"
#include "platform/wayland/wl_present.h"
#include "platform/wayland/wl_socket.h"

namespace {

LvWlWindow* windowOf(HWND window) { return static_cast<LvWlWindow*>(lvBackendData(window)); }

// What the compositor said that the window must hear of.
bool afterDispatch(LvWlWindow& window) {
    if (!lvWlLockStillHeld(window)) return false;
    if (!lvWlApplyLayout(window)) return false;
    LvWlView& own = window.views[kLvWlWindowView];
    if (own.close_asked) {
        // Cleared before sending, so one request gives one WM_CLOSE even if its handling comes
        // back here.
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
    lvWlRepeatHeldKey(window->input, lvMonotonicNanoseconds());
    if (!afterDispatch(*window)) return false;
    if (!lvIsWindowAlive(handle)) return true;
    if (!lvWlPresentViews(*window)) return false;
    // A window that is invalid again has painting due, so no time is spent waiting.
    if (lvIsWindowInvalid(handle)) return true;
    const int count = lvWlDispatchWithin(display, lvPollTimeoutMs(deadline_ns));
    if (count < 0) return lvWlLost(*window);
    return count == 0 || afterDispatch(*window);
}
