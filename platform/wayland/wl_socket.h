// The compositor's socket: connecting to this session's, and reading what
// came on it, for the window and the idle watcher alike.
#pragma once

#include <string>

struct wl_display;

// Connects where WAYLAND_SOCKET or WAYLAND_DISPLAY says; never to the
// library's default name, which may be another session's. Null, with why.
wl_display* lvWlConnectDisplay(std::string& why);

// Sends what is queued, then reads and dispatches what the compositor sent,
// waiting at most timeout_ms for it (0: not at all, -1: as long as it
// takes). The number of events dispatched (0 when none came in time, or a
// signal cut the wait short), or -1 once the connection is lost.
int lvWlDispatchWithin(wl_display* display, int timeout_ms);
