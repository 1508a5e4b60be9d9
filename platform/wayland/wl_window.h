// The Wayland back end's window: the connection, the outputs, the views
// that show the window and the picture they show. What each part keeps is
// its own file's; this file ties them together.
#pragma once

#include <cstdint>

#include "platform/wayland/wl_globals.h"
#include "platform/wayland/wl_input.h"
#include "platform/wayland/wl_outputs.h"
#include "platform/wayland/wl_picture.h"
#include "platform/wayland/wl_session_lock.h"
#include "platform/wayland/wl_views.h"
#include "platform/winapi/gdi/pixel_format.h"
#include "platform/winapi/user/window.h"

struct wl_surface;

// Views by index: one an output slot, then the toplevel window.
inline constexpr int kLvWlWindowView = kLvWlMaxOutputs;
inline constexpr int kLvWlViews = kLvWlMaxOutputs + 1;

struct LvWlWindow {
    LvWlGlobals globals;
    LvWlOutputs outputs;
    LvWlView views[kLvWlViews];
    LvWlInput input;
    LvWlPicture picture;
    // Lit pixels opaque: compositors and their screenshots may read the
    // fourth byte of XRGB8888 as alpha.
    LvPixelFormat format;
    LvWindowMode mode = LvWindowMode::Window;
    // Full screen on the lock surfaces of a locked session.
    bool locking = false;
    LvWlSessionLock lock;
    HWND window = nullptr;
    // The window's size in device pixels.
    int width = 0, height = 0;
    bool shown = true;
    int end_status = 0;
    bool presents_held = false;  // frames are drawn but not yet shown
    bool failed = false;  // the connection is lost; end_status says so
};

// The view drawn on by its wl_surface, or -1.
int lvWlViewOf(const LvWlWindow& window, const wl_surface* surface);
// Where a point of a view, in its logical pixels, lies in the window.
void lvWlViewPoint(const LvWlWindow& window, int view, double x, double y, int* px, int* py);
// Sends a message to the window, if there is one and it is alive.
void lvWlSend(LvWlWindow& window, UINT message, WPARAM wparam, LPARAM lparam);
// The outputs' areas in the window, the one at the compositor's origin
// first, for the window's list of monitors; none in a window (the window is
// then the one monitor). Returns how many (at most capacity).
int lvWlMonitors(const LvWlWindow& window, RECT* rects, int capacity);
