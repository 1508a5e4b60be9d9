// What every figure must come out as: count, colour and largest stored value
// per axis. The generator refuses to write tables that disagree.
#pragma once

#include <string>
#include <vector>

#include "tools/shapegen/figure.h"

namespace shapegen {

// A stretch of entries first .. last in one colour.
struct ColourRun {
    int first;
    int last;
    Colour colour;
};

struct FigureExpectation {
    int count;
    bool coloured_in_runs;
    Colour colour;                      // when not coloured in runs
    int runs;                           // when coloured in runs
    std::vector<ColourRun> first_runs;  // when coloured in runs
    Stored largest;                     // when not a sphere
    int sphere_radius;                  // a sphere: no point farther out, some on it
};

// One entry per figure, in table order.
const std::vector<FigureExpectation>& figureExpectations();

// Every way the figure differs from its expectation, one message each.
std::vector<std::string> checkFigure(const Figure& figure, const FigureExpectation& expected);

} // namespace shapegen
