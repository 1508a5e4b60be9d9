#include "tools/shapegen/figures.h"
#include "tools/shapegen/solid.h"

namespace shapegen {

Figure truncatedCube()
{
    Figure figure;
    figure.name = "Truncated cube";
    return figure;
}

} // namespace shapegen
