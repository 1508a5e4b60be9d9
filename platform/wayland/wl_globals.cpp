/*
 * Binds the protocol objects of which the window needs one each, hides those the environment
 * refuses, and destroys them at the end. A slot in LvWlGlobals is filled the first time its
 * interface is announced and left alone afterwards, so one still null after the first round trip
 * means the interface was not offered or was refused. The registry must be set before anything is
 * bound; it and the display outlast the release.
 */
#include "platform/wayland/wl_globals.h"

#include <wayland-client.h>

#include <cstdlib>
#include <cstring>

#include "fractional-scale-client.h"
#include "platform/wayland/wl_layer_shell.h"
#include "session-lock-client.h"
#include "single-pixel-buffer-client.h"
#include "viewporter-client.h"
#include "xdg-shell-client.h"

namespace {

// A compositor may take a client that does not answer for hung. The answer goes out only while
// events are being dispatched.
void ping(void*, xdg_wm_base* base, uint32_t serial) { xdg_wm_base_pong(base, serial); }

const xdg_wm_base_listener kWmBaseListener{ping};

}  // namespace

// The variable is a list of interface names separated by commas, without spaces. Only whole names
// count: wl_shm_pool in the list does not refuse wl_shm.
bool lvWlRefusedGlobal(const char* interface) {
    const char* without = std::getenv("LUMIVEX_WAYLAND_WITHOUT");
    if (!without || !*without) return false;
    const std::size_t length = std::strlen(interface);
    // A match inside a longer name does not end the search, since the whole name may still follow.
    for (const char* at = std::strstr(without, interface); at; at = std::strstr(at + 1, interface)) {
        const bool starts = at == without || at[-1] == ',';
        const bool ends = at[length] == '\0' || at[length] == ',';
        if (starts && ends) return true;
    }
    return false;
}

namespace {

template <typename T>
bool bindOnce(LvWlGlobals& globals, T*& slot, std::uint32_t name, const wl_interface* interface,
              std::uint32_t version, std::uint32_t wanted) {
    // True all the same: the interface is known, and a second announcement is not bound over the
    // first.
    if (slot) return true;
    // Binding a higher version than the one announced is a protocol error, so the smaller of the
    // two is asked for.
    slot = static_cast<T*>(wl_registry_bind(globals.registry, name, interface, version < wanted ? version : wanted));
    return true;
}

}  // namespace

bool lvWlBindGlobal(LvWlGlobals& g, std::uint32_t name, const char* interface, std::uint32_t version) {
    auto is = [interface](const wl_interface& known) { return std::strcmp(interface, known.name) == 0; };
    if (is(wl_compositor_interface)) {
        // Recorded before bindOnce fills the slot, because the empty slot is what tells the first
        // announcement. An announced version 6 is kept as 4, the version bound.
        if (!g.compositor) g.compositor_version = version < 4 ? version : 4;
        return bindOnce(g, g.compositor, name, &wl_compositor_interface, version, 4);
    }
    if (is(wl_subcompositor_interface))
        return bindOnce(g, g.subcompositor, name, &wl_subcompositor_interface, version, 1);
    if (is(wl_shm_interface)) return bindOnce(g, g.shm, name, &wl_shm_interface, version, 1);
    if (is(xdg_wm_base_interface)) {
        // A proxy takes a listener only once, so it is added just when the object is new.
        const bool fresh = !g.wm_base;
        bindOnce(g, g.wm_base, name, &xdg_wm_base_interface, version, 2);
        if (fresh) xdg_wm_base_add_listener(g.wm_base, &kWmBaseListener, nullptr);
        return true;
    }
    if (is(zwlr_layer_shell_v1_interface))
        return bindOnce(g, g.layer_shell, name, &zwlr_layer_shell_v1_interface, version, 3);
    if (is(wp_viewporter_interface)) return bindOnce(g, g.viewporter, name, &wp_viewporter_interface, version, 1);
    if (is(wp_fractional_scale_manager_v1_interface))
        return bindOnce(g, g.fractional_manager, name, &wp_fractional_scale_manager_v1_interface, version, 1);
    if (is(wp_single_pixel_buffer_manager_v1_interface))
        return bindOnce(g, g.single_pixel, name, &wp_single_pixel_buffer_manager_v1_interface, version, 1);
    if (is(ext_session_lock_manager_v1_interface))
        return bindOnce(g, g.lock_manager, name, &ext_session_lock_manager_v1_interface, version, 1);
    // Tells the registry listener to try the kinds it handles itself.
    return false;
}

void lvWlReleaseGlobals(LvWlGlobals& g) {
    if (g.lock_manager) ext_session_lock_manager_v1_destroy(g.lock_manager);
    if (g.single_pixel) wp_single_pixel_buffer_manager_v1_destroy(g.single_pixel);
    if (g.fractional_manager) wp_fractional_scale_manager_v1_destroy(g.fractional_manager);
    if (g.viewporter) wp_viewporter_destroy(g.viewporter);
    // The layer shell's destroy request came with version 3; before it the
    // object is only forgotten.
    if (g.layer_shell) {
        // The version asked for is the one bound, at most 3, not the one the compositor announced.
        auto* proxy = reinterpret_cast<wl_proxy*>(g.layer_shell);
        if (wl_proxy_get_version(proxy) >= ZWLR_LAYER_SHELL_V1_DESTROY_SINCE_VERSION)
            zwlr_layer_shell_v1_destroy(g.layer_shell);
        else
            wl_proxy_destroy(proxy);
    }
    if (g.wm_base) xdg_wm_base_destroy(g.wm_base);
    if (g.subcompositor) wl_subcompositor_destroy(g.subcompositor);
    if (g.shm) wl_shm_destroy(g.shm);
    if (g.compositor) wl_compositor_destroy(g.compositor);
    // Starting from a fresh object clears every slot at once, so a second call finds nothing to
    // destroy.
    LvWlGlobals kept;
    kept.display = g.display;
    kept.registry = g.registry;
    g = kept;
}
