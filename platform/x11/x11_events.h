// What an X event means to the window layer.
#pragma once

#include <X11/Xlib.h>

#include "platform/winapi/win32_api.h"

struct LvX11EventAction {
    enum Kind {
        ignore,
        send,       // send message, wparam, lparam to the window procedure
        expose,     // repaint the area x, y, width, height
        destroyed,  // our window is gone
        mapped,     // our window became visible
        configured, // our window may have a new size (width, height) or place
    };
    Kind kind = ignore;
    UINT message = 0;
    WPARAM wparam = 0;
    LPARAM lparam = 0;
    int x = 0, y = 0, width = 0, height = 0;
};

// keysym: the key's symbol for a KeyPress (looked up by the caller, which
// needs the display for it), unused otherwise.
LvX11EventAction lvX11Translate(const XEvent& event, Window window, Atom delete_window, KeySym keysym);
