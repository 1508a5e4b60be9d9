/*
 * Checks loadShape, which fills a set of dots with the figure that an index selects. The tests
 * compare the number of dots, and expectDot compares position, colour and active state of single
 * ones. Sets are loaded more than once on purpose, since a load has to replace what the set held
 * before.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "dots/dots.h"
#include "dots/shapes.h"

namespace {

void expectDot(const Dots& dots, int index, Vector4 position, std::uint8_t red,
               std::uint8_t green, std::uint8_t blue)
{
    SCOPED_TRACE("dot " + std::to_string(index));
    const Vector4 p = dots.getPosition(index);
    EXPECT_EQ(p.x, position.x);
    EXPECT_EQ(p.y, position.y);
    EXPECT_EQ(p.z, position.z);
    EXPECT_EQ(p.w, position.w);
    std::uint8_t r = 0, g = 0, b = 0;
    dots.getColour(index, r, g, b);
    EXPECT_EQ(r, red);
    EXPECT_EQ(g, green);
    EXPECT_EQ(b, blue);
    EXPECT_TRUE(dots.isActive(index));
}

TEST(LoadShape, CircleDecodesToExactPositions)
{
    Dots dots(10000);
    loadShape(2, dots);
    ASSERT_EQ(dots.size(), 58);
    // Stored whole numbers are divided by 32768: 31761 / 32768 is exactly 0.969268798828125. A
    // float holds such values without rounding, so the comparison needs no tolerance.
    expectDot(dots, 0, {0.969268798828125, 0.10540771484375, 0, 1}, 200, 100, 255);
    expectDot(dots, 57, {0.9749755859375, 0, 0, 1}, 200, 100, 255);
}

TEST(LoadShape, NegativeStoredValuesDecode)
{
    Dots dots(10000);
    loadShape(19, dots);
    expectDot(dots, 38, {-0.9749755859375, -0.9749755859375, 0, 1}, 128, 128, 255);
}

TEST(LoadShape, IndexIsTakenModuloTheFigureCount)
{
    struct Case {
        std::int32_t index;
        std::int32_t size;
    };
    // Below 0 the index is reduced into the table as well: -1 is figure 19.
    const Case cases[] = {{0, 613},  {20, 613}, {21, 196}, {39, 76},
                          {-1, 76},  {-20, 613}, {std::numeric_limits<std::int32_t>::min(), 403}};
    // One set serves all cases, so going from 613 dots to 196 also shows that old dots are
    // dropped. The smallest index, -2147483648, leaves -8 modulo 20 and so lands on figure 12 with
    // its 403 dots.
    Dots dots(10000);
    for (const Case& c : cases) {
        loadShape(c.index, dots);
        EXPECT_EQ(dots.size(), c.size) << "index " << c.index;
    }
}

// The second set holds the previous figure each time it is loaded again.
TEST(LoadShape, LoadingTwiceGivesTheSameDots)
{
    Dots first(10000);
    Dots second(10000);
    for (int figure = 0; figure < 20; ++figure) {
        loadShape(figure, first);
        loadShape(figure, second);
        loadShape(figure, second);
        // The loop below indexes both sets by the size of the first, so a difference has to stop
        // the test here.
        ASSERT_EQ(first.size(), second.size());
        for (int k = 0; k < first.size(); ++k) {
            std::uint8_t r = 0, g = 0, b = 0;
            first.getColour(k, r, g, b);
            expectDot(second, k, first.getPosition(k), r, g, b);
        }
    }
}

} // namespace
