// The Wayland back end of the Linux window layer: a layer-shell surface on
// every output (a full-screen toplevel where the compositor has no layer
// shell) showing one picture over all of them, or a toplevel window; drawn
// in device pixels through wl_shm buffers.
#pragma once

#include "platform/winapi/user/display_backend.h"

// Whether WAYLAND_DISPLAY is set and a compositor answers there.
bool lvWaylandAvailable();

// Connects, makes the surfaces and creates the window object (which sends
// WM_CREATE) in Window or FullScreen mode. Returns null after a message
// on standard error (failure_status stays 1).
HWND lvWaylandCreateWindow(WNDPROC proc, const LvDisplayTarget& target, int* failure_status);

// After the message loop: 0 when the window ended normally, 1 when the
// compositor went away (the message has been printed).
int lvWaylandEndStatus(HWND window);
