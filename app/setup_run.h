// The configuration run: the setup dialog on the display, as the screen
// saver library shows it on Windows.
#pragma once

// Returns the exit status: 0 when the dialog closed, 2 without a display or
// without the GTK module.
int runSetupDialog();
