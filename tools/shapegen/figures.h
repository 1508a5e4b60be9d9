// One function per built-in figure, in table order.
#pragma once

#include "tools/shapegen/figure.h"

namespace shapegen {

// The number beside each function is its index. allFigures in main.cpp calls them in this order
// and figureExpectations lists its entries in the same order; the two are paired by index alone,
// so adding or moving a figure means changing both together with this list.
Figure globe();                       // 0
Figure smileyFace();                  // 1
Figure circle();                      // 2
Figure triangle();                    // 3
Figure squarePyramid();               // 4
Figure tetrahedron();                 // 5
Figure octahedron();                  // 6
Figure dodecahedron();                // 7
Figure icosahedron();                 // 8
Figure truncatedIcosahedron();        // 9
Figure hexagonalPrism();              // 10
Figure truncatedTetrahedron();        // 11
Figure truncatedCube();               // 12
Figure truncatedIcosidodecahedron();  // 13
Figure truncatedOctahedron();         // 14
Figure truncatedCuboctahedron();      // 15
Figure pentagon();                    // 16
Figure hexagon();                     // 17
Figure cube();                        // 18
Figure square();                      // 19

} // namespace shapegen
