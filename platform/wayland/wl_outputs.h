// Outputs: wl_output and xdg-output, and where each lies in the picture.
#pragma once

#include <cstdint>

#include "platform/wayland/wl_state.h"

// Binds a new output into a free slot; false when all slots are taken.
bool lvWlAddOutput(LvWlState& state, std::uint32_t name, std::uint32_t version);
// Asks for the logical place and size of outputs that lack it (once the
// xdg-output manager is known).
void lvWlWatchLogical(LvWlState& state);
// The slot of the output the registry names, or null.
LvWlOutput* lvWlFindOutput(LvWlState& state, std::uint32_t name);
// Forgets an output (its surface must be gone).
void lvWlForgetOutput(LvWlOutput& output);
// The output's rectangle in the compositor's logical space; empty until
// it is known.
LvWlRect lvWlLogicalRect(const LvWlOutput& output);
// Outputs whose place and size are known.
bool lvWlOutputReady(const LvWlOutput& output);

// The scale to draw at, in 120ths: the compositor's preferred fractional
// scale where told (with a viewporter to show it), else the outputs'
// integer scale; the largest of those that apply.
int lvWlPictureScale(const LvWlState& state);
// The size and place of the picture over all ready outputs (full screen)
// or the window, at the given scale, and each surface's area in it. The
// size is 0 x 0 when there is no output yet.
void lvWlLayout(LvWlState& state, int scale120, int& width, int& height);
