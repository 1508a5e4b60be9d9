/*
 * Builds the monitor list of an X screen by asking RandR and then Xinerama, choosing between them
 * by how many usable monitors each gave, and falling back to one rectangle for the whole screen.
 * The rest follows changes: lvX11WatchScreenChanges returns the event base that
 * lvX11IsScreenChange needs to recognise a notice, and lvX11NoteScreenChange hands such a notice
 * to Xlib. Root size and window origin are asked of the server on each call.
 */
#include "platform/x11/x11_monitors.h"

#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>

namespace {

// Asking for 1.5 accepts 1.5, 1.6 and 2.0 but not 1.4. The event base comes from the extension
// query, before the version is compared.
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
            // Pass 0 takes the primary and pass 1 the others, so with room for one rectangle a
            // primary of nonzero size is the one kept.
            if ((monitors[i].primary != 0) != (pass == 0)) continue;
            const XRRMonitorInfo& m = monitors[i];
            if (m.width <= 0 || m.height <= 0) continue;
            rects[written++] = RECT{m.x, m.y, m.x + m.width, m.y + m.height};
        }
    }
    XRRFreeMonitors(monitors);
    return written;
}

bool sameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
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
        const RECT head{heads[i].x_org, heads[i].y_org, heads[i].x_org + heads[i].width,
                        heads[i].y_org + heads[i].height};
        // Cloned outputs show one picture: one monitor.
        bool seen = false;
        // Only an identical rectangle counts as a clone: two heads both 1920x1080 at 0,0 become
        // one, while heads that merely overlap stay separate.
        for (int j = 0; j < written && !seen; ++j) seen = sameRect(rects[j], head);
        if (!seen) rects[written++] = head;
    }
    XFree(heads);
    return written;
}

}  // namespace

LvX11MonitorSource lvX11ChooseMonitors(int randr_monitors, int xinerama_heads)
{
    // One RandR monitor against two heads picks Xinerama; two against two stays with RandR.
    if (xinerama_heads > randr_monitors) return LvX11MonitorSource::xinerama;
    if (randr_monitors > 0) return LvX11MonitorSource::randr;
    return LvX11MonitorSource::screen;
}

int lvX11Monitors(Display* display, int screen, RECT* rects, int capacity)
{
    if (capacity < 1) return 0;
    if (capacity > kLvMaxMonitors) capacity = kLvMaxMonitors;
    // Xinerama fills its own array because rects already holds RandR's list when the counts are
    // compared. The clamp above keeps capacity within this array.
    RECT heads[kLvMaxMonitors];
    const int randr = randrMonitors(display, screen, rects, capacity);
    const int xinerama = xineramaMonitors(display, heads, capacity);
    int count = 0;
    switch (lvX11ChooseMonitors(randr, xinerama)) {
    case LvX11MonitorSource::randr:
        count = randr;
        break;
    case LvX11MonitorSource::xinerama:
        for (int i = 0; i < xinerama; ++i) rects[i] = heads[i];
        count = xinerama;
        break;
    case LvX11MonitorSource::screen:
        break;
    }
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
    int mask = RRScreenChangeNotifyMask;
    // A monitor moved or switched on or off within the same screen size.
    if (haveRandR(display, &event_base, 1, 2)) mask |= RRCrtcChangeNotifyMask | RROutputChangeNotifyMask;
    XRRSelectInput(display, RootWindow(display, screen), mask);
    return event_base;
}

bool lvX11IsScreenChange(const XEvent& event, int event_base)
{
    // RRNotify is the one event type that carries both CRTC and output changes. A base of -1,
    // meaning no RandR, matches no event.
    return event_base >= 0 &&
           (event.type == event_base + RRScreenChangeNotify || event.type == event_base + RRNotify);
}

void lvX11NoteScreenChange(XEvent& event) { XRRUpdateConfiguration(&event); }

bool lvX11RootSize(Display* display, int screen, int* width, int* height)
{
    Window root = 0;
    int x = 0, y = 0;
    unsigned int w = 0, h = 0, border = 0, depth = 0;
    if (!XGetGeometry(display, RootWindow(display, screen), &root, &x, &y, &w, &h, &border, &depth)) return false;
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    return true;
}

bool lvX11ScreenOrigin(Display* display, Window window, Window root, int* x, int* y)
{
    Window child = 0;
    // Maps the window's own 0,0 into root coordinates; the result is false when the two windows
    // are on different screens.
    return XTranslateCoordinates(display, window, root, 0, 0, x, y, &child) != 0;
}
