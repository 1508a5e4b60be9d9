// Wire models of solids: edges found from the vertices, listed as walks in
// which consecutive edges share a vertex, so that neighbouring entries of a
// figure lie close together.
#pragma once

#include "tools/shapegen/figure.h"

#include <vector>

namespace shapegen {

// Vertex indices; in a listing, from is the end where the walk enters.
struct Edge {
    int from = 0;
    int to = 0;
};

// Every pair of vertices whose distance equals the shortest distance between
// any two of them (to a relative tolerance).
std::vector<Edge> shortestEdges(const std::vector<Point>& vertices);

// Orders the edges as walks, each edge traced once and oriented the way it
// is walked. The first walk leaves start toward first (any neighbour when
// first < 0). At a vertex the walk takes the unused edge of the sharpest
// left turn seen from outside (the solid is centred on the origin), so it
// runs around the face on its left. A walk that cannot go on is followed by one starting,
// where possible, at a neighbour of its end; walks start at vertices with an
// odd number of unused edges, so there are as few as possible, and closed
// loops left over are spliced into an earlier walk where they touch it.
std::vector<Edge> walkEdges(const std::vector<Point>& vertices, const std::vector<Edge>& edges,
                            int start, int first = -1);

// walkEdges from the lowest vertex furthest toward +y (then +x), its first
// step along the bottom face so that the listing runs round that face first.
std::vector<Edge> walkFromBottom(const std::vector<Point>& vertices, const std::vector<Edge>& edges);

// Where a walk goes on, whether the shared vertex takes the colour of the
// edge arriving at it or of the edge leaving it.
enum class VertexColour { Arriving, Leaving };

// Lists the edges in order through addEdge: edge k with intervals[k]
// intervals in colours[k].
void addEdges(Figure& figure, const std::vector<Point>& vertices, const std::vector<Edge>& listing,
              const std::vector<int>& intervals, const std::vector<Colour>& colours,
              VertexColour vertex_colour = VertexColour::Arriving);

// The same with one interval count and one colour for every edge.
void addEdges(Figure& figure, const std::vector<Point>& vertices, const std::vector<Edge>& listing,
              int intervals, Colour colour);

// Turns the points so that direction points toward -z.
void turnDown(std::vector<Point>& points, const Point& direction);
// Turns the points about z so that toward lies in the half plane x = 0, y > 0.
void turnTowardPlusY(std::vector<Point>& points, const Point& toward);

// The vertex with the smallest z (the first of equals).
Point lowest(const std::vector<Point>& points);

// Sizes of runs of one or two edges covering listing[first ..] in runs
// runs. The runs of two are due at evenly spread places, the first at once;
// one due where the walk breaks waits for the next two edges that share a
// vertex. The walks must leave room for edges - runs runs of two.
std::vector<int> runSizes(const std::vector<Edge>& listing, int first, int runs);

// Edge counts per listed edge: larger of them spread evenly along the
// listing, the first edge a smaller one.
std::vector<int> spreadIntervals(int edges, int smaller, int larger, int larger_count);

// count light tints, every channel in 65 .. 255, of evenly spread hues in
// an order that sets consecutive ones apart.
std::vector<Colour> lightTints(int count);

// The colour of each listed edge: the edges of run k take colour k, the
// first two runs the colours given, the rest light tints.
std::vector<Colour> runColours(const std::vector<int>& run_sizes, Colour first, Colour second);

// Rotations by an angle in radians, right-handed about the axis.
Point rotatedAboutX(const Point& p, double angle);
Point rotatedAboutY(const Point& p, double angle);
Point rotatedAboutZ(const Point& p, double angle);

} // namespace shapegen
