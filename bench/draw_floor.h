// The least work a draw can do, written plainly as a yardstick for
// Dots::draw: two matrix products per dot, one sort of the visible dots by
// depth, nine pixel writes per dot. No checks, no calls per pixel.
#pragma once

#include <cstdint>

#include "dots/dots.h"
#include "geometry/matrix4x4.h"

void drawFloor(const Dot* dots, std::int32_t count, std::uint8_t* pixels, std::int32_t side,
               const Matrix4x4& view, const Matrix4x4& rotation);
