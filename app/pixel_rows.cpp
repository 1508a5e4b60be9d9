/*
 * Checks that a framebuffer's pixels, size, pixel width and stride are usable, then copies it into
 * a packed three-byte-per-pixel buffer that the caller owns.
 */
#include "app/pixel_rows.h"

#include <cstddef>
#include <new>

bool isUsableFramebuffer(const LvFramebuffer& frame) {
    int bpp = frame.bytes_per_pixel;
    return frame.pixels && frame.width >= 1 && frame.height >= 1 && (bpp == 3 || bpp == 4) &&
           frame.stride >= frame.width * bpp;
}

std::unique_ptr<std::uint8_t[]> framebufferToRgb(const LvFramebuffer& frame, std::string& error) {
    if (!isUsableFramebuffer(frame)) {
        error = "the window has no usable picture to save";
        return nullptr;
    }
    // Widened before multiplying, so the product for a large picture is not computed in int.
    std::size_t size = static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height) * 3;
    std::unique_ptr<std::uint8_t[]> rgb(new (std::nothrow) std::uint8_t[size]);
    if (!rgb) {
        error = "not enough memory for a picture of " + std::to_string(frame.width) + "x" +
                std::to_string(frame.height);
        return nullptr;
    }
    int bpp = frame.bytes_per_pixel;
    std::uint8_t* out = rgb.get();
    for (int y = 0; y < frame.height; ++y) {
        // Each row starts at a multiple of stride, which skips padding: width 2 at 3 bytes per
        // pixel with stride 8 leaves 2 bytes unread.
        const std::uint8_t* in = frame.pixels + static_cast<std::ptrdiff_t>(y) * frame.stride;
        for (int x = 0; x < frame.width; ++x, in += bpp) {
            *out++ = in[2];
            *out++ = in[1];
            *out++ = in[0];
        }
    }
    return rgb;
}
