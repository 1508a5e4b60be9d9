#include "tools/shapegen/figures.h"
#include "tools/shapegen/solid.h"

namespace shapegen {

Figure truncatedTetrahedron()
{
    Figure figure;
    figure.name = "Truncated tetrahedron";
    return figure;
}

} // namespace shapegen
