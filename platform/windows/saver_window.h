// The saver window: full screen over every monitor, or a preview child
// filling a parent's client area.
#pragma once

#include "platform/win32.h"

// True while a full-screen saver runs; only then does input close it.
extern bool fullScreenSaver;

// Creates the window and runs its message loop; the result is the exit
// status. parent: the preview's parent, or null for full screen.
int runSaverWindow(HINSTANCE instance, HWND parent);
