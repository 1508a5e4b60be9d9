#include <cmath>

#include "tools/shapegen/figures.h"
#include "tools/shapegen/solid.h"

namespace shapegen {

// Lying on its side: the axis along x, the hexagonal ends in the y-z plane,
// every edge as long as the hexagon's circumradius.
Figure hexagonalPrism()
{
    Figure figure{"Hexagonal prism", {}, {}};
    const double r = 0.975;
    std::vector<Point> vertices;
    for (double x : {-r / 2, r / 2}) {
        for (int j = 0; j < 6; ++j) {
            const double angle = circleAngle(j, 6);
            vertices.push_back({x, r * std::cos(angle), r * std::sin(angle)});
        }
    }
    addEdges(figure, vertices, walkFromBottom(vertices, shortestEdges(vertices)), 22,
             {0, 255, 0});
    return figure;
}

} // namespace shapegen
