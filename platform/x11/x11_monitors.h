// The monitors of an X screen: RandR 1.5 monitors, else Xinerama heads,
// else the whole screen as one; and notice of their changes.
#pragma once

#include <X11/Xlib.h>

#include "platform/linux/win32_api.h"

// Writes up to capacity rectangles in root coordinates, the primary first,
// and returns how many (at least 1 when capacity is).
int lvX11Monitors(Display* display, int screen, RECT* rects, int capacity);

// Asks for RandR's screen-change events on the screen's root window when
// the server has RandR; returns their event type, or -1 without RandR.
int lvX11WatchScreenChanges(Display* display, int screen);

// Lets Xlib learn the new screen size from a screen-change event.
void lvX11NoteScreenChange(XEvent& event);

// Where a window's top-left pixel lies on its screen's root window.
bool lvX11ScreenOrigin(Display* display, Window window, int* x, int* y);
