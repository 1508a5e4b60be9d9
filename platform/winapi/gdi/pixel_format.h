// Pixels laid out by channel masks, as a TrueColor display keeps them: 16-bit
// (5-6-5, 5-5-5), 30-bit (10-10-10), 32-bit with alpha, red and blue either
// way round. The picture's 8-bit channels become a pixel by three table
// look-ups; each table holds a channel's value already shifted into place.
#pragma once

#include <cstdint>

struct LvPixelFormat {
    int bytes_per_pixel = 4;  // 2 or 4, stored least significant byte first
    // Bits set in every pixel, black included: the alpha of a 32-bit visual,
    // so that the picture is opaque.
    std::uint32_t black = 0;
    std::uint32_t red[256] = {};
    std::uint32_t green[256] = {};
    std::uint32_t blue[256] = {};
    // 32-bit pixels whose three channels are whole bytes convert four at a
    // time by one byte shuffle: spread takes twelve bytes of blue, green,
    // red to four pixels (an index with its top bit set gives 0, where
    // black's bytes go).
    bool whole_bytes = false;
    std::uint8_t spread[16] = {};
};

// Fills format for pixels of bits_per_pixel bits (16 or 32) whose colour is
// depth bits with these masks. An 8-bit channel narrows by dropping its low
// bits and widens by repeating its bits (0xFF stays all ones). False when the
// layout is not one it can hold: other pixel sizes, masks that are empty,
// wider than 16 bits, not one run of bits, overlapping or outside the depth.
bool lvMakePixelFormat(std::uint32_t red_mask, std::uint32_t green_mask, std::uint32_t blue_mask,
                       int depth, int bits_per_pixel, LvPixelFormat& format);

// The pixel for blue, green and red bytes.
inline std::uint32_t lvPixelOf(const LvPixelFormat& format, std::uint8_t blue, std::uint8_t green,
                               std::uint8_t red)
{
    return format.black | format.red[red] | format.green[green] | format.blue[blue];
}
