#include <algorithm>
#include <cmath>

#include "tools/shapegen/figures.h"

namespace shapegen {

// Drawn with the base on the left; the corners' x is pinned by its stored
// value, which 0.84381 alone would truncate one unit short of.
Figure triangle()
{
    Figure figure{"Triangle", {}, {}};
    const double x = storedCoordinate(27650);
    addPolygon(figure, {{x, 0.0, 0.0}, {-x, 0.975, 0.0}, {-x, -0.975, 0.0}}, {29, 29, 29},
               {0, 128, 255});
    return figure;
}

// Regular, as tall as the box allows, shifted along x to centre its box.
Figure pentagon()
{
    Figure figure{"Pentagon", {}, {}};
    const double radius = 0.975 / std::sin(circleAngle(1, 5));
    std::vector<Point> corners;
    for (int j = 0; j < 5; ++j) {
        const double angle = circleAngle(j, 5);
        corners.push_back({radius * std::cos(angle), radius * std::sin(angle), 0.0});
    }
    const auto [left, right] = std::minmax_element(
        corners.begin(), corners.end(), [](const Point& a, const Point& b) { return a.x < b.x; });
    const double shift = -(left->x + right->x) / 2;
    for (Point& corner : corners)
        corner.x += shift;
    addPolygon(figure, corners, {20, 20, 20, 20, 20}, {255, 0, 128});
    return figure;
}

Figure hexagon()
{
    Figure figure{"Hexagon", {}, {}};
    std::vector<Point> corners;
    for (int j = 0; j < 6; ++j) {
        const double angle = circleAngle(j, 6);
        corners.push_back({0.975 * std::cos(angle), 0.975 * std::sin(angle), 0.0});
    }
    addPolygon(figure, corners, {32, 33, 32, 32, 33, 32}, {0, 255, 128});
    return figure;
}

Figure square()
{
    Figure figure{"Square", {}, {}};
    const double s = 0.975;
    addPolygon(figure, {{s, s, 0.0}, {s, -s, 0.0}, {-s, -s, 0.0}, {-s, s, 0.0}}, {19, 19, 19, 19},
               {128, 128, 255});
    return figure;
}

} // namespace shapegen
