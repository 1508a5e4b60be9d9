// Where each view lies in the window, made again whenever an output, a
// scale or a configured size changes.
#pragma once

#include "platform/wayland/wl_window.h"

// The view's rectangle in logical space and its scale, as the compositor
// places it; an empty rectangle for a view not shown.
LvWlPlacement lvWlPlacementOf(const LvWlWindow& window, int view);
// Makes the views full screen needs (one an output, none where the
// compositor closed one), lays them out and tells the window what changed.
// False when memory is short (the end status is then 1).
bool lvWlApplyLayout(LvWlWindow& window);
