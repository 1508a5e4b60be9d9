#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "platform/winapi/end_signals.h"
#include "platform/x11/x11_backend.h"
#include "platform/x11/x11_errors.h"
#include "platform/x11/x11_events.h"
#include "platform/x11/x11_image.h"
#include "platform/x11/x11_monitor_power.h"
#include "platform/x11/x11_monitors.h"

namespace {

struct X11Window {
    Display* display = nullptr;
    Window window = 0;
    bool owns_window = false;
    bool window_gone = false;
    LvWindowMode mode = LvWindowMode::Window;
    GC gc = nullptr;
    int width = 0;
    int height = 0;
    Visual* visual = nullptr;
    int depth = 0;
    LvX11PixelLayout layout;
    bool allow_shm = true;
    bool image_failed = false;
    // Cover the picture only, not the window: made as the first paints need
    // them. Only the first is used when the server has no shared memory.
    LvX11Image images[kLvX11ImageRing];
    // Where in each image the last blits into it left pixels lit: the rest
    // is black, so the next frame written there blackens only those.
    LvLitPlaces lit_places[kLvX11ImageRing];
    int current = 0;
    // A put went out through xcb since the last flush, and nothing else.
    bool put_unsent = false;
    // Sleeps since the display was last read while puts were pending.
    int sleeps_unread = 0;
    Atom delete_window = 0;
    Cursor blank_cursor = 0;
    int end_status = 0;
    int screen = 0;
    // Where the window's top-left pixel was last seen on the screen.
    int origin_x = 0;
    int origin_y = 0;
    // RandR's event base, or -1.
    int randr_event_base = -1;
    // Whether the server tells its monitors' power, and when to ask next
    // (lvMonotonicNanoseconds): a round trip once a second costs nothing.
    bool watch_power = false;
    std::int64_t next_power_check_ns = 0;
};

constexpr std::int64_t kPowerCheckPeriodNs = 1'000'000'000;

X11Window* stateOf(HWND window) { return static_cast<X11Window*>(lvBackendData(window)); }

int roundedUp(int pixels) { return (pixels + 63) / 64 * 64; }

void putDamage(X11Window& state, const LvFramebuffer& frame, const RECT& damage) {
    if (lvX11PutRect(state.display, state.window, state.gc, state.images[state.current], frame,
                     damage.left - frame.left, damage.top - frame.top, damage.left, damage.top,
                     damage.right - damage.left, damage.bottom - damage.top))
        state.put_unsent = true;
}

// Moves the image over the area a blit is about to write, first making it
// (or making it larger) when the area does not fit, as on the first paint.
// A window-sized image would cost memory for the whole screen and a page
// fault wherever the picture goes for the first time. What the message
// wrote before goes out first: the image is about to move, or to change for
// the next one in the ring.
void place(HWND window, int x, int y, int width, int height, RECT* unsent) {
    X11Window* state = stateOf(window);
    LvFramebuffer* frame = lvWindowFramebuffer(window);
    if (!state || !frame || state->window_gone) return;
    if (unsent && unsent->left < unsent->right && unsent->top < unsent->bottom) {
        putDamage(*state, *frame, *unsent);
        *unsent = RECT{0, 0, 0, 0};
    }
    int left = std::max(x, 0);
    int top = std::max(y, 0);
    int right = std::min(x + width, state->width);
    int bottom = std::min(y + height, state->height);
    if (right <= left || bottom <= top) return;
    if (state->images[0].uses_shm) state->current = (state->current + 1) % kLvX11ImageRing;
    LvX11Image& slot = state->images[state->current];
    // Normally the completion was read a tick ago; a server that lags is
    // waited for rather than have its pixels change under it.
    lvX11FinishPut(state->display, slot);
    const XImage* image = slot.image;
    if (!image || right - left > image->width || bottom - top > image->height) {
        // Grown in steps and never shrunk: the changed part of a picture
        // varies by a few pixels a frame, and a new image costs a round trip.
        int image_width = roundedUp(std::max(right - left, image ? image->width : 0));
        int image_height = roundedUp(std::max(bottom - top, image ? image->height : 0));
        lvX11DestroyImage(state->display, slot);
        *frame = LvFramebuffer{};
        std::string error;
        if (!lvX11CreateImage(state->display, state->visual, state->depth, state->layout.bits_per_pixel,
                              std::min(image_width, state->width), std::min(image_height, state->height),
                              state->allow_shm, slot, error)) {
            if (!state->image_failed) std::fprintf(stderr, "lumivex: %s\n", error.c_str());
            state->image_failed = true;
            return;
        }
        // New memory is all zero: black unless the visual's black has bits.
        LvLitPlaces& places = state->lit_places[state->current];
        places.known = state->layout.black() == 0;
        places.count = 0;
        places.bytes = static_cast<std::size_t>(slot.image->bytes_per_line) * static_cast<std::size_t>(slot.image->height);
    }
    // Rows as long as the area when the image is shared: the put then
    // sends whole rows, which the server copies fastest.
    *frame = lvX11FramebufferOfRows(slot, state->layout.pixelFormat(), right - left, bottom - top);
    frame->left = left;
    frame->top = top;
    frame->width = std::min(frame->width, state->width - left);
    frame->height = std::min(frame->height, state->height - top);
    frame->lit_places = &state->lit_places[state->current];
}

void present(HWND window, const LvWindowUpdate& update) {
    X11Window* state = stateOf(window);
    const LvFramebuffer* frame = lvWindowFramebuffer(window);
    if (state && frame && !state->window_gone) putDamage(*state, *frame, update.damage);
}

// False once an error means the window cannot go on. Errors that calls
// expected were taken by their traps: each left is reported.
bool checkErrors(X11Window& state) {
    bool go_on = true;
    for (LvX11Error error = lvX11TakeUnexpected(); error.happened; error = lvX11TakeUnexpected()) {
        if (lvX11IsVanishedWindow(error, state.window)) {
            // Its owner destroyed it under a put: an end, not a failure.
            if (!state.window_gone)
                std::fprintf(stderr, "lumivex: the window 0x%lx is gone\n", static_cast<unsigned long>(state.window));
            state.window_gone = true;
        } else {
            std::fprintf(stderr, "lumivex: X error: %s (request %u.%u, resource 0x%lx)\n", error.text.c_str(),
                         static_cast<unsigned>(error.request_code), static_cast<unsigned>(error.minor_code),
                         static_cast<unsigned long>(error.resource));
            state.end_status = 1;
        }
        go_on = false;
    }
    if (int dropped = lvX11TakeDropped()) {
        std::fprintf(stderr, "lumivex: %d more X errors\n", dropped);
        state.end_status = 1;
        go_on = false;
    }
    return go_on;
}

bool screenOrigin(HWND window, int* x, int* y) {
    X11Window* state = stateOf(window);
    if (!state || state->window_gone) return false;
    *x = state->origin_x;
    *y = state->origin_y;
    return true;
}

// Where the window now lies on the screen. An adopted window may vanish
// meanwhile: its destruction notice then ends the run.
bool readOrigin(X11Window& state, int* x, int* y) {
    LvX11ErrorTrap trap(state.display);
    bool read = lvX11ScreenOrigin(state.display, state.window, RootWindow(state.display, state.screen), x, y);
    return !trap.check().happened && read;
}

// A new size, or a new place on the screen (a window manager's frame
// moved, an adopted window moved by its owner). A drag sends a stream of
// notices: only the last one queued counts, and costs one round trip.
void followConfigure(HWND window, X11Window& state, LvX11EventAction action) {
    XEvent later;
    while (XCheckTypedWindowEvent(state.display, state.window, ConfigureNotify, &later)) {
        LvX11EventAction next = lvX11Translate(later, state.window, state.delete_window, NoSymbol);
        if (next.kind == LvX11EventAction::configured) action = next;
    }
    if (action.width > 0 && action.height > 0 && (action.width != state.width || action.height != state.height)) {
        state.width = action.width;
        state.height = action.height;
        lvSetWindowSize(window, action.width, action.height);
    }
    int x = 0, y = 0;
    if (lvIsWindowAlive(window) && readOrigin(state, &x, &y) && (x != state.origin_x || y != state.origin_y)) {
        state.origin_x = x;
        state.origin_y = y;
        lvSendMessage(window, WM_MOVE, 0, lvPointParam(x, y));
    }
}

// Monitors were added, removed or changed: RandR sends several notices for
// one change, taken together here. Our own full-screen window follows the
// screen's new size; the saver then reads the monitors again.
void followScreenChange(HWND window, X11Window& state, XEvent& event) {
    lvX11NoteScreenChange(event);
    XEvent later;
    while (XCheckIfEvent(
        state.display, &later,
        [](Display*, XEvent* queued, XPointer base) {
            return lvX11IsScreenChange(*queued, *reinterpret_cast<int*>(base)) ? True : False;
        },
        reinterpret_cast<XPointer>(&state.randr_event_base)))
        lvX11NoteScreenChange(later);
    RECT monitors[kLvMaxMonitors];
    lvSetWindowMonitors(window, monitors, lvX11Monitors(state.display, state.screen, monitors, kLvMaxMonitors));
    int width = 0, height = 0;
    if (!lvX11RootSize(state.display, state.screen, &width, &height)) return;
    if (state.owns_window && state.mode == LvWindowMode::FullScreen)
        XMoveResizeWindow(state.display, state.window, 0, 0, static_cast<unsigned>(width),
                          static_cast<unsigned>(height));
    lvSendMessage(window, WM_DISPLAYCHANGE, static_cast<WPARAM>(state.depth), MAKELPARAM(width, height));
}

void grabInput(X11Window& state) {
    XGrabKeyboard(state.display, state.window, True, GrabModeAsync, GrabModeAsync, CurrentTime);
    XGrabPointer(state.display, state.window, True, ButtonPressMask | PointerMotionMask, GrabModeAsync,
                 GrabModeAsync, None, state.blank_cursor, CurrentTime);
}

// Motion is measured from where the pointer rests as the window appears, so
// that even the first motion ends full screen when it goes far.
void notePointerOrigin(HWND window, const X11Window& state) {
    Window root = 0, child = 0;
    int root_x = 0, root_y = 0, x = 0, y = 0;
    unsigned int buttons = 0;
    if (XQueryPointer(state.display, state.window, &root, &child, &root_x, &root_y, &x, &y, &buttons))
        lvSetPointerOrigin(window, x, y);
}

void fillBlack(const X11Window& state, int x, int y, int width, int height) {
    if (width > 0 && height > 0)
        XFillRectangle(state.display, state.window, state.gc, x, y, static_cast<unsigned>(width),
                       static_cast<unsigned>(height));
}

// The window is not shown while the monitors are off. Lit again, they show
// what was last drawn, the picture where it was before it moved on: the
// window is cleared first, as on an exposure.
void followMonitorPower(HWND window, X11Window& state, LvX11MonitorPower power) {
    const bool lit = power != LvX11MonitorPower::Off;
    if (lit == lvIsWindowShown(window)) return;
    if (lit) {
        if (state.owns_window)
            XClearArea(state.display, state.window, 0, 0, 0, 0, False);
        else
            fillBlack(state, 0, 0, state.width, state.height);
    }
    lvSetWindowShown(window, lit);
}

void checkMonitorPower(HWND window, X11Window& state) {
    if (!state.watch_power || state.window_gone) return;
    const std::int64_t now = lvMonotonicNanoseconds();
    if (now < state.next_power_check_ns) return;
    state.next_power_check_ns = now + kPowerCheckPeriodNs;
    followMonitorPower(window, state, lvX11ReadMonitorPower(state.display));
}

// False when the window is gone.
bool handleEvent(HWND window, X11Window& state, XEvent& event) {
    if (lvX11IsScreenChange(event, state.randr_event_base)) {
        followScreenChange(window, state, event);
        return true;
    }
    KeySym keysym = NoSymbol;
    if (event.type == KeyPress) keysym = XLookupKeysym(&event.xkey, 0);
    LvX11EventAction action = lvX11Translate(event, state.window, state.delete_window, keysym);
    switch (action.kind) {
    case LvX11EventAction::send:
        lvSendMessage(window, action.message, action.wparam, action.lparam);
        break;
    case LvX11EventAction::expose:
        // The server has cleared the area to the window's background: black
        // for ours, whatever its owner chose for an adopted one, which we
        // paint black ourselves. The picture comes back with the paint this
        // asks for.
        if (!state.owns_window) fillBlack(state, action.x, action.y, action.width, action.height);
        InvalidateRect(window, nullptr, FALSE);
        break;
    case LvX11EventAction::destroyed:
        std::fprintf(stderr, "lumivex: the window 0x%lx was destroyed\n", static_cast<unsigned long>(state.window));
        state.window_gone = true;
        return false;
    case LvX11EventAction::mapped:
        if (state.mode == LvWindowMode::FullScreen) {
            grabInput(state);
            notePointerOrigin(window, state);
        }
        break;
    case LvX11EventAction::configured:
        followConfigure(window, state, action);
        break;
    case LvX11EventAction::ignore:
        break;
    }
    return true;
}

bool noteCompletion(X11Window& state, const XEvent& event) {
    for (LvX11Image& image : state.images)
        if (lvX11NoteEvent(image, event)) return true;
    return false;
}

bool anyPutPending(const X11Window& state) {
    for (const LvX11Image& image : state.images)
        if (image.put_pending) return true;
    return false;
}

// Handles what Xlib has queued already (no system call); false when the
// window cannot go on. handled tells whether anything reached the window.
bool handleQueued(HWND window, X11Window& state, bool& handled) {
    while (XEventsQueued(state.display, QueuedAlready) > 0) {
        XEvent event;
        XNextEvent(state.display, &event);
        if (noteCompletion(state, event)) continue;
        // What handling an event asks of the server goes out through Xlib.
        state.put_unsent = false;
        if (!handleEvent(window, state, event)) return false;
        handled = true;
        if (!lvIsWindowAlive(window)) return true;
    }
    return true;
}

bool waitUntil(HWND window, X11Window& state, std::int64_t deadline_ns) {
    Display* display = state.display;
    for (;;) {
        if (lvCaughtEndSignal() != 0) return false;
        bool handled = false;
        if (!handleQueued(window, state, handled)) return false;
        if (!checkErrors(state)) return false;
        if (handled || !lvIsWindowAlive(window)) return true;
        int timeout = lvPollTimeoutMs(deadline_ns);
        if (timeout == 0) return true;
        if (state.put_unsent)
            lvX11FlushPut(display);
        else
            XFlush(display);
        state.put_unsent = false;
        if (deadline_ns != INT64_MAX && anyPutPending(state)) {
            // The display is not watched while completions wait in the
            // socket, or they would wake us at once. Reading them, with any
            // input, every few ticks frees each image just before its turn
            // comes again; input waits at most that long.
            poll(nullptr, 0, timeout);
            if (++state.sleeps_unread >= kLvX11ImageRing) {
                state.sleeps_unread = 0;
                XEventsQueued(display, QueuedAfterReading);
            }
            continue;
        }
        state.sleeps_unread = 0;
        pollfd descriptor{ConnectionNumber(display), POLLIN, 0};
        int ready = poll(&descriptor, 1, timeout);
        if (ready == 0) return true;
        if (ready < 0 && errno == EINTR) return true;
        if (ready > 0) XEventsQueued(display, QueuedAfterReading);
    }
}

bool waitEvents(HWND window, std::int64_t deadline_ns) {
    X11Window* state = stateOf(window);
    if (!state) return false;
    checkMonitorPower(window, *state);
    return waitUntil(window, *state, deadline_ns);
}

void releaseState(X11Window* state) {
    if (!state) return;
    if (Display* display = state->display) {
        {
            // What fails now (a window gone meanwhile) no longer matters.
            LvX11ErrorTrap trap(display);
            for (LvX11Image& image : state->images) lvX11DestroyImage(display, image);
            if (state->gc) XFreeGC(display, state->gc);
            if (state->owns_window && state->window && !state->window_gone) XDestroyWindow(display, state->window);
            // Handed back as its owner painted it: the server clears it to
            // the owner's background and tells the owner to draw again.
            if (!state->owns_window && state->window && !state->window_gone)
                XClearArea(display, state->window, 0, 0, 0, 0, True);
            if (state->blank_cursor) XFreeCursor(display, state->blank_cursor);
        }
        XCloseDisplay(display);
    }
    delete state;
}

void release(HWND window) { releaseState(stateOf(window)); }

constexpr LvBackend kBackend{
    .present = present,
    .wait_events = waitEvents,
    .release = release,
    .place = place,
    .screen_origin = screenOrigin,
};

Cursor makeBlankCursor(Display* display, Window window) {
    char empty = 0;
    Pixmap pixmap = XCreateBitmapFromData(display, window, &empty, 1, 1);
    XColor black{};
    Cursor cursor = XCreatePixmapCursor(display, pixmap, pixmap, &black, &black, 0, 0);
    XFreePixmap(display, pixmap);
    return cursor;
}

bool createOwnWindow(X11Window& state, const LvDisplayTarget& target, int monitor_count, int& width, int& height) {
    Display* display = state.display;
    int screen = DefaultScreen(display);
    Visual* visual = DefaultVisual(display, screen);
    int depth = DefaultDepth(display, screen);
    std::string error;
    if (!lvX11DescribeVisual(display, visual, depth, state.layout, error)) {
        std::fprintf(stderr, "lumivex: %s\n", error.c_str());
        return false;
    }
    bool full = target.mode == LvWindowMode::FullScreen;
    width = full ? DisplayWidth(display, screen) : target.width;
    height = full ? DisplayHeight(display, screen) : target.height;
    // A window manager asked for full screen fills one monitor at most, and
    // not every one honours a request for several: over several monitors
    // the window takes the whole screen itself, past the window manager.
    bool over_all = full && monitor_count > 1;

    XSetWindowAttributes attributes{};
    attributes.background_pixel = state.layout.black();
    attributes.border_pixel = state.layout.black();
    attributes.event_mask = ExposureMask | KeyPressMask | StructureNotifyMask;
    attributes.override_redirect = over_all ? True : False;
    if (full) attributes.event_mask |= ButtonPressMask | PointerMotionMask;
    state.window = XCreateWindow(display, RootWindow(display, screen), 0, 0, static_cast<unsigned>(width),
                                 static_cast<unsigned>(height), 0, depth, InputOutput, visual,
                                 CWBackPixel | CWBorderPixel | CWEventMask | CWOverrideRedirect, &attributes);
    state.owns_window = true;

    XStoreName(display, state.window, "Lumivex");
    XClassHint class_hint{const_cast<char*>("lumivex"), const_cast<char*>("Lumivex")};
    XSetClassHint(display, state.window, &class_hint);
    // Any size will do: the picture follows the window's.
    XSizeHints* size_hints = XAllocSizeHints();
    if (size_hints) {
        size_hints->flags = PMinSize;
        size_hints->min_width = size_hints->min_height = 8;
        XSetWMNormalHints(display, state.window, size_hints);
        XFree(size_hints);
    }
    state.delete_window = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, state.window, &state.delete_window, 1);
    if (full) {
        Atom wm_state = XInternAtom(display, "_NET_WM_STATE", False);
        Atom fullscreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
        XChangeProperty(display, state.window, wm_state, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&fullscreen), 1);
        state.blank_cursor = makeBlankCursor(display, state.window);
        XDefineCursor(display, state.window, state.blank_cursor);
    }
    XMapRaised(display, state.window);
    return true;
}

// 2 when the id names no window we can draw into, 1 when its visual is one
// lumivex cannot draw with, 0 when it is ready.
int adoptWindow(X11Window& state, std::uint32_t id, int& width, int& height, Visual*& visual, int& depth) {
    Display* display = state.display;
    state.window = id ? static_cast<Window>(id) : DefaultRootWindow(display);
    XWindowAttributes attributes{};
    Status found = 0;
    {
        LvX11ErrorTrap trap(display);
        found = XGetWindowAttributes(display, state.window, &attributes);
        if (trap.check().happened) found = 0;
    }
    if (!found) {
        std::fprintf(stderr, "lumivex: there is no window 0x%lx on this display\n",
                     static_cast<unsigned long>(state.window));
        return 2;
    }
    if (attributes.c_class != InputOutput) {
        std::fprintf(stderr, "lumivex: the window 0x%lx cannot be drawn into (input only)\n",
                     static_cast<unsigned long>(state.window));
        return 2;
    }
    std::string error;
    if (!lvX11DescribeVisual(display, attributes.visual, attributes.depth, state.layout, error)) {
        std::fprintf(stderr, "lumivex: %s\n", error.c_str());
        return 1;
    }
    width = attributes.width;
    height = attributes.height;
    visual = attributes.visual;
    depth = attributes.depth;
    // Its attributes stay as its owner set them (a desktop's colour or
    // wallpaper must survive us): it is painted black instead, here and on
    // every exposure.
    LvX11ErrorTrap trap(display);
    XSelectInput(display, state.window, StructureNotifyMask | ExposureMask);
    XGCValues values{};
    values.foreground = state.layout.black();
    values.graphics_exposures = False;
    state.gc = XCreateGC(display, state.window, GCForeground | GCGraphicsExposures, &values);
    fillBlack(state, 0, 0, width, height);
    if (trap.check().happened) {
        std::fprintf(stderr, "lumivex: the window 0x%lx vanished\n", static_cast<unsigned long>(state.window));
        return 2;
    }
    return 0;
}

}  // namespace

HWND lvX11CreateWindow(WNDPROC proc, const LvDisplayTarget& target, int* failure_status) {
    int ignored = 0;
    int& status = failure_status ? *failure_status : ignored;
    status = 1;
    lvX11InstallErrorHandlers();
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        const char* named = std::getenv("DISPLAY");
        if (!named || !*named)
            std::fputs("lumivex: DISPLAY is not set\n", stderr);
        else
            std::fprintf(stderr, "lumivex: cannot open the X display '%s'\n", named);
        return nullptr;
    }
    X11Window* state = new (std::nothrow) X11Window;
    if (!state) {
        XCloseDisplay(display);
        std::fputs("lumivex: not enough memory for a window\n", stderr);
        return nullptr;
    }
    state->display = display;
    state->mode = target.mode;
    state->screen = DefaultScreen(display);
    state->randr_event_base = lvX11WatchScreenChanges(display, state->screen);
    LvWindowSetup setup;
    setup.monitor_count = lvX11Monitors(display, state->screen, setup.monitors, kLvMaxMonitors);

    int width = 0, height = 0;
    int screen = DefaultScreen(display);
    Visual* visual = DefaultVisual(display, screen);
    int depth = DefaultDepth(display, screen);
    if (target.mode == LvWindowMode::Embedded) {
        int adopted = adoptWindow(*state, target.window_id, width, height, visual, depth);
        if (adopted != 0) {
            status = adopted;
            releaseState(state);
            return nullptr;
        }
        // Ended by a signal, the window is handed back repainted, and then
        // the process dies of it.
        lvEndSignalsThroughTheLoop();
    } else if (!createOwnWindow(*state, target, setup.monitor_count, width, height)) {
        releaseState(state);
        return nullptr;
    }

    if (!state->gc) state->gc = XCreateGC(display, state->window, 0, nullptr);
    readOrigin(*state, &state->origin_x, &state->origin_y);
    state->width = width;
    state->height = height;
    state->visual = visual;
    state->depth = depth;
    // LUMIVEX_NO_SHM forces the plain path, as on a remote display.
    state->allow_shm = std::getenv("LUMIVEX_NO_SHM") == nullptr;

    setup.proc = proc;
    setup.width = width;
    setup.height = height;
    setup.mode = target.mode;
    setup.backend = &kBackend;
    setup.backend_data = state;
    // Started with the monitors off, say by a screen locker: nothing is drawn
    // until they are lit.
    const LvX11MonitorPower power = lvX11ReadMonitorPower(display);
    state->watch_power = power != LvX11MonitorPower::Unknown;
    state->next_power_check_ns = lvMonotonicNanoseconds() + kPowerCheckPeriodNs;
    HWND window = lvCreateWindow(setup);
    if (!window) {
        releaseState(state);
        return nullptr;
    }
    followMonitorPower(window, *state, power);
    XFlush(display);
    return window;
}

int lvX11EndStatus(HWND window) {
    X11Window* state = stateOf(window);
    return state ? state->end_status : 1;
}

namespace {

bool x11Answers(const LvDisplayTarget& target) {
    const char* named = std::getenv("DISPLAY");
    return target.display != nullptr || (named && *named);
}

}  // namespace

const LvDisplayBackend lvX11Backend{
    .name = "x11",
    .title = "X11",
    .built = true,
    .embeds = true,
    .answers = x11Answers,
    .create_window = lvX11CreateWindow,
    .end_status = lvX11EndStatus,
};
