// One paint as the driver does it, at the default largest picture (side 300)
// with the largest figure, idle and in the middle of a transition.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/bench_scene.h"
#include "dots/morph.h"
#include "dots/shapes.h"
#include "platform/winapi/gdi/window_dc.h"
#include "surface/surface.h"

namespace {

constexpr std::int32_t kSide = 300;

struct PaintScene {
    Surface surface;
    Matrix4x4 view = viewForSide(kSide);
    Matrix4x4 rotation = typicalRotation();
    Dots start{kSetCapacity};
    Dots dest{kSetCapacity};
    Dots displayed{kSetCapacity};
    Morph morph;

    PaintScene()
    {
        surface.create(kSide, kSide, 24);
        loadShape(kGlobe, displayed);
    }

    void paint()
    {
        PatBlt(surface.deviceContext(), 0, 0, kSide, kSide, BLACKNESS);
        displayed.draw(surface, view, rotation);
        morph.step();
        benchmark::DoNotOptimize(morph.isDone());
        benchmark::ClobberMemory();
    }
};

void BM_PaintIdle(benchmark::State& state)
{
    PaintScene scene;
    for (auto _ : state) {
        scene.paint();
    }
    state.counters["dots"] = scene.displayed.size();
}
BENCHMARK(BM_PaintIdle);

// Globe to globe with the default settings (30 steps, delays up to 60):
// every dot is drawn and stepped. Frames 30 to 59 of each transition are
// timed, when most dots are on their way.
void BM_PaintTransition(benchmark::State& state)
{
    PaintScene scene;
    loadShape(kGlobe, scene.dest);
    std::int32_t frame = 0;
    auto restart = [&] {
        loadShape(kGlobe, scene.displayed);
        scene.start.copyFrom(scene.displayed);
        scene.morph.start(&scene.start, &scene.dest, &scene.displayed, 30, 0, 60);
        for (frame = 0; frame < 30; ++frame) {
            scene.morph.step();
        }
    };
    restart();
    for (auto _ : state) {
        scene.paint();
        if (++frame == 60) {
            state.PauseTiming();
            restart();
            state.ResumeTiming();
        }
    }
    state.counters["dots"] = scene.displayed.size();
}
BENCHMARK(BM_PaintTransition);

// The block transfer of the picture into the window's 32-bit framebuffer
// (1920 x 1080, picture side 270), as the Linux window layer does it.
void BM_BlitToWindow(benchmark::State& state)
{
    constexpr int kWidth = 1920;
    constexpr int kHeight = 1080;
    const int side = static_cast<int>(state.range(0));
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kWidth) * kHeight * 4);
    LvFramebuffer framebuffer{pixels.data(), kWidth, kHeight, kWidth * 4, 4};
    HDC window_dc = lvCreateWindowDC(nullptr, &framebuffer);
    Surface surface;
    surface.create(side, side, 24);
    int x = 0;
    for (auto _ : state) {
        BitBlt(window_dc, x, 200, side, side, surface.deviceContext(), 0, 0, SRCCOPY);
        x = (x + 3) % (kWidth - side);
        benchmark::ClobberMemory();
    }
    lvDeleteWindowDC(window_dc);
    state.SetBytesProcessed(state.iterations() * side * side * 4);
}
BENCHMARK(BM_BlitToWindow)->Arg(270)->Arg(300);

// The same blit as a window that starts black gets it: the globe drawn at
// side 270, moved 3 pixels a frame, so only the box around the old and the
// new dots is written.
void BM_BlitGlobeToBlackWindow(benchmark::State& state)
{
    constexpr int kWidth = 1920;
    constexpr int kHeight = 1080;
    constexpr int kPictureSide = 270;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kWidth) * kHeight * 4);
    LvFramebuffer framebuffer{pixels.data(), kWidth, kHeight, kWidth * 4, 4};
    HDC window_dc = lvCreateWindowDC(nullptr, &framebuffer, nullptr, true);
    Surface surface;
    surface.create(kPictureSide, kPictureSide, 24);
    Dots globe(kSetCapacity);
    loadShape(kGlobe, globe);
    globe.draw(surface, viewForSide(kPictureSide), typicalRotation());
    int x = 0;
    for (auto _ : state) {
        BitBlt(window_dc, x, 200, kPictureSide, kPictureSide, surface.deviceContext(), 0, 0, SRCCOPY);
        x = (x + 3) % (kWidth - kPictureSide);
        benchmark::ClobberMemory();
    }
    lvDeleteWindowDC(window_dc);
}
BENCHMARK(BM_BlitGlobeToBlackWindow);

}  // namespace
