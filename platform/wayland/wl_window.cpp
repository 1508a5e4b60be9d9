// The window object over the Wayland connection: the back end's calls from
// the window layer, making the window and ending it.
#include "platform/wayland/wl_window.h"

#include <wayland-client.h>

#include <cmath>
#include <cstdio>
#include <new>

#include "platform/wayland/wayland_backend.h"
#include "platform/wayland/wl_connection.h"
#include "platform/wayland/wl_layout.h"
#include "platform/wayland/wl_loop.h"
#include "platform/wayland/wl_present.h"
#include "platform/winapi/gdi/window_dc.h"
#include "xdg-output-client.h"

// Looks through the output slots and then the toplevel's slot, returning the index into
// window.views. The -1 must be ruled out before the index goes to lvWlViewPoint, which uses it
// unchecked.
int lvWlViewOf(const LvWlWindow& window, const wl_surface* surface) {
    // A view not in use has a null surface, so a null argument would otherwise match the first
    // empty slot.
    if (!surface) return -1;
    for (int i = 0; i < kLvWlViews; ++i)
        if (window.views[i].surface == surface) return i;
    return -1;
}

// Scales the point from logical to device pixels and adds the view's corner in the window. With
// scale120 180 the factor is 1.5, so x 10.5 in a view whose area starts at 1920 gives 15.75,
// floored to 15, and 1935. Flooring keeps a point just left of the view outside it: -0.75 becomes
// -1, where a plain cast would give 0.
void lvWlViewPoint(const LvWlWindow& window, int index, double x, double y, int* px, int* py) {
    const LvWlView& view = window.views[index];
    const double factor = view.scale120 / 120.0;
    *px = view.area.left + static_cast<int>(std::floor(x * factor));
    *py = view.area.top + static_cast<int>(std::floor(y * factor));
}

// The handle is null until lvWaylandCreateWindow has stored it, so messages raised by events
// during connecting and the first layout are dropped here.
void lvWlSend(LvWlWindow& window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (window.window && lvIsWindowAlive(window.window)) lvSendMessage(window.window, message, wparam, lparam);
}

namespace {

LvWlWindow* windowOf(HWND window) { return static_cast<LvWlWindow*>(lvBackendData(window)); }

// The store follows the picture; a blit writes only there. What the
// message wrote before stays in it, to be presented.
void place(HWND handle, int x, int y, int width, int height, RECT* unsent) {
    LvWlWindow* window = windowOf(handle);
    LvFramebuffer* frame = lvWindowFramebuffer(handle);
    if (!window || !frame) return;
    // The part drawn but not yet presented goes along with the new place, so that the picture can
    // keep it.
    const LvWlRect written{unsent->left, unsent->top, unsent->right, unsent->bottom};
    if (!lvWlPlacePicture(window->picture, LvWlRect{x, y, x + width, y + height}, *frame, &written) &&
        !window->failed)
        std::fputs("lumivex: out of memory for the picture\n", stderr);
}

void present(HWND handle, const LvWindowUpdate& update) {
    LvWlWindow* window = windowOf(handle);
    if (!window) return;
    if (update.lit_known)
        lvWlSetPictureLit(window->picture,
                          LvWlRect{update.lit.left, update.lit.top, update.lit.right, update.lit.bottom});
    const LvWlRect changed{update.damage.left, update.damage.top, update.damage.right, update.damage.bottom};
    // Each view takes only its share of the damage. With areas 0 to 1920 and 1920 to 3840, a
    // change from 1900 to 1950 gives the first view 1900 to 1920 and the second 1920 to 1950. The
    // share is united with what is already noted, because an earlier change may still be waiting
    // for its commit.
    for (LvWlView& view : window->views)
        if (!lvWlIntersect(changed, view.area).empty()) {
            view.stale = true;
            view.changed_part = lvWlUnite(view.changed_part, lvWlIntersect(changed, view.area));
        }
    // The views are marked before this return, so changes made while presents are held add up and
    // lvWaylandHoldPresents can show them on release.
    if (window->presents_held) return;
    // A failure has its message and end status; the loop then ends the run.
    if (!lvWlPresentViews(*window)) window->failed = true;
}

}  // namespace

int lvWlMonitors(const LvWlWindow& window, RECT* rects, int capacity) {
    if (window.mode != LvWindowMode::FullScreen) return 0;
    int count = 0;
    // The first pass takes the outputs covering the compositor's origin, the second the others,
    // each in slot order.
    for (int pass = 0; pass < 2; ++pass) {
        for (int slot = 0; slot < kLvWlMaxOutputs; ++slot) {
            const LvWlView& view = window.views[slot];
            if (!view.surface || view.area.empty() || count >= capacity) continue;
            const LvWlRect logical = lvWlLogicalRect(window.outputs.slots[slot]);
            // Right and bottom are exclusive: an output from 0 to 1920 covers the origin, one from
            // -1920 to 0 does not.
            const bool primary = logical.left <= 0 && logical.top <= 0 && logical.right > 0 && logical.bottom > 0;
            if (primary != (pass == 0)) continue;
            rects[count++] = RECT{view.area.left, view.area.top, view.area.right, view.area.bottom};
        }
    }
    return count;
}

namespace {

// Wayland does not tell a client where its window lies on the screen, so window and screen
// coordinates are taken as the same.
bool screenOrigin(HWND, int* x, int* y) {
    *x = 0;
    *y = 0;
    return true;
}

// Serves both a creation that failed halfway and the normal release, so it copes with a null
// window and with one that never got a display.
void releaseWindow(LvWlWindow* window) {
    if (!window) return;
    if (window->globals.display) {
        lvWlReleaseLock(window->lock);
        for (LvWlView& view : window->views) lvWlDestroyView(view);
        for (LvWlOutput& output : window->outputs.slots) lvWlForgetOutput(output);
        if (window->outputs.manager) zxdg_output_manager_v1_destroy(window->outputs.manager);
        lvWlReleaseSeat(window->input);
        lvWlReleaseGlobals(window->globals);
        if (window->globals.registry) wl_registry_destroy(window->globals.registry);
        // Let the compositor see the surfaces go before the connection does.
        if (!window->failed) wl_display_flush(window->globals.display);
        // Disconnecting frees the display that the protocol objects above belong to, so it has to
        // come after they are destroyed.
        wl_display_disconnect(window->globals.display);
    }
    lvWlFreePicture(window->picture);
    delete window;
}

void release(HWND handle) { releaseWindow(windowOf(handle)); }

constexpr LvBackend kBackend{
    .present = present,
    .wait_events = lvWlWaitEvents,
    .release = release,
    .place = place,
    .screen_origin = screenOrigin,
};

bool anyOutput(const LvWlWindow& window) {
    for (const LvWlOutput& output : window.outputs.slots)
        if (lvWlOutputReady(output)) return true;
    return false;
}

// Full screen waits for an output, as it does when all go later; the
// window for its first configure, which may give it another size, and
// for the outputs it enters, which give its scale.
bool makeViews(LvWlWindow& window, const LvDisplayTarget& target) {
    if (window.mode == LvWindowMode::FullScreen) {
        // The lock is asked for before waiting for an output, so the wait below can also end when
        // the lock is lost.
        if (window.locking && !lvWlRequestLock(window)) return false;
        if (!anyOutput(window)) std::fputs("lumivex: waiting for the Wayland compositor to report an output\n", stderr);
        // Dispatch blocks until events arrive, and a negative result means the connection broke.
        while (!anyOutput(window)) {
            if (wl_display_dispatch(window.globals.display) < 0) return lvWlLost(window);
            if (!lvWlLockStillHeld(window)) return false;
        }
        window.outputs.changed = true;
        // The round trip lets the compositor answer the requests of the first layout, and the
        // second layout works with those answers. The chain stops at the first step that fails.
        return lvWlApplyLayout(window) && lvWlRoundtrip(window) && lvWlLockStillHeld(window) &&
               lvWlApplyLayout(window);
    }
    if (!lvWlMakeWindowView(window.views[kLvWlWindowView], window.globals, window.outputs, target.width,
                            target.height)) {
        std::fputs("lumivex: cannot make a Wayland surface\n", stderr);
        return false;
    }
    window.views[kLvWlWindowView].changed = true;
    return lvWlRoundtrip(window) && lvWlApplyLayout(window);
}

}  // namespace

// The connection and the layout come first because the window's size and monitors are taken from
// them. Until lvCreateWindow succeeds, each failure has to free the object here; afterwards the
// backend's release does it.
HWND lvWaylandCreateWindow(WNDPROC proc, const LvDisplayTarget& target, int*) {
    auto* window = new (std::nothrow) LvWlWindow;
    if (!window) {
        std::fputs("lumivex: not enough memory for a window\n", stderr);
        return nullptr;
    }
    // The input points back at this object and the picture at its format, so the object must stay
    // at one address for its whole life.
    window->input.window = window;
    lvMakePixelFormat(0xFF0000, 0x00FF00, 0x0000FF, 32, 32, window->format);
    window->picture.format = &window->format;
    // A locked screen is full screen on the lock surfaces.
    window->locking = target.mode == LvWindowMode::Locked;
    // Locked is folded into FullScreen, so code here tests one mode and asks locking for the
    // difference. The window layer is still told Locked below.
    window->mode = target.mode == LvWindowMode::FullScreen || window->locking ? LvWindowMode::FullScreen
                                                                              : LvWindowMode::Window;
    if (!lvWlConnect(*window) || !makeViews(*window, target) || window->width < 1) {
        releaseWindow(window);
        return nullptr;
    }
    LvWindowSetup setup;
    setup.proc = proc;
    setup.width = window->width;
    setup.height = window->height;
    setup.mode = window->locking ? LvWindowMode::Locked : window->mode;
    setup.backend = &kBackend;
    setup.backend_data = window;
    setup.monitor_count = lvWlMonitors(*window, setup.monitors, kLvMaxMonitors);
    HWND handle = lvCreateWindow(setup);
    if (!handle) {
        releaseWindow(window);
        return nullptr;
    }
    window->window = handle;
    lvWlPlacePointerOrigin(window->input);
    // libwayland queues requests on the client's side, so this sends what is pending without
    // waiting for the event loop.
    wl_display_flush(window->globals.display);
    return handle;
}

// False also when the window was not made to lock the session. After a lost connection the message
// is left out, since that failure has its own.
bool lvWaylandUnlock(HWND handle) {
    LvWlWindow* window = windowOf(handle);
    if (!window || !window->locking) return false;
    if (!lvWlUnlock(*window)) {
        if (!window->failed) std::fputs("lumivex: the session is not locked yet, so there is nothing to unlock\n", stderr);
        return false;
    }
    return true;
}

// Holds do not nest: a repeated hold changes nothing, and one release presents whatever has
// gathered.
void lvWaylandHoldPresents(HWND handle, bool held) {
    LvWlWindow* window = windowOf(handle);
    if (!window || window->presents_held == held) return;
    window->presents_held = held;
    if (!held && !window->failed && !lvWlPresentViews(*window)) window->failed = true;
}

// True only between the compositor's confirmation of the lock and its end, by unlocking or by the
// compositor finishing it.
bool lvWaylandLocked(HWND handle) {
    const LvWlWindow* window = windowOf(handle);
    return window && window->locking && window->lock.locked && !window->lock.finished && !window->lock.unlocked;
}

int lvWaylandEndStatus(HWND handle) {
    LvWlWindow* window = windowOf(handle);
    return window ? window->end_status : 1;
}

namespace {

// Unless an X display was named, where a compositor answers.
bool waylandAnswers(const LvDisplayTarget& target) { return target.display == nullptr && lvWaylandAvailable(); }

}  // namespace

const LvDisplayBackend lvWaylandBackend{
    .name = "wayland",
    .title = "Wayland",
    .built = true,
    .embeds = false,
    .answers = waylandAnswers,
    .create_window = lvWaylandCreateWindow,
    .end_status = lvWaylandEndStatus,
};
