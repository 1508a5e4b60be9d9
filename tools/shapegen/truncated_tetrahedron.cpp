#include "tools/shapegen/figures.h"
#include "tools/shapegen/solid.h"

namespace shapegen {

// Cuts a third off each edge of a regular tetrahedron and stands it on the
// triangle cut from one corner, a corner of that triangle toward +y.
Figure truncatedTetrahedron()
{
    const std::vector<Point> corners{{1, 1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}};
    std::vector<Point> vertices;
    for (const Point& a : corners)
        for (const Point& b : corners)
            if (&a != &b)
                vertices.push_back({a.x + (b.x - a.x) / 3, a.y + (b.y - a.y) / 3, a.z + (b.z - a.z) / 3});
    turnDown(vertices, corners[0]);
    turnTowardPlusY(vertices, vertices[0]);
    fitToBox(vertices);

    Figure figure;
    figure.name = "Truncated tetrahedron";
    addEdges(figure, vertices, walkFromBottom(vertices, shortestEdges(vertices)), 11, {255, 255, 0});
    return figure;
}

} // namespace shapegen
