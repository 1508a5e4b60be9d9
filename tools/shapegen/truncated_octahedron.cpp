#include "tools/shapegen/figures.h"
#include "tools/shapegen/solid.h"

namespace shapegen {

Figure truncatedOctahedron()
{
    Figure figure;
    figure.name = "Truncated octahedron";
    return figure;
}

} // namespace shapegen
