#include "tools/shapegen/figures.h"
#include "tools/shapegen/solid.h"

#include <algorithm>
#include <array>
#include <numbers>

namespace shapegen {

// All permutations of (0, +-1, +-2), turned 45 degrees about z so that the
// bottom and top squares have edges parallel to x and y.
Figure truncatedOctahedron()
{
    std::vector<Point> vertices;
    std::array<int, 3> order{0, 1, 2};
    do {
        for (const double a : {-1.0, 1.0})
            for (const double b : {-2.0, 2.0}) {
                std::array<double, 3> c{};
                c[order[0]] = 0;
                c[order[1]] = a;
                c[order[2]] = b;
                vertices.push_back(rotatedAboutZ({c[0], c[1], c[2]}, std::numbers::pi / 4));
            }
    } while (std::next_permutation(order.begin(), order.end()));
    fitToBox(vertices);

    const std::vector<Edge> listing = walkFromBottom(vertices, shortestEdges(vertices));
    Figure figure;
    figure.name = "Truncated octahedron";
    addEdges(figure, vertices, listing, spreadIntervals(static_cast<int>(listing.size()), 11, 12, 17),
             std::vector<Colour>(listing.size(), {255, 90, 90}));
    return figure;
}

} // namespace shapegen
