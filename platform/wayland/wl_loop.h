// The Wayland event loop: sends what the views lack, then waits for the
// compositor until the window layer's next deadline.
#pragma once

#include <cstdint>

#include "platform/wayland/wl_window.h"

// The back end's wait_events.
bool lvWlWaitEvents(HWND window, std::int64_t deadline_ns);
// The connection is lost: says so once, and the end status becomes 1.
// Returns false, for the caller to pass on.
bool lvWlLost(LvWlWindow& window);
