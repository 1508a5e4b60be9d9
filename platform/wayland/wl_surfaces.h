// The surfaces the picture is shown on: a layer surface (or a full-screen
// toplevel where there is no layer shell) on each output, or one toplevel
// window; and sending the picture's damage to them.
#pragma once

#include "platform/wayland/wl_state.h"

// Makes the output's surface and commits it bare, to be configured.
bool lvWlMakeOutputSurface(LvWlState& state, LvWlOutput& output);
// Makes the toplevel window of the logical size and commits it bare.
bool lvWlMakeWindowSurface(LvWlState& state, int width, int height);
// Destroys the surface, its role and its buffers; an empty one is ignored.
void lvWlDestroySurface(LvWlSurface& surface);
// The surface drawn on, by its wl_surface, or null.
LvWlSurface* lvWlFindSurface(LvWlState& state, const wl_surface* surface);
// Adds a rectangle of the picture to what surfaces overlapping it lack.
void lvWlDamage(LvWlState& state, const LvWlRect& rect);
// Sends what each surface lacks, in a buffer the compositor is not using;
// a surface whose buffers are both held waits for a release.
void lvWlCommitAll(LvWlState& state);
