// The window object over the Wayland connection: the registry, the back
// end's calls from the window layer, making the window and ending it.
#include "platform/wayland/wl_window.h"

#include <wayland-client.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/linux/gdi/window_dc.h"
#include "platform/wayland/wayland_backend.h"
#include "platform/wayland/wl_layout.h"
#include "platform/wayland/wl_loop.h"
#include "platform/wayland/wl_present.h"
#include "xdg-output-client.h"

int lvWlViewOf(const LvWlWindow& window, const wl_surface* surface) {
    if (!surface) return -1;
    for (int i = 0; i < kLvWlViews; ++i)
        if (window.views[i].surface == surface) return i;
    return -1;
}

void lvWlViewPoint(const LvWlWindow& window, int index, double x, double y, int* px, int* py) {
    const LvWlView& view = window.views[index];
    const double factor = view.scale120 / 120.0;
    *px = view.area.left + static_cast<int>(std::floor(x * factor));
    *py = view.area.top + static_cast<int>(std::floor(y * factor));
}

void lvWlSend(LvWlWindow& window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (window.window && lvIsWindowAlive(window.window)) lvSendMessage(window.window, message, wparam, lparam);
}

namespace {

LvWlWindow* windowOf(HWND window) { return static_cast<LvWlWindow*>(lvBackendData(window)); }

void global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    LvWlWindow& window = *static_cast<LvWlWindow*>(data);
    if (lvWlRefusedGlobal(interface) || lvWlBindGlobal(window.globals, name, interface, version)) return;
    if (std::strcmp(interface, wl_seat_interface.name) == 0) {
        lvWlBindSeat(window.input, registry, name, version);
    } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
        if (!lvWlAddOutput(window.outputs, registry, name, version))
            std::fprintf(stderr, "lumivex: more than %d outputs; the others stay as they are\n", kLvWlMaxOutputs);
    } else if (std::strcmp(interface, zxdg_output_manager_v1_interface.name) == 0 && !window.outputs.manager) {
        window.outputs.manager = static_cast<zxdg_output_manager_v1*>(
            wl_registry_bind(registry, name, &zxdg_output_manager_v1_interface, version < 3 ? version : 3));
        lvWlWatchLogical(window.outputs);
    }
}

// An output unplugged: its view goes (a frame in flight is dropped with
// it) and the window is laid out again.
void globalRemove(void* data, wl_registry*, uint32_t name) {
    LvWlWindow& window = *static_cast<LvWlWindow*>(data);
    const int slot = lvWlFindOutput(window.outputs, name);
    if (slot < 0) return;
    window.views[kLvWlWindowView].entered &= ~(1u << slot);
    window.views[kLvWlWindowView].changed = true;
    lvWlDestroyView(window.views[slot]);
    lvWlForgetPointerView(window.input, slot);
    lvWlForgetOutput(window.outputs.slots[slot]);
    window.outputs.changed = true;
}

const wl_registry_listener kRegistryListener{global, globalRemove};

// The store follows the picture; a blit writes only there.
void place(HWND handle, int x, int y, int width, int height) {
    LvWlWindow* window = windowOf(handle);
    LvFramebuffer* frame = lvWindowFramebuffer(handle);
    if (!window || !frame) return;
    if (!lvWlPlacePicture(window->picture, LvWlRect{x, y, x + width, y + height}, *frame) && !window->failed)
        std::fputs("lumivex: out of memory for the picture\n", stderr);
}

void present(HWND handle, int x, int y, int width, int height) {
    LvWlWindow* window = windowOf(handle);
    if (!window) return;
    RECT lit{};
    HDC dc = GetDC(handle);
    if (dc && lvWindowDCLitBounds(dc, &lit))
        lvWlSetPictureLit(window->picture, LvWlRect{lit.left, lit.top, lit.right, lit.bottom});
    ReleaseDC(handle, dc);
    const LvWlRect changed{x, y, x + width, y + height};
    for (LvWlView& view : window->views)
        if (!lvWlIntersect(changed, view.area).empty()) view.stale = true;
    // A failure has its message and end status; the loop then ends the run.
    if (!lvWlPresentViews(*window)) window->failed = true;
}

// The outputs' areas in the window, the one at the compositor's origin
// first; in a window, the window.
int monitors(HWND handle, RECT* rects, int capacity) {
    LvWlWindow* window = windowOf(handle);
    if (!window || capacity < 1) return 0;
    if (window->mode != LvWindowMode::FullScreen) {
        rects[0] = RECT{0, 0, window->width, window->height};
        return 1;
    }
    int count = 0;
    for (int pass = 0; pass < 2; ++pass) {
        for (int slot = 0; slot < kLvWlMaxOutputs; ++slot) {
            const LvWlView& view = window->views[slot];
            if (!view.surface || view.area.empty() || count >= capacity) continue;
            const LvWlRect logical = lvWlLogicalRect(window->outputs.slots[slot]);
            const bool primary = logical.left <= 0 && logical.top <= 0 && logical.right > 0 && logical.bottom > 0;
            if (primary != (pass == 0)) continue;
            rects[count++] = RECT{view.area.left, view.area.top, view.area.right, view.area.bottom};
        }
    }
    return count;
}

bool screenOrigin(HWND, int* x, int* y) {
    *x = 0;
    *y = 0;
    return true;
}

void releaseWindow(LvWlWindow* window) {
    if (!window) return;
    if (window->globals.display) {
        for (LvWlView& view : window->views) lvWlDestroyView(view);
        for (LvWlOutput& output : window->outputs.slots) lvWlForgetOutput(output);
        if (window->outputs.manager) zxdg_output_manager_v1_destroy(window->outputs.manager);
        lvWlReleaseSeat(window->input);
        lvWlReleaseGlobals(window->globals);
        if (window->globals.registry) wl_registry_destroy(window->globals.registry);
        // Let the compositor see the surfaces go before the connection does.
        if (!window->failed) wl_display_flush(window->globals.display);
        wl_display_disconnect(window->globals.display);
    }
    lvWlFreePicture(window->picture);
    delete window;
}

void release(HWND handle) { releaseWindow(windowOf(handle)); }

constexpr LvBackend kBackend{present, lvWlWaitEvents, release, place, monitors, screenOrigin};

// The connection a probe left open, for the window to take: a compositor
// that hands its client one socket (WAYLAND_SOCKET) hands it over once.
wl_display* probed = nullptr;

bool roundtrip(LvWlWindow& window) {
    if (wl_display_roundtrip(window.globals.display) >= 0) return true;
    lvWlLost(window);
    return false;
}

bool connect(LvWlWindow& window) {
    window.globals.display = probed ? probed : wl_display_connect(nullptr);
    probed = nullptr;
    if (!window.globals.display) {
        const char* named = std::getenv("WAYLAND_DISPLAY");
        if (!named || !*named)
            std::fputs("lumivex: WAYLAND_DISPLAY is not set\n", stderr);
        else
            std::fprintf(stderr, "lumivex: cannot connect to the Wayland compositor '%s'\n", named);
        return false;
    }
    window.globals.registry = wl_display_get_registry(window.globals.display);
    wl_registry_add_listener(window.globals.registry, &kRegistryListener, &window);
    // Globals, then what the outputs say of themselves.
    if (!roundtrip(window) || !roundtrip(window)) return false;
    const LvWlGlobals& g = window.globals;
    const char* lacking = !g.compositor ? "wl_compositor"
                          : !g.shm      ? "wl_shm"
                          : !g.wm_base && !(window.mode == LvWindowMode::FullScreen && g.layer_shell)
                              ? "xdg_wm_base"
                              : nullptr;
    if (lacking) {
        std::fprintf(stderr, "lumivex: the Wayland compositor offers no %s\n", lacking);
        return false;
    }
    return true;
}

bool anyOutput(const LvWlWindow& window) {
    for (const LvWlOutput& output : window.outputs.slots)
        if (lvWlOutputReady(output)) return true;
    return false;
}

// Full screen waits for an output, as it does when all go later; the
// window for its first configure, which may give it another size, and
// for the outputs it enters, which give its scale.
bool makeViews(LvWlWindow& window, const LvWaylandTarget& target) {
    if (target.mode == LvWindowMode::FullScreen) {
        if (!anyOutput(window)) std::fputs("lumivex: waiting for the Wayland compositor to report an output\n", stderr);
        while (!anyOutput(window))
            if (wl_display_dispatch(window.globals.display) < 0) return lvWlLost(window);
        window.outputs.changed = true;
        return lvWlApplyLayout(window) && roundtrip(window) && lvWlApplyLayout(window);
    }
    if (!lvWlMakeWindowView(window.views[kLvWlWindowView], window.globals, window.outputs, target.width,
                            target.height)) {
        std::fputs("lumivex: cannot make a Wayland surface\n", stderr);
        return false;
    }
    window.views[kLvWlWindowView].changed = true;
    return roundtrip(window) && lvWlApplyLayout(window);
}

}  // namespace

bool lvWaylandAvailable() {
    const char* socket = std::getenv("WAYLAND_SOCKET");
    const char* named = std::getenv("WAYLAND_DISPLAY");
    if ((!socket || !*socket) && (!named || !*named)) return false;
    if (!probed) probed = wl_display_connect(nullptr);
    return probed != nullptr;
}

HWND lvWaylandCreateWindow(WNDPROC proc, const LvWaylandTarget& target) {
    auto* window = new (std::nothrow) LvWlWindow;
    if (!window) {
        std::fputs("lumivex: not enough memory for a window\n", stderr);
        return nullptr;
    }
    window->input.window = window;
    lvMakePixelFormat(0xFF0000, 0x00FF00, 0x0000FF, 32, 32, window->format);
    window->picture.format = &window->format;
    window->mode = target.mode == LvWindowMode::FullScreen ? LvWindowMode::FullScreen : LvWindowMode::Window;
    if (!connect(*window) || !makeViews(*window, target) || window->width < 1) {
        releaseWindow(window);
        return nullptr;
    }
    LvWindowSetup setup;
    setup.proc = proc;
    setup.width = window->width;
    setup.height = window->height;
    setup.mode = window->mode;
    setup.backend = &kBackend;
    setup.backend_data = window;
    HWND handle = lvCreateWindow(setup);
    if (!handle) {
        releaseWindow(window);
        return nullptr;
    }
    window->window = handle;
    lvWlPlacePointerOrigin(window->input);
    wl_display_flush(window->globals.display);
    return handle;
}

int lvWaylandEndStatus(HWND handle) {
    LvWlWindow* window = windowOf(handle);
    return window ? window->end_status : 1;
}
