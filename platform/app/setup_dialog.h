// The configuration run: the setup dialog, as the screen saver library shows it.
#pragma once

// Returns the exit status: 0 after the dialog, 2 without a display.
int runSetupDialog();
