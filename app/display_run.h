// Runs the saver on a display: a window or the full screen on Wayland or
// X11, or a window someone else owns on X11.
#pragma once

#include "app/options.h"

// Returns the exit status; failures are reported on standard error.
int runOnDisplay(const Options& options);
