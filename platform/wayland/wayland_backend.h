// The Wayland back end of the Linux window layer: a layer-shell surface on
// every output (a full-screen toplevel where the compositor has no layer
// shell) showing one picture over all of them, or a toplevel window; drawn
// in device pixels through wl_shm buffers.
#pragma once

#include "platform/linux/user/window.h"

struct LvWaylandTarget {
    LvWindowMode mode = LvWindowMode::Window;  // Window or FullScreen
    int width = 800;                           // Window mode only, in logical pixels
    int height = 600;
    // Lock the session and show the window on every output's lock surface
    // (full screen only); the window's mode is then Locked.
    bool session_lock = false;
};

// Whether WAYLAND_DISPLAY is set and a compositor answers there.
bool lvWaylandAvailable();

// Whether the compositor that answers offers to lock the session
// (ext-session-lock-v1). Asks on the connection the probe left open.
bool lvWaylandOffersSessionLock();

// Connects, makes the surfaces and creates the window object (which sends
// WM_CREATE). Returns null after a message on standard error.
HWND lvWaylandCreateWindow(WNDPROC proc, const LvWaylandTarget& target);

// After the message loop: 0 when the window ended normally, 1 when the
// compositor went away (the message has been printed).
int lvWaylandEndStatus(HWND window);

// Unlocks the session the window locked and waits until the compositor
// has it. Only for a password the check accepted. False after a message
// when the session is not locked by this window or the connection failed.
bool lvWaylandUnlock(HWND window);
