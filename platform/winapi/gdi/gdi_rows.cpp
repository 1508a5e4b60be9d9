#include "platform/winapi/gdi/gdi_rows.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/lit_blocks.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define LV_HAVE_SSSE3_PATH 1
#endif
#ifdef __wasm_simd128__
#include <wasm_simd128.h>
#endif

namespace {

std::uint64_t word(const std::uint8_t* bytes)
{
    std::uint64_t value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

// Whether any of the 64 bytes at bytes is not zero.
bool anyNonZero64(const std::uint8_t* bytes)
{
    return (word(bytes) | word(bytes + 8) | word(bytes + 16) | word(bytes + 24) | word(bytes + 32) |
            word(bytes + 40) | word(bytes + 48) | word(bytes + 56)) != 0;
}

// Pixel by pixel, as the shuffles do it: byte i of a pixel is its input
// byte spread[i] (within a group of four) OR black's byte i.
[[maybe_unused]] void spreadPixels(std::uint8_t* to, const std::uint8_t* from, std::int64_t pixels, const std::uint8_t spread[16],
                  std::uint32_t black)
{
    for (std::int64_t p = 0; p < pixels; ++p, to += 4, from += 3) {
        for (int i = 0; i < 4; ++i) {
            const std::uint8_t index = spread[i];
            to[i] = static_cast<std::uint8_t>((index >= 0x80 ? 0 : from[index]) | (black >> (8 * i)));
        }
    }
}

// Four pixels from three words: the portable way, several times faster
// than a byte loop on a little-endian machine.
void widenWords(std::uint8_t*& to, const std::uint8_t*& from, std::int64_t& pixels)
{
    for (; pixels >= 4; pixels -= 4, to += 16, from += 12) {
        std::uint32_t in[3];
        std::memcpy(in, from, sizeof in);
        const std::uint32_t out[4] = {in[0] & 0xFFFFFF, (in[0] >> 24) | ((in[1] & 0xFFFF) << 8),
                                      (in[1] >> 16) | ((in[2] & 0xFF) << 16), in[2] >> 8};
        std::memcpy(to, out, sizeof out);
    }
}

// The top-left pixel of a listed block; false when the block is not wholly
// inside a picture of width by height (at least 3 by 3).
inline bool blockCorner(std::uint32_t centre, int width, int height, int& x, int& y)
{
    x = LvLitBlocks::xOf(centre) - 1;
    y = LvLitBlocks::yOf(centre) - 1;
    return static_cast<unsigned>(x) <= static_cast<unsigned>(width - 3) &&
           static_cast<unsigned>(y) <= static_cast<unsigned>(height - 3);
}

// Where a block whose rows go as one 16-byte load and store each may lie:
// four pixels a row, the fourth being the block's right neighbour, written
// as lvSpreadRows would, so it must be inside the target too; the loads
// read 7 bytes past the block's row, so the row below the block must
// exist. Two unsigned comparisons a block. And the places list, checked
// once for room.
struct FastArea {
    int left;
    unsigned columns;  // x - left <= columns
    int top;
    unsigned rows;     // y - top <= rows
    bool any;
    LvLitPlaces::Place* places;
    int placed;
    const std::uint8_t* base;
    std::uint32_t stride_and_rows;

    FastArea(const LvBlockTarget& target, int height, std::int64_t count)
        : left(target.left),
          columns(static_cast<unsigned>(target.right - 4 - target.left)),
          top(target.top),
          rows(static_cast<unsigned>(std::min(target.bottom, height - 1) - 3 - target.top)),
          any(target.right - 4 >= target.left && std::min(target.bottom, height - 1) - 3 >= target.top),
          places(nullptr),
          placed(0),
          base(target.base),
          stride_and_rows(static_cast<std::uint32_t>(target.to_stride) | (3u << 30))
    {
        if (target.places != nullptr) {
            if (count > LvLitPlaces::kCapacity - target.places->count) {
                target.places->known = false;
            } else {
                places = target.places->places + target.places->count;
            }
        }
    }
    bool fits(int x, int y) const
    {
        return any && static_cast<unsigned>(x - left) <= columns && static_cast<unsigned>(y - top) <= rows;
    }
    void note(const std::uint8_t* to)
    {
        if (places != nullptr) {
            places[placed++] = LvLitPlaces::Place{static_cast<std::uint32_t>(to - base), stride_and_rows};
        }
    }
    void finish(const LvBlockTarget& target) const
    {
        if (places != nullptr) {
            target.places->count += placed;
        }
    }
};

// Keeps a place that was written: rows of 16 bytes from to on.
inline void notePlace(const LvBlockTarget& target, const std::uint8_t* to, int rows)
{
    LvLitPlaces* places = target.places;
    if (places == nullptr) {
        return;
    }
    if (places->count == LvLitPlaces::kCapacity) {
        places->known = false;
        return;
    }
    places->places[places->count++] =
        LvLitPlaces::Place{static_cast<std::uint32_t>(to - target.base),
                           static_cast<std::uint32_t>(target.to_stride) | (static_cast<std::uint32_t>(rows) << 30)};
}

// Where a block's part inside the target begins and how many rows it has;
// false when none of it is inside.
inline bool clippedPlace(const LvBlockTarget& target, int x, int y, std::uint8_t*& to, int& rows)
{
    const int left = std::max(x, target.left);
    const int right = std::min(x + 3, target.right);
    const int top = std::max(y, target.top);
    const int bottom = std::min(y + 3, target.bottom);
    if (left >= right || top >= bottom) {
        return false;
    }
    to = target.to + (top - target.top) * target.to_stride + std::ptrdiff_t{left - target.left} * 4;
    rows = bottom - top;
    return true;
}

// A block's part inside the target, pixel by pixel: blocks at the target's
// edges, and every block where no vector way exists.
void spreadBlockClipped(const LvBlockTarget& target, const std::uint8_t* from, std::ptrdiff_t from_stride, int x,
                        int y, const std::uint8_t spread[16], std::uint32_t black)
{
    const int left = std::max(x, target.left);
    const int right = std::min(x + 3, target.right);
    if (left >= right) {
        return;
    }
    const int top = std::max(y, target.top);
    const int bottom = std::min(y + 3, target.bottom);
    for (int row = top; row < bottom; ++row) {
        spreadPixels(target.to + (row - target.top) * target.to_stride + std::ptrdiff_t{left - target.left} * 4,
                     from + row * from_stride + 3 * left, right - left, spread, black);
    }
    if (top < bottom) {
        notePlace(target, target.to + (top - target.top) * target.to_stride + std::ptrdiff_t{left - target.left} * 4,
                  bottom - top);
    }
}

// Sixteen bytes, the vector ways' common unit: four pixels of a row.
#if defined(__wasm_simd128__)
#define LV_HAVE_QUAD_PATH 1
#define LV_QUAD_TARGET
using Quad = v128_t;

Quad loadQuad(const std::uint8_t* bytes) { return wasm_v128_load(bytes); }
void storeQuad(std::uint8_t* bytes, Quad value) { wasm_v128_store(bytes, value); }
Quad fillQuad(std::uint32_t pixel) { return wasm_i32x4_splat(static_cast<std::int32_t>(pixel)); }
Quad spreadQuad(Quad in, Quad indices, Quad fill) { return wasm_v128_or(wasm_i8x16_swizzle(in, indices), fill); }
#elif defined(LV_HAVE_SSSE3_PATH)
#define LV_HAVE_QUAD_PATH 1
#define LV_QUAD_TARGET __attribute__((target("ssse3")))
using Quad = __m128i;

LV_QUAD_TARGET Quad loadQuad(const std::uint8_t* bytes)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
}
LV_QUAD_TARGET void storeQuad(std::uint8_t* bytes, Quad value)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes), value);
}
LV_QUAD_TARGET Quad fillQuad(std::uint32_t pixel) { return _mm_set1_epi32(static_cast<int>(pixel)); }
LV_QUAD_TARGET Quad spreadQuad(Quad in, Quad indices, Quad fill)
{
    return _mm_or_si128(_mm_shuffle_epi8(in, indices), fill);
}
#endif

#ifdef LV_HAVE_QUAD_PATH
struct RowTail {
    Quad spread;
    Quad last;  // the row's last four pixels from its last 16 bytes: indices 4 further on
    Quad fill;
    const std::uint8_t* spread_bytes;
    std::uint32_t black;
};

LV_QUAD_TARGET RowTail rowTailFor(const std::uint8_t spread_bytes[16], std::uint32_t black)
{
    std::uint8_t last_bytes[16];
    for (int i = 0; i < 16; ++i) {
        last_bytes[i] = spread_bytes[i] >= 0x80 ? 0x80 : static_cast<std::uint8_t>(spread_bytes[i] + 4);
    }
    return RowTail{loadQuad(spread_bytes), loadQuad(last_bytes), fillQuad(black), spread_bytes, black};
}

// What a row's wide loop leaves (left pixels at out and in): four a
// shuffle, then the last four from the row's end, overlapping pixels already
// written with the same values, so no load passes the row's last byte.
LV_QUAD_TARGET inline void spreadRowTail(const RowTail& tail, std::uint8_t* row_to, const std::uint8_t* row_from,
                                         std::int64_t pixels, std::uint8_t* out, const std::uint8_t* in,
                                         std::int64_t left)
{
    for (; left >= 6; left -= 4, out += 16, in += 12) {
        storeQuad(out, spreadQuad(loadQuad(in), tail.spread, tail.fill));
    }
    if (left == 5) {
        spreadPixels(out, in, 1, tail.spread_bytes, tail.black);
    }
    if (left > 0) {
        storeQuad(row_to + 4 * pixels - 16, spreadQuad(loadQuad(row_from + 3 * pixels - 16), tail.last, tail.fill));
    }
}

// Blocks as lvSpreadBlocks writes them: one shuffle a block row, four
// pixels each (FastArea says where), the rest pixel by pixel.
LV_QUAD_TARGET void spreadBlocksQuad(const LvBlockTarget& target, const std::uint8_t* from, std::ptrdiff_t from_stride,
                                     int width, int height, const std::uint32_t* centres, std::int64_t count,
                                     const std::uint8_t spread_bytes[16], std::uint32_t black)
{
    const Quad spread = loadQuad(spread_bytes);
    const Quad fill = fillQuad(black);
    // In locals: the stores below might otherwise alias target.
    std::uint8_t* const to = target.to;
    const std::ptrdiff_t to_stride = target.to_stride;
    const int left = target.left;
    const int top = target.top;
    FastArea fast(target, height, count);
    for (std::int64_t i = 0; i < count; ++i) {
        const int x = LvLitBlocks::xOf(centres[i]) - 1;
        const int y = LvLitBlocks::yOf(centres[i]) - 1;
        if (!fast.fits(x, y)) {
            // The fast area lies inside the picture; what is outside it may not.
            int corner_x = 0;
            int corner_y = 0;
            if (blockCorner(centres[i], width, height, corner_x, corner_y)) {
                fast.finish(target);
                spreadBlockClipped(target, from, from_stride, x, y, spread_bytes, black);
                fast = FastArea(target, height, count - i);
            }
            continue;
        }
        const std::uint8_t* in = from + y * from_stride + 3 * x;
        std::uint8_t* out = to + (y - top) * to_stride + std::ptrdiff_t{x - left} * 4;
        fast.note(out);
        const Quad a = loadQuad(in);
        const Quad b = loadQuad(in + from_stride);
        const Quad c = loadQuad(in + 2 * from_stride);
        storeQuad(out, spreadQuad(a, spread, fill));
        storeQuad(out + to_stride, spreadQuad(b, spread, fill));
        storeQuad(out + 2 * to_stride, spreadQuad(c, spread, fill));
    }
    fast.finish(target);
}
#endif

#ifdef __wasm_simd128__
void spreadRowsWasm(std::uint8_t* to, std::ptrdiff_t to_stride, const std::uint8_t* from, std::ptrdiff_t from_stride,
                    std::int64_t pixels, std::int64_t rows, const std::uint8_t spread_bytes[16], std::uint32_t black)
{
    const RowTail tail = rowTailFor(spread_bytes, black);
    for (std::int64_t r = 0; r < rows; ++r, to += to_stride, from += from_stride) {
        std::uint8_t* out = to;
        const std::uint8_t* in = from;
        std::int64_t left = pixels;
        for (; left >= 10; left -= 8, out += 32, in += 24) {
            storeQuad(out, spreadQuad(loadQuad(in), tail.spread, tail.fill));
            storeQuad(out + 16, spreadQuad(loadQuad(in + 12), tail.spread, tail.fill));
        }
        spreadRowTail(tail, to, from, pixels, out, in, left);
    }
}

// The page's canvas pixels: four per shuffle. Each load reads 16 bytes for
// the 12 it uses, so the loop stops while 6 pixels remain.
void convertShuffled(std::uint8_t*& to, const LvPixelFormat& format, const std::uint8_t*& from,
                     std::int64_t& pixels)
{
    const v128_t spread = wasm_v128_load(format.spread);
    const v128_t black = wasm_i32x4_splat(static_cast<std::int32_t>(format.black));
    for (; pixels >= 6; pixels -= 4, to += 16, from += 12) {
        const v128_t in = wasm_v128_load(from);
        wasm_v128_store(to, wasm_v128_or(wasm_i8x16_swizzle(in, spread), black));
    }
}

#endif

#ifdef LV_HAVE_SSSE3_PATH
// Four pixels per byte shuffle, sixteen a turn. Each load reads 16 bytes for
// the 12 it uses, so the loops stop while 6 pixels remain, before the row's
// end. Working on copies keeps the pointers in registers.
__attribute__((target("ssse3"))) void widenShuffled(std::uint8_t*& to_out, const std::uint8_t*& from_out,
                                                    std::int64_t& pixels_out)
{
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    std::uint8_t* to = to_out;
    const std::uint8_t* from = from_out;
    std::int64_t pixels = pixels_out;
    for (; pixels >= 18; pixels -= 16, to += 64, from += 48) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 12));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 24));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 36));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_shuffle_epi8(a, spread));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 16), _mm_shuffle_epi8(b, spread));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 32), _mm_shuffle_epi8(c, spread));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 48), _mm_shuffle_epi8(d, spread));
    }
    for (; pixels >= 6; pixels -= 4, to += 16, from += 12) {
        const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_shuffle_epi8(in, spread));
    }
    to_out = to;
    from_out = from;
    pixels_out = pixels;
}

// A display's 32-bit layout with whole-byte channels, four pixels a shuffle.
__attribute__((target("ssse3"))) void convertShuffled(std::uint8_t*& to_out, const LvPixelFormat& format,
                                                      const std::uint8_t*& from_out, std::int64_t& pixels_out)
{
    const __m128i spread = _mm_loadu_si128(reinterpret_cast<const __m128i*>(format.spread));
    const __m128i black = _mm_set1_epi32(static_cast<int>(format.black));
    std::uint8_t* to = to_out;
    const std::uint8_t* from = from_out;
    std::int64_t pixels = pixels_out;
    for (; pixels >= 6; pixels -= 4, to += 16, from += 12) {
        const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_or_si128(_mm_shuffle_epi8(in, spread), black));
    }
    to_out = to;
    from_out = from;
    pixels_out = pixels;
}


bool hasSsse3()
{
    static const bool present = __builtin_cpu_supports("ssse3");
    return present;
}

bool hasAvx2()
{
    static const bool present = __builtin_cpu_supports("avx2");
    return present;
}

// Eight pixels a shuffle: the 24 bytes are moved into the two halves by
// a dword permute, then spread within each half. Each load reads 32 bytes
// for the 24 it uses, so the loop stops while 11 pixels remain.
__attribute__((target("avx2"))) void spreadRowsAvx2(std::uint8_t* to, std::ptrdiff_t to_stride,
                                                    const std::uint8_t* from, std::ptrdiff_t from_stride,
                                                    std::int64_t pixels, std::int64_t rows,
                                                    const std::uint8_t spread_bytes[16], std::uint32_t black)
{
    const __m256i spread2 = _mm256_broadcastsi128_si256(loadQuad(spread_bytes));
    const __m256i black2 = _mm256_set1_epi32(static_cast<int>(black));
    const __m256i halves = _mm256_setr_epi32(0, 1, 2, 2, 3, 4, 5, 5);
    const RowTail tail = rowTailFor(spread_bytes, black);
    for (std::int64_t r = 0; r < rows; ++r, to += to_stride, from += from_stride) {
        std::uint8_t* out = to;
        const std::uint8_t* in = from;
        std::int64_t left = pixels;
        for (; left >= 19; left -= 16, out += 64, in += 48) {
            const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
            const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 24));
            const __m256i wa = _mm256_shuffle_epi8(_mm256_permutevar8x32_epi32(a, halves), spread2);
            const __m256i wb = _mm256_shuffle_epi8(_mm256_permutevar8x32_epi32(b, halves), spread2);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_or_si256(wa, black2));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 32), _mm256_or_si256(wb, black2));
        }
        spreadRowTail(tail, to, from, pixels, out, in, left);
    }
}
#endif

}  // namespace

const std::uint8_t kLvSpreadBgrx[16] = {0, 1, 2, 0x80, 3, 4, 5, 0x80, 6, 7, 8, 0x80, 9, 10, 11, 0x80};

void lvCopyPixelRow(std::uint8_t* to, int to_bytes, const std::uint8_t* from, int from_bytes,
                    std::int64_t pixels)
{
    if (to_bytes == from_bytes) {
        std::memmove(to, from, static_cast<std::size_t>(pixels * to_bytes));
        return;
    }
    if (from_bytes == 3 && to_bytes == 4) {
        // The picture into an X11 framebuffer, on every frame.
#ifdef LV_HAVE_SSSE3_PATH
        if (hasSsse3()) {
            widenShuffled(to, from, pixels);
        }
#endif
        if (std::endian::native == std::endian::little) {
            widenWords(to, from, pixels);
        }
    }
    for (std::int64_t i = 0; i < pixels; ++i, to += to_bytes, from += from_bytes) {
        to[0] = from[0];
        to[1] = from[1];
        to[2] = from[2];
        if (to_bytes == 4) {
            to[3] = 0;
        }
    }
}

bool lvSpreadRows(std::uint8_t* to, std::ptrdiff_t to_stride, const std::uint8_t* from, std::ptrdiff_t from_stride,
                  std::int64_t pixels, std::int64_t rows, const std::uint8_t spread[16], std::uint32_t black)
{
    // The vector ways read the row's last 16 bytes: six pixels at least.
    if (pixels < 6) {
        return false;
    }
#ifdef __wasm_simd128__
    spreadRowsWasm(to, to_stride, from, from_stride, pixels, rows, spread, black);
    return true;
#else
#ifdef LV_HAVE_SSSE3_PATH
    if (hasAvx2()) {
        spreadRowsAvx2(to, to_stride, from, from_stride, pixels, rows, spread, black);
        return true;
    }
#endif
    (void)to, (void)to_stride, (void)from, (void)from_stride, (void)rows, (void)spread, (void)black;
    return false;
#endif
}

void lvClearBlocks(std::uint8_t* pixels, std::ptrdiff_t stride, int width, int height,
                   const std::uint32_t* centres, std::int64_t count)
{
    if (width < 3 || height < 3) {
        return;
    }
    for (std::int64_t i = 0; i < count; ++i) {
        int x = 0;
        int y = 0;
        if (!blockCorner(centres[i], width, height, x, y)) {
            continue;
        }
        std::uint8_t* row = pixels + y * stride + 3 * x;
        std::memset(row, 0, 9);
        std::memset(row + stride, 0, 9);
        std::memset(row + 2 * stride, 0, 9);
    }
}

void lvNoteBlockPlaces(const LvBlockTarget& target, int width, int height, const std::uint32_t* centres,
                       std::int64_t count)
{
    if (width < 3 || height < 3 || target.places == nullptr) {
        return;
    }
    for (std::int64_t i = 0; i < count; ++i) {
        int x = 0;
        int y = 0;
        std::uint8_t* to = nullptr;
        int rows = 0;
        if (blockCorner(centres[i], width, height, x, y) && clippedPlace(target, x, y, to, rows)) {
            notePlace(target, to, rows);
        }
    }
}

void lvBlackenPlaces(std::uint8_t* memory, LvLitPlaces& places, std::uint32_t black)
{
    std::uint8_t row_of_black[16];
    for (int i = 0; i < 16; i += 4) {
        std::memcpy(row_of_black + i, &black, 4);
    }
    for (int i = 0; i < places.count; ++i) {
        const LvLitPlaces::Place place = places.places[i];
        const std::size_t stride = place.stride_and_rows & 0x3FFFFFFFu;
        const int rows = static_cast<int>(place.stride_and_rows >> 30);
        std::uint8_t* const first = memory + place.offset;
        if (rows == 3 && place.offset + 2 * stride + 16 <= places.bytes) {
            // A whole block, as nearly all are.
            std::memcpy(first, row_of_black, 16);
            std::memcpy(first + stride, row_of_black, 16);
            std::memcpy(first + 2 * stride, row_of_black, 16);
            continue;
        }
        for (int row = 0; row < rows; ++row) {
            const std::size_t at = place.offset + row * stride;
            if (at + 16 <= places.bytes) {
                std::memcpy(memory + at, row_of_black, 16);
            } else if (at < places.bytes) {
                std::memcpy(memory + at, row_of_black, places.bytes - at);
            }
        }
    }
    places.count = 0;
}

void lvSpreadBlocks(const LvBlockTarget& target, const std::uint8_t* from, std::ptrdiff_t from_stride, int width,
                    int height, const std::uint32_t* centres, std::int64_t count, const std::uint8_t spread[16],
                    std::uint32_t black)
{
    if (width < 3 || height < 3 || target.left >= target.right || target.top >= target.bottom) {
        return;
    }
#ifdef __wasm_simd128__
    spreadBlocksQuad(target, from, from_stride, width, height, centres, count, spread, black);
    return;
#else
#ifdef LV_HAVE_SSSE3_PATH
    if (hasSsse3()) {
        spreadBlocksQuad(target, from, from_stride, width, height, centres, count, spread, black);
        return;
    }
#endif
    for (std::int64_t i = 0; i < count; ++i) {
        int x = 0;
        int y = 0;
        if (blockCorner(centres[i], width, height, x, y)) {
            spreadBlockClipped(target, from, from_stride, x, y, spread, black);
        }
    }
#endif
}

void lvConvertPixelRow(std::uint8_t* to, const LvPixelFormat& format, const std::uint8_t* from,
                       int from_bytes, std::int64_t pixels)
{
    // Byte by byte, least significant first, whatever the machine's order.
    if (format.bytes_per_pixel == 2) {
        for (std::int64_t i = 0; i < pixels; ++i, to += 2, from += from_bytes) {
            const std::uint32_t pixel = lvPixelOf(format, from[0], from[1], from[2]);
            to[0] = static_cast<std::uint8_t>(pixel);
            to[1] = static_cast<std::uint8_t>(pixel >> 8);
        }
        return;
    }
    if (format.whole_bytes && from_bytes == 3) {
#ifdef __wasm_simd128__
        convertShuffled(to, format, from, pixels);
#endif
#ifdef LV_HAVE_SSSE3_PATH
        if (hasSsse3()) {
            convertShuffled(to, format, from, pixels);
        }
#endif
    }
    for (std::int64_t i = 0; i < pixels; ++i, to += 4, from += from_bytes) {
        const std::uint32_t pixel = lvPixelOf(format, from[0], from[1], from[2]);
        to[0] = static_cast<std::uint8_t>(pixel);
        to[1] = static_cast<std::uint8_t>(pixel >> 8);
        to[2] = static_cast<std::uint8_t>(pixel >> 16);
        to[3] = static_cast<std::uint8_t>(pixel >> 24);
    }
}

void lvFillBlackRow(std::uint8_t* to, const LvPixelFormat& format, std::int64_t pixels)
{
    if (format.black == 0) {
        std::memset(to, 0, static_cast<std::size_t>(pixels * format.bytes_per_pixel));
        return;
    }
    if (format.bytes_per_pixel == 4 && std::endian::native == std::endian::little) {
        // Opaque black, a word a pixel: the page's canvas and 32-bit visuals.
        for (std::int64_t i = 0; i < pixels; ++i, to += 4) {
            std::memcpy(to, &format.black, 4);
        }
        return;
    }
    for (std::int64_t i = 0; i < pixels; ++i, to += format.bytes_per_pixel) {
        for (int b = 0; b < format.bytes_per_pixel; ++b) {
            to[b] = static_cast<std::uint8_t>(format.black >> (8 * b));
        }
    }
}

std::int64_t lvFirstNonZero(const std::uint8_t* bytes, std::int64_t count)
{
    // Most of a picture is black: blocks of 64, then words of 8, are passed
    // over first.
    std::int64_t i = 0;
    while (i + 64 <= count && !anyNonZero64(bytes + i)) {
        i += 64;
    }
    while (i + 8 <= count && word(bytes + i) == 0) {
        i += 8;
    }
    while (i < count && bytes[i] == 0) {
        ++i;
    }
    return i;
}

std::int64_t lvLastNonZero(const std::uint8_t* bytes, std::int64_t count)
{
    std::int64_t end = count;
    while (end >= 64 && !anyNonZero64(bytes + end - 64)) {
        end -= 64;
    }
    while (end >= 8 && word(bytes + end - 8) == 0) {
        end -= 8;
    }
    while (end > 0 && bytes[end - 1] == 0) {
        --end;
    }
    return end - 1;
}
