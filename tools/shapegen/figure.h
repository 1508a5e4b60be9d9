// Building blocks for computing the figure tables: a figure is a list of
// stored points (coordinate x 32768, truncated toward zero) with a colour
// each; a point whose stored values equal an earlier one is not listed again.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace shapegen {

struct Point {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

struct Colour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};

using Stored = std::array<std::int16_t, 3>;

struct Figure {
    std::string name;
    std::vector<Stored> points;
    std::vector<Colour> colours;
};

// Coordinate to stored value, truncated toward zero.
std::int16_t storedValue(double coordinate);
Stored storedPoint(const Point& p);
// The exact coordinate a stored value stands for.
double storedCoordinate(int value);

// Appends p unless a point with equal stored values is already listed;
// returns whether it was appended.
bool addPoint(Figure& figure, const Point& p, Colour colour);

// Appends the points P + (Q - P) * t / n for t = 0 .. n.
void addEdge(Figure& figure, const Point& p, const Point& q, int intervals, Colour colour);
// The same points for t = 1 .. n - 1 only.
void addEdgeInterior(Figure& figure, const Point& p, const Point& q, int intervals, Colour colour);
// Appends the corners in order and the edges between them, closing the loop.
void addPolygon(Figure& figure, const std::vector<Point>& corners,
                const std::vector<int>& intervals, Colour colour);

// The angle 360 * j / m degrees in radians, as every circle uses it.
double circleAngle(int j, int m);
// Appends m points of the circle about (centre_x, centre_y) in the plane
// z = 0, at the angles 360 * j / m degrees for j = 1 .. m.
void addCircle(Figure& figure, double centre_x, double centre_y, double radius, int m,
               Colour colour);

// Scales and shifts the points so that, on every axis, the bounding box is
// centred on the origin and the largest magnitude over all axes is limit.
void fitToBox(std::vector<Point>& points, double limit = 0.975);

} // namespace shapegen
