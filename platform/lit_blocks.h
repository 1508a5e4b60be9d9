// The 3x3 blocks a renderer wrote into a 24-bit picture since the picture
// was last black all over, listed by their centres, each block wholly
// inside the picture. The picture's owner keeps the list; on Linux it lends
// it to the stand-in GDI (lvWatchLitBlocks), which then clears and converts
// those blocks instead of the box around them wherever that costs less.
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
    // Once the whole picture is black again.
    void reset()
    {
        count = 0;
        complete = true;
    }

    std::int32_t count = 0;
    bool complete = true;
    std::uint32_t centres[kCapacity];
};
