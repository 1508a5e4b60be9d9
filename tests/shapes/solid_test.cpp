/*
 * Checks the functions that turn the corners of a solid into a coloured list of points: edges are
 * found by distance, put in order as walks, and then filled with points. Small solids whose edges
 * can be counted by hand serve as input, and helpers reduce a listing to its walks and undirected
 * edges. Vertex numbers in the tests depend on the order in which these solids list their corners.
 * The remaining tests take run sizes, interval counts, tints and turning by themselves.
 */
#include "tools/shapegen/solid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <utility>

using namespace shapegen;

namespace {

// z changes fastest and x slowest, so a corner's number is 4 for x, 2 for y and 1 for z, added up
// where the coordinate is +1. Corner 0 therefore has the neighbours 1, 2 and 4.
std::vector<Point> cubeCorners()
{
    std::vector<Point> corners;
    for (const double x : {-1.0, 1.0})
        for (const double y : {-1.0, 1.0})
            for (const double z : {-1.0, 1.0})
                corners.push_back({x, y, z});
    return corners;
}

// Opposite corners (0 and 5, 1 and 3, 2 and 4) are 2 apart, all other pairs the square root of 2,
// so only the latter are edges.
std::vector<Point> octahedronCorners()
{
    return {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {0, 0, 1}};
}

// Bottom triangle at z = -1 with a corner toward +y, the top one above it.
std::vector<Point> triangularPrism()
{
    std::vector<Point> corners;
    for (const double z : {-1.0, 1.0})
        for (int k = 0; k < 3; ++k) {
            // With radius sqrt(4/3) a triangle's side is sqrt(4/3) * sqrt(3) = 2, equal to the
            // height from -1 to 1. All nine edges thus share the shortest length, apart from
            // rounding.
            const double angle = std::numbers::pi / 2 + 2 * std::numbers::pi * k / 3;
            corners.push_back({std::sqrt(4.0 / 3) * std::cos(angle), std::sqrt(4.0 / 3) * std::sin(angle), z});
        }
    return corners;
}

// Drops the direction, so that an edge walked from 3 to 1 equals one given as 1 to 3.
std::pair<int, int> unordered(const Edge& e)
{
    return {std::min(e.from, e.to), std::max(e.from, e.to)};
}

// A walk breaks where an edge does not start at the end of the one before: 0-1, 1-2, 4-5 makes two
// walks.
int walkCount(const std::vector<Edge>& listing)
{
    int walks = listing.empty() ? 0 : 1;
    for (std::size_t k = 1; k < listing.size(); ++k)
        walks += listing[k].from != listing[k - 1].to ? 1 : 0;
    return walks;
}

void expectEachEdgeOnce(const std::vector<Edge>& edges, const std::vector<Edge>& listing)
{
    // A multiset keeps repeats, so an edge listed twice fails just as a missing one does.
    std::multiset<std::pair<int, int>> listed;
    for (const Edge& e : listing)
        listed.insert(unordered(e));
    std::multiset<std::pair<int, int>> expected;
    for (const Edge& e : edges)
        expected.insert(unordered(e));
    EXPECT_EQ(listed, expected);
}

} // namespace

TEST(ShortestEdges, KeepsOnlyPairsAtTheShortestDistance)
{
    // The cube has 28 pairs of corners, of which the 16 diagonals are longer than an edge. The
    // octahedron drops 3 of its 15 pairs, the prism 6 of 15.
    EXPECT_EQ(shortestEdges(cubeCorners()).size(), 12u);
    EXPECT_EQ(shortestEdges(octahedronCorners()).size(), 12u);
    EXPECT_EQ(shortestEdges(triangularPrism()).size(), 9u);
}

TEST(WalkEdges, TracesEveryEdgeOnceInAsFewWalksAsTheOddVerticesAllow)
{
    struct Case {
        const char* name;
        std::vector<Point> vertices;
        // Each walk can use up two odd vertices, one at either end. The prism's six corners have
        // three edges each, so it needs 6 / 2 = 3 walks.
        int walks;
    };
    // The cube's eight odd vertices need four walks; the octahedron's even
    // ones allow a single closed walk, which takes splicing of loops.
    const Case cases[] = {{"cube", cubeCorners(), 4},
                          {"octahedron", octahedronCorners(), 1},
                          {"prism", triangularPrism(), 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Edge> edges = shortestEdges(c.vertices);
        const std::vector<Edge> listing = walkEdges(c.vertices, edges, 0);
        expectEachEdgeOnce(edges, listing);
        EXPECT_EQ(walkCount(listing), c.walks);
        ASSERT_FALSE(listing.empty());
        EXPECT_EQ(listing.front().from, 0);
    }
}

TEST(WalkEdges, FirstStepGoesToTheGivenNeighbourAndJumpsLandNextToTheLastEnd)
{
    const std::vector<Point> cube = cubeCorners();
    const std::vector<Edge> edges = shortestEdges(cube);
    for (const int first : {1, 2, 4}) {
        const std::vector<Edge> listing = walkEdges(cube, edges, 0, first);
        EXPECT_EQ(listing.front().to, first);
        for (std::size_t k = 1; k < listing.size(); ++k) {
            if (listing[k].from == listing[k - 1].to)
                continue;
            // The gap between two walks is treated as an edge of its own: it must join two
            // neighbouring corners, although it is not part of the listing at this place.
            const std::pair<int, int> jump = unordered({listing[k - 1].to, listing[k].from});
            const bool adjacent = std::any_of(edges.begin(), edges.end(),
                                              [&](const Edge& e) { return unordered(e) == jump; });
            EXPECT_TRUE(adjacent) << "jump before edge " << k;
        }
    }
}

TEST(WalkFromBottom, RunsRoundTheBottomFaceFirstFromTheCornerTowardPlusY)
{
    const std::vector<Point> prism = triangularPrism();
    const std::vector<Edge> listing = walkFromBottom(prism, shortestEdges(prism));
    ASSERT_GE(listing.size(), 3u);
    // Corner 0 has angle pi / 2 at z = -1, which makes it the bottom corner toward +y.
    EXPECT_EQ(listing[0].from, 0);
    for (int k = 0; k < 3; ++k) {
        EXPECT_DOUBLE_EQ(prism[listing[k].to].z, -1.0) << "edge " << k;
        if (k > 0) {
            EXPECT_EQ(listing[k].from, listing[k - 1].to);
        }
    }
    EXPECT_EQ(listing[2].to, 0);
}

TEST(AddEdges, SharedVerticesOnceWithTheColourOfTheChosenEdge)
{
    const std::vector<Point> corners{{0, 0, 0}, {0.5, 0, 0}, {0.5, 0.5, 0}};
    const std::vector<Edge> listing{{0, 1}, {1, 2}, {2, 0}};
    // An edge cut into n intervals has n - 1 inner points. The listing becomes corner 0 at index
    // 0, one inner point, corner 1 at 2, three inner points, corner 2 at 6 and four inner points
    // up to 10; the return to corner 0 adds nothing.
    const std::vector<int> intervals{2, 4, 5};
    const Colour red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255};
    const std::vector<Colour> colours{red, green, blue};

    Figure arriving;
    addEdges(arriving, corners, listing, intervals, colours);
    Figure leaving;
    addEdges(leaving, corners, listing, intervals, colours, VertexColour::Leaving);

    // 3 corners and 1 + 3 + 4 inner points.
    ASSERT_EQ(arriving.points.size(), 11u);
    ASSERT_EQ(leaving.points.size(), 11u);
    EXPECT_EQ(arriving.points, leaving.points);
    EXPECT_EQ(arriving.points[2], storedPoint(corners[1]));
    // The second edge is 0.5 long in four intervals, so its first inner point is 0.125 from corner
    // 1.
    EXPECT_EQ(arriving.points[3], storedPoint({0.5, 0.125, 0}));
    // Corner 1 lies between the red and the green edge: it takes red from the edge arriving there,
    // or green from the one leaving. Corner 2 chooses between green and blue in the same way.
    EXPECT_EQ(arriving.colours[2].red, 255);
    EXPECT_EQ(leaving.colours[2].green, 255);
    EXPECT_EQ(arriving.colours[6].green, 255);
    EXPECT_EQ(leaving.colours[6].blue, 255);
    EXPECT_EQ(arriving.colours[10].blue, 255);
}

TEST(RunSizes, CoverTheEdgesInTheGivenRunsWithoutSpanningAWalkBreak)
{
    // Two walks of three edges, then a single edge elsewhere: room for at
    // most two runs of two.
    const std::vector<Edge> listing{{0, 1}, {1, 2}, {2, 3}, {4, 5}, {5, 6}, {6, 7}, {8, 9}};
    // Seven edges in five runs must be 2 + 2 + 1 + 1 + 1, in six runs one pair and five singles,
    // and in seven runs all singles.
    for (const int runs : {5, 6, 7}) {
        SCOPED_TRACE(runs);
        const std::vector<int> sizes = runSizes(listing, 0, runs);
        ASSERT_EQ(static_cast<int>(sizes.size()), runs);
        std::size_t k = 0;
        for (const int size : sizes) {
            ASSERT_TRUE(size == 1 || size == 2);
            if (size == 2) {
                // Edges 2 and 3 of the listing, 2-3 and 4-5, belong to different walks, so no run
                // may hold both.
                EXPECT_EQ(listing[k + 1].from, listing[k].to) << "run at edge " << k;
            }
            k += static_cast<std::size_t>(size);
        }
        EXPECT_EQ(k, listing.size());
        if (runs < 7) {
            EXPECT_EQ(sizes.front(), 2);
        }
    }
    // From edge 3 on four edges are left, and three runs over them give 2, 1, 1.
    EXPECT_EQ(runSizes(listing, 3, 3), (std::vector<int>{2, 1, 1}));
}

TEST(SpreadIntervals, GivesTheLargerCountToExactlySoManyEdgesNotTheFirst)
{
    const struct {
        int edges, larger_count;
    } cases[] = {{33, 19}, {36, 17}, {180, 117}, {5, 0}, {5, 5}};
    for (const auto& c : cases) {
        const std::vector<int> intervals = spreadIntervals(c.edges, 11, 12, c.larger_count);
        ASSERT_EQ(static_cast<int>(intervals.size()), c.edges);
        EXPECT_EQ(std::count(intervals.begin(), intervals.end(), 12), c.larger_count);
        EXPECT_EQ(std::count(intervals.begin(), intervals.end(), 11), c.edges - c.larger_count);
        // With 5 of 5 all edges get the larger count, so the first one can be held to the smaller
        // count only below that.
        if (c.larger_count < c.edges) {
            EXPECT_EQ(intervals.front(), 11);
        }
    }
}

TEST(LightTints, DistinctAndLight)
{
    for (const int count : {1, 29, 70, 200}) {
        const std::vector<Colour> tints = lightTints(count);
        ASSERT_EQ(static_cast<int>(tints.size()), count);
        std::set<std::tuple<int, int, int>> seen;
        for (const Colour& c : tints) {
            // The same lower limit of 65 applies to the run colours in shape_table_test.cpp.
            EXPECT_GE(std::min({c.red, c.green, c.blue}), 65);
            seen.insert({c.red, c.green, c.blue});
        }
        EXPECT_EQ(static_cast<int>(seen.size()), count);
    }
}

TEST(Turning, PointsTheDirectionDownAndTheChosenPointTowardPlusY)
{
    const Point direction{1, 2, 3};
    std::vector<Point> points{direction, {0, 0, 5}};
    turnDown(points, direction);
    EXPECT_NEAR(points[0].x, 0, 1e-12);
    EXPECT_NEAR(points[0].y, 0, 1e-12);
    // The length of (1, 2, 3) is sqrt(1 + 4 + 9), and a turn keeps it, so the point ends up that
    // far down the z axis. The second point must likewise stay 5 from the origin.
    EXPECT_NEAR(points[0].z, -std::sqrt(14.0), 1e-12);
    EXPECT_NEAR(std::hypot(points[1].x, points[1].y, points[1].z), 5, 1e-12);

    std::vector<Point> flat{{3, -4, 1}, {1, 0, 0}};
    turnTowardPlusY(flat, flat[0]);
    EXPECT_NEAR(flat[0].x, 0, 1e-12);
    // (3, -4) is 5 from the z axis, so turning about that axis gives (0, 5) and leaves z at 1.
    EXPECT_NEAR(flat[0].y, 5, 1e-12);
    EXPECT_DOUBLE_EQ(flat[0].z, 1);
}
