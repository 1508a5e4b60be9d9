/*
 * Keeps the outputs in the fixed slots of LvWlState and works out how the picture is spread over
 * them. Compositor events fill in a slot piece by piece, and done marks it complete and the layout
 * dirty. lvWlLayout then unites the logical rectangles of the ready outputs and converts each into
 * a pixel area of the picture, at a scale such as lvWlPictureScale chooses. Slots must not move,
 * because the listeners hold their addresses and surfaces record them by index.
 */
#include "platform/wayland/wl_outputs.h"

#include <wayland-client.h>

#include <algorithm>
#include <cmath>

#include "xdg-output-client.h"

namespace {

void geometry(void* data, wl_output*, int32_t x, int32_t y, int32_t, int32_t, int32_t, const char*, const char*,
              int32_t) {
    // This place serves only as a fallback, until xdg-output has told a usable logical size.
    auto* output = static_cast<LvWlOutput*>(data);
    output->x = x;
    output->y = y;
}

void mode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
    auto* output = static_cast<LvWlOutput*>(data);
    // An output may list several modes; only the one in use sets the size.
    if (flags & WL_OUTPUT_MODE_CURRENT) {
        output->mode_width = width;
        output->mode_height = height;
    }
}

void done(void* data, wl_output*) {
    auto* output = static_cast<LvWlOutput*>(data);
    // The flag stays set from here on, so a later change takes effect through layout_dirty alone.
    output->done = true;
    output->state->layout_dirty = true;
}

void scale(void* data, wl_output*, int32_t factor) {
    // Never below 1, since the fallback rectangle divides by it.
    static_cast<LvWlOutput*>(data)->scale = factor > 0 ? factor : 1;
}

void outputName(void*, wl_output*, const char*) {}
void outputDescription(void*, wl_output*, const char*) {}

const wl_output_listener kOutputListener{geometry, mode, done, scale, outputName, outputDescription};

void logicalPosition(void* data, zxdg_output_v1*, int32_t x, int32_t y) {
    auto* output = static_cast<LvWlOutput*>(data);
    output->logical_x = x;
    output->logical_y = y;
}

void logicalSize(void* data, zxdg_output_v1*, int32_t width, int32_t height) {
    auto* output = static_cast<LvWlOutput*>(data);
    output->logical_width = width;
    output->logical_height = height;
    // A size of zero leaves the rectangle derived from the mode in force.
    output->logical_known = width > 0 && height > 0;
}

// Version 3 leaves the summing up to wl_output.done.
void logicalDone(void* data, zxdg_output_v1*) { done(data, nullptr); }
void logicalName(void*, zxdg_output_v1*, const char*) {}
void logicalDescription(void*, zxdg_output_v1*, const char*) {}

const zxdg_output_v1_listener kLogicalListener{logicalPosition, logicalSize, logicalDone, logicalName,
                                               logicalDescription};

int rounded(double value) { return static_cast<int>(std::lround(value)); }

// A logical rectangle in the picture at the scale: edges rounded alike, so
// that neighbouring outputs neither overlap nor leave a gap.
LvWlRect toPicture(const LvWlRect& logical, int origin_x, int origin_y, int scale120) {
    // At 180 the factor is 1.5. Outputs spanning 0 to 1281 and 1281 to 2561 share the edge 1921.5,
    // which rounds to 1922 for both, so they meet exactly.
    const double factor = scale120 / 120.0;
    return LvWlRect{rounded((logical.left - origin_x) * factor), rounded((logical.top - origin_y) * factor),
                    rounded((logical.right - origin_x) * factor), rounded((logical.bottom - origin_y) * factor)};
}

}  // namespace

LvWlRect lvWlUnite(const LvWlRect& a, const LvWlRect& b) {
    // An empty rectangle adds nothing. Otherwise a default one at 0, 0 would stretch the union to
    // the origin.
    if (a.empty()) return b;
    if (b.empty()) return a;
    return LvWlRect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                    std::max(a.bottom, b.bottom)};
}

LvWlRect lvWlIntersect(const LvWlRect& a, const LvWlRect& b) {
    LvWlRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
               std::min(a.bottom, b.bottom)};
    // Rectangles that do not meet give crossed edges here; they become the plain empty rectangle.
    return r.empty() ? LvWlRect{} : r;
}

bool lvWlAddOutput(LvWlState& state, std::uint32_t name, std::uint32_t version) {
    for (LvWlOutput& output : state.outputs) {
        if (output.output) continue;
        // Clears whatever the last output in this slot left behind, before the listener can write
        // to it.
        output = LvWlOutput{};
        output.state = &state;
        output.name = name;
        output.output = static_cast<wl_output*>(
            wl_registry_bind(state.registry, name, &wl_output_interface, std::min<std::uint32_t>(version, 2)));
        wl_output_add_listener(output.output, &kOutputListener, &output);
        // Does nothing while the manager is unknown; a later call then catches up on all slots
        // bound before it.
        lvWlWatchLogical(state);
        return true;
    }
    return false;
}

void lvWlWatchLogical(LvWlState& state) {
    if (!state.output_manager) return;
    for (LvWlOutput& output : state.outputs) {
        // An output already watched is skipped, so repeated calls add no second listener.
        if (!output.output || output.xdg) continue;
        output.xdg = zxdg_output_manager_v1_get_xdg_output(state.output_manager, output.output);
        zxdg_output_v1_add_listener(output.xdg, &kLogicalListener, &output);
    }
}

LvWlOutput* lvWlFindOutput(LvWlState& state, std::uint32_t name) {
    for (LvWlOutput& output : state.outputs)
        if (output.output && output.name == name) return &output;
    return nullptr;
}

void lvWlForgetOutput(LvWlOutput& output) {
    if (output.xdg) zxdg_output_v1_destroy(output.xdg);
    if (output.output) wl_output_destroy(output.output);
    LvWlState* state = output.state;
    // The null output marks the slot as free for lvWlAddOutput. The handles are destroyed first,
    // as the reset loses them.
    output = LvWlOutput{};
    output.state = state;
}

LvWlRect lvWlLogicalRect(const LvWlOutput& output) {
    if (output.logical_known)
        return LvWlRect{output.logical_x, output.logical_y, output.logical_x + output.logical_width,
                        output.logical_y + output.logical_height};
    // Without xdg-output: the mode shrunk by the scale, at the output's place.
    const int scale = std::max(output.scale, 1);
    // A 3840 x 2160 mode at scale 2, placed at 1920, 0, gives 1920, 0, 3840, 1080.
    return LvWlRect{output.x, output.y, output.x + output.mode_width / scale, output.y + output.mode_height / scale};
}

bool lvWlOutputReady(const LvWlOutput& output) {
    // The done event alone is not enough: the size may still be missing when it comes.
    return output.output && output.done && !lvWlLogicalRect(output).empty();
}

int lvWlPictureScale(const LvWlState& state) {
    int fractional = 0, integer = 0;
    auto note = [&](const LvWlSurface& surface) {
        // Without a viewporter a surface can only use whole buffer scales, so its fractional
        // preference is left out.
        if (surface.surface && state.viewporter) fractional = std::max(fractional, surface.preferred_scale120);
    };
    if (state.mode == LvWindowMode::FullScreen) {
        for (const LvWlOutput& output : state.outputs) {
            if (!lvWlOutputReady(output)) continue;
            integer = std::max(integer, output.scale);
            note(output.view);
        }
    } else {
        note(state.toplevel);
        for (int slot = 0; slot < kLvWlMaxOutputs; ++slot)
            if (state.outputs[slot].output && (state.toplevel.entered >> slot) & 1u)
                integer = std::max(integer, state.outputs[slot].scale);
    }
    // A fractional preference wins even over a larger integer scale: 150 beside an integer 2 gives
    // 150, while the 2 alone gives 240.
    if (fractional > 0) return fractional;
    return std::max(integer, 1) * 120;
}

void lvWlLayout(LvWlState& state, int scale120, int& width, int& height) {
    const double factor = scale120 / 120.0;
    if (state.mode != LvWindowMode::FullScreen) {
        LvWlSurface& view = state.toplevel;
        // A window of 640 x 480 at 150 gives a picture of 800 x 600.
        width = rounded(view.logical_width * factor);
        height = rounded(view.logical_height * factor);
        view.area = LvWlRect{0, 0, width, height};
        return;
    }
    LvWlRect all;
    for (const LvWlOutput& output : state.outputs)
        if (lvWlOutputReady(output)) all = lvWlUnite(all, lvWlLogicalRect(output));
    width = height = 0;
    // The origin and the surfaces' areas keep their former values in this case.
    if (all.empty()) return;
    state.origin_x = all.left;
    state.origin_y = all.top;
    // The whole and its parts use the same origin and rounding, so the rightmost output ends
    // exactly at the picture's width.
    const LvWlRect picture = toPicture(all, all.left, all.top, scale120);
    width = picture.width();
    height = picture.height();
    for (LvWlOutput& output : state.outputs) {
        if (!lvWlOutputReady(output)) continue;
        const LvWlRect logical = lvWlLogicalRect(output);
        output.view.area = toPicture(logical, all.left, all.top, scale120);
        // Kept beside the pixel area because a viewport's destination is given in logical pixels.
        output.view.logical_width = logical.width();
        output.view.logical_height = logical.height();
    }
}
