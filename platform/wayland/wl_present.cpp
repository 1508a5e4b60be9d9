#include "platform/wayland/wl_present.h"

#include <cstdio>
#include <string>

namespace {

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

}  // namespace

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
    const bool looks = anyoneLooks(window, now);
    if (looks != window.shown && window.window) {
        window.shown = looks;
        lvSetWindowShown(window.window, looks);
    }
    return true;
}

