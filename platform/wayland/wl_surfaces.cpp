/*
 * Creates the surfaces, answers the compositor's configure events and shows the picture through
 * shared-memory buffers. lvWlDamage gathers changes per surface in picture coordinates, and
 * lvWlCommitAll copies and sends them once a surface is configured and has a free buffer; until
 * then they wait in pending. A new surface is first committed without a buffer, and only the
 * configure that answers this allows one to be attached. Events that alter size or scale merely
 * set layout_dirty. The listeners hold the addresses of the LvWlSurface objects, so these must
 * stay in place.
 */
#include "platform/wayland/wl_surfaces.h"

#include <wayland-client.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "fractional-scale-client.h"
#include "platform/wayland/wl_layer_shell.h"
#include "viewporter-client.h"
#include "xdg-shell-client.h"

namespace {

// Gives -1 for an output without a slot. Free slots hold null and are passed over, so a null
// argument matches none of them.
int slotOf(const LvWlState& state, const wl_output* output) {
    for (int slot = 0; slot < kLvWlMaxOutputs; ++slot)
        if (state.outputs[slot].output && state.outputs[slot].output == output) return slot;
    return -1;
}

void entered(void* data, wl_surface*, wl_output* output) {
    auto* surface = static_cast<LvWlSurface*>(data);
    int slot = slotOf(*surface->state, output);
    if (slot < 0) return;
    // One bit for each slot: slot 3 sets 8. The 16 slots fit well within the 32 bits.
    surface->entered |= 1u << slot;
    surface->state->layout_dirty = true;
}

void left(void* data, wl_surface*, wl_output* output) {
    auto* surface = static_cast<LvWlSurface*>(data);
    int slot = slotOf(*surface->state, output);
    if (slot < 0) return;
    // Losing an output can lower the window's scale, so the layout is due here too.
    surface->entered &= ~(1u << slot);
    surface->state->layout_dirty = true;
}

const wl_surface_listener kSurfaceListener{entered, left};

void preferredScale(void* data, wp_fractional_scale_v1*, uint32_t scale120) {
    auto* surface = static_cast<LvWlSurface*>(data);
    // The value is in 120ths, 180 being 1.5. A repeated value is dropped to spare a needless
    // layout.
    if (static_cast<int>(scale120) == surface->preferred_scale120) return;
    surface->preferred_scale120 = static_cast<int>(scale120);
    surface->state->layout_dirty = true;
}

const wp_fractional_scale_v1_listener kFractionalListener{preferredScale};

// The first configure shows the whole picture; later ones of the same
// size change nothing.
void configured(LvWlSurface& surface) {
    // commit skips a surface with nothing pending, so without this a new surface would stay unseen
    // until the next damage.
    if (!surface.configured) surface.pending = surface.area;
    surface.configured = true;
}

void layerConfigure(void* data, zwlr_layer_surface_v1* layer, uint32_t serial, uint32_t width, uint32_t height) {
    auto* surface = static_cast<LvWlSurface*>(data);
    // The configure must be acknowledged before the commit that answers it.
    zwlr_layer_surface_v1_ack_configure(layer, serial);
    // For a layer surface the size is only noted; its area comes from the output's rectangle in
    // lvWlLayout.
    surface->asked_width = static_cast<int>(width);
    surface->asked_height = static_cast<int>(height);
    configured(*surface);
}

// The compositor took the surface away (its output is going).
void layerClosed(void* data, zwlr_layer_surface_v1*) {
    auto* surface = static_cast<LvWlSurface*>(data);
    LvWlState* state = surface->state;
    // The view is left without a surface, so damage and commits pass over it from now on.
    lvWlDestroySurface(*surface);
    state->layout_dirty = true;
}

const zwlr_layer_surface_v1_listener kLayerListener{layerConfigure, layerClosed};

// Closes a batch begun by toplevelConfigure, so the size noted there is applied only now. Only the
// window takes it: a full-screen view is sized by its output. An asked size of 0 keeps the present
// one.
void xdgConfigure(void* data, xdg_surface* xdg, uint32_t serial) {
    auto* surface = static_cast<LvWlSurface*>(data);
    xdg_surface_ack_configure(xdg, serial);
    LvWlState& state = *surface->state;
    // Several configures of one size come in a row: only a new one counts.
    if (surface == &state.toplevel && surface->asked_width > 0 && surface->asked_height > 0 &&
        (surface->asked_width != surface->logical_width || surface->asked_height != surface->logical_height)) {
        surface->logical_width = surface->asked_width;
        surface->logical_height = surface->asked_height;
        state.layout_dirty = true;
    }
    configured(*surface);
}

const xdg_surface_listener kXdgSurfaceListener{xdgConfigure};

void toplevelConfigure(void* data, xdg_toplevel*, int32_t width, int32_t height, wl_array*) {
    auto* surface = static_cast<LvWlSurface*>(data);
    // Only noted here, since the xdg_surface configure that follows makes it valid.
    surface->asked_width = width;
    surface->asked_height = height;
}

void toplevelClose(void* data, xdg_toplevel*) {
    // The surface stays as it is; what follows is up to the window that gets the message.
    lvWlSend(*static_cast<LvWlSurface*>(data)->state, WM_CLOSE, 0, 0);
}

void toplevelBounds(void*, xdg_toplevel*, int32_t, int32_t) {}
void toplevelCapabilities(void*, xdg_toplevel*, wl_array*) {}

const xdg_toplevel_listener kToplevelListener{toplevelConfigure, toplevelClose, toplevelBounds,
                                              toplevelCapabilities};

bool makeSurface(LvWlState& state, LvWlSurface& surface) {
    // The reset drops old handles without destroying them, so a former surface must have gone
    // through lvWlDestroySurface first.
    surface = LvWlSurface{};
    surface.state = &state;
    surface.surface = wl_compositor_create_surface(state.compositor);
    if (!surface.surface) return false;
    wl_surface_add_listener(surface.surface, &kSurfaceListener, &surface);
    // Viewport and fractional scale are optional: they stay null where the compositor lacks them,
    // and commit chooses its way by the viewport.
    if (state.viewporter) surface.viewport = wp_viewporter_get_viewport(state.viewporter, surface.surface);
    if (state.fractional_manager) {
        surface.fractional =
            wp_fractional_scale_manager_v1_get_fractional_scale(state.fractional_manager, surface.surface);
        wp_fractional_scale_v1_add_listener(surface.fractional, &kFractionalListener, &surface);
    }
    return true;
}

void makeToplevel(LvWlState& state, LvWlSurface& surface) {
    surface.xdg = xdg_wm_base_get_xdg_surface(state.wm_base, surface.surface);
    // Adding a listener after creating its object misses nothing, as events are delivered only at
    // dispatch.
    xdg_surface_add_listener(surface.xdg, &kXdgSurfaceListener, &surface);
    surface.toplevel = xdg_surface_get_toplevel(surface.xdg);
    xdg_toplevel_add_listener(surface.toplevel, &kToplevelListener, &surface);
    xdg_toplevel_set_title(surface.toplevel, "Lumivex");
    xdg_toplevel_set_app_id(surface.toplevel, "lumivex");
}

// Brings the buffer up to date: copies what it lacks from the picture.
void copyIn(const LvWlState& state, const LvWlSurface& surface, LvWlBuffer& buffer) {
    LvWlRect stale{buffer.stale_left, buffer.stale_top, buffer.stale_right, buffer.stale_bottom};
    // Clipped to the picture: a part of the output beyond it stays black.
    LvWlRect picture{0, 0, state.frame.width, state.frame.height};
    // The stale part is in buffer coordinates and is shifted by the area's corner into the
    // picture.
    LvWlRect source = lvWlIntersect(
        LvWlRect{stale.left + surface.area.left, stale.top + surface.area.top, stale.right + surface.area.left,
                 stale.bottom + surface.area.top},
        picture);
    if (!source.empty() && state.frame.pixels) {
        const std::size_t bytes = static_cast<std::size_t>(source.width()) * 4;
        // Row by row, since picture and buffer may differ in stride. With the area at left 1920,
        // picture column 1930 goes to buffer column 10, which is byte 40 of the row.
        for (int y = source.top; y < source.bottom; ++y) {
            const std::uint8_t* from = state.frame.pixels + static_cast<std::size_t>(y) * state.frame.stride +
                                       static_cast<std::size_t>(source.left) * 4;
            std::uint8_t* to = buffer.pixels + static_cast<std::size_t>(y - surface.area.top) * buffer.stride +
                               static_cast<std::size_t>(source.left - surface.area.left) * 4;
            std::memcpy(to, from, bytes);
        }
    }
    // Cleared even if nothing was copied, because what lies outside the picture has no pixels to
    // bring.
    buffer.stale_left = buffer.stale_top = buffer.stale_right = buffer.stale_bottom = 0;
}

// A buffer of the surface's size the compositor is not holding, made anew
// when the size changed; null when both are held.
LvWlBuffer* freeBuffer(LvWlState& state, LvWlSurface& surface) {
    const int width = surface.area.width(), height = surface.area.height();
    // A fitting free buffer is looked for in both slots first, so that none is made while one can
    // be reused.
    for (LvWlBuffer& buffer : surface.buffers)
        if (buffer.buffer && !buffer.busy && buffer.width == width && buffer.height == height) return &buffer;
    for (LvWlBuffer& buffer : surface.buffers) {
        // One of an old size is of no more use, held or not: a new
        // attach replaces it before the compositor needs it again.
        if (buffer.buffer && buffer.width == width && buffer.height == height) continue;
        lvWlDestroyBuffer(buffer);
        std::string error;
        if (!lvWlCreateBuffer(state.shm, width, height, buffer, error)) {
            std::fprintf(stderr, "lumivex: %s\n", error.c_str());
            // On failure the caller leaves the damage pending, and the next commit tries again.
            return nullptr;
        }
        return &buffer;
    }
    return nullptr;
}

void commit(LvWlState& state, LvWlSurface& surface) {
    // Leaving early keeps the pending damage, so changes made before the first configure are not
    // lost.
    if (!surface.surface || !surface.configured || surface.pending.empty() || surface.area.empty()) return;
    LvWlBuffer* buffer = freeBuffer(state, surface);
    if (!buffer) return;
    // From picture to buffer coordinates: with the area at 1920, 0, damage from 1930, 20 to 1980,
    // 60 becomes 10, 20 to 60, 60.
    const LvWlRect local{surface.pending.left - surface.area.left, surface.pending.top - surface.area.top,
                         surface.pending.right - surface.area.left, surface.pending.bottom - surface.area.top};
    // Every buffer is told of the change, also one the compositor holds, so that it can catch up
    // when its turn comes. This must precede copyIn, which copies only what is marked stale.
    for (LvWlBuffer& each : surface.buffers)
        if (each.buffer) lvWlAddStale(each, local.left, local.top, local.right, local.bottom);
    copyIn(state, surface, *buffer);
    if (surface.viewport) {
        // The buffer stays in device pixels and the viewport shrinks it to the logical size: at
        // 1.5 a buffer 1920 wide shows 1280 wide.
        wl_surface_set_buffer_scale(surface.surface, 1);
        wp_viewport_set_destination(surface.viewport, surface.logical_width, surface.logical_height);
    } else {
        // Without a viewporter lvWlPictureScale gives whole multiples of 120, so nothing is lost
        // in the division: 240 becomes 2.
        wl_surface_set_buffer_scale(surface.surface, state.scale120 / 120);
    }
    wl_surface_attach(surface.surface, buffer->buffer, 0, 0);
    // Damage in buffer pixels needs version 4. Before that it is given in surface coordinates, and
    // marking everything avoids converting it.
    if (state.compositor_version >= 4)
        wl_surface_damage_buffer(surface.surface, local.left, local.top, local.width(), local.height());
    else
        wl_surface_damage(surface.surface, 0, 0, INT32_MAX, INT32_MAX);
    wl_surface_commit(surface.surface);
    // While this is set, freeBuffer does not hand the buffer out again, so pixels on show are not
    // overwritten.
    buffer->busy = true;
    surface.pending = LvWlRect{};
}

}  // namespace

bool lvWlMakeOutputSurface(LvWlState& state, LvWlOutput& output) {
    LvWlSurface& surface = output.view;
    // makeSurface resets the whole struct, so the place already worked out by the layout is
    // carried across.
    LvWlRect area = surface.area;
    int logical_width = surface.logical_width, logical_height = surface.logical_height;
    if (!makeSurface(state, surface)) return false;
    surface.area = area;
    surface.logical_width = logical_width;
    surface.logical_height = logical_height;
    if (state.layer_shell) {
        surface.layer = zwlr_layer_shell_v1_get_layer_surface(state.layer_shell, surface.surface, output.output,
                                                              ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "lumivex");
        zwlr_layer_surface_v1_add_listener(surface.layer, &kLayerListener, &surface);
        // Anchored to all four edges with no size set, the surface is stretched by the compositor
        // over the whole output.
        zwlr_layer_surface_v1_set_anchor(surface.layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP |
                                                            ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                                                            ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT |
                                                            ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
        // Over panels too, and all keys to us.
        zwlr_layer_surface_v1_set_exclusive_zone(surface.layer, -1);
        zwlr_layer_surface_v1_set_keyboard_interactivity(surface.layer, 1);
    } else {
        makeToplevel(state, surface);
        xdg_toplevel_set_fullscreen(surface.toplevel, output.output);
    }
    // This commit has no buffer; it asks the compositor for the first configure.
    wl_surface_commit(surface.surface);
    return true;
}

bool lvWlMakeWindowSurface(LvWlState& state, int width, int height) {
    LvWlSurface& surface = state.toplevel;
    if (!makeSurface(state, surface)) return false;
    // The area remains empty until lvWlLayout derives it from this size and the scale.
    surface.logical_width = width;
    surface.logical_height = height;
    makeToplevel(state, surface);
    xdg_toplevel_set_min_size(surface.toplevel, 8, 8);
    wl_surface_commit(surface.surface);
    return true;
}

void lvWlDestroySurface(LvWlSurface& surface) {
    for (LvWlBuffer& buffer : surface.buffers) lvWlDestroyBuffer(buffer);
    // Objects go before what they were made from: the toplevel before its xdg_surface, and the
    // wl_surface last. The protocol treats destroying an xdg_surface before its toplevel as an
    // error.
    if (surface.fractional) wp_fractional_scale_v1_destroy(surface.fractional);
    if (surface.viewport) wp_viewport_destroy(surface.viewport);
    if (surface.layer) zwlr_layer_surface_v1_destroy(surface.layer);
    if (surface.toplevel) xdg_toplevel_destroy(surface.toplevel);
    if (surface.xdg) xdg_surface_destroy(surface.xdg);
    if (surface.surface) wl_surface_destroy(surface.surface);
    // Otherwise later pointer events would be placed by a surface that has been reset.
    if (surface.state && surface.state->pointer_surface == &surface) surface.state->pointer_surface = nullptr;
    LvWlState* state = surface.state;
    surface = LvWlSurface{};
    surface.state = state;
}

LvWlSurface* lvWlFindSurface(LvWlState& state, const wl_surface* surface) {
    // Unused views hold null, so a null argument would match the first of them.
    if (!surface) return nullptr;
    if (state.toplevel.surface == surface) return &state.toplevel;
    for (LvWlOutput& output : state.outputs)
        if (output.view.surface == surface) return &output.view;
    return nullptr;
}

void lvWlDamage(LvWlState& state, const LvWlRect& rect) {
    auto add = [&](LvWlSurface& surface) {
        if (!surface.surface) return;
        LvWlRect part = lvWlIntersect(rect, surface.area);
        // Pending is one bounding rectangle: changes at 0, 0, 10, 10 and 90, 90, 100, 100 become
        // 0, 0, 100, 100, with all that lies between sent too.
        if (!part.empty()) surface.pending = lvWlUnite(surface.pending, part);
    };
    add(state.toplevel);
    for (LvWlOutput& output : state.outputs) add(output.view);
}

void lvWlCommitAll(LvWlState& state) {
    // Serves both modes, as commit passes over whatever has no surface. The requests are only
    // queued until the display is flushed.
    commit(state, state.toplevel);
    for (LvWlOutput& output : state.outputs) commit(state, output.view);
}
