// Draws the saver's icon, resources/lumivex.ico: one built-in figure rendered
// by the saver's own renderer. First the 32 x 32 image reduced to the 16
// standard colours, for the oldest shells; then 16, 32, 48 and 256 pixel
// images in full colour with transparency, the largest compressed as PNG.
// Usage: make_icon OUTPUT.ico
#include <png.h>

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
std::vector<std::uint8_t> sixteenColourImage(const std::vector<int>& indices)
{
    const unsigned xorBytes = kIconSide * kIconSide / 2;
    const unsigned andBytes = kIconSide * 4;  // 32 bits a row, already aligned

    std::vector<std::uint8_t> out;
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

// A full-colour picture, top row first, with straight (not premultiplied) alpha.
struct Rgba {
    int side = 0;
    std::vector<std::uint8_t> pixels;  // red, green, blue, alpha
};

// 32 bits a pixel with alpha, bottom-up, and the mask Windows still expects.
std::vector<std::uint8_t> fullColourImage(const Rgba& image)
{
    const unsigned maskStride = static_cast<unsigned>((image.side + 31) / 32 * 4);
    const unsigned side = static_cast<unsigned>(image.side);
    std::vector<std::uint8_t> out;
    put32(out, 40);
    put32(out, side);
    put32(out, 2 * side);
    put16(out, 1);
    put16(out, 32);
    put32(out, 0);
    put32(out, side * side * 4 + maskStride * side);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    for (int y = image.side - 1; y >= 0; --y) {
        for (int x = 0; x < image.side; ++x) {
            const std::uint8_t* pixel =
                &image.pixels[static_cast<std::size_t>((y * image.side + x) * 4)];
            out.push_back(pixel[2]);
            out.push_back(pixel[1]);
            out.push_back(pixel[0]);
            out.push_back(pixel[3]);
        }
    }
    for (int y = image.side - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(maskStride, 0);
        for (int x = 0; x < image.side; ++x) {
            if (image.pixels[static_cast<std::size_t>((y * image.side + x) * 4 + 3)] == 0) {
                row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

void appendBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// The same picture as a PNG file, as large icon images are stored.
bool pngImage(const Rgba& image, std::vector<std::uint8_t>& out)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, appendBytes, nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.side),
                 static_cast<png_uint_32>(image.side), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    for (int y = 0; y < image.side; ++y) {
        png_write_row(png, &image.pixels[static_cast<std::size_t>(y * image.side * 4)]);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

struct IconImage {
    int side;
    int colours;  // 16, or 0 for full colour
    std::vector<std::uint8_t> bytes;
};

std::vector<std::uint8_t> iconFile(const std::vector<IconImage>& images)
{
    std::vector<std::uint8_t> out;
    put16(out, 0);  // reserved
    put16(out, 1);  // icon
    put16(out, static_cast<unsigned>(images.size()));
    unsigned offset = static_cast<unsigned>(6 + 16 * images.size());
    for (const IconImage& image : images) {
        out.push_back(static_cast<std::uint8_t>(image.side & 0xFF));  // 256 is written 0
        out.push_back(static_cast<std::uint8_t>(image.side & 0xFF));
        out.push_back(static_cast<std::uint8_t>(image.colours));
        out.push_back(0);
        put16(out, 1);                             // planes
        put16(out, image.colours == 16 ? 4 : 32);  // bits per pixel
        put32(out, static_cast<unsigned>(image.bytes.size()));
        put32(out, offset);
        offset += static_cast<unsigned>(image.bytes.size());
    }
    for (const IconImage& image : images) {
        out.insert(out.end(), image.bytes.begin(), image.bytes.end());
    }
    return out;
}

// The figure drawn into a picture twice the icon's side, of which the middle
// half holds it; black is the background and becomes transparent.
bool render(int side, Rgba& image)
{
    const int pictureSide = 2 * side;
    Surface surface;
    if (!surface.create(pictureSide, pictureSide, 24)) {
        return false;
    }
    PatBlt(surface.deviceContext(), 0, 0, pictureSide, pictureSide, BLACKNESS);
    Dots dots(10000);
    loadShape(kFigureSmiley, dots);
    Matrix4x4 view;
    view.setScale(pictureSide / 4, pictureSide / 4, pictureSide / 4);
    view.translate(pictureSide / 2, pictureSide / 2, 0);
    // Picture rows run downwards while the model's y runs up: turn it over.
    Matrix4x4 upright;
    upright.rotateX(180);
    dots.draw(surface, view, upright);

    const int origin = pictureSide / 4;
    const int stride = Surface::strideFor(pictureSide);
    image.side = side;
    image.pixels.clear();
    for (int y = 0; y < side; ++y) {
        const std::uint8_t* row = surface.pixelData() + (origin + y) * stride;
        for (int x = 0; x < side; ++x) {
            const std::uint8_t* pixel = row + 3 * (origin + x);
            const bool lit = pixel[0] != 0 || pixel[1] != 0 || pixel[2] != 0;
            image.pixels.insert(image.pixels.end(),
                                {pixel[2], pixel[1], pixel[0], std::uint8_t(lit ? 255 : 0)});
        }
    }
    return true;
}

// Twice the side, each pixel four: at 256 pixels the dots' 3 x 3 blocks would
// be too far apart to read as a figure, so it is drawn at 128 and enlarged.
Rgba doubled(const Rgba& image)
{
    Rgba twice;
    twice.side = image.side * 2;
    for (int y = 0; y < twice.side; ++y) {
        for (int x = 0; x < twice.side; ++x) {
            const std::uint8_t* pixel =
                &image.pixels[static_cast<std::size_t>(((y / 2) * image.side + x / 2) * 4)];
            twice.pixels.insert(twice.pixels.end(), pixel, pixel + 4);
        }
    }
    return twice;
}

// Half the side, each pixel the mean of four: the dots' 3 x 3 blocks would
// fill a 16-pixel image solid, so it is drawn at 32 and reduced.
Rgba halved(const Rgba& image)
{
    Rgba half;
    half.side = image.side / 2;
    for (int y = 0; y < half.side; ++y) {
        for (int x = 0; x < half.side; ++x) {
            unsigned sum[3] = {0, 0, 0};
            unsigned lit = 0;
            for (int dy = 0; dy < 2; ++dy) {
                for (int dx = 0; dx < 2; ++dx) {
                    const std::uint8_t* pixel = &image.pixels[static_cast<std::size_t>(
                        ((2 * y + dy) * image.side + 2 * x + dx) * 4)];
                    if (pixel[3] != 0) {
                        ++lit;
                        for (int c = 0; c < 3; ++c) {
                            sum[c] += pixel[c];
                        }
                    }
                }
            }
            for (int c = 0; c < 3; ++c) {
                half.pixels.push_back(static_cast<std::uint8_t>(lit != 0 ? sum[c] / lit : 0));
            }
            half.pixels.push_back(static_cast<std::uint8_t>(lit * 255 / 4));
        }
    }
    return half;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icon OUTPUT.ico\n");
        return 2;
    }
    Rgba images[3];  // 32, 48 and 128 pixels
    const int sides[3] = {kIconSide, 48, 128};
    for (int i = 0; i < 3; ++i) {
        if (!render(sides[i], images[i])) {
            std::fprintf(stderr, "make_icon: cannot create the picture\n");
            return 1;
        }
    }
    std::vector<int> indices;
    for (std::size_t at = 0; at < images[0].pixels.size(); at += 4) {
        const std::uint8_t* pixel = &images[0].pixels[at];
        indices.push_back(nearestIndex(pixel[0], pixel[1], pixel[2]));
    }
    std::vector<std::uint8_t> large;
    if (!pngImage(doubled(images[2]), large)) {
        std::fprintf(stderr, "make_icon: cannot compress the 256-pixel image\n");
        return 1;
    }
    const std::vector<std::uint8_t> bytes = iconFile({
        {kIconSide, 16, sixteenColourImage(indices)},
        {16, 0, fullColourImage(halved(images[0]))},
        {kIconSide, 0, fullColourImage(images[0])},
        {48, 0, fullColourImage(images[1])},
        {256, 0, large},
    });
    FILE* file = std::fopen(argv[1], "wb");
    const bool written = file != nullptr &&
                         std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (file != nullptr && std::fclose(file) != 0) {
        std::remove(argv[1]);
        std::fprintf(stderr, "make_icon: cannot write %s\n", argv[1]);
        return 1;
    }
    if (!written) {
        std::fprintf(stderr, "make_icon: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
