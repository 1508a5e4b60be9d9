/*
 * Builds the truncated icosidodecahedron from five base triples, with edges found by distance and
 * one colour throughout. No turn is needed, as a square already faces -z.
 */
#include "tools/shapegen/figures.h"
#include "tools/shapegen/solid.h"

#include <array>
#include <numbers>

namespace shapegen {

// Cyclic permutations with all signs of five triples; squares face the
// six axis directions.
Figure truncatedIcosidodecahedron()
{
    const double phi = std::numbers::phi;
    const std::array<Point, 5> bases{{{1 / phi, 1 / phi, 3 + phi},
                                      {2 / phi, phi, 1 + 2 * phi},
                                      {1 / phi, phi * phi, 3 * phi - 1},
                                      {2 * phi - 1, 2, 2 + phi},
                                      {phi, 3, 2 * phi}}};
    std::vector<Point> vertices;
    // No coordinate is zero, so the eight sign choices differ: 5 * 8 * 3 = 120 vertices. Only
    // cyclic shifts are taken; swapping two coordinates would add points that are not corners of
    // this solid.
    for (const Point& base : bases)
        for (const double sx : {-1.0, 1.0})
            for (const double sy : {-1.0, 1.0})
                for (const double sz : {-1.0, 1.0}) {
                    const Point p{sx * base.x, sy * base.y, sz * base.z};
                    vertices.push_back(p);
                    vertices.push_back({p.y, p.z, p.x});
                    vertices.push_back({p.z, p.x, p.y});
                }
    fitToBox(vertices);

    const std::vector<Edge> listing = walkFromBottom(vertices, shortestEdges(vertices));
    Figure figure;
    figure.name = "Truncated icosidodecahedron";
    // Of the 180 edges, 117 get 4 intervals and 63 get 3, 657 in all. This overload wants a colour
    // per edge, hence the repeated one.
    addEdges(figure, vertices, listing, spreadIntervals(static_cast<int>(listing.size()), 3, 4, 117),
             std::vector<Colour>(listing.size(), {90, 255, 90}));
    return figure;
}

} // namespace shapegen
