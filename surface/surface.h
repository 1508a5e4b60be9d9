// The square 24-bit top-down off-screen picture: a device-independent bitmap
// section selected into a memory device context. The renderer writes pixels
// straight into its memory; the driver fills and copies it through GDI.
#pragma once

#include <cstdint>

#include "platform/lit_blocks.h"
#include "platform/win32.h"

class Surface {
public:
    Surface() = default;
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    bool create(std::int32_t width, std::int32_t height, std::int32_t bits_per_pixel);
    // Writes outside the picture are skipped. Each write is noted as
    // noteWritten does, and it is no block.
    void setPixel(std::int32_t x, std::int32_t y, std::uint8_t red, std::uint8_t green,
                  std::uint8_t blue);
    void getSize(std::int32_t& out_width, std::int32_t& out_height) const
    {
        out_width = width;
        out_height = height;
    }
    HDC deviceContext() const { return dc; }

    // Bytes per row: 3 * width rounded up to a multiple of 4.
    static std::int32_t strideFor(std::int32_t width) { return 3 * width + width % 4; }
    const std::uint8_t* pixelData() const { return pixels; }
    // The pixel memory where setPixel writes, for a renderer that writes
    // whole blocks itself; null when setPixel writes nothing.
    std::uint8_t* writablePixels() { return bits_per_pixel == 24 ? pixels : nullptr; }
    // Whoever writes through writablePixels reports the area here before
    // the next GDI call on the context: on Linux the surface lends its list
    // to GDI, which may then fill and copy only what was reported since the
    // last fill of the whole picture. Right and bottom are exclusive. What
    // was written there is taken to be more than listed blocks.
    void noteWritten(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);
    // A renderer that writes only whole 3x3 blocks lists each one here (its
    // centre, the block wholly inside the picture) and then reports their
    // bounds with noteBlocksWritten instead of noteWritten: GDI may then
    // clear and convert the blocks rather than their box.
    void noteBlock(std::int32_t x, std::int32_t y) { lit_blocks.add(x, y); }
    void noteBlocksWritten(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);
    // What GDI is told has been written since the picture was last black.
    const LvLitBlocks& litBlocks() const { return lit_blocks; }

private:
    void release();

    HBITMAP bitmap = nullptr;
    HGDIOBJ old_object = nullptr;
    HDC dc = nullptr;
    std::uint8_t* pixels = nullptr;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t bits_per_pixel = 0;
    LvLitBlocks lit_blocks;
};
