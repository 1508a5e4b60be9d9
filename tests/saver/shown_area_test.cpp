// The picture's movement over a union of monitor rectangles.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "saver/shown_area.h"

namespace {

ShownArea areaOf(std::initializer_list<ShownRect> rects)
{
    ShownArea area;
    for (const ShownRect& r : rects) {
        area.add(r);
    }
    return area;
}

bool insideOne(const ShownRect& r, std::int32_t x, std::int32_t y, std::int32_t side)
{
    return x >= r.left && x + side < r.right && y >= r.top && y + side < r.bottom;
}

TEST(ShownArea, FitsAcrossASeamButNotOverAGapOrOffTheEdge)
{
    // 1920x1080 beside 1280x1024, tops aligned: a strip of 56 rows under the
    // right-hand monitor is on none.
    const ShownArea area = areaOf({{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}});
    EXPECT_TRUE(area.fits(1800, 100, 200));    // on both, over the seam
    EXPECT_TRUE(area.fits(1719, 879, 200));    // the last place on the left one
    EXPECT_FALSE(area.fits(1719, 880, 200));   // one row too low
    EXPECT_FALSE(area.fits(1800, 900, 200));   // over the seam into the strip
    EXPECT_TRUE(area.fits(2999, 823, 200));    // bottom-right corner of the right one
    EXPECT_FALSE(area.fits(3000, 823, 200));   // touches its last column
    EXPECT_FALSE(area.fits(-1, 0, 200));
    EXPECT_TRUE(area.fitsSomewhere(1000));
    EXPECT_TRUE(area.fitsSomewhere(1079));
    EXPECT_FALSE(area.fitsSomewhere(1080));
    EXPECT_EQ(area.largest().right, 1920);
}

TEST(ShownArea, PlaceInsideMovesToTheNearestPlaceOnAMonitor)
{
    // The bounding box's top-left corner is on no monitor.
    const ShownArea area = areaOf({{0, 200, 1280, 1224}, {1280, 0, 3840, 1440}});
    std::int32_t x = 0, y = 0;
    area.placeInside(x, y, 300);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 200);
    x = 3700;
    y = 1300;
    area.placeInside(x, y, 300);
    EXPECT_EQ(x, 3839 - 300);
    EXPECT_EQ(y, 1439 - 300);
    // Already inside: untouched.
    x = 1200;
    y = 500;
    area.placeInside(x, y, 300);
    EXPECT_EQ(x, 1200);
    EXPECT_EQ(y, 500);
    // Too big for every monitor: left where it was.
    x = 5;
    y = 6;
    area.placeInside(x, y, 1500);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 6);
}

TEST(ShownArea, OneRectangleBouncesExactlyAsTheWindowDoes)
{
    // 640x480 with a 120-pixel picture: x turns at 519, y at 355.
    const ShownArea area = areaOf({{0, 0, 640, 480}});
    std::int32_t x = 516, y = 350, vx = 3, vy = 5;
    bounceInside(area, 120, x, y, vx, vy);
    EXPECT_EQ(x, 519);
    EXPECT_EQ(y, 355);
    bounceInside(area, 120, x, y, vx, vy);
    EXPECT_EQ(x, 516);
    EXPECT_EQ(y, 350);
    EXPECT_EQ(vx, -3);
    EXPECT_EQ(vy, -5);
}

struct Layout {
    const char* name;
    std::vector<ShownRect> monitors;
    std::int32_t side;
    bool connected;  // the picture can pass from every monitor to every other
};

void PrintTo(const Layout& layout, std::ostream* out) { *out << layout.name; }

class Bounce : public ::testing::TestWithParam<Layout> {};

TEST_P(Bounce, NeverLeavesTheShownAreaNeverSticksAndReachesEveryMonitor)
{
    const Layout& layout = GetParam();
    ShownArea area;
    for (const ShownRect& r : layout.monitors) {
        area.add(r);
    }
    ShownRect box = layout.monitors[0];
    for (const ShownRect& r : layout.monitors) {
        box.left = std::min(box.left, r.left);
        box.top = std::min(box.top, r.top);
        box.right = std::max(box.right, r.right);
        box.bottom = std::max(box.bottom, r.bottom);
    }
    // From the bounding box's corners (where the driver starts it) and from
    // each monitor's corners, moved inside first.
    std::vector<std::pair<std::int32_t, std::int32_t>> starts{{box.left, box.top},
                                                              {box.right, box.bottom},
                                                              {box.left, box.bottom},
                                                              {box.right, box.top}};
    for (const ShownRect& r : layout.monitors) {
        starts.push_back({r.left, r.top});
        starts.push_back({r.right - layout.side - 1, r.bottom - layout.side - 1});
    }
    for (const auto& [start_x, start_y] : starts) {
        SCOPED_TRACE(testing::Message() << "from " << start_x << "," << start_y);
        std::int32_t x = start_x, y = start_y, vx = 3, vy = 5;
        area.placeInside(x, y, layout.side);
        ASSERT_TRUE(area.fits(x, y, layout.side));
        std::vector<bool> reached(layout.monitors.size(), false);
        for (int tick = 0; tick < 60000; ++tick) {
            const std::int32_t before_x = x, before_y = y;
            bounceInside(area, layout.side, x, y, vx, vy);
            ASSERT_TRUE(area.fits(x, y, layout.side)) << "left the area at " << x << "," << y << " on tick " << tick;
            ASSERT_TRUE(x != before_x || y != before_y) << "stuck at " << x << "," << y << " on tick " << tick;
            for (std::size_t m = 0; m < layout.monitors.size(); ++m) {
                reached[m] = reached[m] || insideOne(layout.monitors[m], x, y, layout.side);
            }
        }
        if (layout.connected) {
            for (std::size_t m = 0; m < layout.monitors.size(); ++m) {
                EXPECT_TRUE(reached[m]) << "never wholly on monitor " << m;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, Bounce,
    ::testing::Values(
        Layout{"SideBySideTopsAligned", {{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}}, 270, true},
        Layout{"TopLeftOnNoMonitor", {{0, 200, 1280, 1224}, {1280, 0, 3840, 1440}}, 300, true},
        Layout{"LShaped", {{0, 0, 2000, 1000}, {0, 1000, 1000, 1600}}, 250, true},
        Layout{"StackedAndShifted", {{300, 0, 1580, 1024}, {0, 1024, 1920, 2104}}, 256, true},
        Layout{"ThreeInARowStepped", {{0, 0, 800, 600}, {800, 100, 1600, 700}, {1600, 200, 2400, 800}}, 150,
               true},
        Layout{"TouchingAtACornerOnly", {{0, 0, 800, 600}, {800, 600, 1600, 1200}}, 150, false},
        Layout{"NarrowOverlap", {{0, 0, 1000, 800}, {900, 700, 1900, 1500}}, 90, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
