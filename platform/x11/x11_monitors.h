// The monitors of an X screen: RandR 1.5 monitors or Xinerama heads, else
// the whole screen as one; and notice of their changes.
#pragma once

#include <X11/Xlib.h>

#include "platform/winapi/user/window.h"

enum class LvX11MonitorSource { randr, xinerama, screen };

// Which list describes the screen when the two extensions disagree: RandR's,
// unless Xinerama is active with more heads (several X screens joined by
// Xinerama, a nested server whose RandR sees only its first screen). The
// counts are of usable monitors, 0 when the extension is missing or off.
LvX11MonitorSource lvX11ChooseMonitors(int randr_monitors, int xinerama_heads);

// Writes up to capacity (at most kLvMaxMonitors) rectangles in root
// coordinates, the primary first, and returns how many (at least 1 when
// capacity is).
int lvX11Monitors(Display* display, int screen, RECT* rects, int capacity);

// Asks for RandR's notice of changes to the screen and its monitors on the
// screen's root window; returns RandR's event base, or -1 without RandR.
int lvX11WatchScreenChanges(Display* display, int screen);
// True for the notices lvX11WatchScreenChanges asked for.
bool lvX11IsScreenChange(const XEvent& event, int event_base);

// Lets Xlib learn the new screen size from a screen-change event.
void lvX11NoteScreenChange(XEvent& event);
// The root window's size as the server has it now (one round trip). Not
// what a screen-change event says: over X screens joined by Xinerama,
// RandR describes the first screen only.
bool lvX11RootSize(Display* display, int screen, int* width, int* height);

// Where a window's top-left pixel lies on its screen's root window (one
// round trip).
bool lvX11ScreenOrigin(Display* display, Window window, Window root, int* x, int* y);
