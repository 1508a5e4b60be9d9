// The canvas's pixels from the framebuffer's: blue, green, red bytes become
// red, green, blue, opaque alpha, as ImageData holds them.
#pragma once

#include <cstdint>

// Converts count pixels; the rows must not overlap.
void lvCanvasPixelsFromBgr(std::uint8_t* rgba, const std::uint8_t* bgr, int count);
