#include "tools/shapegen/solid.h"

#include <cmath>

namespace shapegen {

std::vector<Edge> shortestEdges(const std::vector<Point>&)
{
    return {};
}

std::vector<Edge> walkEdges(const std::vector<Point>&, const std::vector<Edge>& edges, int, int)
{
    return edges;
}

void addEdges(Figure& figure, const std::vector<Point>& vertices, const std::vector<Edge>& listing,
              const std::vector<int>& intervals, const std::vector<Colour>& colours, VertexColour)
{
    for (std::size_t k = 0; k < listing.size(); ++k)
        addEdge(figure, vertices[listing[k].from], vertices[listing[k].to], intervals[k], colours[k]);
}

void addEdges(Figure& figure, const std::vector<Point>& vertices, const std::vector<Edge>& listing,
              int intervals, Colour colour)
{
    addEdges(figure, vertices, listing, std::vector<int>(listing.size(), intervals),
             std::vector<Colour>(listing.size(), colour));
}

Point rotatedAboutX(const Point& p, double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    return {p.x, p.y * c - p.z * s, p.y * s + p.z * c};
}

Point rotatedAboutY(const Point& p, double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    return {p.x * c + p.z * s, p.y, -p.x * s + p.z * c};
}

Point rotatedAboutZ(const Point& p, double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    return {p.x * c - p.y * s, p.x * s + p.y * c, p.z};
}

} // namespace shapegen
