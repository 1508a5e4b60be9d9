/*
 * Projects each dot, drops those whose block would cross the picture's edge, sorts the rest by
 * depth and paints them in rising order, so nearer dots cover farther ones. The records go into
 * one static array of 10000 entries, so count must not exceed that and two calls must not run at
 * once.
 */
#include "bench/draw_floor.h"

#include <algorithm>

namespace {

struct FloorRecord {
    double depth;
    std::int32_t offset;
    std::uint8_t red, green, blue;
};

FloorRecord records[10000];

void put(std::uint8_t* pixel, std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    pixel[0] = blue;
    pixel[1] = green;
    pixel[2] = red;
}

std::uint8_t scaled(std::uint8_t channel, double factor)
{
    return static_cast<std::uint8_t>(static_cast<int>(channel * factor));
}

}  // namespace

void drawFloor(const Dot* dots, std::int32_t count, std::uint8_t* pixels, std::int32_t side,
               const Matrix4x4& view, const Matrix4x4& rotation)
{
    // Rows are padded to a multiple of four bytes: side 270 gives 810 + 2 = 812.
    const std::int32_t stride = 3 * side + side % 4;
    std::int32_t visible = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        const Vector4 rotated = transform(rotation, dots[i].position);
        const Vector4 projected = transform(view, rotated);
        // The one-pixel margin keeps all nine writes inside the buffer, and the negated test also
        // drops NaN coordinates.
        if (!(projected.x >= 1 && projected.y >= 1 && projected.x < side - 1 &&
              projected.y < side - 1)) {
            continue;
        }
        records[visible++] = FloorRecord{
            rotated.z, static_cast<std::int32_t>(projected.y) * stride + 3 * static_cast<std::int32_t>(projected.x),
            dots[i].red, dots[i].green, dots[i].blue};
    }
    std::sort(records, records + visible,
              [](const FloorRecord& a, const FloorRecord& b) { return a.depth < b.depth; });
    for (std::int32_t i = 0; i < visible; ++i) {
        const FloorRecord& r = records[i];
        // Depth -1.732 gives 0, depth 0 gives 0.5 and depth 1.732 gives 1, so far dots are darker.
        const double factor = (r.depth + 1.732050807569) / (2 * 1.732050807569);
        const std::uint8_t cr = scaled(r.red, factor), cg = scaled(r.green, factor),
                           cb = scaled(r.blue, factor);
        // Each ring starts from the truncated value before it: 255 becomes 229 at the edges, then
        // 206 at the corners.
        const std::uint8_t er = scaled(cr, 0.9), eg = scaled(cg, 0.9), eb = scaled(cb, 0.9);
        const std::uint8_t kr = scaled(er, 0.9), kg = scaled(eg, 0.9), kb = scaled(eb, 0.9);
        std::uint8_t* centre = pixels + r.offset;
        put(centre - stride - 3, kr, kg, kb);
        put(centre - stride, er, eg, eb);
        put(centre - stride + 3, kr, kg, kb);
        put(centre - 3, er, eg, eb);
        put(centre, cr, cg, cb);
        put(centre + 3, er, eg, eb);
        put(centre + stride - 3, kr, kg, kb);
        put(centre + stride, er, eg, eb);
        put(centre + stride + 3, kr, kg, kb);
    }
}
