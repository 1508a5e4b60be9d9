// Row work of the Linux GDI layer: converting copies and the search for lit pixels.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/winapi/gdi/pixel_format.h"
#include "platform/winapi/gdi/window_dc.h"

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

// Blackens the listed 3x3 blocks (centres as LvLitBlocks keeps them) of a
// picture of 3-byte pixels, width by height; a centre whose block is not
// wholly inside the picture is passed over.
void lvClearBlocks(std::uint8_t* pixels, std::ptrdiff_t stride, int width, int height,
                   const std::uint32_t* centres, std::int64_t count);

// Where the blocks go: the part of the picture (in its own coordinates)
// written, and the 4-byte pixel that picture pixel (left, top) becomes.
struct LvBlockTarget {
    std::uint8_t* to;
    std::ptrdiff_t to_stride;
    int left;
    int top;
    int right;   // exclusive
    int bottom;  // exclusive
    // When not null, every place written is added to places, as an offset
    // from base (the framebuffer memory's first byte).
    LvLitPlaces* places = nullptr;
    const std::uint8_t* base = nullptr;
};

// Adds the places the blocks cover in the target, as lvSpreadBlocks would
// write them, without writing: for a box widened whole.
void lvNoteBlockPlaces(const LvBlockTarget& target, int width, int height, const std::uint32_t* centres,
                       std::int64_t count);

// Writes black (4-byte pixels of black's value) over the listed places of
// memory (each row cut at places.bytes) and empties the list.
void lvBlackenPlaces(std::uint8_t* memory, LvLitPlaces& places, std::uint32_t black);

// Widens the listed 3x3 blocks of a picture of 3-byte pixels, width by
// height, into the target as lvSpreadRows does (the same bytes), writing
// only their part within the target's rectangle, which must lie inside the
// picture. Centres whose block is not wholly inside the picture are passed
// over, as lvClearBlocks does.
void lvSpreadBlocks(const LvBlockTarget& target, const std::uint8_t* from, std::ptrdiff_t from_stride, int width,
                    int height, const std::uint32_t* centres, std::int64_t count, const std::uint8_t spread[16],
                    std::uint32_t black);

// The spread of blue, green, red into blue, green, red, 0.
extern const std::uint8_t kLvSpreadBgrx[16];

// Writes pixels black pixels of format.
void lvFillBlackRow(std::uint8_t* to, const LvPixelFormat& format, std::int64_t pixels);

// The first non-zero byte of bytes[0, count), or count.
std::int64_t lvFirstNonZero(const std::uint8_t* bytes, std::int64_t count);

// The last non-zero byte of bytes[0, count), or -1.
std::int64_t lvLastNonZero(const std::uint8_t* bytes, std::int64_t count);
