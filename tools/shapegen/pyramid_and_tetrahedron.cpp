#include <cmath>

#include "tools/shapegen/figures.h"

namespace shapegen {

namespace {

// An edge traced on the grid of stored values between its stored ends, each
// offset rounded to the nearest unit, halves away from zero. Where an offset
// is exactly half a unit, the two directions round to neighbouring units.
void addGridEdge(Figure& figure, const Point& p, const Point& q, int intervals, Colour colour)
{
    const Stored from = storedPoint(p);
    const Stored to = storedPoint(q);
    for (int t = 0; t <= intervals; ++t) {
        double coordinates[3];
        for (int axis = 0; axis < 3; ++axis) {
            const int span = to[axis] - from[axis];
            const long offset = std::lround(span * static_cast<double>(t) / intervals);
            coordinates[axis] = storedCoordinate(static_cast<int>(from[axis] + offset));
        }
        addPoint(figure, {coordinates[0], coordinates[1], coordinates[2]}, colour);
    }
}

} // namespace

Figure squarePyramid()
{
    const Colour colour{255, 100, 90};
    Figure figure{"Square pyramid", {}, {}};
    const double s = 0.975;
    const double h = 0.707 * 0.975;
    const Point a{s, s, -h}, b{s, -s, -h}, c{-s, s, -h}, d{-s, -s, -h}, p{0.0, 0.0, h};
    const Point edges[][2] = {{a, b}, {b, p}, {p, a}, {c, a}, {p, c}, {d, c}, {p, d}, {b, d}};
    for (const auto& edge : edges)
        addEdge(figure, edge[0], edge[1], 50, colour);
    return figure;
}

// Traced face by face, so every edge is walked once each way. On each
// slanting edge four offsets fall on half units, so the way back lists four
// points one unit beside those of the way there.
Figure tetrahedron()
{
    const Colour colour{255, 255, 0};
    Figure figure{"Tetrahedron", {}, {}};
    const double s = 0.975;
    const double h = 0.6894;
    const Point a{0.0, s, h}, b{s, 0.0, -h}, c{0.0, -s, h}, d{-s, 0.0, -h};
    const Point faces[][3] = {{a, b, c}, {b, d, c}, {c, d, a}, {a, d, b}};
    for (const auto& face : faces) {
        for (int i = 0; i < 3; ++i) {
            const Point& from = face[i];
            const Point& to = face[(i + 1) % 3];
            // a-c runs along y, b-d along x: the two longer edges.
            const bool along_axis = from.z == to.z;
            addGridEdge(figure, from, to, along_axis ? 33 : 32, colour);
        }
    }
    return figure;
}

} // namespace shapegen
