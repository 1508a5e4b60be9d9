// lumivex on a screen of two monitors of different sizes, with and without a
// window manager, and in a window resized while it runs.
// GoogleTest before Xlib, whose macros (None, Bool) clash with its names.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/x_session.h"

namespace {

constexpr std::uint32_t kGrey = 0x404040;
// Many ticks in little time: the picture crosses both monitors in seconds.
const std::vector<std::string> kFastTicks{"LUMIVEX_TICK_MS=2"};

#define NEED_X(session)                                       \
    do {                                                      \
        if (!(session).ok()) GTEST_SKIP() << (session).why(); \
    } while (false)

bool haveXdotool() { return std::system("command -v xdotool >/dev/null 2>&1") == 0; }

bool onMonitor(const Box& m, int x, int y) { return x >= m.left && x <= m.right && y >= m.top && y <= m.bottom; }

bool within(const Box& inner, const Box& outer)
{
    return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
           inner.bottom <= outer.bottom;
}

bool lit(std::uint32_t pixel) { return pixel != 0 && pixel != kGrey; }

// The box around every pixel that is not black on some monitor.
Box boxOnMonitors(const Screenshot& shot, const std::vector<Box>& monitors)
{
    Box box{shot.width, shot.height, -1, -1};
    for (const Box& m : monitors) {
        Box part = boxOfDifferent(shot, 0, m.left, m.top, m.width(), m.height());
        if (part.empty()) continue;
        box.left = std::min(box.left, part.left);
        box.top = std::min(box.top, part.top);
        box.right = std::max(box.right, part.right);
        box.bottom = std::max(box.bottom, part.bottom);
    }
    return box.right < 0 ? Box{} : box;
}

// Replaces the screen's monitors by these (RandR 1.5, which Xinerama clients
// see too). They last as long as the session's connection. Returns why not,
// or an empty text.
std::string setMonitors(XSession& x, const std::vector<Box>& monitors) {
    Display* display = x.display();
    int event_base = 0, error_base = 0, major = 0, minor = 0;
    if (!XRRQueryExtension(display, &event_base, &error_base) || !XRRQueryVersion(display, &major, &minor) ||
        (major == 1 && minor < 5)) {
        return "the X server has no RandR 1.5 monitors";
    }
    Window root = DefaultRootWindow(display);
    XRRScreenResources* resources = XRRGetScreenResources(display, root);
    if (!resources) {
        return "no RandR screen resources";
    }
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        // The first takes the screen's one output, which replaces the
        // monitor the server made for it; the others have none.
        bool first = i == 0 && resources->noutput > 0;
        XRRMonitorInfo* monitor = XRRAllocateMonitor(display, first ? 1 : 0);
        std::string name = "LUMIVEX-TEST-" + std::to_string(i);
        monitor->name = XInternAtom(display, name.c_str(), False);
        monitor->primary = first ? True : False;
        monitor->x = monitors[i].left;
        monitor->y = monitors[i].top;
        monitor->width = monitors[i].width();
        monitor->height = monitors[i].height();
        monitor->mwidth = monitor->width / 4;
        monitor->mheight = monitor->height / 4;
        if (first) monitor->outputs[0] = resources->outputs[0];
        XRRSetMonitor(display, root, monitor);
        XRRFreeMonitors(monitor);
    }
    XRRFreeScreenResources(resources);
    XSync(display, False);
    int count = 0;
    XRRMonitorInfo* listed = XRRGetMonitors(display, root, True, &count);
    if (listed) XRRFreeMonitors(listed);
    if (count != static_cast<int>(monitors.size())) {
        return "the X server kept " + std::to_string(count) + " monitors";
    }
    return "";
}


struct Layout {
    const char* name;
    int width, height;         // the screen
    std::vector<Box> monitors;  // inclusive edges
    bool window_manager;
    // Xephyr's screens joined by Xinerama, which its RandR does not see,
    // instead of RandR monitors on Xvfb.
    bool xinerama_screens = false;
};

void PrintTo(const Layout& layout, std::ostream* out) { *out << layout.name; }

class TwoMonitors : public ::testing::TestWithParam<Layout> {};

TEST_P(TwoMonitors, FullScreenCoversBothKeepsThePictureOnThemAndEndsOnInputOnEither)
{
    const Layout& layout = GetParam();
    if (!haveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    XSession x = layout.xinerama_screens ? XSession(layout.monitors) : XSession(layout.width, layout.height);
    NEED_X(x);
    x.paintRoot(kGrey);
    if (!layout.xinerama_screens) {
        std::string refused = setMonitors(x, layout.monitors);
        if (!refused.empty()) GTEST_SKIP() << refused;
    }
    if (layout.window_manager && !x.startWindowManager()) GTEST_SKIP() << x.why();

    RunningProgram program = x.start({"--fullscreen", "--clock", "11"}, kFastTicks);
    ASSERT_TRUE(x.waitForColour(10)) << "no dots appeared";
    std::vector<bool> reached(layout.monitors.size(), false);
    int shots = 0;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < until) {
        Screenshot shot = x.shot();
        ++shots;
        for (int y = 0; y < shot.height; ++y)
            for (int x0 = 0; x0 < shot.width; ++x0) {
                bool shown = false;
                for (const Box& m : layout.monitors) shown = shown || onMonitor(m, x0, y);
                if (shown) {
                    ASSERT_NE(shot.at(x0, y), kGrey) << "a monitor still shows the desktop at " << x0 << "," << y;
                } else if (!layout.xinerama_screens) {
                    // (X screens joined by Xinerama have no pixels between them to look at.)
                    ASSERT_FALSE(lit(shot.at(x0, y))) << "lit where no monitor shows it: " << x0 << "," << y;
                }
            }
        Box dots = boxOnMonitors(shot, layout.monitors);
        for (std::size_t m = 0; m < layout.monitors.size(); ++m)
            if (!dots.empty() && within(dots, layout.monitors[m])) reached[m] = true;
        bool all = true;
        for (bool r : reached) all = all && r;
        if (all && shots >= 10) break;
    }
    for (std::size_t m = 0; m < layout.monitors.size(); ++m)
        EXPECT_TRUE(reached[m]) << "the dots were never wholly on monitor " << m << " in " << shots << " looks";

    // A click on the second monitor ends it.
    const Box& second = layout.monitors[1];
    std::string command = "DISPLAY=" + x.name() + " xdotool mousemove " +
                          std::to_string((second.left + second.right) / 2) + " " +
                          std::to_string((second.top + second.bottom) / 2) + " click 1 >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    Finished end = x.wait(program, 5);
    EXPECT_TRUE(end.exited) << "still running after a click on the second monitor";
    EXPECT_EQ(end.status, 0) << end.errors;
}

// 960x540 beside 640x512, tops aligned; and 640x512 lower left of 960x540,
// so that the top-left corner of the screen is on no monitor.
const std::vector<Box> kSideBySide{{0, 0, 959, 539}, {960, 0, 1599, 511}};
const std::vector<Box> kTopLeftOnNone{{0, 100, 639, 611}, {640, 0, 1599, 539}};

INSTANTIATE_TEST_SUITE_P(Lumivex, TwoMonitors,
                         ::testing::Values(Layout{"SideBySide", 1600, 540, kSideBySide, false},
                                           Layout{"TopLeftOnNoMonitor", 1600, 612, kTopLeftOnNone, false},
                                           Layout{"TopLeftOnNoMonitorUnderOpenbox", 1600, 612, kTopLeftOnNone,
                                                  true},
                                           Layout{"XineramaScreensSideBySide", 1600, 540, kSideBySide, false, true},
                                           Layout{"XineramaScreensTopLeftOnNoMonitor", 1600, 612, kTopLeftOnNone,
                                                  false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

Window findLumivexWindow(Display* display)
{
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        XClassHint hint{};
        if (XGetClassHint(display, children[i], &hint)) {
            if (std::string(hint.res_name) == "lumivex") found = children[i];
            XFree(hint.res_name);
            XFree(hint.res_class);
        }
    }
    if (children) XFree(children);
    return found;
}

TEST(ResizedWindow, KeepsEveryLitPixelInsideAndThePictureWhole)
{
    XSession x;
    NEED_X(x);
    x.paintRoot(kGrey);
    RunningProgram program = x.start({"--window", "400x300", "--clock", "7"}, kFastTicks);
    ASSERT_TRUE(x.waitForColour(10)) << "no dots appeared";
    Window window = findLumivexWindow(x.display());
    ASSERT_NE(window, 0u);

    // Any size will do.
    XSizeHints hints{};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(x.display(), window, &hints, &supplied));
    EXPECT_FALSE(hints.flags & PMaxSize) << "the window cannot grow";

    struct Size {
        int width, height;
    };
    // Down to a corner the picture is far from, up, down again.
    for (const Size& s : {Size{240, 180}, Size{600, 450}, Size{320, 240}, Size{400, 300}}) {
        SCOPED_TRACE(testing::Message() << s.width << " x " << s.height);
        XResizeWindow(x.display(), window, static_cast<unsigned>(s.width), static_cast<unsigned>(s.height));
        XSync(x.display(), False);
        // The program reads the new size between ticks: once the dots fit
        // the smaller picture, every later look must show it whole.
        int settled = 0;
        for (int look = 0; look < 40 && settled < 5; ++look) {
            sleepSeconds(0.05);
            Screenshot shot = x.shot();
            for (int y = 0; y < shot.height; ++y)
                for (int x0 = 0; x0 < shot.width; ++x0) {
                    if (x0 >= s.width || y >= s.height) {
                        ASSERT_EQ(shot.at(x0, y), kGrey) << "drawn outside the window at " << x0 << "," << y;
                    }
                }
            Box dots = boxOfDifferent(shot, 0, 0, 0, s.width, s.height);
            if (dots.empty()) continue;
            if (settled == 0 && (dots.width() > s.width / 4 || dots.height() > s.height / 4)) continue;
            ++settled;
            // The whole picture: its dots never reach the window's last column or row.
            EXPECT_LT(dots.right, s.width - 1);
            EXPECT_LT(dots.bottom, s.height - 1);
            EXPECT_LE(dots.width(), s.width / 4);
            EXPECT_LE(dots.height(), s.height / 4);
        }
        EXPECT_EQ(settled, 5) << "the dots did not settle into the resized window";
    }
    // The close box ends it.
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = window;
    close.xclient.message_type = XInternAtom(x.display(), "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(x.display(), "WM_DELETE_WINDOW", False));
    XSendEvent(x.display(), window, False, NoEventMask, &close);
    XSync(x.display(), False);
    Finished end = x.wait(program, 5);
    EXPECT_TRUE(end.exited);
    EXPECT_EQ(end.status, 0) << end.errors;
}

}  // namespace
