// The compositor's globals the back end binds, and the connection.
#pragma once

#include <cstdint>

struct wl_display;
struct wl_registry;
struct wl_compositor;
struct wl_subcompositor;
struct wl_shm;
struct xdg_wm_base;
struct zwlr_layer_shell_v1;
struct wp_viewporter;
struct wp_fractional_scale_manager_v1;
struct wp_single_pixel_buffer_manager_v1;
struct ext_session_lock_manager_v1;

struct LvWlGlobals {
    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    wl_compositor* compositor = nullptr;
    std::uint32_t compositor_version = 0;
    wl_subcompositor* subcompositor = nullptr;
    wl_shm* shm = nullptr;
    xdg_wm_base* wm_base = nullptr;
    zwlr_layer_shell_v1* layer_shell = nullptr;
    wp_viewporter* viewporter = nullptr;
    wp_fractional_scale_manager_v1* fractional_manager = nullptr;
    wp_single_pixel_buffer_manager_v1* single_pixel = nullptr;
    ext_session_lock_manager_v1* lock_manager = nullptr;
};

// Whether LUMIVEX_WAYLAND_WITHOUT (interface names, comma-separated) says
// to leave the global unbound, so that the paths for compositors lacking
// it can be tried on one that has it.
bool lvWlRefusedGlobal(const char* interface);
// Binds the global if it is one of those above; false if it is not.
bool lvWlBindGlobal(LvWlGlobals& globals, std::uint32_t name, const char* interface, std::uint32_t version);
// Destroys what was bound (not the registry or the connection).
void lvWlReleaseGlobals(LvWlGlobals& globals);
