// Presenting: each view gets what it lacks of the window, as soon as the
// compositor is ready for it, and the window hears whether anybody looks.
#pragma once

#include <cstdint>

#include "platform/wayland/wl_window.h"

// Commits every view that lacks something and may take it now; the others
// wait for their frame or a free buffer. False after a message when a
// buffer cannot be had (the end status is then 1).
bool lvWlPresentViews(LvWlWindow& window);

// Whether the window is to be shown: some view gets frames (or none has a
// surface yet), whichever output the picture is on now.
bool lvWlAnyoneLooks(const LvWlWindow& window, std::int64_t now_ns);
