/*
 * Makes pixel buffers that the program and the compositor share through one memfd, and tracks for
 * each the rectangle that still has to be redrawn. A new buffer starts out wholly stale,
 * lvWlAddStale widens that area, and the compositor's release event clears busy. The listener
 * keeps the address of the LvWlBuffer, so the struct must not move between creation and
 * lvWlDestroyBuffer.
 */
#include "platform/wayland/wl_buffers.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

namespace {

void released(void* data, wl_buffer*) { static_cast<LvWlBuffer*>(data)->busy = false; }

const wl_buffer_listener kBufferListener{released};

}  // namespace

bool lvWlCreateBuffer(wl_shm* shm, int width, int height, LvWlBuffer& buffer, std::string& error) {
    // Overwrites without freeing, so a buffer still in use must be destroyed first.
    buffer = LvWlBuffer{};
    // Dividing avoids overflow and keeps the byte size within the int32_t the pool takes: at
    // height 20000, width 26843 passes and 26844 fails.
    if (width < 1 || height < 1 || width > INT_MAX / 4 / height) {
        error = "cannot make a buffer of " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
        return false;
    }
    const int stride = width * 4;
    const std::size_t size = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
    // Close-on-exec, so that nothing the saver starts inherits it.
    int fd = memfd_create("lumivex-buffer", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0) {
        error = std::string("cannot make shared memory: ") + std::strerror(errno);
        return false;
    }
    int result;
    // Growing the empty file fills it with zero bytes, which is what makes the buffer black.
    do result = ftruncate(fd, static_cast<off_t>(size));
    while (result < 0 && errno == EINTR);
    if (result < 0) {
        error = std::string("cannot size shared memory: ") + std::strerror(errno);
        close(fd);
        return false;
    }
    void* pixels = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels == MAP_FAILED) {
        error = std::string("cannot map shared memory: ") + std::strerror(errno);
        close(fd);
        return false;
    }
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<int32_t>(size));
    buffer.buffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
    // The buffer keeps the pool's memory; neither the pool nor the
    // descriptor is needed any more.
    wl_shm_pool_destroy(pool);
    close(fd);
    buffer.pixels = static_cast<std::uint8_t*>(pixels);
    buffer.size = size;
    buffer.width = width;
    buffer.height = height;
    buffer.stride = stride;
    wl_buffer_add_listener(buffer.buffer, &kBufferListener, &buffer);
    lvWlAddStale(buffer, 0, 0, width, height);
    return true;
}

void lvWlDestroyBuffer(LvWlBuffer& buffer) {
    if (buffer.buffer) wl_buffer_destroy(buffer.buffer);
    if (buffer.pixels) munmap(buffer.pixels, buffer.size);
    // The reset makes a second call harmless.
    buffer = LvWlBuffer{};
}

void lvWlAddStale(LvWlBuffer& buffer, int left, int top, int right, int bottom) {
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, buffer.width);
    bottom = std::min(bottom, buffer.height);
    if (right <= left || bottom <= top) return;
    // An empty area is replaced, not merged: joining 50,50,60,60 with 0,0,0,0 would give
    // 0,0,60,60.
    if (buffer.stale_right <= buffer.stale_left || buffer.stale_bottom <= buffer.stale_top) {
        buffer.stale_left = left;
        buffer.stale_top = top;
        buffer.stale_right = right;
        buffer.stale_bottom = bottom;
        return;
    }
    // One bounding box is kept, so distant changes also cover what lies between them.
    buffer.stale_left = std::min(buffer.stale_left, left);
    buffer.stale_top = std::min(buffer.stale_top, top);
    buffer.stale_right = std::max(buffer.stale_right, right);
    buffer.stale_bottom = std::max(buffer.stale_bottom, bottom);
}
