#include "app/display_run.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/tick_report.h"
#include "platform/screensaver.h"
#include "platform/winapi/end_signals.h"
#include "platform/winapi/user/display_backend.h"

namespace {

// In the order taken when nothing forces the choice: Wayland when its
// compositor answers and no X display was named, X11 otherwise.
const LvDisplayBackend* const kBackends[] = {&lvWaylandBackend, &lvX11Backend};

bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// --root: XScreenSaver names its window in XSCREENSAVER_WINDOW; without it, the root window.
bool rootTarget(LvDisplayTarget& target) {
    const char* named = std::getenv("XSCREENSAVER_WINDOW");
    if (!named || !*named) {
        target.window_id = 0;
        return true;
    }
    auto id = parseWindowId(named);
    if (!id) {
        std::fprintf(stderr, "lumivex: XSCREENSAVER_WINDOW='%s' is not a window id\n", named);
        return false;
    }
    target.window_id = *id;
    return true;
}

// False (status set) when the options name no window to draw into.
bool targetOf(const Options& options, LvDisplayTarget& target, int& status) {
    target.display = options.display.empty() ? nullptr : options.display.c_str();
    switch (options.mode) {
    case RunMode::fullscreen:
        target.mode = LvWindowMode::FullScreen;
        break;
    case RunMode::window_id:
        target.mode = LvWindowMode::Embedded;
        target.window_id = options.window_id;
        break;
    case RunMode::root:
        target.mode = LvWindowMode::Embedded;
        if (!rootTarget(target)) {
            status = 2;
            return false;
        }
        break;
    default:
        target.mode = LvWindowMode::Window;
        target.width = options.width;
        target.height = options.height;
        break;
    }
    return true;
}

const LvDisplayBackend* namedBackend(const char* name, int& status) {
    for (const LvDisplayBackend* backend : kBackends) {
        if (std::strcmp(backend->name, name) != 0) continue;
        if (backend->built) return backend;
        std::fprintf(stderr, "lumivex: LUMIVEX_BACKEND=%s, but this lumivex was built without %s\n", backend->name,
                     backend->title);
        status = 1;
        return nullptr;
    }
    std::fprintf(stderr, "lumivex: LUMIVEX_BACKEND='%s' is neither x11 nor wayland\n", name);
    status = 2;
    return nullptr;
}

// Neither display answers: say what was tried.
void sayNoDisplay() {
    if (isSet("WAYLAND_DISPLAY"))
        std::fprintf(stderr, "lumivex: DISPLAY is not set, and no Wayland compositor answers at '%s'\n",
                     std::getenv("WAYLAND_DISPLAY"));
    else
        std::fputs("lumivex: DISPLAY is not set, nor WAYLAND_DISPLAY: there is no display to show the saver on\n",
                   stderr);
}

// A window someone else owns goes to a back end that embeds; otherwise
// LUMIVEX_BACKEND forces one by name, or the first whose display answers
// is taken. When none answers, a lone back end built says itself why.
const LvDisplayBackend* chosenBackend(const LvDisplayTarget& target, int& status) {
    if (target.mode == LvWindowMode::Embedded) {
        for (const LvDisplayBackend* backend : kBackends)
            if (backend->built && backend->embeds) return backend;
    } else if (const char* forced = std::getenv("LUMIVEX_BACKEND"); forced && *forced) {
        return namedBackend(forced, status);
    }
    const LvDisplayBackend* lone = nullptr;
    int built = 0;
    for (const LvDisplayBackend* backend : kBackends) {
        if (!backend->built) continue;
        if (backend->answers(target)) return backend;
        lone = backend;
        ++built;
    }
    if (built == 1) return lone;
    sayNoDisplay();
    status = 1;
    return nullptr;
}

}  // namespace

int runOnDisplay(const Options& options) {
    int failure = 1;
    LvDisplayTarget target;
    if (!targetOf(options, target, failure)) return failure;
    const LvDisplayBackend* backend = chosenBackend(target, failure);
    if (!backend) return failure;
    installTickReport();
    HWND window = backend->create_window(ScreenSaverProc, target, &failure);
    if (!window) return failure;
    int code = lvRunMessageLoop(window);
    printTickReportIfWanted();
    int end = backend->end_status(window);
    lvReleaseWindow(window);
    // A signal that ended the run through the loop ends the process now.
    lvEndAsSignalled();
    return end != 0 ? end : code;
}
