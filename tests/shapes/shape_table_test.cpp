// The committed figure tables, read byte by byte as the layout defines them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <tuple>
#include <vector>

#include "dots/shapes.h"

namespace {

using Rgb = std::array<int, 3>;
using Stored = std::array<int, 3>;

// Joins two bytes, the low one first, and narrows them to 16 bits so that the top bit becomes the
// sign: 0x00 0x80 is 0x8000, which reads as -32768.
int readValue(const std::uint8_t* bytes)
{
    return static_cast<std::int16_t>(bytes[0] | (bytes[1] << 8));
}

// Counts up to the entry whose points are null; that terminator is the only thing that ends the
// loop.
int figureCount()
{
    int n = 0;
    while (shapeTable[n].points != nullptr)
        ++n;
    return n;
}

// The count is the first two bytes of the points, read with the same signed reader, so it cannot
// exceed 32767.
int pointCount(int figure)
{
    return readValue(shapeTable[figure].points);
}

// Points follow the two count bytes at six bytes each, so entry 2 starts at byte 14. k must be
// below pointCount(figure); it is not checked here.
Stored point(int figure, int k)
{
    const std::uint8_t* p = shapeTable[figure].points + 2 + 6 * k;
    return {readValue(p), readValue(p + 2), readValue(p + 4)};
}

// Colours have no count in front and run in step with the points at three bytes each, so entry 2
// starts at byte 6.
Rgb colour(int figure, int k)
{
    const std::uint8_t* c = shapeTable[figure].colours + 3 * k;
    return {c[0], c[1], c[2]};
}

// Rows stand in figure order, because the test looks them up by figure number.
struct Expected {
    int count;
    Rgb colour;     // {-1, -1, -1}: coloured in runs
    Stored largest; // {0, 0, 0}: the globe, a sphere
};

// colour() yields 0 to 255 per channel, so -1 can never be mistaken for a stored colour.
constexpr Rgb inRuns{-1, -1, -1};

const Expected expected[] = {
    {613, {255, 0, 255}, {0, 0, 0}},
    {196, {255, 255, 100}, {31948, 31948, 0}},
    {58, {200, 100, 255}, {31948, 31901, 0}},
    {87, {0, 128, 255}, {27650, 31948, 0}},
    {397, {255, 100, 90}, {31948, 31948, 22587}},
    {208, {255, 255, 0}, {31948, 31948, 22590}},
    {390, {0, 255, 255}, {22594, 22594, 31948}},
    {590, {0, 0, 255}, {31948, 31948, 31948}},
    {402, {128, 255, 128}, {28575, 27177, 31948}},
    {420, inRuns, {31948, 31454, 30637}},
    {390, {0, 255, 0}, {15974, 31948, 27668}},
    {192, {255, 255, 0}, {31621, 31948, 25818}},
    {403, inRuns, {31948, 31488, 31488}},
    {597, {90, 255, 90}, {31948, 31948, 31948}},
    {401, {255, 90, 90}, {31948, 31948, 30121}}, // x and y extents equal by symmetry
    {408, {128, 0, 255}, {31948, 27709, 31948}},
    {100, {255, 0, 128}, {30385, 31948, 0}},
    {194, {0, 255, 128}, {31948, 27668, 0}},
    {200, {90, 90, 255}, {31948, 31948, 31948}},
    {76, {128, 128, 255}, {31948, 31948, 0}},
};

TEST(ShapeTable, HasTwentyFiguresBeforeTheTerminator)
{
    ASSERT_EQ(figureCount(), 20);
    EXPECT_EQ(shapeTable[20].colours, nullptr);
}

TEST(ShapeTable, EveryFigureHasItsCountColourAndExtent)
{
    // Stops here if the table is short, as the loop would otherwise read beyond its terminator.
    ASSERT_EQ(figureCount(), 20);
    for (int f = 0; f < 20; ++f) {
        SCOPED_TRACE("figure " + std::to_string(f));
        const Expected& e = expected[f];
        ASSERT_EQ(pointCount(f), e.count);
        // Holds the largest signed value per axis, starting from 0, so an axis with only negative
        // values would stay at 0. The magnitude is tracked separately to catch large negative
        // values.
        Stored largest{0, 0, 0};
        int largest_magnitude = 0;
        for (int k = 0; k < e.count; ++k) {
            const Stored p = point(f, k);
            for (int axis = 0; axis < 3; ++axis) {
                largest[axis] = std::max(largest[axis], p[axis]);
                largest_magnitude = std::max(largest_magnitude, std::abs(p[axis]));
            }
            if (e.colour != inRuns) {
                ASSERT_EQ(colour(f, k), e.colour) << "entry " << k;
            }
        }
        EXPECT_LE(largest_magnitude, 31948);
        if (f == 0)
            EXPECT_EQ(largest_magnitude, 22820);
        else
            EXPECT_EQ(largest, e.largest);
    }
}

TEST(ShapeTable, FlatFiguresLieInThePlaneZZero)
{
    // The z extent of 0 in the expected table would still let negative z values through, so each
    // point is looked at.
    for (int f : {1, 2, 3, 16, 17, 19})
        for (int k = 0; k < pointCount(f); ++k)
            ASSERT_EQ(point(f, k)[2], 0) << "figure " << f << " entry " << k;
}

TEST(ShapeTable, GlobePointsLieOnItsSphere)
{
    for (int k = 0; k < pointCount(0); ++k) {
        const Stored p = point(0, k);
        // Stored coordinates are whole numbers, so points lie only near the sphere: entry 0,
        // (-1715, 22633, 2360), is about 22820.24 from the centre.
        const double distance = std::hypot(p[0], p[1], p[2]);
        ASSERT_NEAR(distance, 22820.5, 2.0) << "entry " << k;
    }
}

TEST(ShapeTable, NoFigureListsAPointTwice)
{
    for (int f = 0; f < 20; ++f) {
        // A new set for each figure: two figures may share a point, one figure may not repeat it.
        std::set<Stored> seen;
        for (int k = 0; k < pointCount(f); ++k)
            ASSERT_TRUE(seen.insert(point(f, k)).second) << "figure " << f << " entry " << k;
    }
}

// Runs are maximal stretches of one colour; no colour comes back.
std::vector<std::tuple<int, int, Rgb>> colourRuns(int figure)
{
    // Each tuple is the first entry, the last entry (included) and the colour of a run.
    std::vector<std::tuple<int, int, Rgb>> runs;
    for (int k = 0; k < pointCount(figure); ++k) {
        // A new colour opens a run that begins and ends at k; the line after it moves the end
        // along while the colour stays the same.
        if (runs.empty() || std::get<2>(runs.back()) != colour(figure, k))
            runs.push_back({k, k, colour(figure, k)});
        std::get<1>(runs.back()) = k;
    }
    return runs;
}

TEST(ShapeTable, RunColouredFiguresStartWithTheirGivenRuns)
{
    struct Case {
        int figure;
        std::size_t runs;
        std::tuple<int, int, Rgb> first, second;
    };
    const Case cases[] = {
        {9, 72, {0, 9, {207, 175, 208}}, {10, 14, {218, 128, 200}}},
        {12, 31, {0, 32, {197, 139, 217}}, {33, 55, {134, 205, 220}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("figure " + std::to_string(c.figure));
        const auto runs = colourRuns(c.figure);
        // Has to stop on a mismatch, since runs[0] and runs[1] are read next.
        ASSERT_EQ(runs.size(), c.runs);
        EXPECT_EQ(runs[0], c.first);
        EXPECT_EQ(runs[1], c.second);
        std::set<Rgb> distinct;
        for (const auto& run : runs) {
            const Rgb rgb = std::get<2>(run);
            EXPECT_GE(*std::min_element(rgb.begin(), rgb.end()), 65);
            distinct.insert(rgb);
        }
        // Each run adds its colour to the set once, so equal sizes mean that no colour returns in
        // a later run.
        EXPECT_EQ(distinct.size(), runs.size());
    }
}

TEST(ShapeTable, SamplesOfTheExactFigures)
{
    struct Sample {
        int figure;
        int entry;
        Stored stored;
    };
    // Figure 2 has 58 points, so its entries 0 and 57 pin both ends of the list.
    const Sample samples[] = {
        {0, 0, {-1715, 22633, 2360}},   {0, 1, {-3402, 22074, 4683}},
        {0, 48, {0, 22820, 0}},         {0, 145, {0, -22820, 0}},
        {0, 242, {22633, 0, 2918}},     {0, 290, {22820, 0, 0}},
        {2, 0, {31761, 3454, 0}},       {2, 57, {31948, 0, 0}},
        {3, 0, {27650, 0, 0}},          {3, 29, {-27650, 31948, 0}},
        {3, 58, {-27650, -31948, 0}},   {4, 0, {31948, 31948, -22587}},
        {4, 100, {0, 0, 22587}},        {16, 0, {30385, 0, 0}},
        {16, 40, {-30385, 19745, 0}},   {19, 0, {31948, 31948, 0}},
        {19, 57, {-31948, 31948, 0}},   {18, 0, {-31948, -31948, -31948}},
    };
    for (const Sample& s : samples)
        EXPECT_EQ(point(s.figure, s.entry), s.stored)
            << "figure " << s.figure << " entry " << s.entry;
}

TEST(ShapeTable, TetrahedronListsSixteenNearCoincidentPoints)
{
    int near_pairs = 0;
    // j stays below i, so each pair is counted once. Equal points would count too, but
    // NoFigureListsAPointTwice rules them out.
    for (int i = 0; i < pointCount(5); ++i) {
        for (int j = 0; j < i; ++j) {
            const Stored a = point(5, i);
            const Stored b = point(5, j);
            if (std::abs(a[0] - b[0]) <= 1 && std::abs(a[1] - b[1]) <= 1 &&
                std::abs(a[2] - b[2]) <= 1)
                ++near_pairs;
        }
    }
    EXPECT_EQ(near_pairs, 16);
}

} // namespace
