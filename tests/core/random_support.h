// The seed after which the generator returns a wanted value first.
#pragma once

#include <cstdint>

inline std::uint32_t seedFor(int value)
{
    // The inverse of 214013 modulo 2^32.
    const std::uint32_t inverse = 3115528533u;
    const std::uint32_t state = static_cast<std::uint32_t>(value) << 16;
    return (state - 2531011u) * inverse;
}
