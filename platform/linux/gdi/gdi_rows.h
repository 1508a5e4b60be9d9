// Row work of the Linux GDI layer: converting copies and the search for lit pixels.
#pragma once

#include <cstdint>

#include "platform/linux/gdi/pixel_format.h"

// Copies pixels from a row of from_bytes-byte pixels (3: blue, green, red;
// 4: blue, green, red, X) to a row of to_bytes-byte pixels. A fourth byte
// written is 0. Same sizes may overlap, as memmove; different sizes must not.
void lvCopyPixelRow(std::uint8_t* to, int to_bytes, const std::uint8_t* from, int from_bytes,
                    std::int64_t pixels);

// Converts pixels from a row of from_bytes-byte pixels (3 or 4, as above) to
// a row of pixels laid out as format says. The rows must not overlap.
void lvConvertPixelRow(std::uint8_t* to, const LvPixelFormat& format, const std::uint8_t* from,
                       int from_bytes, std::int64_t pixels);

// Writes pixels black pixels of format.
void lvFillBlackRow(std::uint8_t* to, const LvPixelFormat& format, std::int64_t pixels);

// The first non-zero byte of bytes[0, count), or count.
std::int64_t lvFirstNonZero(const std::uint8_t* bytes, std::int64_t count);

// The last non-zero byte of bytes[0, count), or -1.
std::int64_t lvLastNonZero(const std::uint8_t* bytes, std::int64_t count);
