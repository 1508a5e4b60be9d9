// What the benchmarks draw: the figures, random clouds, and the driver's
// view and rotation for a picture side.
#pragma once

#include <cstdint>

#include "dots/dots.h"
#include "geometry/matrix4x4.h"

inline constexpr std::int32_t kGlobe = 20;  // the largest figure, 613 dots
inline constexpr std::int32_t kSetCapacity = 10000;

// The driver's view for a square picture of this side.
Matrix4x4 viewForSide(std::int32_t side);
// The driver's rotation some seconds into a run.
Matrix4x4 typicalRotation();
// count dots spread through the unit cube, the same on every call.
void fillCloud(Dots& dots, std::int32_t count);
