// What the saver's window shows, kept only around the picture: a store of
// 4-byte pixels (XRGB8888, blue first) over a box of the window that holds
// everything not black, moved and grown as the picture goes. Outside the
// box the window is black. The window's framebuffer is the store.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/wayland/wl_geometry.h"
#include "platform/winapi/gdi/window_dc.h"

struct LvWlPicture {
    // How the window's device context writes pixels, where not plain
    // blue, green, red and a zero byte.
    const LvPixelFormat* format = nullptr;
    std::uint8_t* pixels = nullptr;  // mapped, zero until written
    std::size_t bytes = 0;
    int capacity_width = 0, capacity_height = 0;
    LvWlRect box;  // where the store lies in the window
    LvWlRect lit;  // where pixels other than black may be; inside box
    int window_width = 0, window_height = 0;
};

// Makes the store cover area (clipped to the window) as well as what is
// lit, keeping the lit pixels, and points frame at it. unsent, when given,
// is what was written since the last present: it counts as lit, so it is
// still there to present. False when memory is short: frame is then empty
// and blits write nothing.
bool lvWlPlacePicture(LvWlPicture& picture, const LvWlRect& area, LvFramebuffer& frame,
                      const LvWlRect* unsent = nullptr);
// Where pixels other than black may be now, as the window's device
// context says after a write.
void lvWlSetPictureLit(LvWlPicture& picture, const LvWlRect& lit);
// A new window size: what lies beyond it is forgotten.
void lvWlResizePicture(LvWlPicture& picture, int width, int height, LvFramebuffer& frame);
// Copies the window's pixels of a box into rows of 4-byte pixels.
void lvWlCopyPicture(const LvWlPicture& picture, const LvWlRect& box, std::uint8_t* to, int stride);
void lvWlFreePicture(LvWlPicture& picture);
