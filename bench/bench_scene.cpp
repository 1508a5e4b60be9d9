/*
 * Builds the inputs the benchmarks share; typicalRotation works through the saver's globals, so
 * calling it overwrites phase.
 */
#include "bench/bench_scene.h"

#include "saver/random.h"
#include "saver/saver.h"

// Both divisions are integer: side 270 gives scale 67 and offset 135.
Matrix4x4 viewForSide(std::int32_t side)
{
    Matrix4x4 view;
    view.setScale(side / 4, side / 4, side / 4);
    view.translate(side / 2, side / 2, 0.0);
    return view;
}

Matrix4x4 typicalRotation()
{
    phase = 3.7;
    updateRotation();
    return rotationMatrix;
}

void fillCloud(Dots& dots, std::int32_t count)
{
    dots.clear();
    seedRandom(12345);
    for (std::int32_t i = 0; i < count; ++i) {
        // Maps a draw of 0 to -1 and 32767 to 1.
        const Vector4 p(nextRandom() / 16383.5 - 1.0, nextRandom() / 16383.5 - 1.0,
                        nextRandom() / 16383.5 - 1.0, 1.0);
        dots.add(p, static_cast<std::uint8_t>(nextRandom()), static_cast<std::uint8_t>(nextRandom()),
                 static_cast<std::uint8_t>(nextRandom()));
    }
}
