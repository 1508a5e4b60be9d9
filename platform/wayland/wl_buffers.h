// wl_shm memory shared with the compositor through a memfd, 4 bytes a
// pixel (XRGB8888, blue first in memory): a slot holds one buffer at a
// time, of any size up to what its memory holds, and black buffers that
// nothing ever writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct wl_buffer;
struct wl_shm;
struct wl_shm_pool;

struct LvWlSlot {
    wl_shm_pool* pool = nullptr;
    std::uint8_t* pixels = nullptr;
    std::size_t size = 0;
    // The buffer made from the memory, until the compositor releases it:
    // the memory is not to be written then.
    wl_buffer* buffer = nullptr;
    int width = 0, height = 0, stride = 0;
};

inline bool lvWlSlotBusy(const LvWlSlot& slot) { return slot.buffer != nullptr; }
// A buffer of the size in the slot's memory, the memory grown first when
// it is too small; null with the reason in error. The slot must not be busy.
wl_buffer* lvWlSlotBuffer(wl_shm* shm, LvWlSlot& slot, int width, int height, std::string& error);
// Frees the slot's buffer and memory; an empty slot is ignored.
void lvWlFreeSlot(LvWlSlot& slot);

// A black buffer of the size that this process never maps (its pages stay
// the kernel's zero pages until the compositor reads them); null with the
// reason in error. The caller destroys it.
wl_buffer* lvWlBlackBuffer(wl_shm* shm, int width, int height, std::string& error);
