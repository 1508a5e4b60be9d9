/*
 * Builds the lookup tables and the byte shuffle that turn 8-bit blue, green and red into display
 * pixels. The layout is checked first, then each channel mask fills its own table, and the shuffle
 * is derived from the same masks. The contents of format count only after a true return, since a
 * bad mask may be met when an earlier table is already filled.
 */
#include "platform/winapi/gdi/pixel_format.h"

#include <bit>

namespace {

// The channel's values for the 256 levels of a byte, shifted into the mask.
bool fillChannel(std::uint32_t mask, std::uint32_t table[256])
{
    if (mask == 0) {
        return false;
    }
    const int shift = std::countr_zero(mask);
    const int bits = std::popcount(mask);
    // The mask must be one unbroken run: 0xF0F has 8 bits set and shift 0, but 0xF0F is not 0xFF,
    // so it is refused. The limit of 16 keeps the widening shift below from going negative.
    if (bits > 16 || (mask >> shift) != (std::uint32_t{1} << bits) - 1) {
        return false;
    }
    for (std::uint32_t level = 0; level < 256; ++level) {
        std::uint32_t value = 0;
        if (bits <= 8) {
            value = level >> (8 - bits);
        } else {
            // 0x80 as 10 bits is 0x202, not 0x200: the top stays the top.
            value = ((level << 8) | level) >> (16 - bits);
        }
        table[level] = value << shift;
    }
    return true;
}

}  // namespace

bool lvMakePixelFormat(std::uint32_t red_mask, std::uint32_t green_mask, std::uint32_t blue_mask,
                       int depth, int bits_per_pixel, LvPixelFormat& format)
{
    if ((bits_per_pixel != 16 && bits_per_pixel != 32) || depth < 3 || depth > bits_per_pixel) {
        return false;
    }
    // Shifting a 32-bit value by 32 is undefined, so depth 32 gets its mask directly.
    const std::uint32_t depth_bits =
        depth == 32 ? 0xFFFFFFFFu : (std::uint32_t{1} << depth) - 1;
    const std::uint32_t colour = red_mask | green_mask | blue_mask;
    if ((red_mask & green_mask) != 0 || (red_mask & blue_mask) != 0 || (green_mask & blue_mask) != 0 ||
        (colour & ~depth_bits) != 0) {
        return false;
    }
    if (!fillChannel(red_mask, format.red) || !fillChannel(green_mask, format.green) ||
        !fillChannel(blue_mask, format.blue)) {
        return false;
    }
    format.bytes_per_pixel = bits_per_pixel / 8;
    format.black = depth_bits & ~colour;
    // Which byte of blue, green, red (0, 1, 2) each pixel byte takes.
    const std::uint32_t masks[3] = {blue_mask, green_mask, red_mask};
    int source_byte[4] = {-1, -1, -1, -1};
    format.whole_bytes = bits_per_pixel == 32;
    for (int channel = 0; channel < 3; ++channel) {
        const int shift = std::countr_zero(masks[channel]);
        if (masks[channel] >> shift != 0xFF || shift % 8 != 0) {
            format.whole_bytes = false;
        } else {
            source_byte[shift / 8] = channel;
        }
    }
    for (int pixel = 0; pixel < 4; ++pixel) {
        for (int byte = 0; byte < 4; ++byte) {
            const int source = source_byte[byte];
            // With blue in the lowest byte, then green and red, pixel 1 gets 3, 4, 5, 0x80.
            format.spread[4 * pixel + byte] = source < 0 ? 0x80 : static_cast<std::uint8_t>(3 * pixel + source);
        }
    }
    return true;
}
