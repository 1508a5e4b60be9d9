// The Wayland back end of the Linux window layer: a layer-shell surface on
// every output (a full-screen toplevel where the compositor has no layer
// shell) showing one picture over all of them, or a toplevel window; drawn
// in device pixels through wl_shm buffers.
#pragma once

#include "platform/winapi/user/display_backend.h"

// Whether WAYLAND_DISPLAY is set and a compositor answers there.
bool lvWaylandAvailable();

// Whether the compositor that answers offers to lock the session
// (ext-session-lock-v1). Asks on the connection the probe left open.
bool lvWaylandOffersSessionLock();

// Connects, makes the surfaces and creates the window object (which sends
// WM_CREATE) in Window or FullScreen mode, or Locked: the session locked,
// the window full screen on every output's lock surface. Returns null after a message
// on standard error (failure_status stays 1).
HWND lvWaylandCreateWindow(WNDPROC proc, const LvDisplayTarget& target, int* failure_status);

// After the message loop: 0 when the window ended normally, 1 when the
// compositor went away (the message has been printed).
int lvWaylandEndStatus(HWND window);

// Unlocks the session the window locked and waits until the compositor
// has it. Only for a password the check accepted. False after a message
// when the session is not locked by this window or the connection failed.
bool lvWaylandUnlock(HWND window);
// While held, what the window draws is kept but not shown; once let go,
// the last of it shows at once.
void lvWaylandHoldPresents(HWND window, bool held);
// Whether the compositor has said the session is locked by this window.
bool lvWaylandLocked(HWND window);

