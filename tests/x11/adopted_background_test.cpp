// A window lumivex draws into but does not own (the desktop's root window
// with a colour set as xsetroot sets it, another program's window) is
// black while lumivex runs, exposures included, and shows its owner's
// background again once lumivex ends on a signal; where a handler of its
// own ends the process first, on the next exposure.
// GoogleTest before Xlib, whose macros (None, Bool) clash with its names.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <signal.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/x_session.h"

namespace {

constexpr std::uint32_t kGrey = 0x404040;
constexpr std::uint32_t kPale = 0x606060;  // grey: dots are what has colour

struct EndCase {
    const char* name;
    bool root;  // else a window of the test's own, by --window-id
    int signal_number;
    std::vector<std::string> env;
    bool repainted_at_end = true;  // else only on the next exposure
};

void PrintTo(const EndCase& c, std::ostream* out) { *out << c.name; }

// How many pixels of the area show colour (background in the area).
int countOf(const Screenshot& shot, std::uint32_t colour, int left, int top, int width, int height) {
    int count = 0;
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x) count += shot.at(x, y) == colour ? 1 : 0;
    return count;
}

class AdoptedBackground : public ::testing::TestWithParam<EndCase> {};

TEST_P(AdoptedBackground, IsBlackWhileItRunsAndTheOwnersAgainAfterwards) {
    const EndCase& c = GetParam();
    XSession x;
    if (!x.ok()) GTEST_SKIP() << x.why();
    Display* display = x.display();
    x.paintRoot(kGrey);
    const int left = c.root ? 0 : 100, top = c.root ? 0 : 80;
    const int width = c.root ? 640 : 320, height = c.root ? 480 : 240;
    const std::uint32_t background = c.root ? kGrey : kPale;
    Window target = c.root ? DefaultRootWindow(display) : x.createWindow(left, top, width, height, kPale);
    char id[32];
    std::snprintf(id, sizeof id, "0x%lx", static_cast<unsigned long>(target));
    RunningProgram program =
        x.start(c.root ? std::vector<std::string>{"--root"} : std::vector<std::string>{"--window-id", id}, c.env);
    ASSERT_TRUE(x.waitForColour(10)) << "no dots appeared";
    Screenshot running = x.shot();
    EXPECT_EQ(countOf(running, background, left, top, width, height), 0) << "not black as it starts";

    // A window over it and gone again: the server clears the area to the
    // owner's background, lumivex makes it black.
    Window cover = x.createWindow(left + 20, top + 20, 60, 40, 0xFFFFFF);
    XDestroyWindow(display, cover);
    XSync(display, False);
    int shown = -1;
    for (int look = 0; look < 100 && shown != 0; ++look) {
        sleepSeconds(0.05);
        running = x.shot();
        shown = countOf(running, background, left + 20, top + 20, 60, 40) +
                countOf(running, 0xFFFFFF, left + 20, top + 20, 60, 40);
    }
    EXPECT_EQ(shown, 0) << "an exposure shows the background";

    ASSERT_EQ(kill(program.pid, c.signal_number), 0);
    Finished end = x.wait(program, 5);
    ASSERT_TRUE(end.exited) << "still running after the signal";
    EXPECT_EQ(end.status, 128 + c.signal_number) << "it dies of the signal, as it would at once";

    if (!c.repainted_at_end) {
        XClearArea(display, target, 0, 0, 0, 0, False);
    }
    XSync(display, False);
    Screenshot after = x.shot();
    EXPECT_EQ(countOf(after, background, left, top, width, height), width * height)
        << "an exposure after the end does not show the owner's background";
}

INSTANTIATE_TEST_SUITE_P(
    Lumivex, AdoptedBackground,
    ::testing::Values(EndCase{"RootEndedBySigterm", true, SIGTERM, {}},
                      EndCase{"RootEndedBySigint", true, SIGINT, {}},
                      // A handler of lumivex's own runs before the end.
                      EndCase{"RootEndedBySigtermThroughAHandler", true, SIGTERM, {"LUMIVEX_TICK_REPORT=1"}, false},
                      EndCase{"OtherProgramsWindowEndedBySighup", false, SIGHUP, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
