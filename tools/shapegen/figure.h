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

// Appends p unless a point with equal stored values is already listed;
// returns whether it was appended.
bool addPoint(Figure& figure, const Point& p, Colour colour);

// Appends the points P + (Q - P) * t / n for t = 0 .. n.
void addEdge(Figure& figure, const Point& p, const Point& q, int intervals, Colour colour);

// Scales and shifts the points so that, on every axis, the bounding box is
// centred on the origin and the largest magnitude over all axes is limit.
void fitToBox(std::vector<Point>& points, double limit = 0.975);

} // namespace shapegen
