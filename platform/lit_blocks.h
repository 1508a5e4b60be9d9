// What a renderer wrote into a 24-bit picture since the picture was last
// black all over: the box around every write, and the 3x3 blocks among them
// listed by their centres, each block wholly inside the picture. The
// picture's owner keeps the list; on Linux it lends it to the stand-in GDI
// (lvWatchLitBlocks), which then fills and copies only the box, and clears
// and converts those blocks instead of the box wherever that costs less.
// The list may name a block more than once and blocks already cleared: it
// is a superset of what is lit. complete is false once anything was
// written some other way (or the list is full); then only the box is known.
#pragma once

#include <cstdint>

struct LvLitBlocks {
    static constexpr std::int32_t kCapacity = 10000;

    // A centre as kept in the list: x in the low half, y in the high half.
    static std::uint32_t packed(std::int32_t x, std::int32_t y)
    {
        return static_cast<std::uint32_t>(x) | (static_cast<std::uint32_t>(y) << 16);
    }
    static std::int32_t xOf(std::uint32_t centre) { return static_cast<std::int32_t>(centre & 0xFFFF); }
    static std::int32_t yOf(std::uint32_t centre) { return static_cast<std::int32_t>(centre >> 16); }

    void add(std::int32_t x, std::int32_t y)
    {
        if (count < kCapacity) {
            centres[count++] = packed(x, y);
        } else {
            complete = false;
        }
    }
    // Right and bottom exclusive; an empty area adds nothing.
    void addToBox(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom)
    {
        if (left >= right || top >= bottom) {
            return;
        }
        if (boxEmpty()) {
            box_left = left;
            box_top = top;
            box_right = right;
            box_bottom = bottom;
            return;
        }
        box_left = left < box_left ? left : box_left;
        box_top = top < box_top ? top : box_top;
        box_right = right > box_right ? right : box_right;
        box_bottom = bottom > box_bottom ? bottom : box_bottom;
    }
    bool boxEmpty() const { return box_left >= box_right || box_top >= box_bottom; }
    // Once the whole picture is black again.
    void reset()
    {
        count = 0;
        complete = true;
        box_left = box_top = box_right = box_bottom = 0;
    }

    std::int32_t count = 0;
    bool complete = true;
    // Where anything was written, in the picture's coordinates; it may reach
    // past the picture, which bounds it anyway.
    std::int32_t box_left = 0;
    std::int32_t box_top = 0;
    std::int32_t box_right = 0;
    std::int32_t box_bottom = 0;
    std::uint32_t centres[kCapacity];
};
