// Default processing of the saver window: what the screen saver library does
// with the messages the saver passes on.
#include <cstdlib>

#include "platform/screensaver.h"
#include "platform/winapi/user/window.h"
#include "platform/winapi/user/window_object.h"

namespace {

// A resting mouse jitters by a pixel or two, and the server may report the
// pointer where it already was as the window appears: neither is a user.
constexpr int kMotionTolerance = 4;

bool motionEndsSaver(HWND window, LPARAM lParam)
{
    const int x = lvPointX(lParam);
    const int y = lvPointY(lParam);
    if (!window->motion_origin_known) {
        lvSetPointerOrigin(window, x, y);
        return false;
    }
    return std::abs(x - window->motion_origin_x) > kMotionTolerance ||
           std::abs(y - window->motion_origin_y) > kMotionTolerance;
}

bool inputEndsSaver(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (window->setup.mode) {
    case LvWindowMode::FullScreen:
        switch (message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            return true;
        case WM_MOUSEMOVE:
            return motionEndsSaver(window, lParam);
        default:
            return false;
        }
    case LvWindowMode::Window:
        return message == WM_KEYDOWN && wParam == kLvKeyEscape;
    case LvWindowMode::Embedded:
    case LvWindowMode::Headless:
    case LvWindowMode::Locked:
        return false;
    }
    return false;
}

}  // namespace

LRESULT WINAPI DefScreenSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!lvIsWindowAlive(window)) {
        return 0;
    }
    switch (message) {
    case WM_PAINT:
        ValidateRect(window, nullptr);
        return 0;
    case WM_CLOSE:
        // Nothing closes a locked screen but its own unlocking.
        if (window->setup.mode != LvWindowMode::Locked) lvDestroyWindow(window);
        return 0;
    default:
        if (inputEndsSaver(window, message, wParam, lParam)) {
            lvDestroyWindow(window);
        }
        return 0;
    }
}
