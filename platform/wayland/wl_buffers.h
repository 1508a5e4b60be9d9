// wl_shm buffers: memory shared with the compositor through a memfd,
// 4 bytes a pixel (XRGB8888, blue first in memory).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct wl_buffer;
struct wl_shm;

struct LvWlBuffer {
    wl_buffer* buffer = nullptr;
    std::uint8_t* pixels = nullptr;
    std::size_t size = 0;
    int width = 0;
    int height = 0;
    int stride = 0;
    // Held by the compositor from attach until it releases it: not to be
    // written then.
    bool busy = false;
    // The part that differs from what the window's picture holds.
    int stale_left = 0, stale_top = 0, stale_right = 0, stale_bottom = 0;
};

// A black buffer, all of it stale. False with the reason in error; the
// buffer is then empty and nothing is left open.
bool lvWlCreateBuffer(wl_shm* shm, int width, int height, LvWlBuffer& buffer, std::string& error);
// Frees the buffer and its memory; an empty one is ignored.
void lvWlDestroyBuffer(LvWlBuffer& buffer);
// Adds a rectangle to what the buffer lacks.
void lvWlAddStale(LvWlBuffer& buffer, int left, int top, int right, int bottom);
