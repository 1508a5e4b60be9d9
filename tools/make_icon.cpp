// Draws the saver's icon, resources/lumivex.ico: one built-in figure rendered
// by the saver's own renderer at 32 x 32, reduced to the 16 standard colours.
// Usage: make_icon OUTPUT.ico
#include <cstdint>
#include <cstdio>
#include <vector>

#include "dots/dots.h"
#include "dots/shapes.h"
#include "geometry/matrix4x4.h"
#include "platform/win32.h"
#include "surface/surface.h"

namespace {

constexpr int kIconSide = 32;
// The view maps the model's -1..1 onto the middle half of the picture.
constexpr int kPictureSide = 2 * kIconSide;
constexpr int kFigureSmiley = 1;

struct Colour {
    std::uint8_t red, green, blue;
};

const Colour kStandardPalette[16] = {
    {0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
    {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
    {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
    {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
};

int nearestIndex(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    int best = 0;
    long bestDistance = -1;
    for (int i = 0; i < 16; ++i) {
        const long dr = red - kStandardPalette[i].red;
        const long dg = green - kStandardPalette[i].green;
        const long db = blue - kStandardPalette[i].blue;
        const long distance = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

void put16(std::vector<std::uint8_t>& out, unsigned value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void put32(std::vector<std::uint8_t>& out, unsigned value)
{
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// indices: palette index per pixel, top row first; index 0 is transparent.
std::vector<std::uint8_t> iconFile(const std::vector<int>& indices)
{
    const unsigned xorBytes = kIconSide * kIconSide / 2;
    const unsigned andBytes = kIconSide * 4;  // 32 bits a row, already aligned
    const unsigned imageBytes = 40 + 16 * 4 + xorBytes + andBytes;

    std::vector<std::uint8_t> out;
    put16(out, 0);  // reserved
    put16(out, 1);  // icon
    put16(out, 1);  // one image
    out.push_back(kIconSide);
    out.push_back(kIconSide);
    out.push_back(16);  // colours
    out.push_back(0);
    put16(out, 1);  // planes
    put16(out, 4);  // bits per pixel
    put32(out, imageBytes);
    put32(out, 6 + 16);

    put32(out, 40);
    put32(out, kIconSide);
    put32(out, 2 * kIconSide);  // colour and mask halves
    put16(out, 1);
    put16(out, 4);
    put32(out, 0);
    put32(out, xorBytes + andBytes);
    put32(out, 0);
    put32(out, 0);
    put32(out, 16);
    put32(out, 0);
    for (const Colour& colour : kStandardPalette) {
        out.push_back(colour.blue);
        out.push_back(colour.green);
        out.push_back(colour.red);
        out.push_back(0);
    }
    // Rows bottom-up, as in every bitmap.
    for (int y = kIconSide - 1; y >= 0; --y) {
        for (int x = 0; x < kIconSide; x += 2) {
            const int left = indices[static_cast<std::size_t>(y * kIconSide + x)];
            const int right = indices[static_cast<std::size_t>(y * kIconSide + x + 1)];
            out.push_back(static_cast<std::uint8_t>(left << 4 | right));
        }
    }
    for (int y = kIconSide - 1; y >= 0; --y) {
        std::uint32_t mask = 0;
        for (int x = 0; x < kIconSide; ++x) {
            if (indices[static_cast<std::size_t>(y * kIconSide + x)] == 0) {
                mask |= 0x80000000u >> x;
            }
        }
        for (int shift = 24; shift >= 0; shift -= 8) {
            out.push_back(static_cast<std::uint8_t>(mask >> shift));
        }
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icon OUTPUT.ico\n");
        return 2;
    }
    Surface surface;
    if (!surface.create(kPictureSide, kPictureSide, 24)) {
        std::fprintf(stderr, "make_icon: cannot create the picture\n");
        return 1;
    }
    PatBlt(surface.deviceContext(), 0, 0, kPictureSide, kPictureSide, BLACKNESS);
    Dots dots(10000);
    loadShape(kFigureSmiley, dots);
    Matrix4x4 view;
    view.setScale(kPictureSide / 4, kPictureSide / 4, kPictureSide / 4);
    view.translate(kPictureSide / 2, kPictureSide / 2, 0);
    // Picture rows run downwards while the model's y runs up: turn it over.
    Matrix4x4 upright;
    upright.rotateX(180);
    dots.draw(surface, view, upright);

    // The figure covers the middle half of the picture.
    const int origin = kPictureSide / 4;
    const int stride = Surface::strideFor(kPictureSide);
    std::vector<int> indices;
    for (int y = 0; y < kIconSide; ++y) {
        const std::uint8_t* row = surface.pixelData() + (origin + y) * stride;
        for (int x = 0; x < kIconSide; ++x) {
            const std::uint8_t* pixel = row + 3 * (origin + x);
            indices.push_back(nearestIndex(pixel[2], pixel[1], pixel[0]));
        }
    }
    const std::vector<std::uint8_t> bytes = iconFile(indices);
    FILE* file = std::fopen(argv[1], "wb");
    if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
        std::fprintf(stderr, "make_icon: cannot write %s\n", argv[1]);
        return 1;
    }
    std::fclose(file);
    return 0;
}
