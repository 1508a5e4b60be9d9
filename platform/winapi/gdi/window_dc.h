// Device contexts over a window's framebuffer, for the Linux window layer.
//
// The window layer owns a framebuffer (an X11 image, a headless frame buffer)
// and wraps it in a device context with lvCreateWindowDC. BitBlt (SRCCOPY) and
// PatBlt (BLACKNESS) into that context write into the framebuffer, clipped to
// it, converting the 24-bit blue-green-red pixels of bitmaps into 4-byte
// blue-green-red-X pixels where the framebuffer uses them (the fourth byte is
// written as 0), or into the layout of its pixel format when it has one
// (black then is the format's black). Each call that touched pixels adds the
// clipped rectangle to the context's damage, which the window layer takes
// (lvTakeWindowDCUpdate) to push to the screen. A window context also works
// as a BitBlt source.
//
// The context keeps the LvFramebuffer pointer, not a copy: the owner may
// update the structure between calls (after a resize, say), and the structure
// and its pixels must outlive the context. A framebuffer with null pixels, a
// width or height below 1, a bytes_per_pixel other than 3 or 4, or a stride
// below width * bytes_per_pixel makes blits into it fail (they return FALSE);
// with a pixel format, bytes_per_pixel must be the format's. A framebuffer
// with a pixel format is no source for blits to other layouts (they fail).
//
// Bitmaps cannot be selected into a window context, and DeleteDC refuses it:
// release it with lvDeleteWindowDC.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/winapi/win32_api.h"

struct LvPixelFormat;

// What a window layer may keep with a framebuffer's memory: where in it the
// blits of the last frame left pixels that may not be black. While known,
// all the rest of the memory (bytes long) is black, so a blit from a bitmap
// whose lit blocks are listed blackens those places and writes the new
// blocks, instead of the whole area. Black for a pixel format is its black.
struct LvLitPlaces {
    static constexpr int kCapacity = 10000;
    bool known = false;
    std::size_t bytes = 0;
    int count = 0;
    // A place: rows (1 to 3, in the top two bits) of 16 bytes each from
    // byte offset on, stride bytes apart.
    struct Place {
        std::uint32_t offset;
        std::uint32_t stride_and_rows;
    };
    Place places[kCapacity];
};

struct LvFramebuffer {
    std::uint8_t* pixels;  // row 0 is the top row
    int width;
    int height;
    int stride;            // bytes from one row to the next
    int bytes_per_pixel;   // 3: blue, green, red as in a DIB; 4: blue, green, red, X as X11 uses
    // Where pixel (0, 0) lies in the window: a framebuffer may cover only
    // part of it (see place below).
    int left = 0;
    int top = 0;
    // Null: the byte layouts above. Else the display's own layout, which
    // must outlive the framebuffer.
    const LvPixelFormat* format = nullptr;
    // Null: nothing is known of the memory between blits.
    LvLitPlaces* lit_places = nullptr;
};

// Returns null when the context cannot be allocated. place, when not null,
// is called before every blit into the context with the area (in window
// coordinates, not yet clipped) about to be written: the window layer may
// then move or resize its framebuffer to cover that area, so that it needs
// no memory for the whole window. What lies outside the framebuffer is
// neither written nor read. unsent (never null) is what the context wrote
// since the window layer last took its update (empty: nothing); a window
// layer whose framebuffer would no longer hold it either keeps those pixels
// to present, or sends them first and empties unsent: the update then
// starts anew. place must not call GDI.
using LvPlaceFunction = void (*)(HWND window, int x, int y, int width, int height, RECT* unsent);

// starts_black says the window is all black when the context is made and
// only this context draws into it (what the server clears on exposure turns
// black too). The context then keeps the bounds of what is not black, and a
// BitBlt writes and presents only the part of its area that can differ:
// what was lit there before and what the source has lit. Framebuffer pixels
// outside that part keep whatever they held.
HDC lvCreateWindowDC(HWND window, LvFramebuffer* target, LvPlaceFunction place = nullptr,
                     bool starts_black = false);

// Deletes a context made by lvCreateWindowDC; ignores null and other handles.
void lvDeleteWindowDC(HDC dc);

// What a window context wrote since the window layer last took it, in
// window coordinates.
struct LvWindowUpdate {
    RECT damage;     // the box around every pixel written; never empty
    RECT lit;        // where pixels other than black may be; empty: all black
    bool lit_known;  // made with starts_black; else lit says nothing
};

// Fills update and starts the damage anew; false (update untouched) when
// nothing was written since, or for other handles.
bool lvTakeWindowDCUpdate(HDC dc, LvWindowUpdate* update);
