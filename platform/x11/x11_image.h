// The pixels that blits into the window go through: X images in the
// window's own pixel layout, as large as the largest blit (the picture), in
// shared memory when the server offers MIT-SHM and can attach it (not over
// a remote connection), in ordinary memory otherwise.
//
// Shared memory never outlives the process, whatever ends it or the server:
// it is an anonymous file (memfd) whose descriptor goes to the server
// (MIT-SHM 1.2), else a System V segment marked for removal as soon as this
// process has attached it (Linux lets the server attach it after that).
// LUMIVEX_SYSV_SHM=1 takes the System V way even where the other works.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <xcb/xcb.h>

#include <cstddef>
#include <string>

#include "platform/winapi/gdi/pixel_format.h"
#include "platform/winapi/gdi/window_dc.h"

struct LvX11Image {
    XImage* image = nullptr;
    XShmSegmentInfo shm{};
    bool uses_shm = false;
    // Shared memory passed to the server as a file descriptor: its size as
    // mapped here. 0 for a System V segment.
    std::size_t mapped_bytes = 0;
    // The event type the server sends when it has read a shared-memory put.
    int completion_type = 0;
    // A shared-memory put the server may still be reading: the pixels must
    // not change until its completion is seen or lvX11FinishPut.
    bool put_pending = false;
    // The request number of the last put: an older completion, left queued
    // after lvX11FinishPut, must not end a newer put.
    unsigned int put_sequence = 0;
};

// Shared-memory images taken in turn: while the server reads one frame the
// next is written into the other, so a completion can wait in the socket
// and be read every other tick instead of once a frame. Two, not more:
// each is as large as the changed box, the largest part of the memory at
// large pictures.
inline constexpr int kLvX11ImageRing = 2;

// How a visual keeps its pixels. A 24-bit TrueColor visual with red at
// 0xff0000 takes the picture's bytes as they are, widened to 32 bits (the
// fast path); any other TrueColor visual of 16 or 32 bits per pixel gets
// them converted to its channel masks.
struct LvX11PixelLayout {
    int bits_per_pixel = 32;
    bool converts = false;
    LvPixelFormat format;

    // For the framebuffer: null on the fast path.
    const LvPixelFormat* pixelFormat() const { return converts ? &format : nullptr; }
    // Black as a pixel value (with opaque alpha where the visual has some).
    unsigned long black() const { return converts ? format.black : 0; }
};

// False with a message saying why when lumivex cannot draw with the visual
// (not TrueColor, 8 bits per pixel, ...).
bool lvX11DescribeVisual(Display* display, const Visual* visual, int depth, LvX11PixelLayout& layout,
                         std::string& error);

// Makes a black image of the layout's pixel size; returns false with a
// message when memory is short.
bool lvX11CreateImage(Display* display, Visual* visual, int depth, int bits_per_pixel, int width,
                      int height, bool allow_shm, LvX11Image& result, std::string& error);
void lvX11DestroyImage(Display* display, LvX11Image& image);
LvFramebuffer lvX11Framebuffer(const LvX11Image& image, const LvPixelFormat* format);
// The image's memory laid out as rows of width pixels, height of them, when
// it holds them and the image is shared: the server copies a put of whole
// rows of its image straight into the drawable, and a part of wider rows
// through a temporary pixmap, at twice the cost. Else the image's own rows.
LvFramebuffer lvX11FramebufferOfRows(const LvX11Image& image, const LvPixelFormat* format, int width, int height);

// Sends a rectangle of the image, from (x, y) in the image, clipped to it, to
// (dest_x, dest_y) in the drawable, without waiting; a shared image is read
// as frame lays it out (from lvX11FramebufferOfRows). A shared-memory put
// leaves put_pending set until its completion event is seen (lvX11NoteEvent)
// or lvX11FinishPut. Returns true when the request went out through xcb
// (a shared-memory put), so that lvX11FlushPut can send it.
bool lvX11PutRect(Display* display, Drawable drawable, GC gc, LvX11Image& image, const LvFramebuffer& frame, int x,
                  int y, int dest_x, int dest_y, int width, int height);

// True when event is the completion of a put from this image; clears put_pending.
bool lvX11NoteEvent(LvX11Image& image, const XEvent& event);

// Sends what is buffered when the last request made was a put through xcb:
// unlike XFlush it reads nothing, so the completions stay in the socket
// until the display is next read.
void lvX11FlushPut(Display* display);

// Returns once the server no longer reads the image: at once when no put is
// pending, else after a round trip (XSync). Events that arrive meanwhile stay
// queued for the caller.
void lvX11FinishPut(Display* display, LvX11Image& image);
