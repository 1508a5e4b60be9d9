/*
 * Draws small sets of dots into 24-bit surfaces and checks the pixels, the reports and the
 * allocations that result. A test fills a Dots set, calls draw with a view and a rotation, then
 * reads the surface's memory back, mostly through pixelAt, expectPicture or memoryOf. The expected
 * values describe a block of 3 by 3 pixels for a visible dot, brighter the greater its depth and
 * dimmer towards the corners. Draw does not clear the surface, so the backgrounds come from the
 * state before the call. The tests of broken limits create an InvariantRecorder before they draw,
 * so that it can collect the reports.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dots/dots.h"
#include "surface/surface.h"
#include "tests/core/support.h"

namespace {

// Reads straight from memory without a bounds check, so x and y must lie inside a surface that has
// been created.
Rgb pixelAt(const Surface& surface, int x, int y)
{
    std::int32_t width = 0;
    std::int32_t height = 0;
    surface.getSize(width, height);
    // Rows start at multiples of the stride, not of 3 * width: at width 5 the pixels fill 15
    // bytes, but row 1 starts at byte 16.
    const std::uint8_t* pixel = surface.pixelData() + y * Surface::strideFor(width) + 3 * x;
    // Memory holds blue, green, red, so the bytes are swapped back here.
    return Rgb{pixel[2], pixel[1], pixel[0]};
}

// Every pixel of the surface, compared with a picture given row by row.
void expectPicture(const Surface& surface, const std::vector<std::vector<Rgb>>& expected)
{
    // The size comes from the expected rows, not from the surface. The picture must have at least
    // one row, rows of equal length, and the full size of the surface for the check to be
    // complete.
    for (int y = 0; y < static_cast<int>(expected.size()); ++y) {
        for (int x = 0; x < static_cast<int>(expected[0].size()); ++x) {
            EXPECT_EQ(pixelAt(surface, x, y), expected[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)])
                << "at " << x << ", " << y;
        }
    }
}

// Copies whole rows with their padding, so a comparison also notices writes between the end of a
// row and the start of the next.
std::vector<std::uint8_t> memoryOf(const Surface& surface)
{
    std::int32_t width = 0;
    std::int32_t height = 0;
    surface.getSize(width, height);
    return std::vector<std::uint8_t>(surface.pixelData(),
                                     surface.pixelData() + Surface::strideFor(width) * height);
}

// Relies on a default-constructed Matrix4x4 being the identity. Passed as both view and rotation,
// it makes a dot's x and y its pixel position and its z the depth.
const Matrix4x4 identity;

// One dot drawn with identity matrices: x and y are the picture position, z
// the depth.
TEST(Draw, ShadesCentreThenEdgeThenCorner)
{
    // The expected centre is the colour times (depth + r) / (2 * r), with r about 1.732050807569,
    // cut to an integer. The edge is nine tenths of the cut centre, and the corner nine tenths of
    // the cut edge. White at depth 1 gives 255 * 0.7887 = 201, then 180.9 cut to 180, then 162.
    struct Case {
        Rgb colour;
        double depth;
        Rgb centre;
        Rgb edge;
        Rgb corner;
    };
    // The double nearest to the root of 3 lies just below r, so white stays at 254; only the
    // rounded constant itself reaches 255. At -r the factor is 0 and the whole block is black.
    const Case cases[] = {
        {{255, 255, 255}, 0, {127, 127, 127}, {114, 114, 114}, {102, 102, 102}},
        {{255, 255, 255}, 1, {201, 201, 201}, {180, 180, 180}, {162, 162, 162}},
        {{255, 255, 255}, -1, {53, 53, 53}, {47, 47, 47}, {42, 42, 42}},
        {{255, 255, 255}, std::sqrt(3.0), {254, 254, 254}, {228, 228, 228}, {205, 205, 205}},
        {{255, 255, 255}, 1.732050807569, {255, 255, 255}, {229, 229, 229}, {206, 206, 206}},
        {{255, 255, 255}, -1.732050807569, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
        {{1, 0, 2}, 0, {0, 0, 1}, {0, 0, 0}, {0, 0, 0}},
        // Each truncation starts from the one before: an edge taken from the
        // untruncated centre, or a corner from the centre, would differ.
        {{27, 63, 123}, 0, {13, 31, 61}, {11, 27, 54}, {9, 24, 48}},
        {{163, 5, 9}, 0, {81, 2, 4}, {72, 1, 3}, {64, 0, 2}},
        {{200, 100, 50}, 1, {157, 78, 39}, {141, 70, 35}, {126, 63, 31}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.colour);
        SCOPED_TRACE(test.depth);
        Surface surface;
        ASSERT_TRUE(surface.create(5, 5, 24));
        Dots dots(10);
        dots.add(Vector4(2.5, 2.5, test.depth, 1), static_cast<std::uint8_t>(test.colour.red),
                 static_cast<std::uint8_t>(test.colour.green), static_cast<std::uint8_t>(test.colour.blue));
        dots.draw(surface, identity, identity);
        const Rgb o{0, 0, 0};
        const Rgb c = test.centre;
        const Rgb e = test.edge;
        const Rgb k = test.corner;
        expectPicture(surface, {{o, o, o, o, o},
                                {o, k, e, k, o},
                                {o, e, c, e, o},
                                {o, k, e, k, o},
                                {o, o, o, o, o}});
    }
}

// A position counts as visible when 0 <= x < width and 0 <= y < height, compared as doubles.
// Truncating first would turn -0.25 into 0 and paint a dot that lies outside. NAN fails the
// comparisons and stays hidden.
TEST(Draw, VisibilityIsTestedBeforeTruncation)
{
    struct Case {
        double x;
        double y;
        bool visible;
        int column;
        int row;
    };
    const Case cases[] = {
        {5.5, 2, true, 5, 2},  {6, 2, false, 0, 0}, {-0.25, 2, false, 0, 0},
        {0, 2, true, 0, 2},    {2, 3.5, true, 2, 3}, {2, 4, false, 0, 0},
        {2, -0.25, false, 0, 0}, {2, 0, true, 2, 0}, {5.999, 3.999, true, 5, 3},
        {NAN, 1, false, 0, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.x);
        SCOPED_TRACE(test.y);
        Surface surface;
        ASSERT_TRUE(surface.create(6, 4, 24));
        Dots dots(10);
        dots.add(Vector4(test.x, test.y, 0, 1), 255, 255, 255);
        dots.draw(surface, identity, identity);
        int lit = 0;
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 6; ++x) {
                const Rgb pixel = pixelAt(surface, x, y);
                // Red alone is enough to count painted pixels, because a white dot at depth 0 has
                // red 102 even in its corners.
                lit += pixel.red != 0 ? 1 : 0;
                if (test.visible && x == test.column && y == test.row) {
                    EXPECT_EQ(pixel, (Rgb{127, 127, 127}));
                }
            }
        }
        if (!test.visible) {
            EXPECT_EQ(lit, 0);
        } else {
            // The block is cut at the border; nothing lands outside.
            const bool side = test.column == 0 || test.column == 5;
            const bool end = test.row == 0 || test.row == 3;
            // A centre on a border column or row loses one column or row of its block: (5.5, 2)
            // lights 2 * 3 = 6 pixels, and (5.999, 3.999) lights 2 * 2 = 4.
            EXPECT_EQ(lit, (side ? 2 : 3) * (end ? 2 : 3));
        }
    }
}

TEST(Draw, InactiveDotsAreNotPainted)
{
    Surface surface;
    ASSERT_TRUE(surface.create(5, 5, 24));
    Dots dots(10);
    dots.add(Vector4(2.5, 2.5, 0, 1), 255, 255, 255);
    dots.deactivate(0);
    dots.draw(surface, identity, identity);
    for (std::uint8_t byte : memoryOf(surface)) {
        EXPECT_EQ(byte, 0);
    }
}

// Both insertion orders must give the same picture, so the result has to come from depth and not
// from the order in the set. The blocks overlap in columns 2 and 3, where the nearer dot replaces
// pixels without blending: red is 0 there.
TEST(Draw, NearerDotCoversFartherInEitherOrder)
{
    for (bool near_first : {false, true}) {
        SCOPED_TRACE(near_first);
        Surface surface;
        ASSERT_TRUE(surface.create(5, 5, 24));
        Dots dots(10);
        const Vector4 nearer(2.5, 2.5, 1, 1);
        const Vector4 farther(3.5, 2.5, -1, 1);
        if (near_first) {
            dots.add(nearer, 0, 0, 255);
        }
        dots.add(farther, 255, 0, 0);
        if (!near_first) {
            dots.add(nearer, 0, 0, 255);
        }
        dots.draw(surface, identity, identity);
        EXPECT_EQ(pixelAt(surface, 2, 2), (Rgb{0, 0, 201}));
        EXPECT_EQ(pixelAt(surface, 3, 2), (Rgb{0, 0, 180}));  // over the far centre
        EXPECT_EQ(pixelAt(surface, 4, 2), (Rgb{47, 0, 0}));
        EXPECT_EQ(pixelAt(surface, 3, 3), (Rgb{0, 0, 162}));
        EXPECT_EQ(pixelAt(surface, 4, 3), (Rgb{42, 0, 0}));
    }
}

TEST(Draw, EmptySetLeavesTheSurfaceAsItWas)
{
    Surface surface;
    ASSERT_TRUE(surface.create(4, 3, 24));
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            surface.setPixel(x, y, static_cast<std::uint8_t>(x * 9), static_cast<std::uint8_t>(y * 7), 5);
        }
    }
    // Taken after the pattern is written, so the comparison shows that drawing an empty set
    // neither clears nor alters a byte.
    const std::vector<std::uint8_t> before = memoryOf(surface);
    Dots dots(10);
    dots.draw(surface, identity, identity);
    EXPECT_EQ(memoryOf(surface), before);
}

// The surface is never created, so there is no pixel memory to write to and draw has to return
// without touching any.
TEST(Draw, EmptySurfaceIsNotPainted)
{
    Surface surface;
    Dots dots(10);
    dots.add(Vector4(0, 0, 0, 1), 255, 255, 255);
    dots.draw(surface, identity, identity);
    EXPECT_EQ(surface.pixelData(), nullptr);
}

TEST(Draw, FactorOutsideZeroToOneIsReportedAndTheDotSkipped)
{
    InvariantRecorder recorder;
    Surface surface;
    ASSERT_TRUE(surface.create(5, 5, 24));
    Dots dots(10);
    // The factor comes out just above 1 here. The next dot, at depth -2, gives about -0.08. Each
    // is reported on its own, and drawing goes on with the valid third dot.
    dots.add(Vector4(1.5, 1.5, 1.7320508075691, 1), 255, 255, 255);  // just beyond the radius
    dots.add(Vector4(3.5, 3.5, -2, 1), 255, 255, 255);
    dots.add(Vector4(2.5, 2.5, 0, 1), 0, 255, 0);
    dots.draw(surface, identity, identity);
    ASSERT_EQ(recorder.reports().size(), 2u);
    EXPECT_EQ(recorder.reports()[0], "Dots: (factor<= 1.0) && (factor >=0)");
    EXPECT_EQ(recorder.reports()[1], "Dots: (factor<= 1.0) && (factor >=0)");
    EXPECT_EQ(pixelAt(surface, 2, 2), (Rgb{0, 127, 0}));
    // This is the centre of the first skipped dot. It shows the corner of the green dot, 127 to
    // 114 to 102, and no trace of white.
    EXPECT_EQ(pixelAt(surface, 1, 1), (Rgb{0, 102, 0}));
    EXPECT_EQ(pixelAt(surface, 0, 0), (Rgb{0, 0, 0}));
    EXPECT_EQ(pixelAt(surface, 4, 4), (Rgb{0, 0, 0}));
}

// The limit is strict: 10000 dots are already too many. The whole set is refused with a single
// report, not one for each dot.
TEST(Draw, TenThousandDotsAreReportedAndNothingIsDrawn)
{
    InvariantRecorder recorder;
    Surface surface;
    ASSERT_TRUE(surface.create(5, 5, 24));
    // Room for one more than needed, so that the set can really hold 10000 dots and the limit
    // under test is the one in draw.
    Dots dots(10001);
    for (int i = 0; i < 10000; ++i) {
        dots.add(Vector4(2.5, 2.5, 0, 1), 255, 255, 255);
    }
    ASSERT_EQ(dots.size(), 10000);
    dots.draw(surface, identity, identity);
    ASSERT_EQ(recorder.reports().size(), 1u);
    EXPECT_EQ(recorder.reports()[0], "Dots: dots_size < 10000");
    for (std::uint8_t byte : memoryOf(surface)) {
        EXPECT_EQ(byte, 0);
    }
}

TEST(Draw, NineThousandNineHundredNinetyNineDotsAllowNoAllocation)
{
    Surface surface;
    ASSERT_TRUE(surface.create(50, 50, 24));
    Dots dots(10000);
    for (int i = 0; i < 9999; ++i) {
        // Spreads the dots over the 2500 pixels, about four on each, with depths from 0 to 6/7:
        // dot 125 lies at (25.5, 2.5) with depth 6/7.
        dots.add(Vector4(i % 50 + 0.5, (i / 50) % 50 + 0.5, (i % 7) / 7.0, 1), 255, 128, 1);
    }
    Matrix4x4 rotation;
    rotation.rotateZ(30);  // keeps the depth
    // Counted after the surface, dots and matrices exist. Even the first draw may not allocate, so
    // there is no warming-up call.
    const long before = allocationCount();
    dots.draw(surface, identity, identity);
    dots.draw(surface, identity, rotation);
    EXPECT_EQ(allocationCount(), before);
}

// A small set drawn through a real rotation and view: the rotation acts
// first, depth is the rotated z, farther dots are painted first and nearer
// ones replace their pixels, writes past the border are dropped.
TEST(Draw, KnownSetGivesKnownPicture)
{
    Matrix4x4 rotation;
    rotation.rotateX(90);  // (x, y, z) -> (x, -z, y)
    Matrix4x4 view;
    // Applied after the rotation, this gives pixel = 2 * coordinate + 3.5. The first dot rotates
    // to (0, -0.5, 1) and lands at (3.5, 2.5), pixel (3, 2). Its depth stays 1; taken after the
    // scaling it would be 2, outside the valid range.
    view.setScale(2, 2, 2);
    view.translate(3.5, 3.5, 0);

    Dots dots(100);
    dots.add(Vector4(0, 1, 0.5, 1), 200, 100, 50);          // depth 1 at (3, 2)
    dots.add(Vector4(0.5, 0, 0, 1), 255, 255, 255);         // depth 0 at (4, 3)
    dots.add(Vector4(0, 0, 0, 1), 250, 0, 250);             // inactive
    dots.add(Vector4(-1.75, -0.25, -1, 1), 10, 240, 90);    // depth -0.25 at (0, 5)
    dots.add(Vector4(1.7, -0.2, 0, 1), 255, 40, 0);         // depth -0.2 at (6, 3)
    dots.add(Vector4(1.75, 0, 0, 1), 9, 9, 9);              // x = 7: outside
    dots.add(Vector4(0.25, 0.25, -0.4, 1), 0, 0, 255);      // depth 0.25 at (4, 4)
    dots.add(Vector4(-1, 0, 1.875, 1), 1, 2, 3);            // y = -0.25: outside
    dots.deactivate(2);

    Surface surface;
    ASSERT_TRUE(surface.create(7, 7, 24));
    // Clears through the device context, while draw and the checks use the pixel memory; both must
    // reach the same bitmap.
    ASSERT_TRUE(PatBlt(surface.deviceContext(), 0, 0, 7, 7, BLACKNESS));
    dots.draw(surface, view, rotation);

    const Rgb o{0, 0, 0};
    expectPicture(surface, {
        {o, o, o, o, o, o, o},
        {o, o, {126, 63, 31}, {141, 70, 35}, {126, 63, 31}, o, o},
        {o, o, {141, 70, 35}, {157, 78, 39}, {141, 70, 35}, {102, 102, 102}, {100, 15, 0}},
        {o, o, {126, 63, 31}, {141, 70, 35}, {126, 63, 31}, {0, 0, 117}, {112, 17, 0}},
        {{3, 91, 34}, {2, 81, 30}, o, {0, 0, 130}, {0, 0, 145}, {0, 0, 130}, {100, 15, 0}},
        {{4, 102, 38}, {3, 91, 34}, o, {0, 0, 117}, {0, 0, 130}, {0, 0, 117}, o},
        {{3, 91, 34}, {2, 81, 30}, o, o, o, o, o},
    });
    // The row padding (7 * 3 = 21 bytes of 24) is untouched.
    const std::vector<std::uint8_t> memory = memoryOf(surface);
    for (int y = 0; y < 7; ++y) {
        for (int pad = 21; pad < 24; ++pad) {
            EXPECT_EQ(memory[static_cast<std::size_t>(y * 24 + pad)], 0);
        }
    }
}

}  // namespace
