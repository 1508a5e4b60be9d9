/*
 * Draws a cube as points along its twelve edges: 68 for each face outline and 16 inside each of
 * the four uprights, 200 in all.
 */
#include "tools/shapegen/figures.h"

namespace shapegen {

// Bottom face, the four upright edges without their ends, then the top face.
Figure cube()
{
    const Colour colour{90, 90, 255};
    Figure figure{"Cube", {}, {}};
    // Stays below 1 so the corners fit the stored 16-bit range: 0.975 * 32768 = 31948.8, stored as
    // 31948.
    const double s = 0.975;
    const int intervals = 17;
    const double corners_xz[][2] = {{-s, -s}, {s, -s}, {s, s}, {-s, s}};
    const auto face = [&](double y) {
        std::vector<Point> corners;
        for (const auto& xz : corners_xz)
            corners.push_back({xz[0], y, xz[1]});
        addPolygon(figure, corners, {intervals, intervals, intervals, intervals}, colour);
    };
    face(-s);
    const double uprights_xz[][2] = {{s, -s}, {-s, -s}, {-s, s}, {s, s}};
    for (const auto& xz : uprights_xz)
        addEdgeInterior(figure, {xz[0], -s, xz[1]}, {xz[0], s, xz[1]}, intervals, colour);
    face(s);
    return figure;
}

} // namespace shapegen
