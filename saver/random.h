// The process-wide pseudo-random generator. Its state is 1 at process start,
// so everything drawn before the first seed is the same on every run.
#pragma once

#include <cstdint>

// Returns 0 .. 32767.
int nextRandom();
void seedRandom(std::uint32_t seed);
