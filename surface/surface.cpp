#include "surface/surface.h"

Surface::~Surface()
{
    release();
}

bool Surface::create(std::int32_t new_width, std::int32_t new_height,
                     std::int32_t new_bits_per_pixel)
{
    // Top-down (negative height) 24-bit, whatever depth was asked for.
    BITMAPINFO info{};
    info.bmiHeader.biSize = 40;
    info.bmiHeader.biWidth = new_width;
    info.bmiHeader.biHeight = -new_height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    info.bmiHeader.biSizeImage = 0;
    info.bmiHeader.biXPelsPerMeter = 1;
    info.bmiHeader.biYPelsPerMeter = 1;
    info.bmiHeader.biClrUsed = 0;
    info.bmiHeader.biClrImportant = 0;

    void* bits = nullptr;
    HBITMAP new_bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (new_bitmap == nullptr) {
        return false;
    }
    HDC new_dc = CreateCompatibleDC(nullptr);
    if (new_dc == nullptr) {
        DeleteObject(new_bitmap);
        return false;
    }

    // A surface created before gives up its bitmap and context now.
    release();
    bitmap = new_bitmap;
    pixels = static_cast<std::uint8_t*>(bits);
    width = new_width;
    height = new_height;
    bits_per_pixel = new_bits_per_pixel;
    dc = new_dc;
    lit_blocks.reset();
#ifndef _WIN32
    // Windows' own GDI has no use for the list; the stand-in fills and
    // copies only its box, and clears and converts the listed blocks. Lent
    // before the bitmap goes in: every write is noted from the start. A
    // centre's coordinates take 16 bits each.
    if (new_width <= 0xFFFF && new_height <= 0xFFFF) {
        lvWatchLitBlocks(bitmap, &lit_blocks);
    }
#endif
    old_object = SelectObject(dc, bitmap);
    return true;
}

void Surface::setPixel(std::int32_t x, std::int32_t y, std::uint8_t red, std::uint8_t green,
                       std::uint8_t blue)
{
    if (bits_per_pixel != 24 || pixels == nullptr) {
        return;
    }
    // The renderer's 3x3 blocks may reach one pixel past the border.
    if (x < 0 || x >= width || y < 0 || y >= height) {
        return;
    }
    std::uint8_t* pixel = pixels + static_cast<std::ptrdiff_t>(y) * strideFor(width) + 3 * x;
    pixel[0] = blue;
    pixel[1] = green;
    pixel[2] = red;
    noteWritten(x, y, x + 1, y + 1);
}

void Surface::noteWritten(std::int32_t left, std::int32_t top, std::int32_t right,
                          std::int32_t bottom)
{
    lit_blocks.complete = false;
    lit_blocks.addToBox(left, top, right, bottom);
}

void Surface::noteBlocksWritten(std::int32_t left, std::int32_t top, std::int32_t right,
                                std::int32_t bottom)
{
    lit_blocks.addToBox(left, top, right, bottom);
}

void Surface::release()
{
    if (dc != nullptr) {
#ifndef _WIN32
        lvWatchLitBlocks(bitmap, nullptr);
#endif
        SelectObject(dc, old_object);
        DeleteDC(dc);
    }
    if (bitmap != nullptr) {
        DeleteObject(bitmap);
    }
    bitmap = nullptr;
    old_object = nullptr;
    dc = nullptr;
    pixels = nullptr;
    width = 0;
    height = 0;
    bits_per_pixel = 0;
}
