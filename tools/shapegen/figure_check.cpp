/*
 * Holds the expected numbers of each figure in one table and compares a computed figure with its
 * entry. checkFigure first compares the sizes, then picks the colour check by coloured_in_runs and
 * the extent check by whether sphere_radius is zero. The helpers append to one shared vector of
 * messages, so an empty vector means that the figure passed.
 */
#include "tools/shapegen/figure_check.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <tuple>

namespace shapegen {

namespace {

// The zero sphere_radius at the end makes checkFigure compare largest axis by axis.
FigureExpectation single(int count, Colour colour, Stored largest)
{
    return {count, false, colour, 0, {}, largest, 0};
}

// A radius above zero sends checkFigure to checkSphere, and the zeroed largest is then not
// compared.
FigureExpectation sphere(int count, Colour colour, int radius)
{
    return {count, false, colour, 0, {}, {}, radius};
}

FigureExpectation runs(int count, int runs, std::vector<ColourRun> first_runs, Stored largest)
{
    return {count, true, {}, runs, std::move(first_runs), largest, 0};
}

bool operator==(Colour a, Colour b)
{
    return std::tie(a.red, a.green, a.blue) == std::tie(b.red, b.green, b.blue);
}

// std::to_string takes the channels as integers, so they print as numbers; streaming a
// std::uint8_t would print a character.
std::string text(Colour c)
{
    return "(" + std::to_string(c.red) + ", " + std::to_string(c.green) + ", " +
           std::to_string(c.blue) + ")";
}

void checkSingleColour(const Figure& figure, Colour colour, std::vector<std::string>& errors)
{
    for (std::size_t k = 0; k < figure.colours.size(); ++k) {
        if (!(figure.colours[k] == colour)) {
            errors.push_back("entry " + std::to_string(k) + " has colour " +
                             text(figure.colours[k]) + ", not " + text(colour));
            // One message is enough, since a figure in the wrong colour would otherwise report
            // each of its entries.
            return;
        }
    }
}

// A run starts at entry 0 and wherever the colour differs from the entry before. For colours A A B
// A this counts three runs and reports that A starts a second one at entry 3.
void checkRuns(const Figure& figure, const FigureExpectation& expected,
               std::vector<std::string>& errors)
{
    int run_count = 0;
    std::set<std::tuple<int, int, int>> seen;
    for (std::size_t k = 0; k < figure.colours.size(); ++k) {
        const Colour c = figure.colours[k];
        if (std::min({c.red, c.green, c.blue}) < 65) {
            errors.push_back("entry " + std::to_string(k) + " has a channel below 65: " + text(c));
            // Leaving here skips the run count and the listed runs, so a dim channel hides those
            // messages until it is cured.
            return;
        }
        if (k == 0 || !(figure.colours[k - 1] == c)) {
            ++run_count;
            // insert returns false in second when the colour is already in the set, which means an
            // earlier run used it.
            if (!seen.insert({c.red, c.green, c.blue}).second)
                errors.push_back("colour " + text(c) + " starts a second run at entry " +
                                 std::to_string(k));
        }
    }
    if (run_count != expected.runs)
        errors.push_back(std::to_string(run_count) + " colour runs, not " +
                         std::to_string(expected.runs));
    for (const ColourRun& run : expected.first_runs) {
        const int n = static_cast<int>(figure.colours.size());
        // The test against n comes first because && then keeps the later terms from indexing past
        // the end. Both neighbours must differ in colour, so the run has to be exactly as long as
        // listed: with 0 to 9 expected, an entry 10 in the same colour fails.
        bool ok = run.last < n && (run.last + 1 == n || !(figure.colours[run.last + 1] == run.colour)) &&
                  (run.first == 0 || !(figure.colours[run.first - 1] == run.colour));
        for (int k = run.first; ok && k <= run.last; ++k)
            ok = figure.colours[k] == run.colour;
        if (!ok)
            errors.push_back("entries " + std::to_string(run.first) + " to " +
                             std::to_string(run.last) + " are not one run in " + text(run.colour));
    }
}

// Stored values are truncated, so a point may fall short of the radius by
// a unit per axis but never beyond it.
void checkSphere(const Figure& figure, int radius, std::vector<std::string>& errors)
{
    int largest = 0;
    for (const Stored& p : figure.points) {
        const double distance = std::hypot(p[0], p[1], p[2]);
        if (distance > radius + 1) {
            errors.push_back("a point lies outside the sphere of radius " + std::to_string(radius));
            return;
        }
        largest = std::max({largest, std::abs(static_cast<int>(p[0])),
                            std::abs(static_cast<int>(p[1])), std::abs(static_cast<int>(p[2]))});
    }
    // The distance test alone would pass a figure that is too small; this one demands that some
    // coordinate reaches the radius exactly.
    if (largest != radius)
        errors.push_back("largest stored magnitude is " + std::to_string(largest) + ", not " +
                         std::to_string(radius));
}

} // namespace

const std::vector<FigureExpectation>& figureExpectations()
{
    // The position in the table is the figure's index, so the order must match allFigures in
    // main.cpp. The frequent 31948 is the limit 0.975 as a stored value: 0.975 * 32768 = 31948.8,
    // truncated.
    static const std::vector<FigureExpectation> table = {
        sphere(613, {255, 0, 255}, 22820),
        single(196, {255, 255, 100}, {31948, 31948, 0}),
        single(58, {200, 100, 255}, {31948, 31901, 0}),
        single(87, {0, 128, 255}, {27650, 31948, 0}),
        single(397, {255, 100, 90}, {31948, 31948, 22587}),
        single(208, {255, 255, 0}, {31948, 31948, 22590}),
        single(390, {0, 255, 255}, {22594, 22594, 31948}),
        single(590, {0, 0, 255}, {31948, 31948, 31948}),
        single(402, {128, 255, 128}, {28575, 27177, 31948}),
        runs(420, 72, {{0, 9, {207, 175, 208}}, {10, 14, {218, 128, 200}}}, {31948, 31454, 30637}),
        single(390, {0, 255, 0}, {15974, 31948, 27668}),
        single(192, {255, 255, 0}, {31621, 31948, 25818}),
        runs(403, 31, {{0, 32, {197, 139, 217}}, {33, 55, {134, 205, 220}}}, {31948, 31488, 31488}),
        single(597, {90, 255, 90}, {31948, 31948, 31948}),
        // Square-symmetric about z once turned, so its x and y extents are equal.
        single(401, {255, 90, 90}, {31948, 31948, 30121}),
        single(408, {128, 0, 255}, {31948, 27709, 31948}),
        single(100, {255, 0, 128}, {30385, 31948, 0}),
        single(194, {0, 255, 128}, {31948, 27668, 0}),
        single(200, {90, 90, 255}, {31948, 31948, 31948}),
        single(76, {128, 128, 255}, {31948, 31948, 0}),
    };
    return table;
}

std::vector<std::string> checkFigure(const Figure& figure, const FigureExpectation& expected)
{
    std::vector<std::string> errors;
    const int count = static_cast<int>(figure.points.size());
    // A wrong count does not end the check, as the colour and extent messages help to find its
    // cause.
    if (count != expected.count)
        errors.push_back(std::to_string(count) + " points, not " + std::to_string(expected.count));
    // Points and colours are paired by index, so with unequal lengths the entry numbers in later
    // messages would mean nothing.
    if (figure.colours.size() != figure.points.size()) {
        errors.push_back("colours and points differ in number");
        return errors;
    }
    if (expected.coloured_in_runs)
        checkRuns(figure, expected, errors);
    else
        checkSingleColour(figure, expected.colour, errors);

    if (expected.sphere_radius > 0)
        checkSphere(figure, expected.sphere_radius, errors);
    static const char* const axes = "xyz";
    // largest starts at 0 and takes signed values, so this compares the positive side only; a flat
    // figure with z = 0 throughout matches an expected 0. Spheres skip the loop through its
    // condition.
    for (int axis = 0; expected.sphere_radius == 0 && axis < 3; ++axis) {
        int largest = 0;
        for (const Stored& p : figure.points)
            largest = std::max(largest, static_cast<int>(p[axis]));
        if (largest != expected.largest[axis])
            errors.push_back(std::string("largest ") + axes[axis] + " is " +
                             std::to_string(largest) + ", not " +
                             std::to_string(expected.largest[axis]));
    }
    for (const Stored& p : figure.points) {
        // Magnitudes are compared here, so this bounds the negative side too, and it applies to
        // spheres as well.
        if (std::max({std::abs(p[0]), std::abs(p[1]), std::abs(p[2])}) > 31948) {
            errors.push_back("a stored magnitude above 31948");
            break;
        }
    }
    return errors;
}

} // namespace shapegen
