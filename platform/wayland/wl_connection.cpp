// The connection: the registry and what it announces, connecting (or
// taking the connection a probe made), and the first round trips.
#include "platform/wayland/wl_connection.h"

#include <wayland-client.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/wayland/wayland_backend.h"
#include "platform/wayland/wl_loop.h"
#include "platform/wayland/wl_socket.h"
#include "xdg-output-client.h"

namespace {

// Runs for each global the compositor announces, at the start and whenever one is added later.
// Objects of which one is enough go to lvWlBindGlobal; it returns false for seats and outputs,
// which can be several and are told apart by their registry name.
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
        // Globals come in whatever order the compositor chooses, so outputs may already be listed
        // when the manager turns up.
        lvWlWatchLogical(window.outputs);
    }
}

// An output unplugged: its view goes (a frame in flight is dropped with
// it) and the window is laid out again.
void globalRemove(void* data, wl_registry*, uint32_t name) {
    LvWlWindow& window = *static_cast<LvWlWindow*>(data);
    const int slot = lvWlFindOutput(window.outputs, name);
    // Removal is announced for every kind of global; a name that is none of the listed outputs is
    // ignored.
    if (slot < 0) return;
    // One bit for each output slot: losing slot 2 clears 0x4.
    window.views[kLvWlWindowView].entered &= ~(1u << slot);
    window.views[kLvWlWindowView].changed = true;
    lvWlDestroyView(window.views[slot]);
    lvWlForgetPointerView(window.input, slot);
    lvWlForgetOutput(window.outputs.slots[slot]);
    window.outputs.changed = true;
}

const wl_registry_listener kRegistryListener{global, globalRemove};

// The connection a probe left open, for the window to take: a compositor
// that hands its client one socket (WAYLAND_SOCKET) hands it over once.
wl_display* probed = nullptr;

}  // namespace

bool lvWlRoundtrip(LvWlWindow& window) {
    // Dispatches events while it waits, so the listeners, global and globalRemove among them, run
    // inside this call.
    if (wl_display_roundtrip(window.globals.display) >= 0) return true;
    lvWlLost(window);
    return false;
}

bool lvWlConnect(LvWlWindow& window) {
    std::string why;
    window.globals.display = probed ? probed : lvWlConnectDisplay(why);
    // The window has the connection from here on. A later lvWaylandAvailable would connect anew,
    // and until then lvWaylandOffersSessionLock answers false.
    probed = nullptr;
    if (!window.globals.display) {
        std::fprintf(stderr, "lumivex: %s\n", why.c_str());
        return false;
    }
    window.globals.registry = wl_display_get_registry(window.globals.display);
    // global binds objects during the first round trip, and what those objects send in reply is
    // sure to have come only after the second.
    wl_registry_add_listener(window.globals.registry, &kRegistryListener, &window);
    // Globals, then what the outputs say of themselves.
    if (!lvWlRoundtrip(window) || !lvWlRoundtrip(window)) return false;
    const LvWlGlobals& g = window.globals;
    // Names the first thing missing. A locking run needs the lock manager; any other needs
    // xdg_wm_base, except that a full-screen run can do with the layer shell alone.
    const char* lacking = !g.compositor                      ? "wl_compositor"
                          : !g.shm                           ? "wl_shm"
                          : window.locking && !g.lock_manager ? "ext_session_lock_manager_v1"
                          : !window.locking && !g.wm_base && !(window.mode == LvWindowMode::FullScreen && g.layer_shell)
                              ? "xdg_wm_base"
                              : nullptr;
    if (lacking) {
        std::fprintf(stderr, "lumivex: the Wayland compositor offers no %s\n", lacking);
        return false;
    }
    return true;
}

bool lvWaylandOffersSessionLock() {
    if (!probed) return false;
    bool offered = false;
    const wl_registry_listener listener{
        [](void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
            if (std::strcmp(interface, "ext_session_lock_manager_v1") == 0) *static_cast<bool*>(data) = true;
        },
        [](void*, wl_registry*, uint32_t) {}};
    // A registry of its own, used only to look: nothing is bound, and the window makes another
    // when it takes the connection.
    wl_registry* registry = wl_display_get_registry(probed);
    wl_registry_add_listener(registry, &listener, &offered);
    const bool answered = wl_display_roundtrip(probed) >= 0;
    // The registry refers to the listener and the flag, both on this stack, so it has to go before
    // the return.
    wl_registry_destroy(registry);
    // An interface refused through the environment counts as not offered, which agrees with what
    // lvWlConnect will find.
    return answered && offered && !lvWlRefusedGlobal("ext_session_lock_manager_v1");
}

bool lvWaylandAvailable() {
    std::string why;
    // A connection already kept is reused. The reason for a failure is dropped here; lvWlConnect
    // tries again and prints its own.
    if (!probed) probed = lvWlConnectDisplay(why);
    return probed != nullptr;
}

