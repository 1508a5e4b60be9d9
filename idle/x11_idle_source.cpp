// X11's MIT-SCREEN-SAVER extension: the server's idle time, read as often as
// the wait needs. A server saver turned off (xset s off) keeps ours away as
// well; a player that resets the server's saver resets the idle time. The
// server tells no other client of XScreenSaverSuspend.
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

#include <cstdlib>

#include "idle/idle_source.h"

namespace {

// How often input is looked for while the saver shows, and an inhibited
// saver looked at again.
constexpr int kActivePollMs = 500;

struct X11Idle {
    Display* display = nullptr;
    XScreenSaverInfo* info = nullptr;
    unsigned long timeout_ms = 0;
    unsigned long last_idle_ms = 0;
    int state = ScreenSaverOff;
    bool idle = false;
};

int descriptor(void* state) { return ConnectionNumber(static_cast<X11Idle*>(state)->display); }

int waitMs(void* state) {
    auto* x = static_cast<X11Idle*>(state);
    if (x->idle || x->last_idle_ms >= x->timeout_ms) return kActivePollMs;
    // A little past the moment, so the next look finds the period over.
    return static_cast<int>(x->timeout_ms - x->last_idle_ms) + 20;
}

IdleNews dispatch(void* state) {
    auto* x = static_cast<X11Idle*>(state);
    // Nothing is asked for: what the server sends is an error or the end
    // (then Xlib's handler ends the watcher).
    while (XPending(x->display) > 0) {
        XEvent event;
        XNextEvent(x->display, &event);
    }
    if (!XScreenSaverQueryInfo(x->display, DefaultRootWindow(x->display), x->info)) return kIdleSourceLost;
    IdleNews news = kIdleNoNews;
    const unsigned long now = x->info->idle;
    if (x->idle && now < x->last_idle_ms) {
        x->idle = false;
        news = kIdleEnded;
    }
    if (!x->idle && now >= x->timeout_ms) {
        x->idle = true;
        news = kIdleBegan;
    }
    x->last_idle_ms = now;
    x->state = x->info->state;
    return news;
}

bool inhibited(void* state) { return static_cast<X11Idle*>(state)->state == ScreenSaverDisabled; }

void closeX11(void* state) {
    auto* x = static_cast<X11Idle*>(state);
    if (x->info) XFree(x->info);
    if (x->display) XCloseDisplay(x->display);
    delete x;
}

const IdleSourceOps ops = {descriptor, waitMs, dispatch, inhibited, closeX11};

}  // namespace

bool openX11IdleSource(unsigned timeout_ms, IdleSource& source, std::string& why) {
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) {
        why = "DISPLAY is not set";
        return false;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        why = std::string("cannot open the X display '") + name + "'";
        return false;
    }
    int event_base = 0, error_base = 0;
    XScreenSaverInfo* info = nullptr;
    if (!XScreenSaverQueryExtension(display, &event_base, &error_base) || !(info = XScreenSaverAllocInfo())) {
        why = std::string("the X display '") + name + "' has no MIT-SCREEN-SAVER extension";
        XCloseDisplay(display);
        return false;
    }
    // The X connection's end ends the watcher (Xlib's handler); the saver
    // it started goes with it through its parent-death signal.
    auto* x = new X11Idle{display, info, timeout_ms};
    // Idle for long already: the first look, soon, begins the period.
    if (XScreenSaverQueryInfo(display, DefaultRootWindow(display), info)) x->last_idle_ms = info->idle;
    source = IdleSource{"MIT-SCREEN-SAVER", x, &ops};
    return true;
}
