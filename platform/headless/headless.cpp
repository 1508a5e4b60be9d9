// The headless back end: frames go to memory, ticks come when asked.
#include "platform/headless/headless.h"

#include <cstdint>
#include <cstdio>
#include <limits>
#include <new>

namespace {

constexpr int kBytesPerPixel = 3;
// What windows made from now on are told.
RECT monitor_rects[kLvMaxMonitors];
int monitor_count = 0;
int origin_x = 0;
int origin_y = 0;

bool headlessOrigin(HWND, int* x, int* y)
{
    *x = origin_x;
    *y = origin_y;
    return true;
}

// Null after a message when the size is unusable or memory is short;
// value-initialised, so black.
std::uint8_t* blackPixels(int width, int height)
{
    // Dividing the limit keeps the check itself from overflowing, and what passes also gives a
    // stride that fits an int. At height 1000 the widest picture accepted is 715827 pixels:
    // 2147483647 / 3 / 1000.
    if (width < 1 || height < 1 ||
        width > std::numeric_limits<int>::max() / kBytesPerPixel / height) {
        std::fprintf(stderr, "lumivex: cannot render a picture of %d x %d pixels\n", width,
                     height);
        return nullptr;
    }
    // The cast comes first so that the whole product is computed in size_t.
    const std::size_t bytes = static_cast<std::size_t>(width) * height * kBytesPerPixel;
    auto* pixels = new (std::nothrow) std::uint8_t[bytes]();
    if (pixels == nullptr) {
        std::fprintf(stderr, "lumivex: out of memory for a %d x %d picture\n", width, height);
    }
    return pixels;
}

// Called through headless_backend. Only the pixel array is freed here; the structure stays, and
// its null pointer makes a second delete[] harmless.
void releaseFramebuffer(HWND window)
{
    LvFramebuffer* framebuffer = lvWindowFramebuffer(window);
    delete[] framebuffer->pixels;
    framebuffer->pixels = nullptr;
}

const LvBackend headless_backend{
    .release = releaseFramebuffer,
    .screen_origin = headlessOrigin,
};

}  // namespace

HWND lvHeadlessCreateWindow(WNDPROC proc, int width, int height)
{
    std::uint8_t* pixels = blackPixels(width, height);
    if (pixels == nullptr) {
        return nullptr;
    }
    LvWindowSetup setup;
    setup.proc = proc;
    setup.width = width;
    setup.height = height;
    setup.mode = LvWindowMode::Headless;
    setup.framebuffer = LvFramebuffer{pixels, width, height, width * kBytesPerPixel, kBytesPerPixel};
    setup.backend = &headless_backend;
    // Copied into the setup, so a later lvHeadlessSetMonitors leaves this window's list alone. The
    // origin differs: headlessOrigin reads it at each call, so existing windows see a change.
    for (int i = 0; i < monitor_count; ++i) {
        setup.monitors[i] = monitor_rects[i];
    }
    setup.monitor_count = monitor_count;
    HWND window = lvCreateWindow(setup);
    if (window == nullptr) {
        // No window took the pixels over, so they are still this function's to free.
        delete[] pixels;
    }
    return window;
}

void lvHeadlessSetMonitors(const RECT* rects, int count)
{
    // A count of 0 or less stores 0 and never reads rects, which may then be null.
    monitor_count = count < 0 ? 0 : (count > kLvMaxMonitors ? kLvMaxMonitors : count);
    for (int i = 0; i < monitor_count; ++i) {
        monitor_rects[i] = rects[i];
    }
}

bool lvHeadlessResize(HWND window, int width, int height)
{
    LvFramebuffer* framebuffer = lvWindowFramebuffer(window);
    if (!lvIsWindowAlive(window) || framebuffer == nullptr) {
        return false;
    }
    // Allocated before the old pixels are freed, so that a failure leaves the window with its
    // picture intact.
    std::uint8_t* pixels = blackPixels(width, height);
    if (pixels == nullptr) {
        return false;
    }
    delete[] framebuffer->pixels;
    // Updated in place: the window's device context keeps this structure.
    *framebuffer = LvFramebuffer{pixels, width, height, width * kBytesPerPixel, kBytesPerPixel};
    // Last, so that a WM_SIZE handler already finds the new framebuffer.
    lvSetWindowSize(window, width, height);
    return true;
}

void lvHeadlessSetScreenOrigin(int x, int y)
{
    origin_x = x;
    origin_y = y;
}
