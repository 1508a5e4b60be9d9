// The work of a tick outside the paint, and the two costs of a transition's
// start: loading the destination figure and planning the journey.
#include <benchmark/benchmark.h>

#include <climits>

#include "bench/bench_scene.h"
#include "dots/morph.h"
#include "dots/shapes.h"
#include "saver/saver.h"
#include "saver/settings.h"

namespace {

// updateRotation, scheduleTransition (counting down) and bouncePicture on
// the 1920 x 1080 screen with a picture of side 270.
void BM_Tick(benchmark::State& state)
{
    resetSaverState();
    windowWidth = 1920;
    windowHeight = 1080;
    imageSide = 270;
    for (auto _ : state) {
        DelayCount = INT_MAX;
        updateRotation();
        scheduleTransition();
        bouncePicture();
        benchmark::ClobberMemory();
    }
    resetSaverState();
}
BENCHMARK(BM_Tick);

void BM_LoadShape(benchmark::State& state)
{
    Dots dots(kSetCapacity);
    const auto figure = static_cast<std::int32_t>(state.range(0));
    for (auto _ : state) {
        loadShape(figure, dots);
        benchmark::ClobberMemory();
    }
    state.counters["dots"] = dots.size();
}
BENCHMARK(BM_LoadShape)->Arg(kGlobe)->Arg(2);

// Globe to globe: 613 entries, one allocation.
void BM_MorphStart(benchmark::State& state)
{
    Dots start(kSetCapacity);
    Dots dest(kSetCapacity);
    Dots current(kSetCapacity);
    loadShape(kGlobe, start);
    loadShape(kGlobe, dest);
    Morph morph;
    for (auto _ : state) {
        morph.start(&start, &dest, &current, 30, 0, 60);
        benchmark::ClobberMemory();
    }
    state.counters["dots"] = current.size();
}
BENCHMARK(BM_MorphStart);

}  // namespace
