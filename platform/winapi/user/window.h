// Window objects, messages and timers of the Linux layer, and the interface
// a back end (X11, Wayland, headless) plugs into.
//
// A back end owns the real surface (an X11 window and image, a memory
// buffer) and describes its pixels as an LvFramebuffer. It creates a window
// object with lvCreateWindow, which sends WM_CREATE with a CREATESTRUCTA
// carrying cx and cy, and the monitors it read. Then the program runs
// lvRunMessageLoop, whose turns (lvRunTurn) send WM_PAINT while the window
// is invalid and fire the window's timers (WM_TIMER), and which otherwise
// lets the back end wait for its events until the next timer deadline. What
// a message drew reaches the back end's present once the message has been
// handled. The back end turns its events into messages, sent synchronously
// with lvSendMessage:
//   key press      WM_KEYDOWN, wParam = the key (kLvKeyEscape for Escape; see input_codes.h),
//                  then WM_CHAR, wParam = the character it types (a Unicode code point), if any
//   button press   WM_LBUTTONDOWN / WM_RBUTTONDOWN / WM_MBUTTONDOWN, lParam = lvPointParam(x, y)
//   pointer motion WM_MOUSEMOVE, lParam = lvPointParam(x, y)
//   expose         InvalidateRect(window, nullptr, FALSE); the loop paints
//   close box      WM_CLOSE (default processing destroys the window)
//   new size       lvSetWindowSize (sends WM_SIZE)
//   moved          WM_MOVE, lParam = lvPointParam(x, y) of the client area on the screen
//   monitors changed  lvSetWindowMonitors, then WM_DISPLAYCHANGE
//   nothing shows it (monitor off, surface hidden)  lvSetWindowShown(window, false)
// When the loop ends, the program calls lvReleaseWindow.
//
// Everything runs on one thread; nothing here is thread-safe.
#pragma once

#include <cstdint>

#include "platform/winapi/gdi/window_dc.h"
#include "platform/winapi/win32_api.h"

// How the window was asked for; decides what default processing does with
// input (see DefScreenSaverProc).
enum class LvWindowMode {
    Window,      // an ordinary window: Escape or the close box ends it
    FullScreen,  // a key, a button or pointer movement ends it
    Embedded,    // inside a window someone else owns (preview, XScreenSaver)
    Headless,    // a memory framebuffer, no display
    Locked,      // the whole screen of a locked session: no input ends it
};

// The most monitors a display lists; the others are left out.
inline constexpr int kLvMaxMonitors = 16;

struct LvBackend {
    // Pushes what a message drew into the window's device context to the
    // screen, once the message has been handled. May be null.
    void (*present)(HWND window, const LvWindowUpdate& update) = nullptr;
    // Waits for events and dispatches them as messages until deadline_ns on
    // lvMonotonicNanoseconds() (INT64_MAX: no timer is set), or returns
    // earlier after handling some. Returns false when the display is gone:
    // the loop then destroys the window. May be null: the loop sleeps.
    bool (*wait_events)(HWND window, std::int64_t deadline_ns) = nullptr;
    // Called once from lvReleaseWindow, after WM_DESTROY. May be null.
    void (*release)(HWND window) = nullptr;
    // Moves the framebuffer over an area of the window before a blit writes
    // there (see lvCreateWindowDC). May be null: the framebuffer then covers
    // the whole window.
    LvPlaceFunction place = nullptr;
    // Where the window's top-left pixel lies on the screen. May be null: at 0, 0.
    bool (*screen_origin)(HWND window, int* x, int* y) = nullptr;
};

struct LvWindowSetup {
    WNDPROC proc = nullptr;
    int width = 0;
    int height = 0;
    LvWindowMode mode = LvWindowMode::Window;
    // Owned by the back end; the pixels must outlive the window object.
    // The window must be all black when made, and what the server clears
    // must be black again before the next paint (its own background, or
    // painted black by the back end in a window it does not own): its
    // device context sends only what can differ.
    LvFramebuffer framebuffer{};
    const LvBackend* backend = nullptr;  // may be null
    void* backend_data = nullptr;        // returned by lvBackendData
    // The display's monitors in screen coordinates, the primary first; none:
    // the window alone is the one monitor (see lvSetWindowMonitors).
    RECT monitors[kLvMaxMonitors]{};
    int monitor_count = 0;
};

// Allocates the window object and sends WM_CREATE. Returns null (after a
// message on standard error) when allocation fails, when proc is null, or
// when WM_CREATE returns -1; nothing is left to release then.
HWND lvCreateWindow(const LvWindowSetup& setup);

// Sends WM_DESTROY once (if not yet destroyed), calls the back end's release,
// and frees the object. Ignores null.
void lvReleaseWindow(HWND window);

// Sends WM_DESTROY once and stops the window's timers; the object stays
// valid until lvReleaseWindow.
void lvDestroyWindow(HWND window);
bool lvIsWindowAlive(HWND window);

// Calls the window procedure at once and returns its result; 0 for a
// destroyed window.
LRESULT lvSendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Runs until PostQuitMessage, or until the window is destroyed without one,
// and returns the exit code (0 in the latter case). A quit posted before the
// call ends it at once; the quit is consumed.
int lvRunMessageLoop(HWND window);

// Which timers a turn fires: those whose deadline has passed, or all of them
// whatever their deadline (a headless tick, as fast as asked).
enum class LvTimersToFire { Due, All };

// One turn of the loop: the paint the window still owes, its timers, and
// the paint they asked for, each while the window lives and no quit is
// pending. Returns whether it sent anything.
bool lvRunTurn(HWND window, LvTimersToFire timers = LvTimersToFire::Due);

// A tick as fast as asked (headless, a still picture on the page): a turn
// that fires every timer now. Returns false once the window is destroyed or
// a quit is pending (nothing is sent then).
bool lvTickNow(HWND window);

// Hands the back end's present what the window's device context wrote
// since the last present; nothing when nothing was written. Done after each
// message the window handles, and by ReleaseDC outside a message.
void lvPresentWindow(HWND window);

// The quit request, if one is pending (for callers that drive messages
// themselves, like the headless back end).
bool lvQuitPending(int* exit_code);
void lvClearQuit();

void* lvBackendData(HWND window);
LvWindowMode lvWindowMode(HWND window);
// Where the pointer is, in window coordinates, as a full-screen window
// appears: motion further than a few pixels from it ends the saver, the
// first motion included. Without it the first motion only sets that place.
void lvSetPointerOrigin(HWND window, int x, int y);
// The window's framebuffer description; a back end may update it in place.
LvFramebuffer* lvWindowFramebuffer(HWND window);
bool lvIsWindowInvalid(HWND window);

// Whether anything shows the window. As on Windows a hidden window gets no
// WM_PAINT: while not shown it is never invalid, whatever InvalidateRect
// asks, while its timers go on. Shown again, it is invalid as a whole, so
// the next turn of the loop paints. Windows start shown.
void lvSetWindowShown(HWND window, bool shown);
bool lvIsWindowShown(HWND window);

// Records the window's new client size (what GetClientRect reports) and
// sends WM_SIZE with SIZE_RESTORED and the size packed as on Windows. A size
// below 1 is ignored (a window cannot be smaller).
void lvSetWindowSize(HWND window, int width, int height);

// The window the monitor calls ask (EnumDisplayMonitors, GetMonitorInfoA):
// the live window made last, or null.
HWND lvDisplayWindow();

// Replaces the window's list of monitors (at most kLvMaxMonitors are kept;
// a count of 0: the window alone). A back end that sees them change calls
// it, then sends WM_DISPLAYCHANGE.
void lvSetWindowMonitors(HWND window, const RECT* rects, int count);

// Sends WM_TIMER for every timer of the window whose deadline has passed on
// lvMonotonicNanoseconds() and schedules its next one; returns how many fired.
int lvFireDueTimers(HWND window);
// Sends WM_TIMER for every timer of the window now, whatever its deadline
// (a headless tick).
int lvFireAllTimers(HWND window);
// The earliest deadline of the window's timers, or INT64_MAX.
std::int64_t lvNextTimerDeadline(HWND window);
// How long a back end may wait in poll() for that deadline, in whole
// milliseconds rounded up (-1: no deadline).
int lvPollTimeoutMs(std::int64_t deadline_ns);

// Timer messages sent in this process so far, and when the first and the
// last of them were sent (lvMonotonicNanoseconds). Safe in a signal handler.
struct LvTickCount {
    std::int64_t ticks;
    std::int64_t first_ns;
    std::int64_t last_ns;
};
LvTickCount lvTickCount();
// From now on each timer message also stores the count sent so far in this
// word, shared with another process that follows the ticks (null: none).
void lvPublishTickCount(std::int64_t* shared);

// The clock timers run on: CLOCK_MONOTONIC in nanoseconds, unless a test
// replaced it (null restores the real one).
std::int64_t lvMonotonicNanoseconds();
void lvSetMonotonicClock(std::int64_t (*now_ns)());

// The next deadline of a periodic timer whose tick was due at deadline and
// is delivered at now: the first point of the grid deadline + k * period
// that lies after now. Late ticks thus cause no drift, and ticks missed by a
// whole period are dropped rather than delivered in a burst.
std::int64_t lvScheduleNextTick(std::int64_t deadline, std::int64_t period, std::int64_t now);

inline constexpr WPARAM kLvKeyEscape = 0x1B;

// Packs a point as Windows does for mouse messages: x in the low 16 bits,
// y in the high 16 bits, both signed.
inline LPARAM lvPointParam(int x, int y)
{
    return static_cast<LPARAM>((static_cast<std::uint32_t>(y & 0xFFFF) << 16) |
                               static_cast<std::uint32_t>(x & 0xFFFF));
}
inline int lvPointX(LPARAM param) { return static_cast<std::int16_t>(param & 0xFFFF); }
inline int lvPointY(LPARAM param) { return static_cast<std::int16_t>((param >> 16) & 0xFFFF); }
