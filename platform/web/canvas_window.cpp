// The browser back end: frames go to memory and on to the canvas.
#include "platform/web/canvas_window.h"

#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <new>

#include "platform/winapi/gdi/gdi_rows.h"
#include "platform/winapi/gdi/pixel_format.h"

namespace {

constexpr int kBytesPerPixel = 4;

HWND current_window = nullptr;
bool loop_running = false;

// The framebuffer holds the canvas's pixels as ImageData wants them, red,
// green, blue, opaque alpha: drawing into the window converts the picture
// once, and one image over this memory serves every present.
const LvPixelFormat& canvasFormat()
{
    static const LvPixelFormat format = [] {
        LvPixelFormat made;
        lvMakePixelFormat(0x0000FF, 0x00FF00, 0xFF0000, 32, 32, made);
        return made;
    }();
    return format;
}

// Where the last frame left lit pixels in the canvas's memory, black but
// for them: a frame blackens those and writes its own blocks.
LvLitPlaces canvas_places;

// The framebuffer over new black pixels, their places known.
LvFramebuffer canvasFramebuffer(std::uint8_t* pixels, int width, int height)
{
    canvas_places.known = true;
    canvas_places.count = 0;
    canvas_places.bytes = static_cast<std::size_t>(width) * height * kBytesPerPixel;
    LvFramebuffer framebuffer{pixels, width, height, width * kBytesPerPixel, kBytesPerPixel, 0, 0, &canvasFormat()};
    framebuffer.lit_places = &canvas_places;
    return framebuffer;
}

// A black framebuffer of width x height, or null when memory is short.
std::uint8_t* newBlackPixels(int width, int height)
{
    auto* pixels = new (std::nothrow) std::uint8_t[static_cast<std::size_t>(width) * height * kBytesPerPixel];
    if (pixels != nullptr) {
        for (int row = 0; row < height; ++row) {
            lvFillBlackRow(pixels + static_cast<std::size_t>(row) * width * kBytesPerPixel, canvasFormat(), width);
        }
    }
    return pixels;
}

}  // namespace

// clang-format off
// The canvas holds a pixel for each of the screen's (see lumivexDevicePixels),
// shown at its size in CSS pixels.
EM_JS(void, canvasResize, (int width, int height), {
    const canvas = document.getElementById("lumivex");
    canvas.width = width;
    canvas.height = height;
    lumivexFitCanvas(canvas);
    const context = canvas.getContext("2d", {alpha: false});
    context.fillStyle = "#000";
    context.fillRect(0, 0, width, height);
    Module.lumivexImage = null;
});

EM_JS(void, canvasPut, (const std::uint8_t* rgba, int width, int height, int x, int y, int put_width,
                        int put_height), {
    let image = Module.lumivexImage;
    // A view dies when the module's memory grows; the image is made anew then.
    if (!image || image.data.buffer !== HEAPU8.buffer || Module.lumivexImageAt !== rgba) {
        const bytes = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
        image = Module.lumivexImage = new ImageData(bytes, width, height);
        Module.lumivexImageAt = rgba;
        Module.lumivexContext = document.getElementById("lumivex").getContext("2d", {alpha: false});
    }
    Module.lumivexContext.putImageData(image, 0, 0, x, y, put_width, put_height);
});
// clang-format on

namespace {

void present(HWND window, const LvWindowUpdate& update)
{
    const LvFramebuffer* framebuffer = lvWindowFramebuffer(window);
    const RECT& damage = update.damage;
    canvasPut(framebuffer->pixels, framebuffer->width, framebuffer->height, damage.left, damage.top,
              damage.right - damage.left, damage.bottom - damage.top);
}

void release(HWND window)
{
    delete[] lvWindowFramebuffer(window)->pixels;
    lvWindowFramebuffer(window)->pixels = nullptr;
    if (current_window == window) {
        current_window = nullptr;
    }
}

const LvBackend canvas_backend{
    .present = present,
    .release = release,
};

void timerRound(void*)
{
    HWND window = current_window;
    // Once the saver has ended nothing is left to drive: the loop stops
    // rather than wake the page twenty times a second for ever.
    if (window == nullptr || !lvIsWindowAlive(window) || lvQuitPending(nullptr)) {
        loop_running = false;
        return;
    }
    lvRunTurn(window);
    double delay_ms = 50;
    if (lvIsWindowAlive(window)) {
        const std::int64_t deadline = lvNextTimerDeadline(window);
        if (deadline != INT64_MAX) {
            delay_ms = std::max<std::int64_t>(0, deadline - lvMonotonicNanoseconds()) / 1e6;
        }
    }
    emscripten_set_timeout(timerRound, delay_ms, nullptr);
}

}  // namespace

HWND lvCanvasCreateWindow(WNDPROC proc, int width, int height, LvWindowMode mode)
{
    if (width < 1 || height < 1 ||
        width > std::numeric_limits<int>::max() / 4 / height) {
        std::fprintf(stderr, "lumivex: cannot show a picture of %d x %d pixels\n", width, height);
        return nullptr;
    }
    auto* framebuffer = newBlackPixels(width, height);
    if (framebuffer == nullptr) {
        std::fprintf(stderr, "lumivex: out of memory for a %d x %d picture\n", width, height);
        return nullptr;
    }
    canvasResize(width, height);
    LvWindowSetup setup;
    setup.proc = proc;
    setup.width = width;
    setup.height = height;
    setup.mode = mode;
    setup.framebuffer = canvasFramebuffer(framebuffer, width, height);
    setup.backend = &canvas_backend;
    HWND window = lvCreateWindow(setup);
    if (window == nullptr) {
        delete[] framebuffer;
    }
    return window;
}

bool lvCanvasResize(HWND window, int width, int height)
{
    LvFramebuffer* framebuffer = lvWindowFramebuffer(window);
    if (!lvIsWindowAlive(window) || framebuffer == nullptr || width < 1 || height < 1 ||
        width > std::numeric_limits<int>::max() / 4 / height) {
        return false;
    }
    auto* black = newBlackPixels(width, height);
    if (black == nullptr) {
        std::fprintf(stderr, "lumivex: out of memory for a %d x %d picture\n", width, height);
        return false;
    }
    delete[] framebuffer->pixels;
    // Updated in place: the window's device context keeps this structure.
    *framebuffer = canvasFramebuffer(black, width, height);
    canvasResize(width, height);
    lvSetWindowSize(window, width, height);
    return true;
}

void lvCanvasStartTimerLoop()
{
    if (!loop_running) {
        loop_running = true;
        timerRound(nullptr);
    }
}

void lvCanvasSetWindow(HWND window) { current_window = window; }

HWND lvCanvasWindow() { return current_window; }

bool lvCanvasInput(LvCanvasInput kind, int x, int y)
{
    HWND window = current_window;
    if (window == nullptr || !lvIsWindowAlive(window)) {
        return false;
    }
    switch (kind) {
    case LvCanvasInput::Key:
        lvSendMessage(window, WM_KEYDOWN, 0, 0);
        break;
    case LvCanvasInput::Button:
        lvSendMessage(window, WM_LBUTTONDOWN, 0, lvPointParam(x, y));
        break;
    case LvCanvasInput::Motion:
        lvSendMessage(window, WM_MOUSEMOVE, 0, lvPointParam(x, y));
        break;
    }
    return lvIsWindowAlive(window);
}
