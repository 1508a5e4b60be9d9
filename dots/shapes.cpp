/*
 * Decodes the constant figure tables into dots. loadShape wraps an index into shapeTable, reads
 * the count that heads the point block and passes the rest to buildShape, which empties the target
 * and refills it.
 */
#include "dots/shapes.h"

#include "geometry/vector4.h"

namespace {

std::int16_t readLittleEndian16(const std::uint8_t* bytes)
{
    // The cast to a signed type gives negative coordinates: bytes 00 80 form 32768, become -32768,
    // and end as -1.0 in buildShape.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8)));
}

std::int32_t shapeCount()
{
    std::int32_t count = 0;
    while (shapeTable[count].points != nullptr)
        ++count;
    return count;
}

} // namespace

// An index below 0 is outside the contract; it is reduced into the table
// like any other, so -1 names the last figure.
void loadShape(std::int32_t index, Dots& dots)
{
    const std::int32_t count = shapeCount();
    std::int32_t i = index % count;
    // The remainder keeps the sign of index: with 20 figures, -21 % 20 is -1 and becomes 19.
    if (i < 0)
        i += count;
    const ShapeEntry& entry = shapeTable[i];
    buildShape(readLittleEndian16(entry.points), entry.points + 2, entry.colours, dots);
}

void buildShape(std::int32_t count, const std::uint8_t* points, const std::uint8_t* colours,
                Dots& dots)
{
    Vector4 position;
    dots.clear();
    for (std::int32_t k = 0; k < count; ++k) {
        const std::uint8_t* point = points + 6 * k;
        const std::uint8_t* colour = colours + 3 * k;
        position.setXYZ(static_cast<double>(readLittleEndian16(point)) / 32768,
                        static_cast<double>(readLittleEndian16(point + 2)) / 32768,
                        static_cast<double>(readLittleEndian16(point + 4)) / 32768);
        dots.add(position, colour[0], colour[1], colour[2]);
    }
}
