/*
 * Turns the corners of a solid into an ordered list of coloured points. shortestEdges finds the
 * edges, walkEdges or walkFromBottom orders and directs them so that the drawing rarely jumps, and
 * addEdges samples them in that order. Walker does the ordering by using up edges until none is
 * left. The remaining functions turn the corners into position beforehand, or work out interval
 * counts and colours with one entry per listed edge, which must therefore be made for the same
 * listing.
 */
#include "tools/shapegen/solid.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <limits>
#include <numbers>

namespace shapegen {

namespace {

Point minus(const Point& a, const Point& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

double dot(const Point& a, const Point& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Point cross(const Point& a, const Point& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double distance(const Point& a, const Point& b)
{
    const Point d = minus(a, b);
    return std::sqrt(dot(d, d));
}

// An edge as seen from one of its ends. Both ends store the same edge index, so marking it used
// hides it from both.
struct Incidence {
    int neighbour = 0;
    int edge = 0;
};

// Lists each edge once. The lists of used edges are consumed on the way, so a Walker serves for
// one call of listing.
class Walker {
public:
    Walker(const std::vector<Point>& vertices, const std::vector<Edge>& edges)
        : vertices_(vertices), edges_(edges), incident_(vertices.size()), used_(edges.size(), false),
          unused_(vertices.size(), 0)
    {
        for (std::size_t e = 0; e < edges.size(); ++e) {
            incident_[edges[e].from].push_back({edges[e].to, static_cast<int>(e)});
            incident_[edges[e].to].push_back({edges[e].from, static_cast<int>(e)});
            ++unused_[edges[e].from];
            ++unused_[edges[e].to];
        }
    }

    // Works in three stages: a walk from start, further walks from vertices with an odd number of
    // unused edges, then the closed loops that remain. A walk from an odd vertex gets stuck at
    // another odd one, so each walk of the second stage removes two of them.
    std::vector<Edge> listing(int start, int first)
    {
        std::vector<Edge> result;
        int last_end = -1;
        while (true) {
            if (last_end < 0) {
                appendWalk(result, start, -1, first);
                // An empty first walk still sets last_end, so this branch runs once and nextStart
                // has a place to measure from.
                last_end = result.empty() ? start : result.back().to;
                continue;
            }
            const int next = nextStart(last_end);
            if (next >= 0) {
                appendWalk(result, next, last_end, -1);
                // The new start has an odd number of unused edges, so at least one, and result
                // cannot be empty here.
                last_end = result.back().to;
                continue;
            }
            if (!spliceLoop(result))
                break;
        }
        return result;
    }

private:
    // The unused edge at vertex that turns most sharply left from the way in
    // from came_from (seen from outside); the lowest neighbour without one.
    int chooseEdge(int vertex, int came_from) const
    {
        int best = -1;
        double best_angle = std::numeric_limits<double>::max();
        for (const Incidence& inc : incident_[vertex]) {
            if (used_[inc.edge])
                continue;
            // Without a way in there is no turn to measure, so the index stands in for the angle
            // and the lowest neighbour wins.
            double angle = inc.neighbour;
            if (came_from >= 0) {
                const Point& centre = vertices_[vertex];
                const Point back = minus(vertices_[came_from], centre);
                const Point out = minus(vertices_[inc.neighbour], centre);
                // The corner itself serves as the outward direction, which needs a solid around
                // the origin. At (0, 0, 1), coming from -x, an edge toward +y gives pi / 2 and one
                // toward -y gives -pi / 2, raised below to 3 pi / 2, so the left one wins.
                angle = std::atan2(dot(centre, cross(out, back)), dot(back, out));
                // Zero becomes a full turn as well, which ranks going straight back last.
                if (angle <= 0)
                    angle += 2 * std::numbers::pi;
            }
            if (angle < best_angle) {
                best_angle = angle;
                best = inc.edge;
            }
        }
        return best;
    }

    // The counts in unused_ must match the flags in used_, since walk relies on a positive count
    // to mean that chooseEdge finds an edge.
    void use(int edge)
    {
        used_[edge] = true;
        --unused_[edges_[edge].from];
        --unused_[edges_[edge].to];
    }

    int otherEnd(int edge, int vertex) const
    {
        return edges_[edge].from == vertex ? edges_[edge].to : edges_[edge].from;
    }

    // Walks from vertex until it is stuck; with first >= 0 the first step
    // goes there.
    std::vector<Edge> walk(int vertex, int came_from, int first)
    {
        std::vector<Edge> steps;
        // Passing through a vertex uses two of its edges, so a walk that starts where the count is
        // even can only get stuck back at its start. The loops in spliceLoop depend on this.
        while (unused_[vertex] > 0) {
            int edge = -1;
            if (first >= 0 && steps.empty()) {
                for (const Incidence& inc : incident_[vertex])
                    if (inc.neighbour == first && !used_[inc.edge])
                        edge = inc.edge;
            }
            // Also covers a requested first neighbour that is not joined to vertex by an unused
            // edge.
            if (edge < 0)
                edge = chooseEdge(vertex, came_from);
            use(edge);
            const int to = otherEnd(edge, vertex);
            steps.push_back({vertex, to});
            came_from = vertex;
            vertex = to;
        }
        return steps;
    }

    void appendWalk(std::vector<Edge>& result, int vertex, int came_from, int first)
    {
        const std::vector<Edge> steps = walk(vertex, came_from, first);
        result.insert(result.end(), steps.begin(), steps.end());
    }

    // A vertex with an odd number of unused edges, a neighbour of last_end
    // if one qualifies, else the nearest; -1 when there is none.
    int nextStart(int last_end) const
    {
        int best = -1;
        bool best_adjacent = false;
        double best_distance = 0;
        for (std::size_t v = 0; v < vertices_.size(); ++v) {
            // Even counts are left for spliceLoop. This also excludes last_end, whose edges the
            // previous walk has used up.
            if (unused_[v] % 2 == 0)
                continue;
            bool adjacent = false;
            for (const Incidence& inc : incident_[last_end])
                adjacent = adjacent || inc.neighbour == static_cast<int>(v);
            const double d = distance(vertices_[v], vertices_[last_end]);
            // A neighbour beats any vertex that is not one, and distance decides among equals. The
            // margin of 1e-12 keeps rounding noise from overturning a tie, so the lower index
            // stays.
            if (best < 0 || (adjacent && !best_adjacent) ||
                (adjacent == best_adjacent && d < best_distance - 1e-12)) {
                best = static_cast<int>(v);
                best_adjacent = adjacent;
                best_distance = d;
            }
        }
        return best;
    }

    // Only closed loops are left: walk one from the first listed vertex that
    // still has unused edges and insert it where the listing passes there.
    // Returns false when no edge is left.
    bool spliceLoop(std::vector<Edge>& result)
    {
        // k may equal the size so that the end of the last edge is tried too.
        for (std::size_t k = 0; k <= result.size(); ++k) {
            const int vertex = k < result.size() ? result[k].from : result.back().to;
            if (unused_[vertex] == 0)
                continue;
            const int came_from = k > 0 ? result[k - 1].from : -1;
            const std::vector<Edge> loop = walk(vertex, came_from, -1);
            // The loop ends where it began, at the start of edge k, so the listing stays
            // connected: a-b, b-c with the loop b-d, d-e, e-b becomes a-b, b-d, d-e, e-b, b-c.
            result.insert(result.begin() + static_cast<std::ptrdiff_t>(k), loop.begin(), loop.end());
            return true;
        }
        // Reached when the unused edges touch no listed vertex, as with a separate part of the
        // solid; its walk is appended after a jump.
        for (std::size_t v = 0; v < vertices_.size(); ++v) {
            if (unused_[v] > 0) {
                appendWalk(result, static_cast<int>(v), -1, -1);
                return true;
            }
        }
        return false;
    }

    // Both are references to the caller's vectors, which must outlive the Walker.
    const std::vector<Point>& vertices_;
    const std::vector<Edge>& edges_;
    std::vector<std::vector<Incidence>> incident_;
    std::vector<bool> used_;
    std::vector<int> unused_;
};

Point edgePoint(const Point& p, const Point& q, int t, int intervals)
{
    return {p.x + (q.x - p.x) * t / intervals, p.y + (q.y - p.y) * t / intervals,
            p.z + (q.z - p.z) * t / intervals};
}

} // namespace

// Suits solids whose edges all have the same, smallest distance between corners. The corners must
// be distinct, since a repeated one would make the shortest distance zero. Each pair appears once,
// lower index first.
std::vector<Edge> shortestEdges(const std::vector<Point>& vertices)
{
    double shortest = std::numeric_limits<double>::max();
    for (std::size_t i = 0; i < vertices.size(); ++i)
        for (std::size_t j = i + 1; j < vertices.size(); ++j)
            shortest = std::min(shortest, distance(vertices[i], vertices[j]));
    std::vector<Edge> edges;
    for (std::size_t i = 0; i < vertices.size(); ++i)
        for (std::size_t j = i + 1; j < vertices.size(); ++j)
            if (distance(vertices[i], vertices[j]) <= shortest * (1 + 1e-9))
                edges.push_back({static_cast<int>(i), static_cast<int>(j)});
    return edges;
}

std::vector<Edge> walkEdges(const std::vector<Point>& vertices, const std::vector<Edge>& edges,
                            int start, int first)
{
    if (edges.empty())
        return {};
    return Walker(vertices, edges).listing(start, first);
}

// Starts at the lowest corner; among equally low ones the greatest y wins, then the greatest x.
// The tolerance treats computed heights that differ by rounding as level.
std::vector<Edge> walkFromBottom(const std::vector<Point>& vertices, const std::vector<Edge>& edges)
{
    if (vertices.empty())
        return {};
    constexpr double tolerance = 1e-9;
    int start = 0;
    for (std::size_t v = 1; v < vertices.size(); ++v) {
        const Point& a = vertices[v];
        const Point& b = vertices[start];
        const bool lower = a.z < b.z - tolerance;
        const bool level = std::abs(a.z - b.z) <= tolerance;
        const bool further_y = a.y > b.y + tolerance;
        const bool level_y = std::abs(a.y - b.y) <= tolerance;
        if (lower || (level && (further_y || (level_y && a.x > b.x))))
            start = static_cast<int>(v);
    }
    // The bottom face lies to the left of the first step seen from below.
    const Point& s = vertices[start];
    // The bottom face is taken to be centred on the z axis.
    const Point below_centre{0, 0, s.z};
    int first = -1;
    for (const Edge& e : edges) {
        if (e.from != start && e.to != start)
            continue;
        const int other = e.from == start ? e.to : e.from;
        if (std::abs(vertices[other].z - s.z) > tolerance)
            continue;
        const Point step = minus(vertices[other], s);
        // From (0, 1, -1) the centre lies toward -y. A step to (1, 0, -1) gives +1 and is taken,
        // while one to (-1, 0, -1) gives -1. If no level neighbour qualifies, first stays -1 and
        // the walk chooses for itself.
        if (dot({0, 0, -1}, cross(step, minus(below_centre, s))) > 0)
            first = other;
    }
    return walkEdges(vertices, edges, start, first);
}

// intervals and colours need an entry for each edge of the listing, in its order.
void addEdges(Figure& figure, const std::vector<Point>& vertices, const std::vector<Edge>& listing,
              const std::vector<int>& intervals, const std::vector<Colour>& colours,
              VertexColour vertex_colour)
{
    for (std::size_t k = 0; k < listing.size(); ++k) {
        const Point& p = vertices[listing[k].from];
        const Point& q = vertices[listing[k].to];
        const bool goes_on = k + 1 < listing.size() && listing[k + 1].from == listing[k].to;
        // addPoint keeps the first of equal points, so the shared end is left out here and the
        // next edge adds it in its own colour. Where the listing stops or jumps, addEdge includes
        // the end, as no edge leaves from it directly.
        if (vertex_colour == VertexColour::Leaving && goes_on) {
            for (int t = 0; t < intervals[k]; ++t)
                addPoint(figure, edgePoint(p, q, t, intervals[k]), colours[k]);
        } else {
            addEdge(figure, p, q, intervals[k], colours[k]);
        }
    }
}

void addEdges(Figure& figure, const std::vector<Point>& vertices, const std::vector<Edge>& listing,
              int intervals, Colour colour)
{
    addEdges(figure, vertices, listing, std::vector<int>(listing.size(), intervals),
             std::vector<Colour>(listing.size(), colour));
}

// The first turn brings direction into the half plane y = 0, x >= 0, the second swings it onto -z.
// Both angles are fixed before any point changes, so direction may refer to an element of points.
void turnDown(std::vector<Point>& points, const Point& direction)
{
    const double about_z = -std::atan2(direction.y, direction.x);
    const Point flat = rotatedAboutZ(direction, about_z);
    const double about_y = std::atan2(flat.x, -flat.z);
    for (Point& p : points)
        p = rotatedAboutY(rotatedAboutZ(p, about_z), about_y);
}

// The z of toward plays no part: (1, 0, z) gives a quarter turn, which takes +x to +y.
void turnTowardPlusY(std::vector<Point>& points, const Point& toward)
{
    const double angle = std::numbers::pi / 2 - std::atan2(toward.y, toward.x);
    for (Point& p : points)
        p = rotatedAboutZ(p, angle);
}

// Needs at least one point, since the result of the search is dereferenced.
Point lowest(const std::vector<Point>& points)
{
    return *std::min_element(points.begin(), points.end(),
                             [](const Point& a, const Point& b) { return a.z < b.z; });
}

// Splits the edges from first onward into runs of one or two, with the pairs spread evenly. Five
// edges in three runs need two pairs: the remainders 0, 2 and 1 against 2 give sizes 2, 1, 2 when
// the listing is connected.
std::vector<int> runSizes(const std::vector<Edge>& listing, int first, int runs)
{
    const int edges = static_cast<int>(listing.size()) - first;
    const int pairs = edges - runs;
    std::vector<int> sizes;
    int owed = 0;
    std::size_t k = static_cast<std::size_t>(first);
    for (int run = 0; run < runs && k < listing.size(); ++run) {
        if (run * pairs % runs < pairs)
            ++owed;
        const bool goes_on = k + 1 < listing.size() && listing[k + 1].from == listing[k].to;
        // A pair must be joined end to start; where the listing jumps, the pair stays owed and
        // goes to a later run.
        const int size = owed > 0 && goes_on ? 2 : 1;
        if (size == 2)
            --owed;
        sizes.push_back(size);
        k += static_cast<std::size_t>(size);
    }
    return sizes;
}

std::vector<int> spreadIntervals(int edges, int smaller, int larger, int larger_count)
{
    std::vector<int> intervals;
    for (int k = 0; k < edges; ++k) {
        // The integer quotient steps up larger_count times over the edges, provided larger_count
        // is not above edges. With 5 edges and 2 larger ones it steps at k = 2 and k = 4.
        const bool takes_larger = (k + 1) * larger_count / edges > k * larger_count / edges;
        intervals.push_back(takes_larger ? larger : smaller);
    }
    return intervals;
}

// Gives one colour per edge: sizes 2, 1, 2 yield first twice, second once and the first light tint
// twice.
std::vector<Colour> runColours(const std::vector<int>& run_sizes, Colour first, Colour second)
{
    std::vector<Colour> tints{first, second};
    for (const Colour& tint : lightTints(static_cast<int>(run_sizes.size()) - 2))
        tints.push_back(tint);
    std::vector<Colour> colours;
    for (std::size_t run = 0; run < run_sizes.size(); ++run)
        colours.insert(colours.end(), run_sizes[run], tints[run]);
    return colours;
}

std::vector<Colour> lightTints(int count)
{
    // A stride near count / phi^2 that is prime to count visits every hue
    // once and keeps consecutive ones far apart.
    const double phi = std::numbers::phi;
    // For a count of 10 this gives 4, and the loop moves on to 7, the next number without a common
    // factor. The lower bound of 1 matters for very small counts, where rounding gives 0.
    int stride = std::max(1, static_cast<int>(std::lround(count / (phi * phi))));
    while (std::gcd(stride, count) != 1)
        ++stride;
    constexpr double saturation = 0.42;
    constexpr double value = 0.87;
    std::vector<Colour> tints;
    for (int k = 0; k < count; ++k) {
        const double hue = 6.0 * (static_cast<long>(k) * stride % count) / count;
        // The offsets 0, 4 and 2 shift the same curve for red, green and blue. Channels range from
        // 129 to 222, well above the 65 that checkRuns demands.
        const auto channel = [&](double offset) {
            const double h = std::fmod(hue + offset, 6.0);
            const double pure = std::clamp(std::abs(h - 3.0) - 1.0, 0.0, 1.0);
            return static_cast<std::uint8_t>(std::lround(255 * value * (1 - saturation * (1 - pure))));
        };
        tints.push_back({channel(0), channel(4), channel(2)});
    }
    return tints;
}

// A positive angle takes +y toward +z.
Point rotatedAboutX(const Point& p, double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    return {p.x, p.y * c - p.z * s, p.y * s + p.z * c};
}

// A positive angle takes +z toward +x; turnDown depends on this sign.
Point rotatedAboutY(const Point& p, double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    return {p.x * c + p.z * s, p.y, -p.x * s + p.z * c};
}

// A positive angle takes +x toward +y, the direction in which atan2(y, x) grows, so turning by its
// negative cancels a point's angle.
Point rotatedAboutZ(const Point& p, double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    return {p.x * c - p.y * s, p.x * s + p.y * c, p.z};
}

} // namespace shapegen
