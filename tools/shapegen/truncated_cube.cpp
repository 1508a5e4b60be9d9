/*
 * Builds the truncated cube by computing its 24 vertices, turning them to stand on a cut corner,
 * and deriving interval counts and colours that follow the order of one edge listing.
 */
#include "tools/shapegen/figures.h"
#include "tools/shapegen/solid.h"

#include <cmath>

namespace shapegen {

// The cube's corner (-1, -1, -1) points down, a corner of the triangle cut
// from it toward +y. The listing starts round that triangle.
Figure truncatedCube()
{
    // Edges left from the cube measure 2 * cut and those of the triangles (1 - cut) * sqrt 2, both
    // about 0.828; shortestEdges finds all 36 only because they are equal.
    const double cut = std::sqrt(2.0) - 1;
    std::vector<Point> vertices;
    for (int axis = 0; axis < 3; ++axis)
        for (const double a : {-cut, cut})
            for (const double b : {-1.0, 1.0})
                for (const double c : {-1.0, 1.0}) {
                    if (axis == 0)
                        vertices.push_back({a, b, c});
                    else if (axis == 1)
                        vertices.push_back({b, a, c});
                    else
                        vertices.push_back({b, c, a});
                }
    turnDown(vertices, {-1, -1, -1});
    // Must follow turnDown, since lowest compares the z values that turn produces.
    turnTowardPlusY(vertices, lowest(vertices));
    fitToBox(vertices);

    const std::vector<Edge> listing = walkFromBottom(vertices, shortestEdges(vertices));
    constexpr int triangle_edges = 3;
    const int rest = static_cast<int>(listing.size()) - triangle_edges;

    std::vector<int> intervals(triangle_edges, 11);
    for (const int n : spreadIntervals(rest, 11, 12, 19))
        intervals.push_back(n);

    // The triangle is one run; the other 33 edges make 30 runs, so three of them hold two edges.
    std::vector<int> run_sizes{triangle_edges};
    for (const int size : runSizes(listing, triangle_edges, 30))
        run_sizes.push_back(size);
    const std::vector<Colour> colours = runColours(run_sizes, {197, 139, 217}, {134, 205, 220});

    Figure figure;
    figure.name = "Truncated cube";
    addEdges(figure, vertices, listing, intervals, colours);
    return figure;
}

} // namespace shapegen
