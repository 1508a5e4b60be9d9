/*
 * Steps a 32-bit linear congruential state, wrapping on overflow, and returns bits 16 to 30.
 */
#include "saver/random.h"

namespace {

std::uint32_t state = 1;

}  // namespace

int nextRandom()
{
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 32767u);
}

void seedRandom(std::uint32_t seed)
{
    state = seed;
}
