// Computes the twenty figures, checks each against its expected count,
// colours and extent, and writes the table source to the given path.
// Nothing is written unless every figure passes.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "tools/shapegen/figure_check.h"
#include "tools/shapegen/figures.h"
#include "tools/shapegen/table_source.h"

namespace {

// The order decides which expectation each figure is checked against, so it must follow
// figureExpectations.
std::vector<shapegen::Figure> allFigures()
{
    using namespace shapegen;
    return {globe(),          smileyFace(),           circle(),
            triangle(),       squarePyramid(),        tetrahedron(),
            octahedron(),     dodecahedron(),         icosahedron(),
            truncatedIcosahedron(), hexagonalPrism(), truncatedTetrahedron(),
            truncatedCube(),  truncatedIcosidodecahedron(), truncatedOctahedron(),
            truncatedCuboctahedron(), pentagon(),     hexagon(),
            cube(),           square()};
}

bool allFiguresPass(const std::vector<shapegen::Figure>& figures)
{
    const auto& expectations = shapegen::figureExpectations();
    // Equal sizes are settled first because the loop below uses one index for both lists.
    bool pass = figures.size() == expectations.size();
    if (!pass)
        std::cerr << "shapegen: " << figures.size() << " figures, expected "
                  << expectations.size() << "\n";
    // Once a figure has failed, the loop ends after listing all of that figure's errors; later
    // figures are not checked in that run.
    for (std::size_t i = 0; pass && i < figures.size(); ++i) {
        for (const std::string& error : shapegen::checkFigure(figures[i], expectations[i])) {
            std::cerr << "shapegen: figure " << i << " (" << figures[i].name << "): " << error
                      << "\n";
            pass = false;
        }
    }
    return pass;
}

// Writes next to the target and renames, so a failed write leaves the old
// file whole.
bool writeFile(const std::filesystem::path& path, const std::string& text)
{
    // The suffix keeps the temporary file in the target's directory, so the rename stays within
    // one file system: out.cpp is written as out.cpp.tmp first.
    const std::filesystem::path temporary = path.string() + ".tmp";
    {
        // Binary mode stops newline translation, so the bytes are the same on every platform.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        // Closing flushes what is still buffered, and a failure there sets the stream's state;
        // testing before the close could miss a full disk.
        out.close();
        if (!out) {
            std::cerr << "shapegen: cannot write " << temporary << "\n";
            // A failed removal is ignored, as the write error has already been reported.
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::cerr << "shapegen: cannot replace " << path << ": " << error.message() << "\n";
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

} // namespace

// Exits with 0 when the file was written, 1 when a check or the writing failed, and 2 when the
// argument count is wrong.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: shapegen OUTPUT.cpp\n"
                     "Writes the shape table source (normally dots/shape_tables.cpp).\n";
        return 2;
    }
    const std::vector<shapegen::Figure> figures = allFigures();
    if (!allFiguresPass(figures)) {
        std::cerr << "shapegen: nothing written\n";
        return 1;
    }
    return writeFile(argv[1], shapegen::tableSource(figures)) ? 0 : 1;
}
