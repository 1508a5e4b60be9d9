#include "tools/shapegen/figure.h"

#include <algorithm>
#include <cmath>

namespace shapegen {

std::int16_t storedValue(double coordinate)
{
    return static_cast<std::int16_t>(std::trunc(coordinate * 32768.0));
}

Stored storedPoint(const Point& p)
{
    return {storedValue(p.x), storedValue(p.y), storedValue(p.z)};
}

bool addPoint(Figure& figure, const Point& p, Colour colour)
{
    const Stored stored = storedPoint(p);
    if (std::find(figure.points.begin(), figure.points.end(), stored) != figure.points.end())
        return false;
    figure.points.push_back(stored);
    figure.colours.push_back(colour);
    return true;
}

void addEdge(Figure& figure, const Point& p, const Point& q, int intervals, Colour colour)
{
    for (int t = 0; t <= intervals; ++t) {
        const Point point{p.x + (q.x - p.x) * t / intervals, p.y + (q.y - p.y) * t / intervals,
                          p.z + (q.z - p.z) * t / intervals};
        addPoint(figure, point, colour);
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
    const double scale = largest > 0 ? limit / largest : 1.0;
    for (Point& p : points)
        p = {(p.x - centre.x) * scale, (p.y - centre.y) * scale, (p.z - centre.z) * scale};
}

} // namespace shapegen
