#include "tools/shapegen/figures.h"
#include "tools/shapegen/solid.h"

namespace shapegen {

Figure truncatedIcosahedron()
{
    Figure figure;
    figure.name = "Truncated icosahedron";
    return figure;
}

} // namespace shapegen
