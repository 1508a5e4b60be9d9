// Renders every built-in figure, upright, with the renderer and the view
// the saver uses, into one PNG tile per figure, and lists the tiles
// with their labels for tools/make_figures_sheet.sh to lay out.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "app/png_writer.h"
#include "dots/dots.h"
#include "dots/shapes.h"
#include "geometry/matrix4x4.h"
#include "platform/win32.h"
#include "surface/surface.h"

namespace {

const char* const figureNames[] = {
    "Globe",          "Smiley face",          "Circle",
    "Triangle",       "Square pyramid",       "Tetrahedron",
    "Octahedron",     "Dodecahedron",         "Icosahedron",
    "Truncated icosahedron", "Hexagonal prism", "Truncated tetrahedron",
    "Truncated cube", "Truncated icosidodecahedron", "Truncated octahedron",
    "Truncated cuboctahedron", "Pentagon",    "Hexagon",
    "Cube",           "Square",
};
constexpr int figureCount = sizeof figureNames / sizeof figureNames[0];

// The part of the picture a figure can cover, plus a small margin: the view
// maps the unit cube onto the middle half of the picture, and a turned cube
// reaches out to its half-diagonal.
struct Crop {
    int origin;
    int side;
};

Crop cropFor(int side)
{
    const int q = side / 4;
    const int margin = 3 * q / 4 + 2;
    return {side / 2 - q - margin, 2 * (q + margin)};
}

bool isFlat(const Dots& dots)
{
    for (int i = 0; i < dots.size(); ++i)
        if (dots.getPosition(i).getZ() != 0.0)
            return false;
    return true;
}

// Picture rows run downward, so flat figures are turned over to stand
// upright. The polyhedra have +z up: they are stood up, turned a little and seen
// slightly from above, or the cube would look like the square.
Matrix4x4 viewingAngle(int figure, const Dots& dots)
{
    Matrix4x4 rotation;
    if (isFlat(dots)) {
        rotation.rotateX(180);
        return rotation;
    }
    if (figure == 0) {
        // The globe's poles lie on y: spin it about them, then tip it back.
        rotation.rotate(160, 20, 0);
        return rotation;
    }
    Matrix4x4 tilt;
    tilt.rotateX(70);
    rotation.rotateZ(25);
    rotation.preMultiply(tilt);
    return rotation;
}

bool renderTile(int figure, int side, const std::string& path, std::string& error)
{
    Surface surface;
    if (!surface.create(side, side, 24)) {
        error = "cannot create a " + std::to_string(side) + " pixel surface";
        return false;
    }
    PatBlt(surface.deviceContext(), 0, 0, side, side, BLACKNESS);

    Dots dots(10000);
    loadShape(figure, dots);
    Matrix4x4 view;
    view.setScale(side / 4, side / 4, side / 4);
    view.translate(side / 2, side / 2, 0);
    dots.draw(surface, view, viewingAngle(figure, dots));

    const Crop crop = cropFor(side);
    const int stride = Surface::strideFor(side);
    std::vector<std::uint8_t> tile(static_cast<std::size_t>(3 * crop.side * crop.side));
    for (int row = 0; row < crop.side; ++row)
        std::memcpy(&tile[static_cast<std::size_t>(3 * row * crop.side)],
                    surface.pixelData() + (crop.origin + row) * stride + 3 * crop.origin,
                    static_cast<std::size_t>(3 * crop.side));
    const LvFramebuffer frame{tile.data(), crop.side, crop.side, 3 * crop.side, 3};
    return writePng(path, frame, error);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: contact_sheet DIRECTORY [SIDE]\n"
                     "Writes DIRECTORY/NN.png for each figure, rendered into a picture of\n"
                     "SIDE pixels (default 300), and DIRECTORY/labels.txt.\n";
        return 2;
    }
    const std::filesystem::path directory = argv[1];
    int side = 300;
    if (argc == 3) {
        char* end = nullptr;
        const long value = std::strtol(argv[2], &end, 10);
        if (end == argv[2] || *end != '\0' || value < 16 || value > 4000) {
            std::cerr << "contact_sheet: SIDE must be a whole number from 16 to 4000\n";
            return 2;
        }
        side = static_cast<int>(value);
    }
    std::error_code ignored;
    std::filesystem::create_directories(directory, ignored);

    std::ofstream labels(directory / "labels.txt", std::ios::trunc);
    for (int figure = 0; figure < figureCount; ++figure) {
        char name[16];
        std::snprintf(name, sizeof name, "%02d.png", figure);
        std::string error;
        if (!renderTile(figure, side, (directory / name).string(), error)) {
            std::cerr << "contact_sheet: figure " << figure << ": " << error << "\n";
            return 1;
        }
        labels << name << '\t' << figure << "  " << figureNames[figure] << '\n';
    }
    labels.close();
    if (!labels) {
        std::cerr << "contact_sheet: cannot write " << (directory / "labels.txt") << "\n";
        return 1;
    }
    return 0;
}
