#include "platform/windows/saver_window.h"

#include "platform/screensaver.h"
#include "resources/resource_ids.h"

bool fullScreenSaver = false;

namespace {

const char kClassName[] = "LumivexSaverWindow";

// The preview fills its parent's client area, which the parent's owner may
// resize at any time; that owner is another process, whose size messages
// never reach us. Looked at on every tick: the move sends the driver WM_SIZE.
void followParent(HWND window)
{
    HWND parent = GetParent(window);
    RECT wanted;
    RECT now;
    if (parent == nullptr || !GetClientRect(parent, &wanted) || !GetClientRect(window, &now)) {
        return;
    }
    // A parent shrunk to nothing clips the preview away; it keeps its size.
    if (wanted.right <= 0 || wanted.bottom <= 0) {
        return;
    }
    if (wanted.right != now.right || wanted.bottom != now.bottom) {
        MoveWindow(window, 0, 0, wanted.right, wanted.bottom, TRUE);
    }
}

// The driver paints with GetDC and never erases; an uncovered or newly shown
// window gets its black background before the picture goes on top.
LRESULT CALLBACK saverWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TIMER && !fullScreenSaver) {
        followParent(window);
    }
    if (message == WM_PAINT) {
        RedrawWindow(window, nullptr, nullptr, RDW_ERASENOW | RDW_NOCHILDREN);
    }
    if (message == WM_DISPLAYCHANGE && fullScreenSaver) {
        // Monitors came, went or changed: cover all that there are now. The
        // move reaches the driver as WM_MOVE and WM_SIZE before this message.
        SetWindowPos(window, HWND_TOPMOST, GetSystemMetrics(SM_XVIRTUALSCREEN),
                     GetSystemMetrics(SM_YVIRTUALSCREEN), GetSystemMetrics(SM_CXVIRTUALSCREEN),
                     GetSystemMetrics(SM_CYVIRTUALSCREEN), SWP_NOACTIVATE);
    }
    return ScreenSaverProc(window, message, wParam, lParam);
}

bool registerSaverClass(HINSTANCE instance)
{
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = saverWindowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(IDI_SAVER));
    windowClass.hCursor = fullScreenSaver ? nullptr : LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = kClassName;
    return RegisterClassA(&windowClass) != 0;
}

HWND createFullScreen(HINSTANCE instance)
{
    const int x = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int y = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const int width = GetSystemMetrics(SM_CXVIRTUALSCREEN);
    const int height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    return CreateWindowExA(WS_EX_TOPMOST, kClassName, "Lumivex", WS_POPUP, x, y, width, height,
                           nullptr, nullptr, instance, nullptr);
}

HWND createPreview(HINSTANCE instance, HWND parent)
{
    RECT client;
    if (!GetClientRect(parent, &client) || client.right <= 0 || client.bottom <= 0) {
        return nullptr;
    }
    return CreateWindowExA(0, kClassName, "Lumivex", WS_CHILD, 0, 0, client.right, client.bottom,
                           parent, nullptr, instance, nullptr);
}

} // namespace

int runSaverWindow(HINSTANCE instance, HWND parent)
{
    fullScreenSaver = parent == nullptr;
    if (!registerSaverClass(instance)) {
        return 1;
    }
    HWND window = fullScreenSaver ? createFullScreen(instance) : createPreview(instance, parent);
    if (window == nullptr) {
        return 1;
    }
    ShowWindow(window, SW_SHOW);
    if (fullScreenSaver) {
        SetForegroundWindow(window);
        ShowCursor(FALSE);
    }
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ERASENOW);

    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return static_cast<int>(message.wParam);
}
