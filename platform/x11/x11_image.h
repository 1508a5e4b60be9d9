// The pixels that blits into the window go through: X images of 32-bit
// blue-green-red-X pixels, as large as the largest blit (the picture), in
// shared memory when the server offers MIT-SHM and can attach it (not over
// a remote connection), in ordinary memory otherwise.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <xcb/xcb.h>

#include <string>

#include "platform/linux/gdi/window_dc.h"

struct LvX11Image {
    XImage* image = nullptr;
    XShmSegmentInfo shm{};
    bool uses_shm = false;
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
// next is written into another, so the completions can wait in the socket
// and be read a few at a time instead of once a frame.
inline constexpr int kLvX11ImageRing = 3;

// A visual whose pixels are 0x00RRGGBB in 32 bits, the layout of the window framebuffer.
bool lvX11VisualFits(const Visual* visual, int depth, std::string& error);

// Makes a black image; returns false with a message when memory is short.
bool lvX11CreateImage(Display* display, Visual* visual, int depth, int width, int height,
                      bool allow_shm, LvX11Image& result, std::string& error);
void lvX11DestroyImage(Display* display, LvX11Image& image);
LvFramebuffer lvX11Framebuffer(const LvX11Image& image);

// Sends a rectangle of the image, from (x, y) in the image, clipped to it, to
// (dest_x, dest_y) in the drawable, without waiting: a shared-memory put
// leaves put_pending set until its completion event is seen (lvX11NoteEvent)
// or lvX11FinishPut. Returns true when the request went out through xcb
// (a shared-memory put), so that lvX11FlushPut can send it.
bool lvX11PutRect(Display* display, Drawable drawable, GC gc, LvX11Image& image, int x, int y,
                  int dest_x, int dest_y, int width, int height);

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
