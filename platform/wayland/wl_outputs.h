// Outputs: wl_output and xdg-output, and their rectangles in the
// compositor's logical space.
#pragma once

#include <cstdint>

#include "platform/winapi/user/window.h"
#include "platform/wayland/wl_geometry.h"

struct wl_output;
struct wl_registry;
struct zxdg_output_manager_v1;
struct zxdg_output_v1;

inline constexpr int kLvWlMaxOutputs = kLvMaxMonitors;

struct LvWlOutputs;

struct LvWlOutput {
    LvWlOutputs* list = nullptr;
    std::uint32_t name = 0;  // the registry's
    wl_output* output = nullptr;
    zxdg_output_v1* xdg = nullptr;
    // From wl_output: the current mode in device pixels, the scale, the
    // transform and the place (no logical place before xdg-output).
    int mode_width = 0, mode_height = 0, scale = 1, transform = 0, x = 0, y = 0;
    // From xdg-output, in logical pixels.
    int logical_x = 0, logical_y = 0, logical_width = 0, logical_height = 0;
    bool logical_known = false;
    bool done = false;
};

struct LvWlOutputs {
    LvWlOutput slots[kLvWlMaxOutputs];
    zxdg_output_manager_v1* manager = nullptr;
    // Something about an output changed since the layout was last made.
    bool changed = false;
};

// Binds a new output into a free slot; false when all slots are taken.
bool lvWlAddOutput(LvWlOutputs& outputs, wl_registry* registry, std::uint32_t name, std::uint32_t version);
// Asks for the logical place and size of outputs that lack it (once the
// xdg-output manager is known).
void lvWlWatchLogical(LvWlOutputs& outputs);
// The slot of the output the registry names, or -1.
int lvWlFindOutput(const LvWlOutputs& outputs, std::uint32_t name);
int lvWlOutputSlot(const LvWlOutputs& outputs, const wl_output* output);
// Forgets an output (its surfaces must be gone).
void lvWlForgetOutput(LvWlOutput& output);
// The output's rectangle in the compositor's logical space; empty until
// it is known.
LvWlRect lvWlLogicalRect(const LvWlOutput& output);
// Outputs whose place and size are known.
bool lvWlOutputReady(const LvWlOutput& output);
