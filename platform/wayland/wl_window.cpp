// The window object over the Wayland connection: globals, the layout of
// the picture, and the event loop.
#include <poll.h>
#include <wayland-client.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "fractional-scale-client.h"
#include "platform/wayland/wl_layer_shell.h"
#include "platform/wayland/wayland_backend.h"
#include "platform/wayland/wl_input.h"
#include "platform/wayland/wl_outputs.h"
#include "platform/wayland/wl_surfaces.h"
#include "viewporter-client.h"
#include "xdg-output-client.h"
#include "xdg-shell-client.h"

// The scale is kept in 120ths, so 180 means 1.5: with area.left 1920, x = 10.5 becomes
// floor(15.75) + 1920 = 1935. Floor, not a bare cast, keeps a point just left of the surface
// outside it: -0.5 gives -1, where a cast would give 0.
void lvWlToPicture(const LvWlState& state, const LvWlSurface& surface, double x, double y, int* px, int* py) {
    const double factor = state.scale120 / 120.0;
    *px = surface.area.left + static_cast<int>(std::floor(x * factor));
    *py = surface.area.top + static_cast<int>(std::floor(y * factor));
}

// Drops the message while there is no live window. That covers everything handled during connect
// and makeSurfaces, since state.window is set only after lvCreateWindow returns.
void lvWlSend(LvWlState& state, UINT message, WPARAM wparam, LPARAM lparam) {
    if (state.window && lvIsWindowAlive(state.window)) lvSendMessage(state.window, message, wparam, lparam);
}

namespace {

// The cast holds only for windows made by lvWaylandCreateWindow, which stores an LvWlState as the
// backend data.
LvWlState* stateOf(HWND window) { return static_cast<LvWlState*>(lvBackendData(window)); }

// The compositor may treat a client that leaves pings unanswered as hung, so the serial goes
// straight back.
void ping(void*, xdg_wm_base* base, uint32_t serial) { xdg_wm_base_pong(base, serial); }

const xdg_wm_base_listener kWmBaseListener{ping};

// Binds at the lower of the offered and the wanted version, as asking for more than is offered is
// a protocol error: offered 6 and wanted 4 binds 4, offered 3 binds 3.
template <typename T>
T* bind(LvWlState& state, uint32_t name, const wl_interface* interface, uint32_t version, uint32_t wanted) {
    return static_cast<T*>(wl_registry_bind(state.registry, name, interface, version < wanted ? version : wanted));
}

// Runs for the globals present at connect and again for those that appear later, such as an output
// plugged in. Singletons keep the first one offered, while seats and outputs may come several
// times and go to their own functions.
void global(void* data, wl_registry*, uint32_t name, const char* interface, uint32_t version) {
    LvWlState& state = *static_cast<LvWlState*>(data);
    if (std::strcmp(interface, wl_compositor_interface.name) == 0 && !state.compositor) {
        state.compositor = bind<wl_compositor>(state, name, &wl_compositor_interface, version, 4);
        // Must stay the same minimum that bind used on the line above, so that it tells which
        // requests the bound compositor object accepts.
        state.compositor_version = version < 4 ? version : 4;
    } else if (std::strcmp(interface, wl_shm_interface.name) == 0 && !state.shm) {
        state.shm = bind<wl_shm>(state, name, &wl_shm_interface, version, 1);
    } else if (std::strcmp(interface, wl_seat_interface.name) == 0) {
        lvWlBindSeat(state, name, version);
    } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
        if (!lvWlAddOutput(state, name, version))
            std::fprintf(stderr, "lumivex: more than %d outputs; the others stay as they are\n", kLvWlMaxOutputs);
    } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0 && !state.wm_base) {
        state.wm_base = bind<xdg_wm_base>(state, name, &xdg_wm_base_interface, version, 2);
        xdg_wm_base_add_listener(state.wm_base, &kWmBaseListener, &state);
    } else if (std::strcmp(interface, zxdg_output_manager_v1_interface.name) == 0 && !state.output_manager) {
        state.output_manager = bind<zxdg_output_manager_v1>(state, name, &zxdg_output_manager_v1_interface, version, 3);
        // Globals come in an order the compositor chooses, so outputs may have been added before
        // this manager was there to ask about them.
        lvWlWatchLogical(state);
    } else if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0 && !state.layer_shell) {
        state.layer_shell = bind<zwlr_layer_shell_v1>(state, name, &zwlr_layer_shell_v1_interface, version, 3);
    } else if (std::strcmp(interface, wp_viewporter_interface.name) == 0 && !state.viewporter) {
        state.viewporter = bind<wp_viewporter>(state, name, &wp_viewporter_interface, version, 1);
    } else if (std::strcmp(interface, wp_fractional_scale_manager_v1_interface.name) == 0 &&
               !state.fractional_manager) {
        state.fractional_manager = bind<wp_fractional_scale_manager_v1>(
            state, name, &wp_fractional_scale_manager_v1_interface, version, 1);
    }
}

// An output unplugged: its surface goes (a frame in flight is dropped with
// it) and the picture is laid out again.
void globalRemove(void* data, wl_registry*, uint32_t name) {
    LvWlState& state = *static_cast<LvWlState*>(data);
    LvWlOutput* output = lvWlFindOutput(state, name);
    // Removal is announced for every kind of global; a name that belongs to no output is ignored
    // here.
    if (!output) return;
    const int slot = static_cast<int>(output - state.outputs);
    // Clears the slot's bit in the window's set of entered outputs, so an output that later takes
    // the slot does not count as entered. Slot 2 turns binary 101 into 001.
    state.toplevel.entered &= ~(1u << slot);
    lvWlDestroySurface(output->view);
    lvWlForgetOutput(*output);
    // Only marks the work: waitEvents calls applyLayout after dispatching, outside this callback.
    state.layout_dirty = true;
}

const wl_registry_listener kRegistryListener{global, globalRemove};

// A black picture of the size, or false after a message.
bool newPicture(LvWlState& state, int width, int height) {
    // Keeps the byte count and the row stride within int. At a height of 2160 the widest picture
    // let through is 248551 pixels. The tests for sizes below 1 come first, which also keeps the
    // division from meeting a zero height.
    if (width < 1 || height < 1 || width > INT_MAX / 4 / height) {
        std::fprintf(stderr, "lumivex: cannot show a picture of %d x %d pixels\n", width, height);
        return false;
    }
    const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    // The empty parentheses zero the memory, which is what makes the picture black.
    auto* pixels = new (std::nothrow) std::uint8_t[bytes]();
    if (!pixels) {
        std::fprintf(stderr, "lumivex: out of memory for a %d x %d picture\n", width, height);
        return false;
    }
    // The old pixels go only once the new ones exist, so a failure leaves state.frame usable.
    // After this line any copy of the old LvFramebuffer points to freed memory.
    delete[] state.frame.pixels;
    state.frame = LvFramebuffer{pixels, width, height, width * 4, 4};
    state.width = width;
    state.height = height;
    return true;
}

// Lays the picture out again after outputs, scales or the window's size
// changed; a new layout starts black and is shown whole, and the window
// hears of it. False when memory is short (the end status is then 1).
bool applyLayout(LvWlState& state) {
    if (!state.layout_dirty) return true;
    // Cleared before the work, so a change flagged while the layout runs is kept for the next
    // call.
    state.layout_dirty = false;
    // In 120ths. The rounding below turns 150 (1.25) into 240 (2) and leaves 120 as it is.
    int scale120 = lvWlPictureScale(state);
    // Buffer scales are whole numbers: without a viewporter, round up.
    if (!state.viewporter) scale120 = (scale120 + 119) / 120 * 120;
    // lvWlLayout rewrites the areas in place, so the old ones are copied first to be compared
    // afterwards.
    LvWlRect before[kLvWlMaxOutputs];
    for (int i = 0; i < kLvWlMaxOutputs; ++i) before[i] = state.outputs[i].view.area;
    int width = 0, height = 0;
    lvWlLayout(state, scale120, width, height);
    // An output that became ready since the last layout gets its surface here, even if the picture
    // then turns out unchanged.
    if (state.mode == LvWindowMode::FullScreen)
        for (LvWlOutput& output : state.outputs)
            if (lvWlOutputReady(output) && !output.view.surface) lvWlMakeOutputSurface(state, output);
    // No output at all for now: the picture waits as it is.
    if (width < 1 || height < 1) return true;
    // Size alone is not enough: two 1920 x 1080 outputs that swap sides still make 3840 x 1080,
    // but their areas move and the picture must be redrawn.
    bool changed = width != state.width || height != state.height || scale120 != state.scale120;
    for (int i = 0; i < kLvWlMaxOutputs; ++i) {
        const LvWlRect& now = state.outputs[i].view.area;
        if (now.left != before[i].left || now.top != before[i].top || now.right != before[i].right ||
            now.bottom != before[i].bottom)
            changed = true;
    }
    if (!changed) return true;
    // Worked out before newPicture, which overwrites state.width and state.height.
    const bool resized = width != state.width || height != state.height;
    state.scale120 = scale120;
    if (!newPicture(state, width, height)) {
        state.end_status = 1;
        return false;
    }
    // The window holds its own copy of the structure, whose pixels newPicture has just freed. It
    // must be replaced before any message below can make the window draw.
    if (state.window) *lvWindowFramebuffer(state.window) = state.frame;
    lvWlDamage(state, LvWlRect{0, 0, width, height});
    // While the window is still being created there is nobody to tell; it takes its size and
    // framebuffer from state afterwards.
    if (!state.window) return true;
    if (resized) lvSetWindowSize(state.window, width, height);
    // The message carries 32 bits per pixel, with the width in the low word and the height in the
    // high word.
    if (state.mode == LvWindowMode::FullScreen)
        lvWlSend(state, WM_DISPLAYCHANGE, 32, MAKELPARAM(width, height));
    // The handlers of the messages above may have ended the window, so it is checked again.
    if (lvIsWindowAlive(state.window)) InvalidateRect(state.window, nullptr, FALSE);
    return true;
}

// Sends nothing itself: the rectangle is noted as damage and goes out with lvWlCommitAll in the
// next waitEvents. Right and bottom are exclusive, so 10, 20, 30, 40 becomes 10, 20, 40, 60.
void present(HWND window, int x, int y, int width, int height) {
    if (LvWlState* state = stateOf(window)) lvWlDamage(*state, LvWlRect{x, y, x + width, y + height});
}

// The outputs' areas in the picture, the one at the compositor's origin
// first; in a window, the window.
int monitors(HWND window, RECT* rects, int capacity) {
    LvWlState* state = stateOf(window);
    if (!state || capacity < 1) return 0;
    if (state->mode != LvWindowMode::FullScreen) {
        rects[0] = RECT{0, 0, state->width, state->height};
        return 1;
    }
    int count = 0;
    // The first pass takes outputs that contain the origin, the second the rest. With one output
    // spanning -1920 to 0 and another 0 to 1920, the second is listed first, because a right edge
    // of 0 does not contain the origin.
    for (int pass = 0; pass < 2; ++pass) {
        for (const LvWlOutput& output : state->outputs) {
            if (!output.view.surface || output.view.area.empty() || count >= capacity) continue;
            const LvWlRect logical = lvWlLogicalRect(output);
            const bool primary = logical.left <= 0 && logical.top <= 0 && logical.right > 0 && logical.bottom > 0;
            if (primary != (pass == 0)) continue;
            const LvWlRect& area = output.view.area;
            // The logical rectangle only decides the order; what is returned is in picture pixels.
            rects[count++] = RECT{area.left, area.top, area.right, area.bottom};
        }
    }
    return count;
}

// Positions are relative to the picture, in line with the rectangles monitors returns.
bool screenOrigin(HWND, int* x, int* y) {
    *x = 0;
    *y = 0;
    return true;
}

// Prints once, however many calls fail afterwards. An error of 0 means the display recorded none,
// and is reported as a broken pipe. The result is false so that callers can return it directly.
bool lost(LvWlState& state) {
    if (!state.failed) {
        const int error = wl_display_get_error(state.display);
        std::fprintf(stderr, "lumivex: the Wayland compositor went away (%s)\n",
                     std::strerror(error ? error : EPIPE));
    }
    state.failed = true;
    state.end_status = 1;
    return false;
}

// Sends what the last frame changed, then waits for the compositor until
// the deadline and handles what it says.
bool waitEvents(HWND window, std::int64_t deadline_ns) {
    // False means the connection is lost or a layout failed. True means events were handled, the
    // deadline passed, a signal came or the window ended.
    LvWlState* state = stateOf(window);
    if (!state || state->failed) return false;
    wl_display* display = state->display;
    for (;;) {
        if (!applyLayout(*state)) return false;
        if (!lvIsWindowAlive(window)) return true;
        // Comes before the sleep, so that a finished frame is not held back until the next event.
        lvWlCommitAll(*state);
        int handled = 0;
        // prepare_read fails while events are queued, so they are dispatched until it succeeds.
        // From then on each path must either read or cancel.
        while (wl_display_prepare_read(display) != 0) {
            int count = wl_display_dispatch_pending(display);
            if (count < 0) return lost(*state);
            handled += count;
        }
        // Handlers may have changed what the caller has to do, so control returns to it instead of
        // sleeping.
        if (handled > 0) {
            wl_display_cancel_read(display);
            if (!applyLayout(*state)) return false;
            return true;
        }
        // EAGAIN only means the socket is full; the rest stays buffered for a later flush.
        if (wl_display_flush(display) < 0 && errno != EAGAIN) {
            wl_display_cancel_read(display);
            return lost(*state);
        }
        pollfd descriptor{wl_display_get_fd(display), POLLIN, 0};
        int ready = poll(&descriptor, 1, lvPollTimeoutMs(deadline_ns));
        if (ready <= 0) {
            wl_display_cancel_read(display);
            if (ready == 0 || errno == EINTR) return true;
            return lost(*state);
        }
        // This call ends the prepared read even when it fails, so no cancel follows.
        if (wl_display_read_events(display) < 0) return lost(*state);
        int count = wl_display_dispatch_pending(display);
        if (count < 0) return lost(*state);
        // With no whole event dispatched the loop goes round again. The deadline is absolute, so
        // the repeat does not lengthen the wait.
        if (count > 0) {
            if (!applyLayout(*state)) return false;
            return true;
        }
    }
}

// Also takes a state that was only partly set up, hence the null checks. Surfaces and outputs go
// before the globals they were made from, and the connection goes last because every proxy belongs
// to it.
void releaseState(LvWlState* state) {
    if (!state) return;
    if (state->display) {
        lvWlDestroySurface(state->toplevel);
        for (LvWlOutput& output : state->outputs) {
            lvWlDestroySurface(output.view);
            lvWlForgetOutput(output);
        }
        lvWlReleaseSeat(*state);
        if (state->fractional_manager) wp_fractional_scale_manager_v1_destroy(state->fractional_manager);
        if (state->viewporter) wp_viewporter_destroy(state->viewporter);
        if (state->layer_shell) zwlr_layer_shell_v1_destroy(state->layer_shell);
        if (state->output_manager) zxdg_output_manager_v1_destroy(state->output_manager);
        if (state->wm_base) xdg_wm_base_destroy(state->wm_base);
        if (state->shm) wl_shm_destroy(state->shm);
        if (state->compositor) wl_compositor_destroy(state->compositor);
        if (state->registry) wl_registry_destroy(state->registry);
        // Let the compositor see the surfaces go before the connection does.
        if (!state->failed) wl_display_flush(state->display);
        wl_display_disconnect(state->display);
    }
    // The state owns the pixels; the window's framebuffer only points to them.
    delete[] state->frame.pixels;
    delete state;
}

void release(HWND window) { releaseState(stateOf(window)); }

constexpr LvBackend kBackend{present, waitEvents, release, nullptr, monitors, screenOrigin};

// False after a message.
bool roundtrip(LvWlState& state) {
    if (wl_display_roundtrip(state.display) >= 0) return true;
    lost(state);
    return false;
}

bool connect(LvWlState& state) {
    state.display = wl_display_connect(nullptr);
    if (!state.display) {
        const char* named = std::getenv("WAYLAND_DISPLAY");
        if (!named || !*named)
            std::fputs("lumivex: WAYLAND_DISPLAY is not set\n", stderr);
        else
            std::fprintf(stderr, "lumivex: cannot connect to the Wayland compositor '%s'\n", named);
        return false;
    }
    state.registry = wl_display_get_registry(state.display);
    // The listener keeps this address, so the state must not move while the connection is open.
    wl_registry_add_listener(state.registry, &kRegistryListener, &state);
    // Globals, then what the outputs say of themselves.
    if (!roundtrip(state) || !roundtrip(state)) return false;
    // A layer shell replaces xdg_wm_base only in full-screen mode; a plain window always needs
    // xdg_wm_base for its toplevel.
    const char* lacking = !state.compositor ? "wl_compositor"
                          : !state.shm      ? "wl_shm"
                          : !state.wm_base && !(state.mode == LvWindowMode::FullScreen && state.layer_shell)
                              ? "xdg_wm_base"
                              : nullptr;
    if (lacking) {
        std::fprintf(stderr, "lumivex: the Wayland compositor offers no %s\n", lacking);
        return false;
    }
    return true;
}

bool makeSurfaces(LvWlState& state, const LvWaylandTarget& target) {
    if (target.mode == LvWindowMode::FullScreen) {
        bool any = false;
        for (const LvWlOutput& output : state.outputs) any = any || lvWlOutputReady(output);
        if (!any) {
            std::fputs("lumivex: the Wayland compositor reports no outputs\n", stderr);
            return false;
        }
        // Set by hand because applyLayout does nothing without it. Here the layout makes the
        // surfaces, so the round trip that brings their first configure comes after it.
        state.layout_dirty = true;
        return applyLayout(state) && roundtrip(state);
    }
    if (!lvWlMakeWindowSurface(state, target.width, target.height)) {
        std::fputs("lumivex: cannot make a Wayland surface\n", stderr);
        return false;
    }
    state.layout_dirty = true;
    // The first configure may give the window another size, and entering
    // an output its scale.
    return roundtrip(state) && applyLayout(state);
}

}  // namespace

bool lvWaylandAvailable() {
    // The variable is required here although wl_display_connect would try a default socket name
    // without it.
    const char* named = std::getenv("WAYLAND_DISPLAY");
    if (!named || !*named) return false;
    wl_display* display = wl_display_connect(nullptr);
    if (!display) return false;
    wl_display_disconnect(display);
    return true;
}

HWND lvWaylandCreateWindow(WNDPROC proc, const LvWaylandTarget& target) {
    auto* state = new (std::nothrow) LvWlState;
    if (!state) {
        std::fputs("lumivex: not enough memory for a window\n", stderr);
        return nullptr;
    }
    state->mode = target.mode == LvWindowMode::FullScreen ? LvWindowMode::FullScreen : LvWindowMode::Window;
    // applyLayout also succeeds when there is nothing to lay out yet, so the width tells whether a
    // picture was really made.
    if (!connect(*state) || !makeSurfaces(*state, target) || state->width < 1) {
        releaseState(state);
        return nullptr;
    }
    LvWindowSetup setup;
    setup.proc = proc;
    setup.width = state->width;
    setup.height = state->height;
    setup.mode = state->mode;
    setup.framebuffer = state->frame;
    setup.backend = &kBackend;
    setup.backend_data = state;
    HWND window = lvCreateWindow(setup);
    if (!window) {
        releaseState(state);
        return nullptr;
    }
    state->window = window;
    // Pushes out requests still buffered, as the event loop may not start at once.
    wl_display_flush(state->display);
    return window;
}

// Ask before the window is released, since release deletes the state.
int lvWaylandEndStatus(HWND window) {
    LvWlState* state = stateOf(window);
    return state ? state->end_status : 1;
}
