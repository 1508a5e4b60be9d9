#include <gtest/gtest.h>

#include "saver/random.h"
#include "tests/core/random_support.h"

namespace {

// Drawn while the process starts, before any test can seed the generator.
const int first_values[2] = {nextRandom(), nextRandom()};

TEST(Random, StateIsOneAtProcessStart)
{
    EXPECT_EQ(first_values[0], 41);
    EXPECT_EQ(first_values[1], 18467);
}

TEST(Random, SeedOneRepeatsTheStartSequence)
{
    seedRandom(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169};
    for (int value : expected) {
        EXPECT_EQ(nextRandom(), value);
    }
}

TEST(Random, StateWrapsAndOnlyFifteenBitsAreReturned)
{
    // 0xFFFFFFFF * 214013 + 2531011 is 0x00235AC6 modulo 2^32.
    seedRandom(0xFFFFFFFFu);
    EXPECT_EQ(nextRandom(), 35);
    seedRandom(0);
    EXPECT_EQ(nextRandom(), 38);
    // A state of 0x80010000: bit 15 of the shifted state is dropped.
    seedRandom(seedFor(0x8001));
    EXPECT_EQ(nextRandom(), 1);
}

TEST(Random, SeedForGivesTheWantedValue)
{
    for (int r : {0, 1, 1057, 16384, 32766, 32767}) {
        seedRandom(seedFor(r));
        EXPECT_EQ(nextRandom(), r);
    }
}

TEST(Random, RangeIsZeroToThirtyTwoThousandSevenHundredSixtySeven)
{
    seedRandom(20240601);
    int low = 32767;
    int high = 0;
    for (int i = 0; i < 200000; ++i) {
        const int value = nextRandom();
        low = value < low ? value : low;
        high = value > high ? value : high;
    }
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 32767);
}

}  // namespace
