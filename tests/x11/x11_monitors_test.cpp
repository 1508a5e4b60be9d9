// GoogleTest before Xlib, whose macros (None, Bool) clash with its names.
#include <gtest/gtest.h>

#include "platform/x11/x11_monitors.h"

namespace {

TEST(X11Monitors, XineramaWinsOnlyWithMoreHeadsThanRandRHasMonitors) {
    struct Case {
        int randr, xinerama;
        LvX11MonitorSource chosen;
    } cases[] = {
        {1, 2, LvX11MonitorSource::xinerama},  // several screens joined by Xinerama, a nested server
        {0, 2, LvX11MonitorSource::xinerama},  // no RandR 1.5
        {0, 1, LvX11MonitorSource::xinerama},
        {2, 2, LvX11MonitorSource::randr},     // RandR's order puts the primary first
        {2, 1, LvX11MonitorSource::randr},
        {3, 0, LvX11MonitorSource::randr},     // Xinerama off
        {0, 0, LvX11MonitorSource::screen},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lvX11ChooseMonitors(c.randr, c.xinerama), c.chosen) << c.randr << " " << c.xinerama;
}

}  // namespace
