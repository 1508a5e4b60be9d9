// The X11 back end on TrueColor displays of every depth it takes: a known
// picture blitted into a window comes back from the server as the picture's
// bytes converted to the visual's channel masks, through shared memory and
// through plain images alike.
// GoogleTest before Xlib, whose macros (None, Bool) clash with its names.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/screensaver.h"
#include "platform/x11/x11_backend.h"
#include "tests/support/x_session.h"

namespace {

constexpr int kWindowWidth = 80, kWindowHeight = 64;
constexpr int kLeft = 5, kTop = 7, kWidth = 64, kHeight = 48;

// Every level of every channel occurs (odd steps walk all 256 values).
std::uint8_t channel(int i, int step, int offset) { return static_cast<std::uint8_t>(i * step + offset); }
std::uint8_t blueAt(int i) { return channel(i, 29, 11); }
std::uint8_t greenAt(int i) { return channel(i, 13, 5); }
std::uint8_t redAt(int i) { return channel(i, 7, 0); }

// An 8-bit level in a channel mask: the low bits dropped, or the level's
// bits repeated to fill a wider channel.
unsigned long inMask(std::uint8_t level, unsigned long mask) {
    const int shift = std::countr_zero(mask);
    const int bits = std::popcount(mask);
    unsigned long value = bits <= 8 ? level >> (8 - bits) : (level << (bits - 8)) | (level >> (16 - bits));
    return value << shift;
}

unsigned long expectedPixel(const Visual* visual, int depth, int i) {
    const unsigned long all = depth == 32 ? 0xFFFFFFFFul : (1ul << depth) - 1;
    const unsigned long alpha = all & ~(visual->red_mask | visual->green_mask | visual->blue_mask);
    return alpha | inMask(redAt(i), visual->red_mask) | inMask(greenAt(i), visual->green_mask) |
           inMask(blueAt(i), visual->blue_mask);
}

LRESULT WINAPI plainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefScreenSaverProc(window, message, wParam, lParam);
}

// Blits the picture into the window through the back end, then releases it
// (which waits for the server to take every put). shared_memory tells
// whether the image was in shared memory.
bool drawPicture(Window target, bool& shared_memory) {
    LvDisplayTarget where;
    where.mode = LvWindowMode::Embedded;
    where.window_id = static_cast<std::uint32_t>(target);
    int status = 0;
    HWND window = lvX11CreateWindow(plainProc, where, &status);
    if (!window) return false;
    BITMAPINFO info{};
    info.bmiHeader.biSize = 40;
    info.bmiHeader.biWidth = kWidth;
    info.bmiHeader.biHeight = -kHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* memory = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &memory, nullptr, 0);
    auto* bits = static_cast<std::uint8_t*>(memory);
    const int stride = 3 * kWidth + kWidth % 4;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const int i = y * kWidth + x;
            std::uint8_t* p = bits + y * stride + 3 * x;
            p[0] = blueAt(i);
            p[1] = greenAt(i);
            p[2] = redAt(i);
        }
    HDC memory_dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(memory_dc, bitmap);
    HDC dc = GetDC(window);
    const bool drawn = BitBlt(dc, kLeft, kTop, kWidth, kHeight, memory_dc, 0, 0, SRCCOPY);
    ReleaseDC(window, dc);
    shared_memory = readFile("/proc/self/maps").find("memfd:lumivex-image") != std::string::npos;
    SelectObject(memory_dc, old);
    DeleteDC(memory_dc);
    DeleteObject(bitmap);
    lvReleaseWindow(window);
    return drawn;
}

struct VisualCase {
    const char* name;
    int server_depth;
    bool argb_window;  // a 32-bit window with alpha on that server
    bool shared_memory;
};

void PrintTo(const VisualCase& c, std::ostream* out) { *out << c.name; }

class TrueColorVisual : public ::testing::TestWithParam<VisualCase> {};

TEST_P(TrueColorVisual, WindowShowsThePictureInTheVisualsMasks) {
    const VisualCase& c = GetParam();
    XSession x(kWindowWidth + 16, kWindowHeight + 16, c.server_depth);
    if (!x.ok()) GTEST_SKIP() << x.why();
    Display* display = x.display();
    const int screen = DefaultScreen(display);
    XVisualInfo chosen{};
    if (c.argb_window) {
        ASSERT_TRUE(XMatchVisualInfo(display, screen, 32, TrueColor, &chosen)) << "no 32-bit visual";
    } else {
        chosen.visual = DefaultVisual(display, screen);
        chosen.depth = DefaultDepth(display, screen);
    }
    XSetWindowAttributes attributes{};
    attributes.colormap = XCreateColormap(display, RootWindow(display, screen), chosen.visual, AllocNone);
    attributes.background_pixel = 0x5555;  // anything but black: the back end paints it black
    attributes.border_pixel = 0;
    Window target = XCreateWindow(display, RootWindow(display, screen), 0, 0, kWindowWidth, kWindowHeight, 0,
                                  chosen.depth, InputOutput, chosen.visual,
                                  CWColormap | CWBackPixel | CWBorderPixel, &attributes);
    XMapWindow(display, target);
    XSync(display, False);
    // Ending, the back end clears an adopted window to its owner's
    // background; with none, what it drew stays to be read.
    XSetWindowBackgroundPixmap(display, target, None);
    XSync(display, False);

    setenv("DISPLAY", x.name().c_str(), 1);
    if (c.shared_memory)
        unsetenv("LUMIVEX_NO_SHM");
    else
        setenv("LUMIVEX_NO_SHM", "1", 1);
    bool shared_memory = false;
    ASSERT_TRUE(drawPicture(target, shared_memory));
    EXPECT_EQ(shared_memory, c.shared_memory);

    XImage* image = XGetImage(display, target, 0, 0, kWindowWidth, kWindowHeight, AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    const unsigned long black = expectedPixel(chosen.visual, chosen.depth, 0) &
                                ~(chosen.visual->red_mask | chosen.visual->green_mask | chosen.visual->blue_mask);
    int wrong = 0;
    for (int y = 0; y < kWindowHeight; ++y)
        for (int x0 = 0; x0 < kWindowWidth; ++x0) {
            const bool inside = x0 >= kLeft && x0 < kLeft + kWidth && y >= kTop && y < kTop + kHeight;
            const unsigned long expected =
                inside ? expectedPixel(chosen.visual, chosen.depth, (y - kTop) * kWidth + (x0 - kLeft)) : black;
            const unsigned long got = XGetPixel(image, x0, y);
            if (got != expected && ++wrong <= 5)
                ADD_FAILURE() << "at " << x0 << "," << y << ": 0x" << std::hex << got << " instead of 0x" << expected;
        }
    EXPECT_EQ(wrong, 0);
    XDestroyImage(image);
    XFreeColormap(display, attributes.colormap);
}

INSTANTIATE_TEST_SUITE_P(Lumivex, TrueColorVisual,
                         ::testing::Values(VisualCase{"Depth16SharedMemory", 16, false, true},
                                           VisualCase{"Depth16Plain", 16, false, false},
                                           VisualCase{"Depth24SharedMemory", 24, false, true},
                                           VisualCase{"Depth24Plain", 24, false, false},
                                           VisualCase{"Depth30SharedMemory", 30, false, true},
                                           VisualCase{"Depth30Plain", 30, false, false},
                                           VisualCase{"Argb32SharedMemory", 24, true, true},
                                           VisualCase{"Argb32Plain", 24, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
