// A fixed number of paints for callgrind (bench/profile.sh): the instruction
// counts per paint are steady where timings are not.
// Usage: paint_profile idle|transition PAINTS
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench/bench_scene.h"
#include "dots/morph.h"
#include "dots/shapes.h"
#include "surface/surface.h"

namespace {

constexpr std::int32_t kSide = 300;

Surface surface;
Dots start(kSetCapacity);
Dots dest(kSetCapacity);
Dots displayed(kSetCapacity);
Morph morph;

// Kept out of line so callgrind can collect it alone.
__attribute__((noinline)) void paintFrames(int paints, bool transition, const Matrix4x4& view,
                                           const Matrix4x4& rotation)
{
    for (int i = 0; i < paints; ++i) {
        if (transition && morph.isDone()) {
            loadShape(kGlobe, displayed);
            start.copyFrom(displayed);
            morph.start(&start, &dest, &displayed, 30, 0, 60);
        }
        PatBlt(surface.deviceContext(), 0, 0, kSide, kSide, BLACKNESS);
        displayed.draw(surface, view, rotation);
        morph.step();
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3 || (std::strcmp(argv[1], "idle") != 0 && std::strcmp(argv[1], "transition") != 0)) {
        std::fputs("usage: paint_profile idle|transition PAINTS\n", stderr);
        return 2;
    }
    const bool transition = std::strcmp(argv[1], "transition") == 0;
    const int paints = std::atoi(argv[2]);
    surface.create(kSide, kSide, 24);
    loadShape(kGlobe, displayed);
    loadShape(kGlobe, dest);
    paintFrames(paints, transition, viewForSide(kSide), typicalRotation());
    std::printf("%d %s paints of %d dots at side %d\n", paints, argv[1], displayed.size(), kSide);
    return 0;
}
