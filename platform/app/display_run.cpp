#include "platform/app/display_run.h"

#include <cstdio>
#include <cstdlib>

#include "platform/app/tick_report.h"
#include "platform/screensaver.h"
#include "platform/x11/x11_backend.h"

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

}  // namespace

int runOnDisplay(const Options& options) {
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
        if (!rootTarget(target)) return 2;
        break;
    default:
        target.mode = LvWindowMode::Window;
        target.width = options.width;
        target.height = options.height;
        break;
    }

    installTickReport();
    int failure = 1;
    HWND window = lvX11CreateWindow(ScreenSaverProc, target, &failure);
    if (!window) return failure;
    int code = lvRunMessageLoop(window);
    printTickReportIfWanted();
    int end = lvX11EndStatus(window);
    lvReleaseWindow(window);
    return end != 0 ? end : code;
}
