/*
 * Turns rows of blue, green, red bytes into 4-byte pixels or a display's own layout, writes black
 * rows, and finds the first and last non-zero byte of a row. The two converting functions work in
 * stages: a byte shuffle where target and processor have one, in the plain copy then a word loop,
 * and at the end a loop of single pixels. The fast stages advance to, from and pixels through
 * references, so the next stage goes on where the last one stopped. Skipping a fast stage changes
 * the speed, not the result.
 */
#include "platform/linux/gdi/gdi_rows.h"

#include <bit>
#include <cstring>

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
    // Copied rather than cast, since bytes may lie at any address. The byte order does not matter,
    // as the value is only compared with zero.
    std::uint64_t value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

// Whether any of the 64 bytes at bytes is not zero.
bool anyNonZero64(const std::uint8_t* bytes)
{
    // Joined with OR first, so a block costs one branch instead of eight.
    return (word(bytes) | word(bytes + 8) | word(bytes + 16) | word(bytes + 24) | word(bytes + 32) |
            word(bytes + 40) | word(bytes + 48) | word(bytes + 56)) != 0;
}

// Four pixels from three words: the portable way, several times faster
// than a byte loop on a little-endian machine.
void widenWords(std::uint8_t*& to, const std::uint8_t*& from, std::int64_t& pixels)
{
    for (; pixels >= 4; pixels -= 4, to += 16, from += 12) {
        std::uint32_t in[3];
        std::memcpy(in, from, sizeof in);
        // Lowest byte first, the words hold B0 G0 R0 B1, G1 R1 B2 G2 and R2 B3 G3 R3. Pixel 1 is
        // thus the top byte of in[0] with the low half of in[1] moved up by 8. The top byte of
        // each result is 0.
        const std::uint32_t out[4] = {in[0] & 0xFFFFFF, (in[0] >> 24) | ((in[1] & 0xFFFF) << 8),
                                      (in[1] >> 16) | ((in[2] & 0xFF) << 16), in[2] >> 8};
        std::memcpy(to, out, sizeof out);
    }
}

#ifdef __wasm_simd128__
// The page's canvas pixels: four per shuffle. Each load reads 16 bytes for
// the 12 it uses, so the loop stops while 6 pixels remain.
void convertShuffled(std::uint8_t*& to, const LvPixelFormat& format, const std::uint8_t*& from,
                     std::int64_t& pixels)
{
    // Swizzle gives 0 for an index beyond 15, so the 0x80 entries of spread clear a byte here just
    // as they do in the x86 shuffle.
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
    // The fourth load starts at byte 36 and ends at byte 52: 18 pixels are 54 bytes, 17 would be
    // only 51.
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
    // The caller's later loops start from these; left unchanged, they would convert the whole row
    // again.
    to_out = to;
    from_out = from;
    pixels_out = pixels;
}

// A display's 32-bit layout with whole-byte channels, four pixels a shuffle.
__attribute__((target("ssse3"))) void convertShuffled(std::uint8_t*& to_out, const LvPixelFormat& format,
                                                      const std::uint8_t*& from_out, std::int64_t& pixels_out)
{
    const __m128i spread = _mm_loadu_si128(reinterpret_cast<const __m128i*>(format.spread));
    // The shuffle leaves 0 where black has its bits, so OR can set them: with black 0xFF000000,
    // shuffled bytes 10 20 30 00 become 10 20 30 FF.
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

// The shuffle functions are compiled for SSSE3 whatever the rest is built for, and a processor
// without it would hit an illegal instruction. Ask here before calling them; the answer is kept
// after the first call.
bool hasSsse3()
{
    static const bool present = __builtin_cpu_supports("ssse3");
    return present;
}
#endif

}  // namespace

void lvCopyPixelRow(std::uint8_t* to, int to_bytes, const std::uint8_t* from, int from_bytes,
                    std::int64_t pixels)
{
    // The one branch where the rows may overlap. A fourth byte is copied as it stands, not
    // cleared. pixels must not be negative, since the cast would turn it into a huge size.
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
        // Of 21 pixels the shuffle takes 16, this takes 4 and the loop below 1. The masks in
        // widenWords assume little-endian words, so other machines go straight to the loop.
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
    // spread picks from groups of three bytes, so 4-byte sources use the table loop below for the
    // whole row. After a shuffle that loop has at most 5 pixels left.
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
    // A little-endian word already lies in memory least significant byte first. Other machines and
    // 2-byte pixels take the byte loop, where black 0x8000 is written as 00 80.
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
    // With count 100 and the first non-zero byte at 75, one block passes 0 to 63, one word passes
    // 64 to 71, the word at 72 stops the second loop, and single bytes lead to 75.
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
    // One past the last byte not yet known to be zero. With count 100 and the last non-zero byte
    // at 20 it goes 100, 36, 28, then bytewise to 21, and 20 is returned; all zeros bring it to 0
    // and the result to -1.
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
