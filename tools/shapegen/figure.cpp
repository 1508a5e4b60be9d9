/*
 * Builds figures from points on edges, polygons and circles. The shape functions compute positions
 * as doubles and pass each one to addPoint, which converts it to 16-bit form and drops it if
 * already there. fitToBox works on raw points, so it has to run before they are added.
 */
#include "tools/shapegen/figure.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace shapegen {

namespace {

// Adds steps first to last, both included, of an edge cut into intervals equal parts; intervals
// must not be 0, as it is the divisor.
void addEdgePoints(Figure& figure, const Point& p, const Point& q, int intervals, int first,
                   int last, Colour colour)
{
    for (int t = first; t <= last; ++t) {
        const Point point{p.x + (q.x - p.x) * t / intervals, p.y + (q.y - p.y) * t / intervals,
                          p.z + (q.z - p.z) * t / intervals};
        addPoint(figure, point, colour);
    }
}

} // namespace

// The coordinate must be at least -1 and below 1, since 1.0 would give 32768, one more than the
// type holds. Truncation goes towards zero, so opposite coordinates stay mirror images.
std::int16_t storedValue(double coordinate)
{
    return static_cast<std::int16_t>(std::trunc(coordinate * 32768.0));
}

Stored storedPoint(const Point& p)
{
    return {storedValue(p.x), storedValue(p.y), storedValue(p.z)};
}

// Duplicates are judged after rounding, and the first colour wins. Points and colours grow
// together, so an index means the same point in both.
bool addPoint(Figure& figure, const Point& p, Colour colour)
{
    const Stored stored = storedPoint(p);
    if (std::find(figure.points.begin(), figure.points.end(), stored) != figure.points.end())
        return false;
    figure.points.push_back(stored);
    figure.colours.push_back(colour);
    return true;
}

double storedCoordinate(int value)
{
    return value / 32768.0;
}

void addEdge(Figure& figure, const Point& p, const Point& q, int intervals, Colour colour)
{
    addEdgePoints(figure, p, q, intervals, 0, intervals, colour);
}

// With one interval the range is 1 to 0 and nothing is added.
void addEdgeInterior(Figure& figure, const Point& p, const Point& q, int intervals, Colour colour)
{
    addEdgePoints(figure, p, q, intervals, 1, intervals - 1, colour);
}

void addPolygon(Figure& figure, const std::vector<Point>& corners,
                const std::vector<int>& intervals, Colour colour)
{
    const std::size_t n = corners.size();
    // intervals[i] belongs to the edge leaving corner i, so it needs one entry per corner; the
    // modulo closes the outline. Each corner is reached twice and stored once.
    for (std::size_t i = 0; i < n; ++i)
        addEdge(figure, corners[i], corners[(i + 1) % n], intervals[i], colour);
}

double circleAngle(int j, int m)
{
    return 360.0 * j / m * std::numbers::pi / 180.0;
}

void addCircle(Figure& figure, double centre_x, double centre_y, double radius, int m,
               Colour colour)
{
    // Starts at 1 because step m lands on angle 0 again.
    for (int j = 1; j <= m; ++j) {
        const double angle = circleAngle(j, m);
        addPoint(figure, {centre_x + radius * std::cos(angle), centre_y + radius * std::sin(angle), 0.0},
                 colour);
    }
}

void fitToBox(std::vector<Point>& points, double limit)
{
    if (points.empty())
        return;
    Point low = points.front();
    Point high = points.front();
    for (const Point& p : points) {
        low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
    const Point centre{(low.x + high.x) / 2, (low.y + high.y) / 2, (low.z + high.z) / 2};
    const double largest =
        std::max({high.x - centre.x, high.y - centre.y, high.z - centre.z});
    // One scale for all axes keeps the proportions. With x from 0 to 4, y from 0 to 2 and limit
    // 0.975, the half-widths are 2 and 1 and the scale is 0.4875. If all points coincide, they
    // only move to the origin.
    const double scale = largest > 0 ? limit / largest : 1.0;
    for (Point& p : points)
        p = {(p.x - centre.x) * scale, (p.y - centre.y) * scale, (p.z - centre.z) * scale};
}

} // namespace shapegen
