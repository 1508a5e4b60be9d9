// One message, several writes far apart: the X11 back end presents once a
// message, and what each write left must all reach the server, through
// shared memory and through plain images alike.
// GoogleTest before Xlib, whose macros (None, Bool) clash with its names.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/screensaver.h"
#include "platform/x11/x11_backend.h"
#include "tests/support/x_session.h"

namespace {

constexpr int kWindowWidth = 200, kWindowHeight = 100;
constexpr int kSide = 16;

struct Spot {
    int x, y;
};
// Each paint blackens where the picture was and blits it at the next spot:
// left, then far to the right and down, then back beside the first.
constexpr Spot kSpots[] = {{4, 4}, {170, 70}, {30, 10}};
int paint_step = 0;
HDC picture_dc = nullptr;

LRESULT WINAPI movingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        HDC dc = GetDC(window);
        if (paint_step > 0) {
            const Spot& before = kSpots[paint_step - 1];
            PatBlt(dc, before.x, before.y, kSide, kSide, BLACKNESS);
        }
        const Spot& now = kSpots[paint_step];
        BitBlt(dc, now.x, now.y, kSide, kSide, picture_dc, 0, 0, SRCCOPY);
        ReleaseDC(window, dc);
        ValidateRect(window, nullptr);
        return 0;
    }
    return DefScreenSaverProc(window, message, wParam, lParam);
}

class OnePresentAMessage : public ::testing::TestWithParam<bool> {};

TEST_P(OnePresentAMessage, EveryWriteOfTheMessageReachesTheServer) {
    XSession x(kWindowWidth + 16, kWindowHeight + 16, 24);
    if (!x.ok()) GTEST_SKIP() << x.why();
    Display* display = x.display();
    const int screen = DefaultScreen(display);
    XSetWindowAttributes attributes{};
    attributes.background_pixel = 0x5555;
    Window target = XCreateWindow(display, RootWindow(display, screen), 0, 0, kWindowWidth, kWindowHeight, 0,
                                  CopyFromParent, InputOutput, CopyFromParent, CWBackPixel, &attributes);
    XMapWindow(display, target);
    XSync(display, False);
    XSetWindowBackgroundPixmap(display, target, None);
    XSync(display, False);

    setenv("DISPLAY", x.name().c_str(), 1);
    if (GetParam())
        unsetenv("LUMIVEX_NO_SHM");
    else
        setenv("LUMIVEX_NO_SHM", "1", 1);
    LvDisplayTarget where;
    where.mode = LvWindowMode::Embedded;
    where.window_id = static_cast<std::uint32_t>(target);
    int status = 0;
    paint_step = 0;
    HWND window = lvX11CreateWindow(movingProc, where, &status);
    ASSERT_NE(window, nullptr);

    BITMAPINFO info{};
    info.bmiHeader.biSize = 40;
    info.bmiHeader.biWidth = kSide;
    info.bmiHeader.biHeight = -kSide;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* memory = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &memory, nullptr, 0);
    auto* bits = static_cast<std::uint8_t*>(memory);
    for (int i = 0; i < kSide * kSide * 3; ++i) bits[i] = 0xC0;  // grey all over
    picture_dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(picture_dc, bitmap);

    for (paint_step = 0; paint_step < 3; ++paint_step) {
        InvalidateRect(window, nullptr, FALSE);
        UpdateWindow(window);
    }
    SelectObject(picture_dc, old);
    DeleteDC(picture_dc);
    DeleteObject(bitmap);
    lvReleaseWindow(window);  // waits for the server to take every put

    XImage* image = XGetImage(display, target, 0, 0, kWindowWidth, kWindowHeight, AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    const Spot& last = kSpots[2];
    int wrong = 0;
    for (int y = 0; y < kWindowHeight; ++y)
        for (int x0 = 0; x0 < kWindowWidth; ++x0) {
            const bool inside = x0 >= last.x && x0 < last.x + kSide && y >= last.y && y < last.y + kSide;
            const unsigned long expected = inside ? 0xC0C0C0ul : 0;
            const unsigned long got = XGetPixel(image, x0, y) & 0xFFFFFFul;
            if (got != expected && ++wrong <= 5)
                ADD_FAILURE() << "at " << x0 << "," << y << ": 0x" << std::hex << got << " instead of 0x" << expected;
        }
    EXPECT_EQ(wrong, 0);
    XDestroyImage(image);
}

INSTANTIATE_TEST_SUITE_P(Lumivex, OnePresentAMessage, ::testing::Values(true, false),
                         [](const auto& info) { return std::string(info.param ? "SharedMemory" : "Plain"); });

}  // namespace
