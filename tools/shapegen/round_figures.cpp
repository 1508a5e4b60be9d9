/*
 * Traces the two round figures in the plane z = 0, handing each point to the figure in drawing
 * order.
 */
#include <cmath>
#include <numbers>

#include "tools/shapegen/figures.h"

namespace shapegen {

Figure smileyFace()
{
    const Colour yellow{255, 255, 100};
    Figure figure{"Smiley face", {}, {}};
    const double mouth_radius = 0.7 * 0.975;
    // The 32 angles run from -146.25 to -146.25 + 3.75 * 31 = -30 degrees, below the centre. With
    // the outline and eyes that makes 32 + 136 + 14 + 14 = 196 points.
    for (int k = 0; k < 32; ++k) {
        const double angle = (-146.25 + 3.75 * k) * std::numbers::pi / 180.0;
        addPoint(figure, {mouth_radius * std::cos(angle), mouth_radius * std::sin(angle), 0.0},
                 yellow);
    }
    addCircle(figure, 0.0, 0.0, 0.975, 136, yellow);
    const double eye_offset = 0.325;
    const double eye_radius = 0.0975;
    addCircle(figure, eye_offset, eye_offset, eye_radius, 14, yellow);
    addCircle(figure, -eye_offset, eye_offset, eye_radius, 14, yellow);
    return figure;
}

Figure circle()
{
    Figure figure{"Circle", {}, {}};
    addCircle(figure, 0.0, 0.0, 0.975, 58, {200, 100, 255});
    return figure;
}

} // namespace shapegen
