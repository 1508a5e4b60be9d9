// What the Wayland back end knows of the compositor, its outputs and the
// saver's window; shared by the files of the back end, nowhere else.
#pragma once

#include <cstdint>

#include "platform/linux/user/window.h"
#include "platform/wayland/wl_buffers.h"

struct wl_display;
struct wl_registry;
struct wl_compositor;
struct wl_shm;
struct wl_seat;
struct wl_pointer;
struct wl_keyboard;
struct wl_output;
struct wl_surface;
struct xdg_wm_base;
struct xdg_surface;
struct xdg_toplevel;
struct zxdg_output_manager_v1;
struct zxdg_output_v1;
struct zwlr_layer_shell_v1;
struct zwlr_layer_surface_v1;
struct wp_viewporter;
struct wp_viewport;
struct wp_fractional_scale_manager_v1;
struct wp_fractional_scale_v1;
struct xkb_context;
struct xkb_keymap;
struct xkb_state;
struct LvWlState;

inline constexpr int kLvWlMaxOutputs = 16;
inline constexpr int kLvWlBuffersPerSurface = 2;

// A rectangle as left, top, right, bottom; empty when right <= left or
// bottom <= top.
struct LvWlRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const { return right <= left || bottom <= top; }
    int width() const { return right - left; }
    int height() const { return bottom - top; }
};
LvWlRect lvWlUnite(const LvWlRect& a, const LvWlRect& b);
LvWlRect lvWlIntersect(const LvWlRect& a, const LvWlRect& b);

// One surface the picture is shown on: a layer surface or a full-screen
// toplevel on an output, or the toplevel window.
struct LvWlSurface {
    LvWlState* state = nullptr;
    wl_surface* surface = nullptr;
    zwlr_layer_surface_v1* layer = nullptr;
    xdg_surface* xdg = nullptr;
    xdg_toplevel* toplevel = nullptr;
    wp_viewport* viewport = nullptr;
    wp_fractional_scale_v1* fractional = nullptr;
    bool configured = false;
    // The size the compositor last asked for (0: ours to choose).
    int asked_width = 0, asked_height = 0;
    // The compositor's preferred scale in 120ths, 0 until told.
    int preferred_scale120 = 0;
    // Outputs (by slot) the surface is on, for the toplevel window's scale.
    std::uint32_t entered = 0;
    // Where the surface lies in the picture, in device pixels, and its
    // size in logical pixels.
    LvWlRect area;
    int logical_width = 0, logical_height = 0;
    // Picture damage not yet sent, in picture coordinates.
    LvWlRect pending;
    LvWlBuffer buffers[kLvWlBuffersPerSurface];
};

struct LvWlOutput {
    LvWlState* state = nullptr;
    std::uint32_t name = 0;  // the registry's
    wl_output* output = nullptr;
    zxdg_output_v1* xdg = nullptr;
    // From wl_output: the first mode's size in device pixels, the scale,
    // the place (no logical place before xdg-output).
    int mode_width = 0, mode_height = 0, scale = 1, x = 0, y = 0;
    // From xdg-output, in logical pixels.
    int logical_x = 0, logical_y = 0, logical_width = 0, logical_height = 0;
    bool logical_known = false;
    bool done = false;
    LvWlSurface view;  // full screen only
};

struct LvWlState {
    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    wl_compositor* compositor = nullptr;
    std::uint32_t compositor_version = 0;
    wl_shm* shm = nullptr;
    wl_seat* seat = nullptr;
    wl_pointer* pointer = nullptr;
    wl_keyboard* keyboard = nullptr;
    xdg_wm_base* wm_base = nullptr;
    zxdg_output_manager_v1* output_manager = nullptr;
    zwlr_layer_shell_v1* layer_shell = nullptr;
    wp_viewporter* viewporter = nullptr;
    wp_fractional_scale_manager_v1* fractional_manager = nullptr;
    xkb_context* xkb = nullptr;
    xkb_keymap* keymap = nullptr;
    xkb_state* keys = nullptr;

    LvWindowMode mode = LvWindowMode::Window;
    HWND window = nullptr;
    LvWlOutput outputs[kLvWlMaxOutputs];
    LvWlSurface toplevel;  // window mode only

    // The picture: its size in device pixels, its scale in 120ths of a
    // logical pixel, and where its top-left lies in the compositor's
    // logical space.
    int width = 0, height = 0;
    int scale120 = 120;
    int origin_x = 0, origin_y = 0;
    LvFramebuffer frame{};
    // Outputs or scales changed: the layout is made again after dispatch.
    bool layout_dirty = false;
    // Where the pointer first entered is where motion is measured from.
    bool pointer_origin_known = false;
    // The surface the pointer is over, or null.
    LvWlSurface* pointer_surface = nullptr;
    int end_status = 0;
    bool failed = false;  // the connection is lost; end_status says so
};

// Where a point of a surface, in logical pixels, lies in the picture.
void lvWlToPicture(const LvWlState& state, const LvWlSurface& surface, double x, double y, int* px, int* py);
// Sends a message to the window, if there is one and it is alive.
void lvWlSend(LvWlState& state, UINT message, WPARAM wparam, LPARAM lparam);
