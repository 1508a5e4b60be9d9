#include "app/display_run.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "app/tick_report.h"
#include "platform/winapi/end_signals.h"
#include "platform/screensaver.h"
#include "platform/x11/x11_backend.h"
#ifdef LUMIVEX_WAYLAND
#include "platform/wayland/wayland_backend.h"
#endif

namespace {

// --root: XScreenSaver names its window in XSCREENSAVER_WINDOW; without it, the root window.
bool rootTarget(LvX11Target& target) {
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

enum class Backend { x11, wayland, none };

bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// --window and --fullscreen go to Wayland when its compositor answers and
// no X display was named, to X11 otherwise; LUMIVEX_BACKEND forces either.
// --root and --window-id draw into X windows: always X11.
Backend chooseBackend(const Options& options, int& status) {
    if (options.mode == RunMode::root || options.mode == RunMode::window_id) return Backend::x11;
    const char* forced = std::getenv("LUMIVEX_BACKEND");
    if (forced && *forced) {
        std::string_view name = forced;
        if (name == "x11") return Backend::x11;
        if (name == "wayland") {
#ifdef LUMIVEX_WAYLAND
            return Backend::wayland;
#else
            std::fputs("lumivex: LUMIVEX_BACKEND=wayland, but this lumivex was built without Wayland\n", stderr);
            status = 1;
            return Backend::none;
#endif
        }
        std::fprintf(stderr, "lumivex: LUMIVEX_BACKEND='%s' is neither x11 nor wayland\n", forced);
        status = 2;
        return Backend::none;
    }
#ifdef LUMIVEX_WAYLAND
    if (options.display.empty() && lvWaylandAvailable()) return Backend::wayland;
    // Neither answers: say what was tried (without Wayland, X11 says).
    if (!isSet("DISPLAY")) {
        if (isSet("WAYLAND_DISPLAY"))
            std::fprintf(stderr, "lumivex: DISPLAY is not set, and no Wayland compositor answers at '%s'\n",
                         std::getenv("WAYLAND_DISPLAY"));
        else
            std::fputs("lumivex: DISPLAY is not set, nor WAYLAND_DISPLAY: there is no display to show the saver on\n",
                       stderr);
        status = 1;
        return Backend::none;
    }
#endif
    return Backend::x11;
}

HWND createOnX11(const Options& options, int* failure_status) {
    LvX11Target target;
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
            *failure_status = 2;
            return nullptr;
        }
        break;
    default:
        target.mode = LvWindowMode::Window;
        target.width = options.width;
        target.height = options.height;
        break;
    }
    return lvX11CreateWindow(ScreenSaverProc, target, failure_status);
}

#ifdef LUMIVEX_WAYLAND
HWND createOnWayland(const Options& options, int*) {
    LvWaylandTarget target;
    target.mode = options.mode == RunMode::fullscreen ? LvWindowMode::FullScreen : LvWindowMode::Window;
    target.width = options.width;
    target.height = options.height;
    return lvWaylandCreateWindow(ScreenSaverProc, target);
}
#endif

// What a back end adds to the run: making the window, and how it ended.
struct BackendRun {
    // Null after a message on standard error, with *failure_status set
    // when it is not 1.
    HWND (*create)(const Options& options, int* failure_status);
    // Non-zero when the back end failed, whatever the saver's exit code.
    int (*end_status)(HWND window);
};

int runSaver(const Options& options, const BackendRun& backend) {
    installTickReport();
    int failure = 1;
    HWND window = backend.create(options, &failure);
    if (!window) return failure;
    int code = lvRunMessageLoop(window);
    printTickReportIfWanted();
    int end = backend.end_status(window);
    lvReleaseWindow(window);
    // A signal that ended the run through the loop ends the process now.
    lvEndAsSignalled();
    return end != 0 ? end : code;
}

}  // namespace

int runOnDisplay(const Options& options) {
    int refused = 1;
    switch (chooseBackend(options, refused)) {
    case Backend::none:
        return refused;
#ifdef LUMIVEX_WAYLAND
    case Backend::wayland:
        return runSaver(options, BackendRun{createOnWayland, lvWaylandEndStatus});
#endif
    default:
        return runSaver(options, BackendRun{createOnX11, lvX11EndStatus});
    }
}
