// Moves a cloud of dots from one figure to another over many frames: each
// dot waits out its own random delay, then travels in a straight line while
// its colour blends. Surplus dots merge and are dropped at the end; missing
// ones split off existing start dots.
#pragma once

#include <cstdint>

#include "dots/dots.h"

struct MorphEntry {
    std::int32_t start_index;
    std::int32_t own_index;
    std::int32_t dest_index;
    std::int32_t delay;
    std::int32_t steps_done;
    std::uint8_t start_red;
    std::uint8_t start_green;
    std::uint8_t start_blue;
    std::uint8_t dest_red;
    std::uint8_t dest_green;
    std::uint8_t dest_blue;
    bool remove;
};

class Morph {
public:
    Morph() = default;
    ~Morph();
    Morph(const Morph&) = delete;
    Morph& operator=(const Morph&) = delete;

    // start and dest must stay unchanged until the transition is done;
    // current is rebuilt on every step. A broken requirement (a null set,
    // in_steps below 1, a bad delay range, one set empty opposite a non-empty
    // one, more dots than current can hold, current being start or dest) is
    // reported, and the engine is left idle and done with current untouched.
    void start(const Dots* start, const Dots* dest, Dots* current, std::int32_t in_steps,
               std::int32_t delaymin, std::int32_t delaymax);
    void step();
    bool isDone() const { return done; }

    // Exposed for tests: the entries of the current plan.
    std::int32_t planSize() const { return count; }
    const MorphEntry* planEntries() const { return plan; }

    // Random number from mind to maxd; the fraction r / 32767 is rounded to
    // single precision first, and a single-value range draws nothing.
    static std::int32_t randomInRange(std::int32_t mind, std::int32_t maxd);

private:
    void pickIndices(std::int32_t i, std::int32_t& s, std::int32_t& d, bool& remove) const;
    void finish();

    std::int32_t in_steps = 0;
    bool done = true;
    const Dots* start_set = nullptr;
    const Dots* dest_set = nullptr;
    Dots* current_set = nullptr;
    MorphEntry* plan = nullptr;
    std::int32_t count = 0;
};
