#include "tools/shapegen/figures.h"
#include "tools/shapegen/solid.h"

#include <numbers>

namespace shapegen {

// Cuts a third off each edge of a regular icosahedron; one of its corners
// points down, so pentagons lie at the bottom and top, a corner of the
// bottom one toward +y.
Figure truncatedIcosahedron()
{
    const double phi = std::numbers::phi;
    std::vector<Point> corners;
    for (const double a : {-1.0, 1.0})
        for (const double b : {-phi, phi}) {
            corners.push_back({0, a, b});
            corners.push_back({a, b, 0});
            corners.push_back({b, 0, a});
        }
    const std::vector<Edge> icosahedron_edges = shortestEdges(corners);
    std::vector<Point> vertices;
    for (const Edge& e : icosahedron_edges) {
        const Point& p = corners[e.from];
        const Point& q = corners[e.to];
        for (const double t : {1.0 / 3, 2.0 / 3})
            vertices.push_back({p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t, p.z + (q.z - p.z) * t});
    }
    turnDown(vertices, corners[0]);
    turnTowardPlusY(vertices, lowest(vertices));
    fitToBox(vertices);

    const std::vector<Edge> listing = walkFromBottom(vertices, shortestEdges(vertices));
    const std::vector<int> run_sizes = runSizes(listing, 0, 72);
    const std::vector<Colour> colours = runColours(run_sizes, {207, 175, 208}, {218, 128, 200});

    // A vertex where the walk goes on takes the colour of the edge leaving
    // it, so the first run covers entries 0 to 9.
    Figure figure;
    figure.name = "Truncated icosahedron";
    addEdges(figure, vertices, listing, std::vector<int>(listing.size(), 5), colours,
             VertexColour::Leaving);
    return figure;
}

} // namespace shapegen
