#include "tools/shapegen/figures.h"
#include "tools/shapegen/solid.h"

namespace shapegen {

Figure truncatedCuboctahedron()
{
    Figure figure;
    figure.name = "Truncated cuboctahedron";
    return figure;
}

} // namespace shapegen
