// How the cost of drawing grows: with the number of dots (n log n for the
// sort, n for the rest) and with the picture side (only the fill grows with
// side squared; the draw itself should not grow at all).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/bench_scene.h"
#include "bench/draw_floor.h"
#include "dots/shapes.h"
#include "surface/surface.h"

namespace {

void dotCounts(benchmark::internal::Benchmark* b)
{
    // 9999 is the most a set of capacity 10000 can hold, because add refuses the last slot.
    for (int n : {60, 120, 250, 500, 1000, 2000, 4000, 8000, 9999}) {
        b->Arg(n);
    }
}

void sides(benchmark::internal::Benchmark* b)
{
    for (int side : {50, 100, 200, 300, 500, 1000, 2000}) {
        b->Arg(side);
    }
}

// drawFloor takes a bare array, so the records are read out one by one through the public
// accessors. The benchmark does this before its timed loop.
std::vector<Dot> plainCopy(const Dots& dots)
{
    std::vector<Dot> copy(static_cast<std::size_t>(dots.size()));
    for (std::int32_t i = 0; i < dots.size(); ++i) {
        Dot& dot = copy[static_cast<std::size_t>(i)];
        dot.position = dots.getPosition(i);
        dot.active = dots.isActive(i);
        dots.getColour(i, dot.red, dot.green, dot.blue);
    }
    return copy;
}

// Times the draw alone: the cloud, surface and matrices are built before the loop, and the picture
// is not blackened between rounds, so each draw paints over the last.
void BM_DrawDots(benchmark::State& state)
{
    const auto count = static_cast<std::int32_t>(state.range(0));
    Dots dots(kSetCapacity);
    fillCloud(dots, count);
    Surface surface;
    surface.create(300, 300, 24);
    const Matrix4x4 view = viewForSide(300);
    const Matrix4x4 rotation = typicalRotation();
    for (auto _ : state) {
        dots.draw(surface, view, rotation);
        // Makes the compiler assume the pixels are read, so the writes cannot be dropped as dead.
        benchmark::ClobberMemory();
    }
    state.SetComplexityN(count);
}
BENCHMARK(BM_DrawDots)->Apply(dotCounts)->Complexity(benchmark::oNLogN);

// The yardstick: the same work with nothing but the work.
void BM_DrawFloorDots(benchmark::State& state)
{
    const auto count = static_cast<std::int32_t>(state.range(0));
    Dots dots(kSetCapacity);
    fillCloud(dots, count);
    const std::vector<Dot> plain = plainCopy(dots);
    Surface surface;
    surface.create(300, 300, 24);
    // drawFloor writes to the pixels directly, so the const of the surface's pointer is cast away.
    auto* pixels = const_cast<std::uint8_t*>(surface.pixelData());
    const Matrix4x4 view = viewForSide(300);
    const Matrix4x4 rotation = typicalRotation();
    for (auto _ : state) {
        drawFloor(plain.data(), count, pixels, 300, view, rotation);
        benchmark::ClobberMemory();
    }
    state.SetComplexityN(count);
}
BENCHMARK(BM_DrawFloorDots)->Apply(dotCounts)->Complexity(benchmark::oNLogN);

// The globe keeps the dot count fixed while the side changes, so the times are fitted to a
// constant.
void BM_DrawSide(benchmark::State& state)
{
    const auto side = static_cast<std::int32_t>(state.range(0));
    Dots dots(kSetCapacity);
    loadShape(kGlobe, dots);
    Surface surface;
    surface.create(side, side, 24);
    const Matrix4x4 view = viewForSide(side);
    const Matrix4x4 rotation = typicalRotation();
    for (auto _ : state) {
        dots.draw(surface, view, rotation);
        benchmark::ClobberMemory();
    }
    state.SetComplexityN(side);
}
BENCHMARK(BM_DrawSide)->Apply(sides)->Complexity(benchmark::o1);

// N is the side, not the pixel count, so a fill proportional to the area fits N squared.
void BM_FillSide(benchmark::State& state)
{
    const auto side = static_cast<std::int32_t>(state.range(0));
    Surface surface;
    surface.create(side, side, 24);
    for (auto _ : state) {
        PatBlt(surface.deviceContext(), 0, 0, side, side, BLACKNESS);
        benchmark::ClobberMemory();
    }
    state.SetComplexityN(side);
    // Counts bytes by the surface's row stride, so any row padding is included.
    state.SetBytesProcessed(state.iterations() * Surface::strideFor(side) * side);
}
BENCHMARK(BM_FillSide)->Apply(sides)->Complexity(benchmark::oNSquared);

}  // namespace
