// The stand-in's monitor calls, screen positions and WM_SIZE, answered by the
// headless back end.
#include <gtest/gtest.h>

#include <vector>

#include "platform/headless/headless.h"
#include "platform/winapi/user/window.h"

namespace {

// Written by sizeRecordingProc and kept outside the fixture, since a window procedure gets no
// pointer to the test. Nothing resets them between tests, so a test that counts has to zero the
// counter itself.
LPARAM last_size = 0;
int sizes_seen = 0;

// Returns 0 for every message, WM_CREATE included, so that the window's creation is not refused.
LRESULT sizeRecordingProc(HWND, UINT message, WPARAM, LPARAM lParam)
{
    if (message == WM_SIZE) {
        last_size = lParam;
        ++sizes_seen;
    }
    return 0;
}

// `data` carries the address of the caller's vector. Each monitor is looked up again by its
// handle, which checks that the rectangle passed in and the one from GetMonitorInfoA agree.
// Returning TRUE keeps the enumeration going.
BOOL CALLBACK collect(HMONITOR monitor, HDC, LPRECT rect, LPARAM data)
{
    MONITORINFO info{};
    // Has to be set before the call: GetMonitorInfoA goes by it to tell which structure it was
    // given.
    info.cbSize = sizeof info;
    EXPECT_TRUE(GetMonitorInfoA(monitor, &info));
    EXPECT_EQ(info.rcMonitor.left, rect->left);
    EXPECT_EQ(info.rcMonitor.bottom, rect->bottom);
    reinterpret_cast<std::vector<MONITORINFO>*>(data)->push_back(info);
    return TRUE;
}

// The monitor layout and the screen origin belong to the headless back end, not to a window, so
// TearDown puts them back or the next test would start with them. `window` is a member so that it
// is released even when an ASSERT leaves the test early.
class Monitors : public ::testing::Test {
protected:
    void TearDown() override
    {
        lvReleaseWindow(window);
        lvHeadlessSetMonitors(nullptr, 0);
        lvHeadlessSetScreenOrigin(0, 0);
        lvClearQuit();
    }
    std::vector<MONITORINFO> enumerate(const RECT* clip = nullptr)
    {
        std::vector<MONITORINFO> found;
        EXPECT_TRUE(EnumDisplayMonitors(nullptr, clip, collect, reinterpret_cast<LPARAM>(&found)));
        return found;
    }
    HWND window = nullptr;
};

// No origin is set, so client and screen positions are the same and (5, 6) stays (5, 6).
TEST_F(Monitors, WithoutALayoutTheWindowIsTheOneMonitor)
{
    window = lvHeadlessCreateWindow(sizeRecordingProc, 320, 200);
    ASSERT_NE(window, nullptr);
    const std::vector<MONITORINFO> found = enumerate();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].rcMonitor.right, 320);
    EXPECT_EQ(found[0].rcMonitor.bottom, 200);
    EXPECT_EQ(found[0].dwFlags, MONITORINFOF_PRIMARY);
    POINT origin{5, 6};
    ASSERT_TRUE(ClientToScreen(window, &origin));
    EXPECT_EQ(origin.x, 5);
    EXPECT_EQ(origin.y, 6);
}

// The window sits at (640, 0) and covers the second monitor, yet the first in the list is still
// the primary one. right_only spans x 700 to 800, past the first monitor's right edge at 640, so
// one monitor is left.
TEST_F(Monitors, ALayoutIsListedInOrderAndClippedByTheRectangle)
{
    const RECT layout[] = {{0, 100, 640, 612}, {640, 0, 1600, 540}};
    lvHeadlessSetMonitors(layout, 2);
    lvHeadlessSetScreenOrigin(640, 0);
    window = lvHeadlessCreateWindow(sizeRecordingProc, 960, 540);
    ASSERT_NE(window, nullptr);
    const std::vector<MONITORINFO> found = enumerate();
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].dwFlags, MONITORINFOF_PRIMARY);
    EXPECT_EQ(found[1].rcMonitor.left, 640);
    EXPECT_EQ(found[1].dwFlags, 0u);
    const RECT right_only{700, 0, 800, 50};
    ASSERT_EQ(enumerate(&right_only).size(), 1u);
    POINT origin{0, 0};
    ASSERT_TRUE(ClientToScreen(window, &origin));
    EXPECT_EQ(origin.x, 640);
}

TEST_F(Monitors, BadArgumentsAreRefused)
{
    window = lvHeadlessCreateWindow(sizeRecordingProc, 100, 100);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(EnumDisplayMonitors(nullptr, nullptr, nullptr, 0));
    EXPECT_FALSE(EnumDisplayMonitors(reinterpret_cast<HDC>(1), nullptr, collect, 0));
    MONITORINFO info{};
    info.cbSize = sizeof info;
    EXPECT_FALSE(GetMonitorInfoA(nullptr, &info));
    EXPECT_FALSE(GetMonitorInfoA(reinterpret_cast<HMONITOR>(17), &info));
    info.cbSize = 4;
    enumerate();
    EXPECT_FALSE(GetMonitorInfoA(reinterpret_cast<HMONITOR>(1), &info));
    EXPECT_FALSE(ClientToScreen(window, nullptr));
    POINT point{};
    EXPECT_FALSE(ClientToScreen(nullptr, &point));
}

TEST_F(Monitors, ResizingSendsWmSizeAndChangesTheClientRectangle)
{
    window = lvHeadlessCreateWindow(sizeRecordingProc, 100, 80);
    ASSERT_NE(window, nullptr);
    // Zeroed after creation, so that the count covers the resize alone.
    sizes_seen = 0;
    ASSERT_TRUE(lvHeadlessResize(window, 300, 200));
    EXPECT_EQ(sizes_seen, 1);
    // WM_SIZE packs the width into the low word and the height into the high word.
    EXPECT_EQ(LOWORD(last_size), 300);
    EXPECT_EQ(HIWORD(last_size), 200);
    RECT client{};
    ASSERT_TRUE(GetClientRect(window, &client));
    EXPECT_EQ(client.right, 300);
    EXPECT_EQ(client.bottom, 200);
    EXPECT_EQ(lvWindowFramebuffer(window)->width, 300);
    // Nothing below one pixel.
    EXPECT_FALSE(lvHeadlessResize(window, 0, 200));
    // This call reports nothing back, so its refusal shows in the count staying at 1.
    lvSetWindowSize(window, 300, 0);
    EXPECT_EQ(sizes_seen, 1);
}

}  // namespace
