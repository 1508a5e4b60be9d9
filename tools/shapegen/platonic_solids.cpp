#include <cmath>
#include <numbers>

#include "tools/shapegen/figures.h"
#include "tools/shapegen/solid.h"

namespace shapegen {

namespace {

int indexOf(const std::vector<Point>& vertices, const Point& p)
{
    for (std::size_t i = 0; i < vertices.size(); ++i)
        if (vertices[i].x == p.x && vertices[i].y == p.y && vertices[i].z == p.z)
            return static_cast<int>(i);
    return -1;
}

} // namespace

// The corners of the middle square are pinned by their stored value, so
// its edges are a hair longer than the slanting ones: the edges are the
// pairs of corners that are not opposite.
Figure octahedron()
{
    Figure figure{"Octahedron", {}, {}};
    const double s = storedCoordinate(22594);
    const Point top{0.0, 0.0, 0.975};
    std::vector<Point> vertices{top, {0.0, 0.0, -0.975}};
    for (double x : {s, -s})
        for (double y : {s, -s})
            vertices.push_back({x, y, 0.0});
    std::vector<Edge> edges;
    for (int i = 0; i < static_cast<int>(vertices.size()); ++i) {
        for (int j = i + 1; j < static_cast<int>(vertices.size()); ++j) {
            const Point& p = vertices[i];
            const Point& q = vertices[j];
            if (p.x + q.x != 0 || p.y + q.y != 0 || p.z + q.z != 0)
                edges.push_back({i, j});
        }
    }
    addEdges(figure, vertices, walkEdges(vertices, edges, indexOf(vertices, top)), 33,
             {0, 255, 255});
    return figure;
}

Figure dodecahedron()
{
    Figure figure{"Dodecahedron", {}, {}};
    const double phi = std::numbers::phi;
    const double r = 0.975;
    const double a = r / phi;
    const double b = r / (phi * phi);
    const Point start{0.0, b, r};
    std::vector<Point> vertices;
    for (double i : {1.0, -1.0}) {
        for (double j : {1.0, -1.0}) {
            for (double k : {1.0, -1.0})
                vertices.push_back({i * a, j * a, k * a});
            vertices.push_back({0.0, i * b, j * r});
            vertices.push_back({i * b, j * r, 0.0});
            vertices.push_back({i * r, 0.0, j * b});
        }
    }
    addEdges(figure, vertices,
             walkEdges(vertices, shortestEdges(vertices), indexOf(vertices, start)), 20,
             {0, 0, 255});
    return figure;
}

// A regular icosahedron with two vertices on the z axis; the rings of five
// at z = +-r / sqrt 5 are turned 36 degrees against each other.
Figure icosahedron()
{
    Figure figure{"Icosahedron", {}, {}};
    const double r = 0.975;
    const double ring_z = r / std::sqrt(5.0);
    const double ring_radius = 2 * ring_z;
    std::vector<Point> vertices{{0.0, 0.0, r}, {0.0, 0.0, -r}};
    for (int j = 0; j < 5; ++j) {
        const double upper = circleAngle(j, 5);
        vertices.push_back({ring_radius * std::cos(upper), ring_radius * std::sin(upper), ring_z});
        const double lower = circleAngle(2 * j + 1, 10);
        vertices.push_back(
            {ring_radius * std::cos(lower), ring_radius * std::sin(lower), -ring_z});
    }
    addEdges(figure, vertices, walkEdges(vertices, shortestEdges(vertices), 0), 14,
             {128, 255, 128});
    return figure;
}

} // namespace shapegen
