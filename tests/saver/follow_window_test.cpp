// The driver over several monitors and through resizes, on the headless back
// end with made-up monitor layouts.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "saver/random.h"
#include "saver/settings.h"
#include "tests/saver/saver_fixture.h"

namespace {

bool onSomeMonitor(const std::vector<RECT>& monitors, int x, int y)
{
    for (const RECT& m : monitors) {
        if (x >= m.left && x < m.right && y >= m.top && y < m.bottom) {
            return true;
        }
    }
    return false;
}

// Where the window shows a lit pixel that no monitor shows; (-1, -1) when none.
std::pair<int, int> litOffMonitors(HWND window, const std::vector<RECT>& monitors)
{
    const LvFramebuffer* frame = lvWindowFramebuffer(window);
    for (int y = 0; y < frame->height; ++y) {
        const std::uint8_t* row = frame->pixels + static_cast<std::ptrdiff_t>(y) * frame->stride;
        for (int x = 0; x < frame->width; ++x) {
            const std::uint8_t* p = row + x * 3;
            if ((p[0] | p[1] | p[2]) != 0 && !onSomeMonitor(monitors, x, y)) {
                return {x, y};
            }
        }
    }
    return {-1, -1};
}

bool wholePictureOn(const RECT& m)
{
    return pictureX >= m.left && pictureX + imageSide <= m.right && pictureY >= m.top &&
           pictureY + imageSide <= m.bottom;
}

struct Layout {
    const char* name;
    int width, height;  // the window: the bounding box of the monitors
    std::vector<RECT> monitors;
    std::int32_t side;
    bool connected = true;  // the picture can pass from each monitor to the others
};

void PrintTo(const Layout& layout, std::ostream* out) { *out << layout.name; }

class Monitors : public SaverTest, public ::testing::WithParamInterface<Layout> {
protected:
    void TearDown() override
    {
        SaverTest::TearDown();
        lvHeadlessSetMonitors(nullptr, 0);
    }
};

TEST_P(Monitors, EveryLitPixelLiesOnAMonitorAndThePictureReachesEach)
{
    const Layout& layout = GetParam();
    lvHeadlessSetMonitors(layout.monitors.data(), static_cast<int>(layout.monitors.size()));
    ASSERT_NE(openWindow(layout.width, layout.height), nullptr);
    EXPECT_EQ(imageSide, layout.side);
    std::vector<bool> reached(layout.monitors.size(), false);
    for (int t = 1; t <= 3000; ++t) {
        ASSERT_TRUE(tick());
        for (std::size_t m = 0; m < layout.monitors.size(); ++m) {
            reached[m] = reached[m] || wholePictureOn(layout.monitors[m]);
        }
        if (t % 50 == 0) {
            const auto [x, y] = litOffMonitors(window, layout.monitors);
            ASSERT_EQ(x, -1) << "lit at " << x << "," << y << " after tick " << t;
        }
    }
    for (std::size_t m = 0; m < layout.monitors.size(); ++m) {
        EXPECT_TRUE(reached[m] || !layout.connected) << "the picture never lay wholly on monitor " << m;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, Monitors,
    ::testing::Values(
        // 960x540 beside 640x512, tops aligned: 28 rows under the right one are on none.
        Layout{"SideBySide", 1600, 540, {{0, 0, 960, 540}, {960, 0, 1600, 512}}, 135},
        // The bounding box's top-left corner is on no monitor.
        Layout{"TopLeftOnNoMonitor", 1600, 612, {{0, 100, 640, 612}, {640, 0, 1600, 540}}, 153},
        // Corner to corner: the window's quarter (300) fits neither monitor,
        // so the picture is sized for the larger, and stays on it.
        Layout{"PictureMadeToFitTheLargest", 1600, 1200, {{0, 0, 480, 280}, {1200, 900, 1600, 1200}}, 70, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaverTest, OneMonitorLargerThanTheWindowChangesNothing)
{
    const RECT screen{0, 0, 4000, 3000};
    lvHeadlessSetMonitors(&screen, 1);
    ASSERT_NE(openWindow(640, 480), nullptr);
    lvHeadlessSetMonitors(nullptr, 0);
    ASSERT_EQ(shownArea.count(), 1);
    EXPECT_EQ(shownArea.at(0).right, 640);
    EXPECT_EQ(shownArea.at(0).bottom, 480);
    EXPECT_EQ(imageSide, 120);
}

TEST_F(SaverTest, ResizesKeepThePictureInsideAndTheTransitionRunning)
{
    writeSettings("DelayMin=0\nDelayMax=0\nMorphSteps=200\nMorphDelay=0\n");
    ASSERT_NE(openWindow(640, 480), nullptr);
    // The transition starts on the second tick and takes 200 paints.
    ASSERT_TRUE(tick(100));
    ASSERT_TRUE(transitionRunning);
    ASSERT_GT(pictureX, 200);  // well away from the corner a shrink keeps
    Dots destination(10000);
    destination.copyFrom(destDots);

    struct Step {
        int width, height;
        std::int32_t side;
    };
    const Step steps[] = {{320, 240, 60}, {330, 240, 60}, {1280, 960, 240}, {200, 900, 50}, {640, 480, 120}};
    const std::uint8_t* surface_pixels = pictureSurface.pixelData();
    std::int32_t previous_side = imageSide;
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.width << " x " << s.height);
        ASSERT_TRUE(lvHeadlessResize(window, s.width, s.height));
        // At once, before any tick.
        EXPECT_EQ(windowWidth, s.width);
        EXPECT_EQ(windowHeight, s.height);
        EXPECT_EQ(imageSide, s.side);
        std::int32_t width = 0, height = 0;
        pictureSurface.getSize(width, height);
        EXPECT_EQ(width, s.side);
        if (s.side == previous_side) {
            EXPECT_EQ(pictureSurface.pixelData(), surface_pixels) << "made again for the same side";
        }
        surface_pixels = pictureSurface.pixelData();
        previous_side = s.side;
        EXPECT_GE(pictureX, 0);
        EXPECT_GE(pictureY, 0);
        EXPECT_LT(pictureX + imageSide, s.width);
        EXPECT_LT(pictureY + imageSide, s.height);
        for (int t = 0; t < 3; ++t) {
            ASSERT_TRUE(tick());
            ASSERT_LT(pictureX + imageSide, s.width);
            ASSERT_LT(pictureY + imageSide, s.height);
        }
    }
    // The transition went on through every resize and ends in its destination.
    ASSERT_TRUE(transitionRunning);
    for (int t = 0; t < 200 && transitionRunning; ++t) {
        ASSERT_TRUE(tick());
    }
    EXPECT_FALSE(transitionRunning);
    EXPECT_TRUE(sameDots(displayedDots, destination));
}

TEST_F(SaverTest, WindowsElsewhereOnTheScreenDrawOtherNumbersAndRepeatThem)
{
    struct Run {
        std::int32_t countdown;
        int after_seed;
    };
    auto runAt = [&](int x, int y) {
        resetSaverState();
        lvHeadlessSetScreenOrigin(x, y);
        EXPECT_NE(openWindow(640, 480), nullptr);
        Run run{DelayCount, nextRandom()};
        closeWindow();
        return run;
    };
    const Run origin = runAt(0, 0);
    const Run right = runAt(1920, 0);
    const Run below = runAt(0, 1080);
    const Run right_again = runAt(1920, 0);
    lvHeadlessSetScreenOrigin(0, 0);
    // At the origin: the documented first countdown, then the clock's seed.
    EXPECT_EQ(origin.countdown, 350);
    const std::uint32_t clock_state = static_cast<std::uint32_t>(kFixedClock) * 214013u + 2531011u;
    EXPECT_EQ(origin.after_seed, static_cast<int>((clock_state >> 16) & 32767u));
    // Elsewhere: other draws from the first one on, the same ones each time.
    EXPECT_NE(right.countdown, origin.countdown);
    EXPECT_NE(right.after_seed, origin.after_seed);
    EXPECT_NE(below.after_seed, right.after_seed);
    EXPECT_EQ(right.countdown, right_again.countdown);
    EXPECT_EQ(right.after_seed, right_again.after_seed);
}

}  // namespace
