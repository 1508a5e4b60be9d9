// The Wayland back end of the Linux window layer: a layer-shell surface on
// every output (a full-screen toplevel where the compositor has no layer
// shell) showing one picture over all of them, or a toplevel window; drawn
// in device pixels through wl_shm buffers.
#pragma once

#include "platform/winapi/user/window.h"

struct LvWaylandTarget {
    LvWindowMode mode = LvWindowMode::Window;  // Window or FullScreen
    int width = 800;                           // Window mode only, in logical pixels
    int height = 600;
};

// Whether WAYLAND_DISPLAY is set and a compositor answers there.
bool lvWaylandAvailable();

// Connects, makes the surfaces and creates the window object (which sends
// WM_CREATE). Returns null after a message on standard error.
HWND lvWaylandCreateWindow(WNDPROC proc, const LvWaylandTarget& target);

// After the message loop: 0 when the window ended normally, 1 when the
// compositor went away (the message has been printed).
int lvWaylandEndStatus(HWND window);
