// What lumivex asks the X server while its window is dragged to new sizes,
// as the server's RECORD extension sees it: a burst of notices costs a
// round trip or so, not a few per notice, and the monitors are not read
// again (only RandR's notices change them).
// GoogleTest before Xlib, whose macros (None, Bool) clash with its names.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/extensions/record.h>
#include <signal.h>

#include <chrono>
#include <string>

#include "tests/support/x_session.h"

namespace {

struct Counts {
    int randr_major = -1;
    int xinerama_major = -1;
    int origin = 0;    // GetWindowAttributes, TranslateCoords, GetGeometry, QueryTree
    int syncs = 0;     // GetInputFocus: XSync's round trip
    int monitors = 0;  // any RandR or Xinerama request
};

void countRequest(XPointer closure, XRecordInterceptData* data) {
    auto* counts = reinterpret_cast<Counts*>(closure);
    if (data->category == XRecordFromClient && data->data_len > 0) {
        const int major = data->data[0];
        if (major == X_GetWindowAttributes || major == X_TranslateCoords || major == X_GetGeometry ||
            major == X_QueryTree)
            ++counts->origin;
        if (major == X_GetInputFocus) ++counts->syncs;
        if (major == counts->randr_major || major == counts->xinerama_major) ++counts->monitors;
    }
    XRecordFreeData(data);
}

int majorOpcode(Display* display, const char* extension) {
    int major = -1, event = 0, error = 0;
    return XQueryExtension(display, extension, &major, &event, &error) ? major : -1;
}

TEST(DraggedWindow, ABurstOfResizesCostsFewRoundTripsAndNoMonitorQuery) {
    XSession x;
    if (!x.ok()) GTEST_SKIP() << x.why();
    Display* control = x.display();
    int major = 0, minor = 0;
    if (!XRecordQueryVersion(control, &major, &minor)) GTEST_SKIP() << "the X server has no RECORD extension";
    RunningProgram program = x.start({"--window", "400x300", "--clock", "7"});
    ASSERT_TRUE(x.waitForColour(10)) << "no dots appeared";
    Window window = findWindowNamed(control, "Lumivex");
    ASSERT_NE(window, 0u);

    Counts counts;
    counts.randr_major = majorOpcode(control, "RANDR");
    counts.xinerama_major = majorOpcode(control, "XINERAMA");
    // Requests from lumivex's connection: any of its resources names it.
    XRecordClientSpec client = window;
    XRecordRange* range = XRecordAllocRange();
    ASSERT_NE(range, nullptr);
    range->core_requests.first = 1;
    range->core_requests.last = 127;
    range->ext_requests.ext_major.first = 128;
    range->ext_requests.ext_major.last = 255;
    range->ext_requests.ext_minor.first = 0;
    range->ext_requests.ext_minor.last = 255;
    XRecordContext context = XRecordCreateContext(control, 0, &client, 1, &range, 1);
    XFree(range);
    ASSERT_NE(context, 0u);
    XSync(control, False);
    Display* data = XOpenDisplay(x.name().c_str());
    ASSERT_NE(data, nullptr);
    ASSERT_TRUE(XRecordEnableContextAsync(data, context, countRequest, reinterpret_cast<XPointer>(&counts)));

    // Thirty notices at once, as a drag sends them. The height, which sets
    // the picture's side here, stays: nothing but the window's size and
    // place need be asked for.
    constexpr int kResizes = 30;
    for (int i = 1; i <= kResizes; ++i) XResizeWindow(control, window, 400u + i, 300u);
    XSync(control, False);
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    while (std::chrono::steady_clock::now() < until) {
        XRecordProcessReplies(data);
        sleepSeconds(0.02);
    }
    XRecordDisableContext(control, context);
    XSync(control, False);
    XRecordProcessReplies(data);
    XRecordFreeContext(control, context);
    XCloseDisplay(data);

    EXPECT_TRUE(stillRunning(program));
    // (A wait or two for the server to take a frame may come at any time.)
    EXPECT_LE(counts.origin, 3) << counts.origin << " questions about the window's place and " << counts.syncs
                                << " waits after " << kResizes << " resizes";
    EXPECT_EQ(counts.monitors, 0) << "monitor queries after " << kResizes << " resizes";
    kill(program.pid, SIGTERM);
    x.wait(program, 5);
}

}  // namespace
