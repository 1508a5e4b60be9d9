#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "dots/dots.h"
#include "dots/double_pairs.h"
#include "saver/invariant.h"
#include "surface/surface.h"

namespace {

struct DrawRecord {
    double depth;
    std::int32_t x;
    std::int32_t y;
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

constexpr std::int32_t kMaxRecords = 10000;
// The square root of 3 to twelve decimals, a little above the exact value,
// so that every depth inside the unit cube gives a factor within 0 .. 1.
constexpr double kDepthRadius = 1.732050807569;
constexpr double kFalloff = 0.9;

const char* const kModule = "Dots";
const char* const kFactorRequirement = "(factor<= 1.0) && (factor >=0)";

// What the depth sort moves: a third less than a whole record. std::sort
// moves elements by the outcomes of the same comparisons whatever they
// hold, so dots of equal depth land in the same order as records would.
struct DepthKey {
    double depth;
    std::int32_t record;
};

// The records of one frame. Fixed, never allocated per frame; drawing runs
// on the saver window's thread only.
DrawRecord records[kMaxRecords];
DepthKey keys[kMaxRecords];

// The depth order changes little from one frame to the next. When no two
// depths are equal there is one sorted order, whatever the way to it, so
// last frame's order, put right by insertion, is std::sort's. Records of
// equal depth that are alike in place and colour paint the same bytes in
// either order (dots that have arrived together at one place in a
// transition); other equal depths go to std::sort, which decides their
// order as it always has.
DepthKey ordered[kMaxRecords];  // last frame's order, then this one's
std::int32_t ordered_count = 0;

bool deeper(const DepthKey& a, const DepthKey& b) { return a.depth < b.depth; }

bool alike(const DrawRecord& a, const DrawRecord& b)
{
    return a.x == b.x && a.y == b.y && a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// The keys in depth order, in ordered or keys, the one returned.
const DepthKey* sortedKeys(std::int32_t count)
{
    if (count == ordered_count && count > 1) {
        // A frame whose order is far from the last one's goes to std::sort
        // rather than insertion's quadratic worst case.
        std::int64_t moves_left = 8 * std::int64_t{count} + 64;
        bool settled = true;
        for (std::int32_t i = 0; i < count && settled; ++i) {
            const DepthKey key = keys[ordered[i].record];
            std::int32_t j = i;
            for (; j > 0 && key.depth < ordered[j - 1].depth; --j) {
                ordered[j] = ordered[j - 1];
            }
            ordered[j] = key;
            moves_left -= i - j;
            // Only the one it stopped behind can be level with it: whatever
            // comes later and level goes behind both.
            settled = moves_left >= 0 && (j == 0 || ordered[j - 1].depth < key.depth ||
                                          alike(records[ordered[j - 1].record], records[key.record]));
        }
        if (settled) {
            return ordered;
        }
    }
    std::sort(keys, keys + count, deeper);
    for (std::int32_t i = 0; i < count; ++i) {
        ordered[i] = keys[i];
    }
    ordered_count = count;
    return keys;
}

std::uint8_t scaled(std::uint8_t channel, double factor)
{
    return static_cast<std::uint8_t>(static_cast<std::int32_t>(channel * factor));
}

// scaled(channel, kFalloff) for every channel: the block's two falloff
// steps looked up, the same bytes without two products and truncations a
// channel (dear where a truncation is checked, as in WebAssembly).
struct FalloffTable {
    std::uint8_t of[256];

    constexpr FalloffTable() : of()
    {
        for (int channel = 0; channel < 256; ++channel) {
            of[channel] = static_cast<std::uint8_t>(static_cast<std::int32_t>(channel * kFalloff));
        }
    }
};
constexpr FalloffTable kFalloffOf;

// Row i of matrix times v, summed in the order transform() uses, so every
// result is bit for bit the same; inline, where the call cost more than it.
[[maybe_unused]] double row(const Matrix4x4& matrix, int i, double x, double y, double z, double w)
{
    const double* m = matrix.m + 4 * i;
    return m[0] * x + m[1] * y + m[2] * z + m[3] * w;
}

#if defined(LV_HAVE_DOUBLE_PAIRS)
// Two rows of a matrix, column by column, for products of both at once.
struct RowPair {
    DoublePair column[4];

    RowPair(const Matrix4x4& matrix, int first)
    {
        const double* m = matrix.m + 4 * first;
        for (int j = 0; j < 4; ++j) {
            column[j] = pairOf(m[j], m[4 + j]);
        }
    }
    // Both rows times v, each lane summed in the order row() uses: the same
    // products and sums in the same order, so the same bits (the build
    // keeps -ffp-contract=off, so nothing is fused).
    DoublePair times(DoublePair x, DoublePair y, DoublePair z, DoublePair w) const
    {
        return added(added(added(multiplied(column[0], x), multiplied(column[1], y)), multiplied(column[2], z)),
                     multiplied(column[3], w));
    }
};
#endif

// A block's three rows as bytes: corner, edge, corner above and below,
// edge, centre, edge in the middle, each pixel blue, green, red. A row is
// stored as one word of eight bytes and one byte (the picture's memory is
// little-endian everywhere it is built). A block's nine pixels are
// distinct, so the order of writes within it does not matter, only that
// blocks go in depth order.
static_assert(std::endian::native == std::endian::little);

struct BlockRows {
    std::uint64_t outer;  // the first eight bytes of the top and bottom rows
    std::uint64_t middle;
    std::uint8_t outer_last;
    std::uint8_t middle_last;
};

// The rows of a block whose centre, edge and corner pixels are given as
// blue | green << 8 | red << 16.
BlockRows blockRows(std::uint64_t centre, std::uint64_t edge, std::uint64_t corner)
{
    return BlockRows{corner | (edge << 24) | (corner << 48), edge | (centre << 24) | (edge << 48),
                     static_cast<std::uint8_t>(corner >> 16), static_cast<std::uint8_t>(edge >> 16)};
}

std::uint64_t pixelOf(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    return blue | (std::uint64_t{green} << 8) | (std::uint64_t{red} << 16);
}

void putRow(std::uint8_t* left, std::uint64_t first_eight, std::uint8_t last)
{
    std::memcpy(left, &first_eight, 8);
    left[8] = last;
}

void putBlock(std::uint8_t* left, std::int32_t stride, const BlockRows& rows)
{
    putRow(left - stride, rows.outer, rows.outer_last);
    putRow(left, rows.middle, rows.middle_last);
    putRow(left + stride, rows.outer, rows.outer_last);
}

#if defined(LV_HAVE_DOUBLE_PAIRS)
// Shaded two channels at once, each lane with scaled()'s product and
// truncation (a byte to a double and a truncated product in range are
// exact the same way), each step from the value truncated one step before.
BlockRows shadedRows(std::uint8_t red, std::uint8_t green, std::uint8_t blue, double factor)
{
    const DoublePair by_factor = bothOf(factor);
    const DoublePair by_falloff = bothOf(kFalloff);
    const IntLanes centre_bg = truncated(multiplied(pairOf(blue, green), by_factor));
    const IntLanes centre_r = truncated(multiplied(pairOf(red, 0.0), by_factor));
    const IntLanes edge_bg = truncated(multiplied(widened(centre_bg), by_falloff));
    const IntLanes edge_r = truncated(multiplied(widened(centre_r), by_falloff));
    const IntLanes corner_bg = truncated(multiplied(widened(edge_bg), by_falloff));
    const IntLanes corner_r = truncated(multiplied(widened(edge_r), by_falloff));
    // Lanes of 0 .. 255: packing to bytes keeps them.
    const IntLanes bytes =
        bytesOf(joined(centre_bg, centre_r), joined(edge_bg, edge_r), joined(corner_bg, corner_r));
    const std::uint64_t low = lowWord(bytes);
    const std::uint64_t high = highWord(bytes);
    return blockRows(low & 0xFFFFFF, (low >> 32) & 0xFFFFFF, high & 0xFFFFFF);
}
#endif

}  // namespace

void Dots::draw(Surface& surface, const Matrix4x4& view, const Matrix4x4& rotation) const
{
    if (!checkInvariant(dots_size < kMaxRecords, kModule, "dots_size < 10000")) {
        return;
    }
    std::int32_t width = 0;
    std::int32_t height = 0;
    surface.getSize(width, height);

    std::int32_t count = 0;
    // The centres' bounds: the blocks reach one pixel past them.
    std::int32_t least_x = width;
    std::int32_t least_y = height;
    std::int32_t most_x = -1;
    std::int32_t most_y = -1;
#if defined(LV_HAVE_DOUBLE_PAIRS)
    // Taken once: the records' stores could otherwise alias the matrices,
    // which would then be read again for every dot.
    const RowPair rotation_xy(rotation, 0);
    const RowPair rotation_zw(rotation, 2);
    const RowPair view_xy(view, 0);
#endif
    for (std::int32_t i = 0; i < dots_size; ++i) {
        const Dot& dot = storage[i];
        const Vector4& p = dot.position;
#if defined(LV_HAVE_DOUBLE_PAIRS)
        const DoublePair px = bothOf(p.x);
        const DoublePair py = bothOf(p.y);
        const DoublePair pz = bothOf(p.z);
        const DoublePair pw = bothOf(p.w);
        const DoublePair rxy = rotation_xy.times(px, py, pz, pw);
        const DoublePair rzw = rotation_zw.times(px, py, pz, pw);
        const DoublePair xy = view_xy.times(lowTwice(rxy), highTwice(rxy), lowTwice(rzw), highTwice(rzw));
        const double depth = lowOf(rzw);
        const double x = lowOf(xy);
        const double y = highOf(xy);
#else
        const double rx = row(rotation, 0, p.x, p.y, p.z, p.w);
        const double ry = row(rotation, 1, p.x, p.y, p.z, p.w);
        const double depth = row(rotation, 2, p.x, p.y, p.z, p.w);
        const double rw = row(rotation, 3, p.x, p.y, p.z, p.w);
        const double x = row(view, 0, rx, ry, depth, rw);
        const double y = row(view, 1, rx, ry, depth, rw);
#endif
        if (!dot.active || !(0 <= x && 0 <= y && x < width && y < height)) {
            continue;
        }
        if (std::isnan(depth)) {
            // No place in the depth order; it would fail the factor test anyway.
            checkInvariant(false, kModule, kFactorRequirement);
            continue;
        }
        const auto centre_x = static_cast<std::int32_t>(x);
        const auto centre_y = static_cast<std::int32_t>(y);
        least_x = std::min(least_x, centre_x);
        least_y = std::min(least_y, centre_y);
        most_x = std::max(most_x, centre_x);
        most_y = std::max(most_y, centre_y);
        keys[count] = DepthKey{depth, count};
        records[count++] = DrawRecord{depth, centre_x, centre_y, dot.red, dot.green, dot.blue};
    }

    const DepthKey* const sorted = sortedKeys(count);

    std::uint8_t* const pixels = surface.writablePixels();
    const std::int32_t stride = Surface::strideFor(width);
    for (std::int32_t i = 0; i < count; ++i) {
        const DrawRecord& record = records[sorted[i].record];
        const double factor = (record.depth + kDepthRadius) / (2 * kDepthRadius);
        if (!((factor <= 1.0) && (factor >= 0))) {
            checkInvariant(false, kModule, kFactorRequirement);
            continue;
        }
        const std::int32_t x = record.x;
        const std::int32_t y = record.y;
#if defined(LV_HAVE_DOUBLE_PAIRS)
        if (pixels != nullptr && x >= 1 && y >= 1 && x < width - 1 && y < height - 1) {
            std::uint8_t* left = pixels + static_cast<std::ptrdiff_t>(y) * stride + 3 * (x - 1);
            putBlock(left, stride, shadedRows(record.red, record.green, record.blue, factor));
            surface.noteBlock(x, y);
            continue;
        }
#endif

        // Each step starts from the value truncated one step before.
        const std::uint8_t centre_red = scaled(record.red, factor);
        const std::uint8_t centre_green = scaled(record.green, factor);
        const std::uint8_t centre_blue = scaled(record.blue, factor);
        const std::uint8_t edge_red = kFalloffOf.of[centre_red];
        const std::uint8_t edge_green = kFalloffOf.of[centre_green];
        const std::uint8_t edge_blue = kFalloffOf.of[centre_blue];
        const std::uint8_t corner_red = kFalloffOf.of[edge_red];
        const std::uint8_t corner_green = kFalloffOf.of[edge_green];
        const std::uint8_t corner_blue = kFalloffOf.of[edge_blue];

        if (pixels != nullptr && x >= 1 && y >= 1 && x < width - 1 && y < height - 1) {
            // The whole block inside the picture: write it straight, as rows.
            std::uint8_t* left = pixels + static_cast<std::ptrdiff_t>(y) * stride + 3 * (x - 1);
            putBlock(left, stride,
                     blockRows(pixelOf(centre_red, centre_green, centre_blue), pixelOf(edge_red, edge_green, edge_blue),
                               pixelOf(corner_red, corner_green, corner_blue)));
            surface.noteBlock(x, y);
            continue;
        }
        surface.setPixel(x, y, centre_red, centre_green, centre_blue);
        surface.setPixel(x + 1, y, edge_red, edge_green, edge_blue);
        surface.setPixel(x - 1, y, edge_red, edge_green, edge_blue);
        surface.setPixel(x, y + 1, edge_red, edge_green, edge_blue);
        surface.setPixel(x, y - 1, edge_red, edge_green, edge_blue);
        surface.setPixel(x + 1, y + 1, corner_red, corner_green, corner_blue);
        surface.setPixel(x + 1, y - 1, corner_red, corner_green, corner_blue);
        surface.setPixel(x - 1, y + 1, corner_red, corner_green, corner_blue);
        surface.setPixel(x - 1, y - 1, corner_red, corner_green, corner_blue);
    }
    if (count > 0) {
        // Blocks at the border went through setPixel, which reported them.
        surface.noteBlocksWritten(least_x - 1, least_y - 1, most_x + 2, most_y + 2);
    }
}
