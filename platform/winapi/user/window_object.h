// The window object behind an HWND, shared by the files of this folder only.
#pragma once

#include <cstdint>

#include "platform/winapi/user/window.h"

struct LvTimer {
    bool active = false;
    UINT_PTR id = 0;
    std::int64_t period_ns = 0;
    std::int64_t deadline_ns = 0;
};

struct LvWindow {
    // As the back end made it; the framebuffer may change in place.
    LvWindowSetup setup;
    bool alive = true;
    bool invalid = false;
    // False while nothing shows the window; it then stays valid.
    bool shown = true;
    HDC dc = nullptr;
    // How deep messages to it are nested: what they drew is presented once
    // the outermost returns.
    int sending = 0;
    LvTimer timers[8];
    // Where the pointer rested, for closing a full-screen saver: set by the
    // back end when the window appears, else by the first motion.
    bool motion_origin_known = false;
    int motion_origin_x = 0;
    int motion_origin_y = 0;
};
