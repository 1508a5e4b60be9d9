// Row work of the Linux GDI layer: converting copies and the search for lit pixels.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/winapi/gdi/pixel_format.h"

// Copies pixels from a row of from_bytes-byte pixels (3: blue, green, red;
// 4: blue, green, red, X) to a row of to_bytes-byte pixels. A fourth byte
// written is 0. Same sizes may overlap, as memmove; different sizes must not.
void lvCopyPixelRow(std::uint8_t* to, int to_bytes, const std::uint8_t* from, int from_bytes,
                    std::int64_t pixels);

// Converts pixels from a row of from_bytes-byte pixels (3 or 4, as above) to
// a row of pixels laid out as format says. The rows must not overlap.
void lvConvertPixelRow(std::uint8_t* to, const LvPixelFormat& format, const std::uint8_t* from,
                       int from_bytes, std::int64_t pixels);

// Widens rows of 3-byte pixels (blue, green, red) into rows of 4-byte
// pixels in one call: byte i of each output pixel is input byte spread[i]
// of its group of four pixels (an index with its top bit set gives 0), OR
// black's byte i. The rows must not overlap. A whole box a call: per row,
// only two pointer steps are left of the call's setup. False, with nothing
// written, where this machine has no vector way for it (or rows are below
// six pixels): the row functions above do it then.
bool lvSpreadRows(std::uint8_t* to, std::ptrdiff_t to_stride, const std::uint8_t* from,
                  std::ptrdiff_t from_stride, std::int64_t pixels, std::int64_t rows,
                  const std::uint8_t spread[16], std::uint32_t black);

// The spread of blue, green, red into blue, green, red, 0.
extern const std::uint8_t kLvSpreadBgrx[16];

// Writes pixels black pixels of format.
void lvFillBlackRow(std::uint8_t* to, const LvPixelFormat& format, std::int64_t pixels);

// The first non-zero byte of bytes[0, count), or count.
std::int64_t lvFirstNonZero(const std::uint8_t* bytes, std::int64_t count);

// The last non-zero byte of bytes[0, count), or -1.
std::int64_t lvLastNonZero(const std::uint8_t* bytes, std::int64_t count);
