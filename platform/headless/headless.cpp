// The headless back end: frames go to memory, ticks come when asked.
#include "platform/headless/headless.h"

#include <cstdint>
#include <cstdio>
#include <limits>
#include <new>

namespace {

void releaseFramebuffer(HWND window)
{
    LvFramebuffer* framebuffer = lvWindowFramebuffer(window);
    delete[] framebuffer->pixels;
    framebuffer->pixels = nullptr;
}

const LvBackend headless_backend{nullptr, nullptr, releaseFramebuffer};

}  // namespace

HWND lvHeadlessCreateWindow(WNDPROC proc, int width, int height)
{
    constexpr int kBytesPerPixel = 3;
    if (width < 1 || height < 1 ||
        width > std::numeric_limits<int>::max() / kBytesPerPixel / height) {
        std::fprintf(stderr, "lumivex: cannot render a picture of %d x %d pixels\n", width,
                     height);
        return nullptr;
    }
    const std::size_t bytes = static_cast<std::size_t>(width) * height * kBytesPerPixel;
    // Value-initialised: the window starts black.
    auto* pixels = new (std::nothrow) std::uint8_t[bytes]();
    if (pixels == nullptr) {
        std::fprintf(stderr, "lumivex: out of memory for a %d x %d picture\n", width, height);
        return nullptr;
    }
    LvWindowSetup setup;
    setup.proc = proc;
    setup.width = width;
    setup.height = height;
    setup.mode = LvWindowMode::Headless;
    setup.framebuffer = LvFramebuffer{pixels, width, height, width * kBytesPerPixel, kBytesPerPixel};
    setup.backend = &headless_backend;
    HWND window = lvCreateWindow(setup);
    if (window == nullptr) {
        delete[] pixels;
    }
    return window;
}

bool lvHeadlessTick(HWND window)
{
    if (!lvIsWindowAlive(window) || lvQuitPending(nullptr)) {
        return false;
    }
    lvFireAllTimers(window);
    if (lvIsWindowAlive(window) && lvIsWindowInvalid(window)) {
        lvSendMessage(window, WM_PAINT, 0, 0);
    }
    return lvIsWindowAlive(window) && !lvQuitPending(nullptr);
}
