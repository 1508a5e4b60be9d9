// Monitors and screen positions of the window the program made: the list its
// back end pushed, and where the back end says the window lies.
#include <cstdint>

#include "platform/winapi/user/window.h"
#include "platform/winapi/user/window_object.h"

namespace {

// The list the last enumeration read: GetMonitorInfoA answers from it, as
// a handle names one entry of it.
RECT listed[kLvMaxMonitors];
int listed_count = 0;

void readMonitors()
{
    HWND window = lvDisplayWindow();
    listed_count = 0;
    if (window == nullptr) {
        return;
    }
    listed_count = window->setup.monitor_count;
    for (int i = 0; i < listed_count; ++i) {
        listed[i] = window->setup.monitors[i];
    }
    if (listed_count <= 0) {
        listed[0] = RECT{0, 0, window->setup.width, window->setup.height};
        listed_count = 1;
    }
}

bool overlaps(const RECT& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

void lvSetWindowMonitors(HWND window, const RECT* rects, int count)
{
    if (window == nullptr) {
        return;
    }
    count = rects == nullptr || count < 0 ? 0 : (count > kLvMaxMonitors ? kLvMaxMonitors : count);
    for (int i = 0; i < count; ++i) {
        window->setup.monitors[i] = rects[i];
    }
    window->setup.monitor_count = count;
}

BOOL EnumDisplayMonitors(HDC dc, const RECT* clip, MONITORENUMPROC proc, LPARAM data)
{
    if (dc != nullptr || proc == nullptr) {
        return FALSE;
    }
    readMonitors();
    // The callback may enumerate again; walk a copy.
    RECT rects[kLvMaxMonitors];
    const int count = listed_count;
    for (int i = 0; i < count; ++i) {
        rects[i] = listed[i];
    }
    for (int i = 0; i < count; ++i) {
        if (clip != nullptr && !overlaps(rects[i], *clip)) {
            continue;
        }
        RECT shown = rects[i];
        auto* handle = reinterpret_cast<HMONITOR>(static_cast<std::uintptr_t>(i + 1));
        if (!proc(handle, nullptr, &shown, data)) {
            break;
        }
    }
    return TRUE;
}

BOOL GetMonitorInfoA(HMONITOR monitor, LPMONITORINFO info)
{
    const auto index = static_cast<std::intptr_t>(reinterpret_cast<std::uintptr_t>(monitor)) - 1;
    if (info == nullptr || info->cbSize < sizeof(MONITORINFO) || index < 0 || index >= listed_count) {
        return FALSE;
    }
    info->rcMonitor = listed[index];
    info->rcWork = listed[index];
    info->dwFlags = index == 0 ? MONITORINFOF_PRIMARY : 0;
    return TRUE;
}

BOOL ClientToScreen(HWND window, LPPOINT point)
{
    if (!lvIsWindowAlive(window) || point == nullptr) {
        return FALSE;
    }
    int x = 0;
    int y = 0;
    const LvBackend* backend = window->setup.backend;
    if (backend != nullptr && backend->screen_origin != nullptr && !backend->screen_origin(window, &x, &y)) {
        return FALSE;
    }
    point->x += x;
    point->y += y;
    return TRUE;
}
