// A view shows the saver's window on one surface the compositor places: a
// layer surface, a lock surface or a full-screen toplevel on an output, or
// the toplevel window. The surface itself is black (one pixel stretched where the
// compositor can, else a buffer never written); the picture is a
// subsurface of its own small size at the view's scale. Without
// subsurfaces, the view's own buffers hold the whole area.
#pragma once

#include <cstdint>
#include <string>

#include "platform/wayland/wl_buffers.h"
#include "platform/wayland/wl_geometry.h"
#include "platform/wayland/wl_globals.h"
#include "platform/wayland/wl_outputs.h"
#include "platform/wayland/wl_picture.h"

struct wl_buffer;
struct wl_callback;
struct wl_subsurface;
struct wl_surface;
struct wp_fractional_scale_v1;
struct wp_viewport;
struct xdg_surface;
struct xdg_toplevel;
struct zwlr_layer_surface_v1;
struct ext_session_lock_v1;
struct ext_session_lock_surface_v1;

inline constexpr int kLvWlSlotsPerView = 2;

struct LvWlView {
    const LvWlOutputs* outputs = nullptr;  // for the outputs it enters
    wl_surface* surface = nullptr;
    zwlr_layer_surface_v1* layer = nullptr;
    ext_session_lock_surface_v1* lock_surface = nullptr;
    xdg_surface* xdg = nullptr;
    xdg_toplevel* toplevel = nullptr;
    wp_viewport* viewport = nullptr;
    wp_fractional_scale_v1* fractional = nullptr;
    wl_surface* picture = nullptr;
    wl_subsurface* subsurface = nullptr;
    wp_viewport* picture_viewport = nullptr;
    wl_buffer* black = nullptr;
    int black_width = 0, black_height = 0;  // the logical size it covers
    int black_scale = 0;
    wl_callback* frame = nullptr;
    std::int64_t frame_asked_ns = 0;

    // What the compositor said.
    bool configured = false;
    bool closed = false;       // a layer surface it took away
    bool close_asked = false;  // the window's close box
    int asked_width = 0, asked_height = 0;  // 0: ours to choose
    int preferred_scale120 = 0;             // 0 until told
    std::uint32_t entered = 0;              // outputs by slot (the window)
    // Something the layout depends on changed.
    bool changed = false;

    // Where the layout put it: its logical size, its area in the window,
    // and the scale it is drawn at.
    int logical_width = 0, logical_height = 0;
    LvWlRect area;
    int scale120 = 120;
    // The box of the window the surface shows now (empty: none), and
    // whether the window changed there since.
    LvWlRect shown;
    bool stale = true;
    // Where the window changed since the last commit: all the compositor
    // is told to look at again while the buffers keep their place.
    LvWlRect changed_part;
    LvWlSlot slots[kLvWlSlotsPerView];
};

// The output's lock surface while the session is locked (lock not null);
// else a layer surface, or a full-screen toplevel where the compositor has
// no layer shell, committed bare, to be configured.
bool lvWlMakeOutputView(LvWlView& view, const LvWlGlobals& globals, const LvWlOutputs& outputs, int slot,
                        ext_session_lock_v1* lock);
// The toplevel window of the logical size, committed bare.
bool lvWlMakeWindowView(LvWlView& view, const LvWlGlobals& globals, const LvWlOutputs& outputs, int width,
                        int height);
// Destroys the view's objects and buffers; an empty view is ignored.
void lvWlDestroyView(LvWlView& view);

// Whether the compositor has not asked for a frame for a while (its output
// off, the surface hidden): nothing need be drawn for it.
bool lvWlViewAsleep(const LvWlView& view, std::int64_t now_ns);
// Sends what the view lacks of the picture, unless the compositor is still
// to show the last frame or holds every buffer. False with the reason in
// error when memory for a buffer cannot be had.
bool lvWlCommitView(LvWlView& view, const LvWlGlobals& globals, const LvWlPicture& picture, std::int64_t now_ns,
                    std::string& error);
