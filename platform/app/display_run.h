// Runs the saver on the X display: a window, the full screen, or a window
// someone else owns.
#pragma once

#include "platform/app/options.h"

// Returns the exit status; failures are reported on standard error.
int runOnDisplay(const Options& options);
