/*
 * Builds the truncated cuboctahedron from coordinate permutations, finds its edges by distance and
 * lists them in one colour with equal interval counts.
 */
#include "tools/shapegen/figures.h"
#include "tools/shapegen/solid.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace shapegen {

// All permutations of (+-1, +-(1 + sqrt 2), +-(1 + 2 sqrt 2)), turned 45
// degrees about y: octagons face +-y, squares +-x and +-z.
Figure truncatedCuboctahedron()
{
    const double root2 = std::sqrt(2.0);
    // Neighbours differ by the sign of the 1 or by a swap of two magnitudes sqrt 2 apart; either
    // way they lie 2 apart, the shortest distance shortestEdges looks for.
    const std::array<double, 3> magnitudes{1, 1 + root2, 1 + 2 * root2};
    std::vector<Point> vertices;
    // Must start sorted: next_permutation stops after the last ordering, so only from here does
    // the loop see all six, giving 6 * 8 = 48 vertices.
    std::array<int, 3> order{0, 1, 2};
    do {
        for (const double sx : {-1.0, 1.0})
            for (const double sy : {-1.0, 1.0})
                for (const double sz : {-1.0, 1.0}) {
                    const Point p{sx * magnitudes[order[0]], sy * magnitudes[order[1]],
                                  sz * magnitudes[order[2]]};
                    vertices.push_back(rotatedAboutY(p, std::numbers::pi / 4));
                }
    } while (std::next_permutation(order.begin(), order.end()));
    fitToBox(vertices);

    const std::vector<Edge> listing = walkFromBottom(vertices, shortestEdges(vertices));
    Figure figure;
    figure.name = "Truncated cuboctahedron";
    addEdges(figure, vertices, listing, 6, {128, 0, 255});
    return figure;
}

} // namespace shapegen
