// The twenty built-in figures, as constant tables: each entry refers to a
// point block (little-endian signed 16-bit count N, then N triples x, y, z,
// each standing for value / 32768) and a colour block (N triples red, green,
// blue). The table ends with an entry whose blocks are null.
#pragma once

#include <cstdint>

#include "dots/dots.h"

struct ShapeEntry {
    const std::uint8_t* points;
    const std::uint8_t* colours;
};

extern const ShapeEntry shapeTable[];

// Fills dots with figure index modulo the number of figures.
void loadShape(std::int32_t index, Dots& dots);
// points: count little-endian (x, y, z) triples of signed 16-bit values;
// colours: count (red, green, blue) triples.
void buildShape(std::int32_t count, const std::uint8_t* points, const std::uint8_t* colours,
                Dots& dots);
