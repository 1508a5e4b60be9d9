// Headless runs: the saver in a memory window, its frames saved to a file.
#pragma once

#include "app/options.h"

// Returns the exit status; failures are reported on standard error.
int renderToFile(const Options& options);
