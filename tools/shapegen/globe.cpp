/*
 * Draws a globe as five full circles through the poles and nine circles of latitude, all on one
 * sphere about the origin. Each point goes through addPoint, which drops repeats: 245 meridian
 * points and 371 on the parallels, less three repeated poles, make the 613 that the check expects.
 */
#include <cmath>
#include <numbers>

#include "tools/shapegen/figures.h"

namespace shapegen {

namespace {

constexpr Colour globeColour{255, 0, 255};

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

} // namespace

// Meridians first, each starting next to a pole and ending on one, then the
// parallels from the equator outward, alternating north and south.
Figure globe()
{
    Figure figure{"Globe", {}, {}};
    // As a stored value this is 22820.57, truncated to the 22820 that checkSphere looks for.
    const double radius = 0.975 / 1.4;
    const int points_per_circle = 49;

    struct Meridian {
        double longitude;
        // Chooses the pole where the circle ends: 1 for +y, -1 for -y.
        double sign;
    };
    const Meridian meridians[] = {{-36, 1}, {-72, 1}, {72, -1}, {36, -1}, {0, -1}};
    for (const Meridian& meridian : meridians) {
        const double longitude = radians(meridian.longitude);
        for (int k = 1; k <= points_per_circle; ++k) {
            const double t = circleAngle(k, points_per_circle);
            const double distance = radius * std::sin(t);
            addPoint(figure,
                     {distance * std::sin(longitude), meridian.sign * radius * std::cos(t),
                      distance * std::cos(longitude)},
                     globeColour);
        }
    }

    const int levels[] = {0, 1, -1, 2, -2, 3, -3, 4, -4};
    for (int level : levels) {
        const double y = level * radius / 5;
        const double latitude = std::asin(static_cast<double>(level) / 5);
        // The number of points shrinks with the circumference, which keeps their spacing nearly
        // even: level 3 has cosine 0.8, so 49 * 0.8 = 39.2 gives 39 points.
        const int m = static_cast<int>(std::lround(points_per_circle * std::cos(latitude)));
        const double rho = std::sqrt(radius * radius - y * y);
        for (int j = 1; j <= m; ++j) {
            const double phi = circleAngle(j, m);
            addPoint(figure, {rho * std::cos(phi), y, rho * std::sin(phi)}, globeColour);
        }
    }
    return figure;
}

} // namespace shapegen
