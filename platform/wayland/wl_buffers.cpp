/*
 * Makes wl_shm buffers out of memfd memory: slots the process draws into again and again, and
 * black buffers nobody writes. A slot keeps its memory from one buffer to the next and replaces it
 * only when a picture needs more than it holds, while the wl_buffer is made anew for each request
 * and destroyed when the compositor releases it. A slot with a buffer set is therefore in use, and
 * a caller waits for the release before asking it for another.
 */
#include "platform/wayland/wl_buffers.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cerrno>
#include <climits>
#include <cstring>

namespace {

// The compositor is done with the buffer: the slot may be written again.
void released(void* data, wl_buffer* buffer) {
    auto* slot = static_cast<LvWlSlot*>(data);
    wl_buffer_destroy(buffer);
    if (slot) slot->buffer = nullptr;
}

const wl_buffer_listener kBufferListener{released};

// Dividing instead of multiplying keeps the test itself from overflowing: INT_MAX / 4 is
// 536870911, so at a height of 2160 widths up to 248551 pass. The height is checked first, so it
// is never a zero divisor.
bool sizeFits(int width, int height) { return width >= 1 && height >= 1 && width <= INT_MAX / 4 / height; }

std::string sizeText(int width, int height) { return std::to_string(width) + " x " + std::to_string(height); }

// A memfd of the size, close-on-exec so that nothing the saver starts
// inherits it; -1 with the reason in error.
int sharedMemory(const char* name, std::size_t size, std::string& error) {
    int fd = memfd_create(name, MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0) {
        error = std::string("cannot make shared memory: ") + std::strerror(errno);
        return -1;
    }
    int result;
    do result = ftruncate(fd, static_cast<off_t>(size));
    while (result < 0 && errno == EINTR);
    if (result < 0) {
        error = std::string("cannot size shared memory: ") + std::strerror(errno);
        close(fd);
        return -1;
    }
    return fd;
}

// The old memory goes first and its pixels are not carried over. After a failure the slot is left
// empty with size 0, so the next request tries to grow it again.
bool growSlot(wl_shm* shm, LvWlSlot& slot, std::size_t size, std::string& error) {
    lvWlFreeSlot(slot);
    int fd = sharedMemory("lumivex-buffer", size, error);
    if (fd < 0) return false;
    void* pixels = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels == MAP_FAILED) {
        error = std::string("cannot map shared memory: ") + std::strerror(errno);
        close(fd);
        return false;
    }
    slot.pool = wl_shm_create_pool(shm, fd, static_cast<int32_t>(size));
    // The pool keeps the memory; the descriptor is not needed any more.
    close(fd);
    slot.pixels = static_cast<std::uint8_t*>(pixels);
    slot.size = size;
    return true;
}

}  // namespace

wl_buffer* lvWlSlotBuffer(wl_shm* shm, LvWlSlot& slot, int width, int height, std::string& error) {
    if (!sizeFits(width, height)) {
        error = "cannot make a buffer of " + sizeText(width, height) + " pixels";
        return nullptr;
    }
    const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    if (size > slot.size) {
        // Grown with room to spare: the picture's box varies by a few
        // pixels a frame.
        std::size_t wanted = size + size / 4;
        // 1920 x 1080 needs 8294400 bytes and gets 10368000. A pool's size is an int32, so where
        // the extra quarter would pass that the exact size is taken, which sizeFits has already
        // bounded.
        if (wanted > static_cast<std::size_t>(INT32_MAX)) wanted = size;
        if (!growSlot(shm, slot, wanted, error)) return nullptr;
    }
    slot.buffer = wl_shm_pool_create_buffer(slot.pool, 0, width, height, width * 4, WL_SHM_FORMAT_XRGB8888);
    // The listener holds the slot's address, so the slot must not move while its buffer is out.
    wl_buffer_add_listener(slot.buffer, &kBufferListener, &slot);
    slot.width = width;
    slot.height = height;
    slot.stride = width * 4;
    return slot.buffer;
}

void lvWlFreeSlot(LvWlSlot& slot) {
    if (slot.buffer) wl_buffer_destroy(slot.buffer);
    if (slot.pool) wl_shm_pool_destroy(slot.pool);
    if (slot.pixels) munmap(slot.pixels, slot.size);
    slot = LvWlSlot{};
}

wl_buffer* lvWlBlackBuffer(wl_shm* shm, int width, int height, std::string& error) {
    if (!sizeFits(width, height)) {
        error = "cannot make a black buffer of " + sizeText(width, height) + " pixels";
        return nullptr;
    }
    const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    int fd = sharedMemory("lumivex-black", size, error);
    if (fd < 0) return nullptr;
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<int32_t>(size));
    wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, width, height, width * 4, WL_SHM_FORMAT_XRGB8888);
    // The buffer keeps the pool's memory alive on the compositor's side, so both the pool and the
    // descriptor can go at once.
    wl_shm_pool_destroy(pool);
    close(fd);
    return buffer;
}
