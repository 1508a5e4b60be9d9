#include <cstdlib>

#include "platform/screensaver.h"
#include "platform/windows/saver_window.h"

namespace {

// For this long after creation motion only moves the anchor: the window's
// appearance and the system's own cursor updates produce motion messages.
constexpr DWORD kSettlingMilliseconds = 1000;
// Pixels the cursor may drift from the anchor, in either direction.
constexpr int kMotionThreshold = 8;

DWORD createdAt = 0;
POINT anchor = {0, 0};
bool closing = false;

void closeSaver(HWND window)
{
    if (!closing) {
        closing = true;
        PostMessageA(window, WM_CLOSE, 0, 0);
    }
}

void onCreate()
{
    createdAt = GetTickCount();
    GetCursorPos(&anchor);
}

void onMouseMove(HWND window, LPARAM lParam)
{
    POINT position = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    ClientToScreen(window, &position);
    if (GetTickCount() - createdAt < kSettlingMilliseconds) {
        anchor = position;
        return;
    }
    if (std::abs(position.x - anchor.x) > kMotionThreshold ||
        std::abs(position.y - anchor.y) > kMotionThreshold) {
        closeSaver(window);
    }
}

} // namespace

LRESULT WINAPI DefScreenSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        // The driver painted through GetDC; this ends the paint request.
        ValidateRect(window, nullptr);
        return 0;
    case WM_SETCURSOR:
        if (fullScreenSaver) {
            SetCursor(nullptr);
            return TRUE;
        }
        break;
    case WM_SYSCOMMAND:
        // A running saver must not start another.
        if (fullScreenSaver && (wParam & 0xFFF0) == SC_SCREENSAVE) {
            return 0;
        }
        break;
    default:
        break;
    }
    if (!fullScreenSaver) {
        return DefWindowProcA(window, message, wParam, lParam);
    }
    switch (message) {
    case WM_CREATE:
        onCreate();
        break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_XBUTTONDOWN:
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
        closeSaver(window);
        return 0;
    case WM_MOUSEMOVE:
        onMouseMove(window, lParam);
        return 0;
    case WM_ACTIVATEAPP:
        if (wParam == FALSE) {
            closeSaver(window);
        }
        break;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            closeSaver(window);
        }
        break;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
