// The X11 back end of the Linux window layer: a new window, the full screen,
// or an existing window named by its id (XScreenSaver, a preview), drawn
// through an X image the size of the picture, moved over each blit.
#pragma once

#include "platform/winapi/user/display_backend.h"

// Opens the display, makes or checks the X window and creates the window
// object (which sends WM_CREATE). Returns null after a message on standard
// error; *failure_status is then 2 when the window id names no window or
// an input-only one, 1 for any other failure (no display, a visual lumivex
// cannot draw with).
HWND lvX11CreateWindow(WNDPROC proc, const LvDisplayTarget& target, int* failure_status);

// After the message loop: 0 when the window ended normally (including an
// adopted window destroyed by its owner), 1 after an X error (the message
// has been printed).
int lvX11EndStatus(HWND window);
