/*
 * Gathers what the compositor tells of its outputs and turns it into rectangles in logical space.
 * lvWlAddOutput binds an output into a free slot and hands the slot's address to the listeners,
 * which fill it in; done() closes a batch and raises the list's changed flag. The place and size
 * from xdg-output go first where known, otherwise lvWlLogicalRect derives them from the mode.
 * Because the listeners hold those addresses, an LvWlOutputs must stay where it is while outputs
 * are bound.
 */
#include "platform/wayland/wl_outputs.h"

#include <wayland-client.h>

#include <algorithm>

#include "xdg-output-client.h"

namespace {

void geometry(void* data, wl_output*, int32_t x, int32_t y, int32_t, int32_t, int32_t, const char*, const char*,
              int32_t transform) {
    auto* output = static_cast<LvWlOutput*>(data);
    output->x = x;
    output->y = y;
    output->transform = transform;
}

void mode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
    auto* output = static_cast<LvWlOutput*>(data);
    // Modes other than the current one may be announced too and are passed over.
    if (flags & WL_OUTPUT_MODE_CURRENT) {
        output->mode_width = width;
        output->mode_height = height;
    }
}

void done(void* data, wl_output*) {
    auto* output = static_cast<LvWlOutput*>(data);
    // Stays set from the first batch on: later events write straight into the slot, and changed
    // tells that a new layout is due.
    output->done = true;
    output->list->changed = true;
}

void scale(void* data, wl_output*, int32_t factor) {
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
    // A size of 0 counts as unknown, so the mode is used instead.
    output->logical_known = width > 0 && height > 0;
}

// Version 3 leaves the summing up to wl_output.done.
void logicalDone(void* data, zxdg_output_v1*) { done(data, nullptr); }
void logicalName(void*, zxdg_output_v1*, const char*) {}
void logicalDescription(void*, zxdg_output_v1*, const char*) {}

// The entries go by position; place and size share a signature, so swapping them would still
// compile.
const zxdg_output_v1_listener kLogicalListener{logicalPosition, logicalSize, logicalDone, logicalName,
                                               logicalDescription};

// A quarter turn makes a landscape mode a portrait output.
bool turned(int transform) {
    return transform == WL_OUTPUT_TRANSFORM_90 || transform == WL_OUTPUT_TRANSFORM_270 ||
           transform == WL_OUTPUT_TRANSFORM_FLIPPED_90 || transform == WL_OUTPUT_TRANSFORM_FLIPPED_270;
}

}  // namespace

bool lvWlAddOutput(LvWlOutputs& outputs, wl_registry* registry, std::uint32_t name, std::uint32_t version) {
    for (LvWlOutput& output : outputs.slots) {
        if (output.output) continue;
        output = LvWlOutput{};
        output.list = &outputs;
        output.name = name;
        // Version 2 brings scale and done; without done an output would never count as ready.
        output.output = static_cast<wl_output*>(
            wl_registry_bind(registry, name, &wl_output_interface, std::min<std::uint32_t>(version, 2)));
        wl_output_add_listener(output.output, &kOutputListener, &output);
        lvWlWatchLogical(outputs);
        return true;
    }
    return false;
}

void lvWlWatchLogical(LvWlOutputs& outputs) {
    if (!outputs.manager) return;
    for (LvWlOutput& output : outputs.slots) {
        // Outputs bound before the manager was known are caught up when this is called again;
        // those already watched are skipped.
        if (!output.output || output.xdg) continue;
        output.xdg = zxdg_output_manager_v1_get_xdg_output(outputs.manager, output.output);
        zxdg_output_v1_add_listener(output.xdg, &kLogicalListener, &output);
    }
}

int lvWlFindOutput(const LvWlOutputs& outputs, std::uint32_t name) {
    for (int slot = 0; slot < kLvWlMaxOutputs; ++slot)
        if (outputs.slots[slot].output && outputs.slots[slot].name == name) return slot;
    return -1;
}

int lvWlOutputSlot(const LvWlOutputs& outputs, const wl_output* output) {
    // A null output would match a free slot, so it is made to find none.
    for (int slot = 0; slot < kLvWlMaxOutputs; ++slot)
        if (output && outputs.slots[slot].output == output) return slot;
    return -1;
}

void lvWlForgetOutput(LvWlOutput& output) {
    // The xdg-output extends the wl_output, so it goes first.
    if (output.xdg) zxdg_output_v1_destroy(output.xdg);
    if (output.output) wl_output_destroy(output.output);
    LvWlOutputs* list = output.list;
    output = LvWlOutput{};
    output.list = list;
}

LvWlRect lvWlLogicalRect(const LvWlOutput& output) {
    if (output.logical_known)
        return LvWlRect{output.logical_x, output.logical_y, output.logical_x + output.logical_width,
                        output.logical_y + output.logical_height};
    // Without xdg-output: the mode, turned as the output is, shrunk by the
    // scale, at the output's place.
    const int scale = std::max(output.scale, 1);
    // A mode of 3840 by 2160 turned by 90 degrees at scale 2 becomes 2160 by 3840, then 1080 by
    // 1920.
    int width = output.mode_width, height = output.mode_height;
    if (turned(output.transform)) std::swap(width, height);
    return LvWlRect{output.x, output.y, output.x + width / scale, output.y + height / scale};
}

bool lvWlOutputReady(const LvWlOutput& output) {
    return output.output && output.done && !lvWlLogicalRect(output).empty();
}
