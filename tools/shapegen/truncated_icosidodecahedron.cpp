#include "tools/shapegen/figures.h"
#include "tools/shapegen/solid.h"

namespace shapegen {

Figure truncatedIcosidodecahedron()
{
    Figure figure;
    figure.name = "Truncated icosidodecahedron";
    return figure;
}

} // namespace shapegen
