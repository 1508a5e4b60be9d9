// Window objects, painting state, device contexts and the message loop.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <limits>
#include <new>

#include "platform/winapi/user/window.h"
#include "platform/winapi/user/window_object.h"

namespace {

// Keeps a window object from creation to release, passes messages to its procedure and runs the
// loop that paints it and fires its timers. Except for WM_CREATE and WM_DESTROY, which call the
// procedure directly, messages go through lvSendMessage, which presents the drawing once the
// outermost one returns. InvalidateRect only sets a flag; lvRunTurn or UpdateWindow turns it into
// WM_PAINT. Destroying a window marks it dead but keeps its memory, so lvReleaseWindow must come
// last. The quit flag and code belong to the process, not to a window.
bool quit_pending = false;
int quit_code = 0;
// The monitors belong to the display of the window made last.
HWND display_window = nullptr;

void sleepUntil(std::int64_t deadline_ns)
{
    // Without a back end to wait on there is nothing to wake for but a timer.
    if (deadline_ns == std::numeric_limits<std::int64_t>::max()) {
        // One second from now, so the loop gets to check the quit flag and the window again
        // instead of sleeping practically forever.
        deadline_ns = lvMonotonicNanoseconds() + 1'000'000'000;
    }
    timespec until{};
    // tv_nsec must stay below one billion: a deadline of 2'500'000'000 becomes 2 s and 500'000'000
    // ns.
    until.tv_sec = static_cast<std::time_t>(deadline_ns / 1'000'000'000);
    until.tv_nsec = static_cast<long>(deadline_ns % 1'000'000'000);
    // The deadline is absolute, so going back to sleep after a signal does not lengthen the wait,
    // and one already past returns at once. clock_nanosleep returns its error number instead of
    // setting errno.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

}  // namespace

HWND lvCreateWindow(const LvWindowSetup& setup)
{
    if (setup.proc == nullptr) {
        std::fputs("lumivex: a window needs a window procedure\n", stderr);
        return nullptr;
    }
    HWND window = new (std::nothrow) LvWindow;
    if (window == nullptr) {
        std::fputs("lumivex: out of memory creating the window\n", stderr);
        return nullptr;
    }
    window->setup = setup;
    // The monitors and display_window are set before WM_CREATE, so the procedure can already ask
    // about monitors while it handles that message.
    lvSetWindowMonitors(window, setup.monitors, setup.monitor_count);
    display_window = window;

    CREATESTRUCTA create{};
    create.cx = setup.width;
    create.cy = setup.height;
    if (window->setup.proc(window, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        std::fputs("lumivex: the window refused to be created\n", stderr);
        // Runs while the back end is still attached, so the procedure can use it during
        // WM_DESTROY. The second call, inside lvReleaseWindow, finds the window dead and sends
        // nothing.
        lvDestroyWindow(window);
        // The back end keeps its own resources when creation fails.
        window->setup.backend = nullptr;
        lvReleaseWindow(window);
        return nullptr;
    }
    // WM_CREATE did not go through lvSendMessage, so what it drew is presented here.
    lvPresentWindow(window);
    return window;
}

void lvDestroyWindow(HWND window)
{
    if (window == nullptr || !window->alive) {
        return;
    }
    // Cleared before the procedure runs: a nested lvDestroyWindow then returns early, which keeps
    // WM_DESTROY to a single delivery, and GetDC and lvSendMessage already refuse the window.
    window->alive = false;
    window->setup.proc(window, WM_DESTROY, 0, 0);
    for (LvTimer& timer : window->timers) {
        timer.active = false;
    }
}

void lvReleaseWindow(HWND window)
{
    if (window == nullptr) {
        return;
    }
    lvDestroyWindow(window);
    // Avoids a pointer to freed memory. An older window does not take its place; lvDisplayWindow
    // gives null until another is created.
    if (display_window == window) {
        display_window = nullptr;
    }
    // The context was made over the back end's framebuffer, so it goes before the back end
    // releases its resources. The object itself is freed last because release still receives it.
    lvDeleteWindowDC(window->dc);
    window->dc = nullptr;
    if (window->setup.backend != nullptr && window->setup.backend->release != nullptr) {
        window->setup.backend->release(window);
    }
    delete window;
}

bool lvIsWindowAlive(HWND window)
{
    return window != nullptr && window->alive;
}

LRESULT lvSendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!lvIsWindowAlive(window)) {
        return 0;
    }
    // A message sent from inside a handler raises the count to 2 and brings it back to 1, which
    // presents nothing; only the outermost return reaches 0. The procedure may destroy the window
    // but must not release it, as the count is read afterwards.
    ++window->sending;
    const LRESULT result = window->setup.proc(window, message, wParam, lParam);
    if (--window->sending == 0) {
        lvPresentWindow(window);
    }
    return result;
}

void lvPresentWindow(HWND window)
{
    if (window == nullptr || window->dc == nullptr || window->setup.backend == nullptr ||
        window->setup.backend->present == nullptr) {
        return;
    }
    LvWindowUpdate update{};
    if (lvTakeWindowDCUpdate(window->dc, &update)) {
        window->setup.backend->present(window, update);
    }
}

bool lvRunTurn(HWND window, LvTimersToFire timers)
{
    // Evaluated afresh before each step, since any message may post a quit or destroy the window.
    auto goesOn = [window] { return !quit_pending && lvIsWindowAlive(window); };
    bool sent = false;
    auto paintIfInvalid = [&] {
        if (goesOn() && window->invalid) {
            lvSendMessage(window, WM_PAINT, 0, 0);
            // A window procedure that never validates must not starve the
            // rest of the loop.
            window->invalid = false;
            sent = true;
        }
    };
    paintIfInvalid();
    if (goesOn()) {
        // The timers are fired on the left of the ||, so an earlier paint that already set sent
        // cannot skip them.
        sent = (timers == LvTimersToFire::All ? lvFireAllTimers(window) : lvFireDueTimers(window)) > 0 || sent;
    }
    // A timer that invalidated the window gets its paint in this same turn, before the loop can
    // wait.
    paintIfInvalid();
    return sent;
}

bool lvTickNow(HWND window)
{
    if (quit_pending || !lvIsWindowAlive(window)) {
        return false;
    }
    lvRunTurn(window, LvTimersToFire::All);
    return !quit_pending && lvIsWindowAlive(window);
}

int lvRunMessageLoop(HWND window)
{
    while (!quit_pending && lvIsWindowAlive(window)) {
        // The loop waits only after a turn that sent nothing, so the deadline below is read when
        // no handler can still change the timers.
        if (lvRunTurn(window)) {
            continue;
        }
        const std::int64_t deadline = lvNextTimerDeadline(window);
        const LvBackend* backend = window->setup.backend;
        if (backend != nullptr && backend->wait_events != nullptr) {
            if (!backend->wait_events(window, deadline)) {
                // Ends the loop through its own condition; the exit code stays 0 unless a quit was
                // posted, for instance while handling WM_DESTROY.
                lvDestroyWindow(window);
            }
        } else {
            sleepUntil(deadline);
        }
    }
    int code = 0;
    lvQuitPending(&code);
    // Without this, the next loop in the process would end before its first turn.
    lvClearQuit();
    return code;
}

bool lvQuitPending(int* exit_code)
{
    if (quit_pending && exit_code != nullptr) {
        *exit_code = quit_code;
    }
    return quit_pending;
}

void lvClearQuit()
{
    quit_pending = false;
    quit_code = 0;
}

void PostQuitMessage(int exitCode)
{
    // Only records the request: the message being handled runs to its end, and a later call
    // replaces the code.
    quit_pending = true;
    quit_code = exitCode;
}

void* lvBackendData(HWND window)
{
    return window != nullptr ? window->setup.backend_data : nullptr;
}

LvWindowMode lvWindowMode(HWND window)
{
    return window != nullptr ? window->setup.mode : LvWindowMode::Window;
}

void lvSetPointerOrigin(HWND window, int x, int y)
{
    if (window != nullptr) {
        window->motion_origin_known = true;
        window->motion_origin_x = x;
        window->motion_origin_y = y;
    }
}

LvFramebuffer* lvWindowFramebuffer(HWND window)
{
    return window != nullptr ? &window->setup.framebuffer : nullptr;
}

bool lvIsWindowInvalid(HWND window)
{
    return window != nullptr && window->invalid;
}

void lvSetWindowShown(HWND window, bool shown)
{
    // Repeating the current state changes nothing, so a second "shown" report does not force a
    // repaint.
    if (window == nullptr || window->shown == shown) {
        return;
    }
    window->shown = shown;
    // Hidden, a pending paint is dropped; shown again, whatever the screen
    // showed may be gone, so the whole window is painted.
    window->invalid = shown;
}

bool lvIsWindowShown(HWND window)
{
    return window != nullptr && window->shown;
}

void lvSetWindowSize(HWND window, int width, int height)
{
    if (!lvIsWindowAlive(window) || width < 1 || height < 1) {
        return;
    }
    // Stored before WM_SIZE so that GetClientRect gives the new size inside the handler. For 800
    // by 600 the message carries 0x02580320, height in the high half.
    window->setup.width = width;
    window->setup.height = height;
    lvSendMessage(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(width, height));
}

HWND lvDisplayWindow()
{
    return lvIsWindowAlive(display_window) ? display_window : nullptr;
}

BOOL InvalidateRect(HWND window, const RECT*, BOOL)
{
    // The whole client area is the only region the saver ever names.
    if (!lvIsWindowAlive(window)) {
        return FALSE;
    }
    // A hidden window still gets TRUE, but no paint is recorded; lvSetWindowShown invalidates it
    // when it reappears.
    if (window->shown) {
        window->invalid = true;
    }
    return TRUE;
}

BOOL ValidateRect(HWND window, const RECT*)
{
    if (window == nullptr) {
        return FALSE;
    }
    window->invalid = false;
    return TRUE;
}

BOOL UpdateWindow(HWND window)
{
    if (!lvIsWindowAlive(window)) {
        return FALSE;
    }
    if (window->invalid) {
        // Leaves the flag alone, so a procedure that does not call ValidateRect is painted again
        // on the next turn.
        lvSendMessage(window, WM_PAINT, 0, 0);
    }
    return TRUE;
}

BOOL GetClientRect(HWND window, RECT* rect)
{
    // Asks only for an object, not a live window, so the size can still be read during WM_DESTROY.
    if (window == nullptr || rect == nullptr) {
        return FALSE;
    }
    rect->left = 0;
    rect->top = 0;
    rect->right = window->setup.width;
    rect->bottom = window->setup.height;
    return TRUE;
}

HDC GetDC(HWND window)
{
    if (!lvIsWindowAlive(window)) {
        return nullptr;
    }
    // One context per window, made on first use and kept: painting then
    // allocates nothing.
    if (window->dc == nullptr) {
        auto place = window->setup.backend != nullptr ? window->setup.backend->place : nullptr;
        // Every back end hands over a black window (see LvWindowSetup).
        window->dc = lvCreateWindowDC(window, &window->setup.framebuffer, place, true);
    }
    return window->dc;
}

int ReleaseDC(HWND window, HDC dc)
{
    // Accepts only this window's own context, and does not free it: the context lives until
    // lvReleaseWindow.
    if (window == nullptr || dc == nullptr || dc != window->dc) {
        return 0;
    }
    // Drawing done outside a message is shown as its context is let go;
    // inside one, once the message has been handled.
    if (window->sending == 0) {
        lvPresentWindow(window);
    }
    return 1;
}
