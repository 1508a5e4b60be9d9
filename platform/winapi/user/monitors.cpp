// Monitors and screen positions, answered by the back end of the window the
// program made.
#include <cstdint>

#include "platform/winapi/user/window.h"
#include "platform/winapi/user/window_object.h"

namespace {

constexpr int kMaxMonitors = 16;

// The list the last enumeration read: GetMonitorInfoA answers from it, as
// a handle names one entry of it.
RECT listed[kMaxMonitors];
int listed_count = 0;

void readMonitors()
{
    HWND window = lvDisplayWindow();
    listed_count = 0;
    if (window == nullptr) {
        return;
    }
    const LvBackend* backend = window->setup.backend;
    if (backend != nullptr && backend->monitors != nullptr) {
        listed_count = backend->monitors(window, listed, kMaxMonitors);
        if (listed_count > kMaxMonitors) {
            listed_count = kMaxMonitors;
        }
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

BOOL EnumDisplayMonitors(HDC dc, const RECT* clip, MONITORENUMPROC proc, LPARAM data)
{
    if (dc != nullptr || proc == nullptr) {
        return FALSE;
    }
    readMonitors();
    // The callback may enumerate again; walk a copy.
    RECT rects[kMaxMonitors];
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
