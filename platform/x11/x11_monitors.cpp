#include "platform/x11/x11_monitors.h"

#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>

namespace {

bool haveRandR(Display* display, int* event_base, int major_wanted, int minor_wanted)
{
    int error_base = 0;
    int major = 0, minor = 0;
    if (!XRRQueryExtension(display, event_base, &error_base) || !XRRQueryVersion(display, &major, &minor)) {
        return false;
    }
    return major > major_wanted || (major == major_wanted && minor >= minor_wanted);
}

int randrMonitors(Display* display, int screen, RECT* rects, int capacity)
{
    int event_base = 0;
    if (!haveRandR(display, &event_base, 1, 5)) return 0;
    int count = 0;
    XRRMonitorInfo* monitors = XRRGetMonitors(display, RootWindow(display, screen), True, &count);
    if (!monitors) return 0;
    int written = 0;
    // The primary first, as Windows lists it.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < count && written < capacity; ++i) {
            if ((monitors[i].primary != 0) != (pass == 0)) continue;
            const XRRMonitorInfo& m = monitors[i];
            if (m.width <= 0 || m.height <= 0) continue;
            rects[written++] = RECT{m.x, m.y, m.x + m.width, m.y + m.height};
        }
    }
    XRRFreeMonitors(monitors);
    return written;
}

int xineramaMonitors(Display* display, RECT* rects, int capacity)
{
    int event_base = 0, error_base = 0;
    if (!XineramaQueryExtension(display, &event_base, &error_base) || !XineramaIsActive(display)) return 0;
    int count = 0;
    XineramaScreenInfo* heads = XineramaQueryScreens(display, &count);
    if (!heads) return 0;
    int written = 0;
    for (int i = 0; i < count && written < capacity; ++i) {
        if (heads[i].width <= 0 || heads[i].height <= 0) continue;
        rects[written++] = RECT{heads[i].x_org, heads[i].y_org, heads[i].x_org + heads[i].width,
                                heads[i].y_org + heads[i].height};
    }
    XFree(heads);
    return written;
}

}  // namespace

int lvX11Monitors(Display* display, int screen, RECT* rects, int capacity)
{
    if (capacity < 1) return 0;
    int count = randrMonitors(display, screen, rects, capacity);
    if (count == 0) count = xineramaMonitors(display, rects, capacity);
    if (count == 0) {
        rects[0] = RECT{0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)};
        count = 1;
    }
    return count;
}

int lvX11WatchScreenChanges(Display* display, int screen)
{
    int event_base = 0;
    if (!haveRandR(display, &event_base, 1, 0)) return -1;
    XRRSelectInput(display, RootWindow(display, screen), RRScreenChangeNotifyMask);
    return event_base + RRScreenChangeNotify;
}

void lvX11NoteScreenChange(XEvent& event) { XRRUpdateConfiguration(&event); }

bool lvX11ScreenOrigin(Display* display, Window window, int* x, int* y)
{
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes)) return false;
    Window child = 0;
    return XTranslateCoordinates(display, window, attributes.root, 0, 0, x, y, &child) != 0;
}
