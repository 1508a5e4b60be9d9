#include "platform/wayland/wl_views.h"

#include <wayland-client.h>

#include <climits>

#include "fractional-scale-client.h"
#include "platform/wayland/wl_layer_shell.h"
#include "session-lock-client.h"
#include "single-pixel-buffer-client.h"
#include "viewporter-client.h"
#include "xdg-shell-client.h"

namespace {

// A frame asked for and not given for this long: the view is not shown.
constexpr std::int64_t kAsleepNs = 1'000'000'000;

void entered(void* data, wl_surface*, wl_output* output) {
    auto* view = static_cast<LvWlView*>(data);
    const int slot = view->outputs ? lvWlOutputSlot(*view->outputs, output) : -1;
    if (slot < 0) return;
    view->entered |= 1u << slot;
    view->changed = true;
}

void left(void* data, wl_surface*, wl_output* output) {
    auto* view = static_cast<LvWlView*>(data);
    const int slot = view->outputs ? lvWlOutputSlot(*view->outputs, output) : -1;
    if (slot < 0) return;
    view->entered &= ~(1u << slot);
    view->changed = true;
}

const wl_surface_listener kSurfaceListener{entered, left};

void preferredScale(void* data, wp_fractional_scale_v1*, uint32_t scale120) {
    auto* view = static_cast<LvWlView*>(data);
    if (static_cast<int>(scale120) == view->preferred_scale120) return;
    view->preferred_scale120 = static_cast<int>(scale120);
    view->changed = true;
}

const wp_fractional_scale_v1_listener kFractionalListener{preferredScale};

void asked(LvWlView& view, int width, int height) {
    if (width != view.asked_width || height != view.asked_height || !view.configured) view.changed = true;
    view.asked_width = width;
    view.asked_height = height;
}

void layerConfigure(void* data, zwlr_layer_surface_v1* layer, uint32_t serial, uint32_t width, uint32_t height) {
    auto* view = static_cast<LvWlView*>(data);
    zwlr_layer_surface_v1_ack_configure(layer, serial);
    asked(*view, static_cast<int>(width), static_cast<int>(height));
    view->configured = true;
}

// The compositor took the surface away (its output going, or its policy):
// it stays away, lest a new one be closed again at once.
void layerClosed(void* data, zwlr_layer_surface_v1*) {
    auto* view = static_cast<LvWlView*>(data);
    view->closed = true;
    view->changed = true;
}

const zwlr_layer_surface_v1_listener kLayerListener{layerConfigure, layerClosed};

// The size is exact, in logical pixels: the layout takes it as asked, and
// the next commit (after the layout) matches it.
void lockConfigure(void* data, ext_session_lock_surface_v1* lock_surface, uint32_t serial, uint32_t width,
                   uint32_t height) {
    auto* view = static_cast<LvWlView*>(data);
    ext_session_lock_surface_v1_ack_configure(lock_surface, serial);
    asked(*view, static_cast<int>(width), static_cast<int>(height));
    view->configured = true;
}

const ext_session_lock_surface_v1_listener kLockSurfaceListener{lockConfigure};

// Toplevel sizes come first and count once the surface's configure ends
// the sequence; several of one size change nothing.
void xdgConfigure(void* data, xdg_surface* xdg, uint32_t serial) {
    auto* view = static_cast<LvWlView*>(data);
    xdg_surface_ack_configure(xdg, serial);
    view->configured = true;
}

const xdg_surface_listener kXdgSurfaceListener{xdgConfigure};

void toplevelConfigure(void* data, xdg_toplevel*, int32_t width, int32_t height, wl_array*) {
    asked(*static_cast<LvWlView*>(data), width, height);
}

void toplevelClose(void* data, xdg_toplevel*) { static_cast<LvWlView*>(data)->close_asked = true; }
void toplevelBounds(void*, xdg_toplevel*, int32_t, int32_t) {}
void toplevelCapabilities(void*, xdg_toplevel*, wl_array*) {}

const xdg_toplevel_listener kToplevelListener{toplevelConfigure, toplevelClose, toplevelBounds,
                                              toplevelCapabilities};

void frameDone(void* data, wl_callback* callback, uint32_t) {
    auto* view = static_cast<LvWlView*>(data);
    wl_callback_destroy(callback);
    if (view->frame == callback) view->frame = nullptr;
}

const wl_callback_listener kFrameListener{frameDone};

bool makeSurfaces(LvWlView& view, const LvWlGlobals& g, const LvWlOutputs* outputs) {
    view = LvWlView{};
    view.outputs = outputs;
    view.surface = wl_compositor_create_surface(g.compositor);
    if (!view.surface) return false;
    wl_surface_add_listener(view.surface, &kSurfaceListener, &view);
    if (g.viewporter) view.viewport = wp_viewporter_get_viewport(g.viewporter, view.surface);
    if (g.fractional_manager && g.viewporter) {
        view.fractional = wp_fractional_scale_manager_v1_get_fractional_scale(g.fractional_manager, view.surface);
        wp_fractional_scale_v1_add_listener(view.fractional, &kFractionalListener, &view);
    }
    if (g.subcompositor) {
        view.picture = wl_compositor_create_surface(g.compositor);
        view.subsurface = wl_subcompositor_get_subsurface(g.subcompositor, view.picture, view.surface);
        // Pointer events go to the view beneath, wherever the picture is.
        wl_region* nothing = wl_compositor_create_region(g.compositor);
        wl_surface_set_input_region(view.picture, nothing);
        wl_region_destroy(nothing);
        if (g.viewporter) view.picture_viewport = wp_viewporter_get_viewport(g.viewporter, view.picture);
    }
    return true;
}

void makeToplevel(LvWlView& view, const LvWlGlobals& g) {
    view.xdg = xdg_wm_base_get_xdg_surface(g.wm_base, view.surface);
    xdg_surface_add_listener(view.xdg, &kXdgSurfaceListener, &view);
    view.toplevel = xdg_surface_get_toplevel(view.xdg);
    xdg_toplevel_add_listener(view.toplevel, &kToplevelListener, &view);
    xdg_toplevel_set_title(view.toplevel, "Lumivex");
    xdg_toplevel_set_app_id(view.toplevel, "lumivex");
}

LvWlSlot* freeSlot(LvWlView& view) {
    for (LvWlSlot& slot : view.slots)
        if (!lvWlSlotBusy(slot)) return &slot;
    return nullptr;
}

int atLeastOne(int value) { return value > 0 ? value : 1; }

bool wholeScale(int scale120) { return scale120 % 120 == 0; }

// Gives the surface a black buffer covering its logical size, mapped one
// to one onto device pixels: a stretched pixel is blurred at the edges by
// some compositors, so only one the compositor makes is stretched. False
// when none can be made (the surface then shows what it showed).
bool attachBlack(LvWlView& view, const LvWlGlobals& g, std::string& error) {
    const int width = atLeastOne(view.logical_width), height = atLeastOne(view.logical_height);
    const bool solid = g.single_pixel && view.viewport;
    if (view.black && view.black_width == width && view.black_height == height && view.black_scale == view.scale120)
        return true;
    if (view.black && !solid) {
        wl_buffer_destroy(view.black);
        view.black = nullptr;
    }
    const bool fractional = !wholeScale(view.scale120) && view.viewport;
    const int scale = fractional ? 1 : view.scale120 / 120;
    if (!view.black) {
        if (solid)
            view.black = wp_single_pixel_buffer_manager_v1_create_u32_rgba_buffer(g.single_pixel, 0, 0, 0, UINT32_MAX);
        else if (fractional)
            view.black = lvWlBlackBuffer(g.shm, atLeastOne(lvWlToDevice(width, view.scale120)),
                                         atLeastOne(lvWlToDevice(height, view.scale120)), error);
        else
            view.black = lvWlBlackBuffer(g.shm, width * scale, height * scale, error);
        if (!view.black) return false;
    }
    if (view.viewport) {
        if (solid || fractional)
            wp_viewport_set_destination(view.viewport, width, height);
        else
            wp_viewport_set_destination(view.viewport, -1, -1);
    }
    wl_surface_set_buffer_scale(view.surface, solid || fractional ? 1 : scale);
    wl_surface_attach(view.surface, view.black, 0, 0);
    wl_surface_damage(view.surface, 0, 0, INT32_MAX, INT32_MAX);
    view.black_width = width;
    view.black_height = height;
    view.black_scale = view.scale120;
    return true;
}

void damageWhole(wl_surface* surface, const LvWlGlobals& g, int width, int height) {
    if (g.compositor_version >= 4)
        wl_surface_damage_buffer(surface, 0, 0, width, height);
    else
        wl_surface_damage(surface, 0, 0, INT32_MAX, INT32_MAX);
}

// A moved or unmapped subsurface can leave its old pixels on screen where
// the compositor damages only where it is now (sway 1.7, at the seam of two
// outputs): the view's black is damaged where the picture was.
void damageWhereShown(const LvWlView& view) {
    const LvWlRect& was = view.shown;
    const int left = lvWlToLogical(was.left - view.area.left, view.scale120);
    const int top = lvWlToLogical(was.top - view.area.top, view.scale120);
    const int right = lvWlToLogical(was.right - view.area.left, view.scale120);
    const int bottom = lvWlToLogical(was.bottom - view.area.top, view.scale120);
    wl_surface_damage(view.surface, left, top, right - left, bottom - top);
}

// Shows a box of the window on a surface: a buffer of its size in device
// pixels, its logical size the view's scale gives.
// What changed (in the window, inside box) is damaged, where the compositor
// takes damage in buffer pixels; else the whole buffer.
bool showBox(wl_surface* surface, wp_viewport* viewport, LvWlSlot& slot, const LvWlView& view,
             const LvWlGlobals& g, const LvWlPicture& picture, const LvWlRect& box, const LvWlRect& changed,
             std::string& error) {
    wl_buffer* buffer = lvWlSlotBuffer(g.shm, slot, box.width(), box.height(), error);
    if (!buffer) return false;
    lvWlCopyPicture(picture, box, slot.pixels, slot.stride);
    // Whole scales need no stretching, and some compositors blur any.
    if (viewport && !wholeScale(view.scale120)) {
        wl_surface_set_buffer_scale(surface, 1);
        wp_viewport_set_destination(viewport, atLeastOne(lvWlToLogical(box.width(), view.scale120)),
                                    atLeastOne(lvWlToLogical(box.height(), view.scale120)));
    } else {
        if (viewport) wp_viewport_set_destination(viewport, -1, -1);
        wl_surface_set_buffer_scale(surface, view.scale120 / 120 > 0 ? view.scale120 / 120 : 1);
    }
    wl_surface_attach(surface, buffer, 0, 0);
    const LvWlRect part = lvWlIntersect(changed, box);
    if (g.compositor_version >= 4 && !part.empty() && part != box)
        wl_surface_damage_buffer(surface, part.left - box.left, part.top - box.top, part.width(), part.height());
    else
        damageWhole(surface, g, box.width(), box.height());
    return true;
}

}  // namespace

bool lvWlMakeOutputView(LvWlView& view, const LvWlGlobals& g, const LvWlOutputs& outputs, int slot,
                        ext_session_lock_v1* lock) {
    if (!makeSurfaces(view, g, &outputs)) return false;
    wl_output* output = outputs.slots[slot].output;
    if (lock) {
        // No commit before the first configure, and never one without a buffer.
        view.lock_surface = ext_session_lock_v1_get_lock_surface(lock, view.surface, output);
        ext_session_lock_surface_v1_add_listener(view.lock_surface, &kLockSurfaceListener, &view);
        return true;
    }
    if (g.layer_shell) {
        view.layer = zwlr_layer_shell_v1_get_layer_surface(g.layer_shell, view.surface, output,
                                                           ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "lumivex");
        zwlr_layer_surface_v1_add_listener(view.layer, &kLayerListener, &view);
        zwlr_layer_surface_v1_set_anchor(view.layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP |
                                                         ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                                                         ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT |
                                                         ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
        // Over panels too, and all keys to us.
        zwlr_layer_surface_v1_set_exclusive_zone(view.layer, -1);
        zwlr_layer_surface_v1_set_keyboard_interactivity(view.layer, 1);
    } else {
        makeToplevel(view, g);
        xdg_toplevel_set_fullscreen(view.toplevel, output);
    }
    wl_surface_commit(view.surface);
    return true;
}

bool lvWlMakeWindowView(LvWlView& view, const LvWlGlobals& g, const LvWlOutputs& outputs, int width, int height) {
    if (!makeSurfaces(view, g, &outputs)) return false;
    view.logical_width = width;
    view.logical_height = height;
    makeToplevel(view, g);
    xdg_toplevel_set_min_size(view.toplevel, 8, 8);
    wl_surface_commit(view.surface);
    return true;
}

void lvWlDestroyView(LvWlView& view) {
    for (LvWlSlot& slot : view.slots) lvWlFreeSlot(slot);
    if (view.frame) wl_callback_destroy(view.frame);
    if (view.black) wl_buffer_destroy(view.black);
    if (view.picture_viewport) wp_viewport_destroy(view.picture_viewport);
    if (view.subsurface) wl_subsurface_destroy(view.subsurface);
    if (view.picture) wl_surface_destroy(view.picture);
    if (view.fractional) wp_fractional_scale_v1_destroy(view.fractional);
    if (view.viewport) wp_viewport_destroy(view.viewport);
    if (view.layer) zwlr_layer_surface_v1_destroy(view.layer);
    if (view.lock_surface) ext_session_lock_surface_v1_destroy(view.lock_surface);
    if (view.toplevel) xdg_toplevel_destroy(view.toplevel);
    if (view.xdg) xdg_surface_destroy(view.xdg);
    if (view.surface) wl_surface_destroy(view.surface);
    view = LvWlView{};
}

bool lvWlViewAsleep(const LvWlView& view, std::int64_t now_ns) {
    return view.frame != nullptr && now_ns - view.frame_asked_ns > kAsleepNs;
}

bool lvWlCommitView(LvWlView& view, const LvWlGlobals& g, const LvWlPicture& picture, std::int64_t now_ns,
                    std::string& error) {
    if (!view.surface || !view.configured || view.closed || view.frame || view.area.empty()) return true;
    const bool black_changed = view.subsurface &&
                               (!view.black || view.black_width != atLeastOne(view.logical_width) ||
                                view.black_height != atLeastOne(view.logical_height) ||
                                view.black_scale != view.scale120);
    if (!view.subsurface) {
        // The view's own buffers hold the whole area.
        if (!view.stale) return true;
        LvWlSlot* slot = freeSlot(view);
        if (!slot) return true;
        // The same place as the last buffer: only what changed differs.
        const LvWlRect changed = view.shown == view.area ? view.changed_part : view.area;
        if (!showBox(view.surface, view.viewport, *slot, view, g, picture, view.area, changed, error)) return false;
        if (view.viewport && !wholeScale(view.scale120))
            wp_viewport_set_destination(view.viewport, atLeastOne(view.logical_width), atLeastOne(view.logical_height));
        view.shown = view.area;
    } else {
        const LvWlRect want = lvWlAlignedBox(picture.lit, view.area, view.scale120);
        if (!view.stale && !black_changed && want == view.shown) return true;
        if (black_changed && !attachBlack(view, g, error)) return false;
        if (!view.shown.empty() && want != view.shown) damageWhereShown(view);
        if (want.empty()) {
            if (!view.shown.empty()) {
                wl_surface_attach(view.picture, nullptr, 0, 0);
                wl_surface_commit(view.picture);
            }
        } else {
            LvWlSlot* slot = freeSlot(view);
            // Both buffers held: the compositor is slow; wait for one.
            if (!slot) return true;
            if (!showBox(view.picture, view.picture_viewport, *slot, view, g, picture, want, want, error)) return false;
            wl_surface_commit(view.picture);
            wl_subsurface_set_position(view.subsurface, lvWlToLogical(want.left - view.area.left, view.scale120),
                                       lvWlToLogical(want.top - view.area.top, view.scale120));
        }
        view.shown = want;
    }
    view.frame = wl_surface_frame(view.surface);
    wl_callback_add_listener(view.frame, &kFrameListener, &view);
    view.frame_asked_ns = now_ns;
    wl_surface_commit(view.surface);
    view.stale = false;
    view.changed_part = LvWlRect{};
    return true;
}
