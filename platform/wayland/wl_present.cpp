#include "platform/wayland/wl_present.h"

#include <cstdio>
#include <string>

// The window is shown while any view still gets frames, not only one the
// picture is on: the picture moves only while the window paints, so one
// monitor asleep under it would keep the others black. A view is known
// asleep only once it asked for a frame; when every monitor is off, each
// is asked in turn as the picture reaches it.
bool lvWlAnyoneLooks(const LvWlWindow& window, std::int64_t now_ns) {
    bool any_view = false;
    for (const LvWlView& view : window.views) {
        if (!view.surface || view.closed || view.area.empty()) continue;
        any_view = true;
        if (!lvWlViewAsleep(view, now_ns)) return true;
    }
    return !any_view;
}

// A view the compositor closed gives its buffers back and stays away.
bool lvWlPresentViews(LvWlWindow& window) {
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
    const bool looks = lvWlAnyoneLooks(window, now);
    if (looks != window.shown && window.window) {
        window.shown = looks;
        lvSetWindowShown(window.window, looks);
    }
    return true;
}

