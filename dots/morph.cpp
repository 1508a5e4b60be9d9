/*
 * Turns one set of dots into another over many small steps. start pairs the dots and gives each
 * pair a random delay, step rebuilds the current set from that plan on each call, and finish
 * removes the surplus dots at the end. The plan belongs to the Morph, but the three sets are only
 * pointed to: they must outlive the transition, and the start and destination must stay unchanged
 * while it runs.
 */
#include "dots/morph.h"

#include <new>

#include "saver/invariant.h"
#include "saver/random.h"

namespace {

const char* const kModule = "Morph";

// Truncates rather than rounds: halfway from 100 to 201 is 150. An f within 0 .. 1 keeps the
// result in a byte's range.
std::uint8_t blend(double f, std::uint8_t from, std::uint8_t to)
{
    return static_cast<std::uint8_t>(static_cast<std::int32_t>((1 - f) * from + f * to));
}

}  // namespace

Morph::~Morph()
{
    delete[] plan;
}

void Morph::start(const Dots* start, const Dots* dest, Dots* current, std::int32_t in_steps,
                  std::int32_t delaymin, std::int32_t delaymax)
{
    bool valid = checkInvariant((start != nullptr) && (dest != nullptr) && (current != nullptr),
                                kModule, "(start != NULL) && (dest != NULL) && (current != NULL)");
    // The check stands before && valid so that it runs, and can report, even when the one above
    // has failed.
    valid = checkInvariant((in_steps > 0) && (delaymax >= delaymin) && (delaymin >= 0), kModule,
                           "(in_steps > 0) && (delaymax >= delaymin) && (delaymin >= 0)") &&
            valid;
    std::int32_t new_count = 0;
    if (valid) {
        new_count = start->size() > dest->size() ? start->size() : dest->size();
        // Beyond the stated requirements, what the caller guarantees: current is
        // rebuilt from the other two, an empty set cannot give or receive a dot,
        // and current must hold every travelling dot.
        valid = checkInvariant((current != start) && (current != dest), kModule,
                               "(current != start) && (current != dest)");
        valid = checkInvariant((start->size() > 0) == (dest->size() > 0), kModule,
                               "(start->size() > 0) == (dest->size() > 0)") &&
                valid;
        // Strictly less, because a set holds one dot fewer than its capacity. A dropped dot would
        // leave the later own_index values pointing at the wrong places.
        valid = checkInvariant(new_count < current->capacity(), kModule,
                               "count < current->capacity()") &&
                valid;
    }

    // Any transition in progress is abandoned.
    delete[] plan;
    // Reset before the checks are acted on, so a rejected start or a failed allocation leaves the
    // Morph idle and step does nothing.
    plan = nullptr;
    count = 0;
    done = true;
    if (!valid) {
        return;
    }

    if (new_count > 0) {
        plan = new (std::nothrow) MorphEntry[new_count];
        if (plan == nullptr) {
            return;
        }
    }
    count = new_count;
    done = false;
    this->in_steps = in_steps;
    // Must be set before the loop below, because pickIndices reads the sizes through these
    // members.
    start_set = start;
    dest_set = dest;
    current_set = current;

    current->clear();
    for (std::int32_t i = 0; i < count; ++i) {
        MorphEntry& entry = plan[i];
        entry.delay = randomInRange(delaymin, delaymax);
        entry.steps_done = 0;
        std::int32_t s = 0;
        std::int32_t d = 0;
        pickIndices(i, s, d, entry.remove);
        start->getColour(s, entry.start_red, entry.start_green, entry.start_blue);
        current->add(start->getPosition(s), entry.start_red, entry.start_green, entry.start_blue);
        dest->getColour(d, entry.dest_red, entry.dest_green, entry.dest_blue);
        entry.start_index = s;
        // The dots are added in plan order, here and in step, so entry i is also dot i of the
        // current set.
        entry.own_index = i;
        entry.dest_index = d;
    }
}

void Morph::step()
{
    if (done) {
        return;
    }
    current_set->clear();
    bool moved = false;
    for (std::int32_t i = 0; i < count; ++i) {
        MorphEntry& entry = plan[i];
        // A delay of 2 holds the dot at its start for two calls; it first moves on the third.
        if (entry.delay > 0) {
            --entry.delay;
            current_set->add(start_set->getPosition(entry.start_index), entry.start_red,
                             entry.start_green, entry.start_blue);
            continue;
        }
        if (entry.steps_done < in_steps) {
            ++entry.steps_done;
            moved = true;
        }
        // Worked out from the two end points each time, so rounding errors do not build up. With
        // 30 steps, f is 0.5 after 15 and exactly 1 after 30, which puts the dot right on its
        // destination.
        const double f = static_cast<double>(entry.steps_done) / in_steps;
        const Vector4 position = (1 - f) * start_set->getPosition(entry.start_index) +
                                 f * dest_set->getPosition(entry.dest_index);
        current_set->add(position, blend(f, entry.start_red, entry.dest_red),
                         blend(f, entry.start_green, entry.dest_green),
                         blend(f, entry.start_blue, entry.dest_blue));
    }
    if (!moved) {
        finish();
        done = true;
    }
}

// Pairs dots by index while both sets last. From 3 dots to 5, entries 3 and 4 set out from
// randomly chosen start dots. From 5 to 3, entries 3 and 4 travel to random destinations and are
// marked for removal, since other dots already land there.
void Morph::pickIndices(std::int32_t i, std::int32_t& s, std::int32_t& d, bool& remove) const
{
    remove = false;
    if (i < start_set->size()) {
        s = i;
    } else {
        s = randomInRange(0, start_set->size() - 1);
    }
    if (i < dest_set->size()) {
        d = i;
    } else {
        d = randomInRange(0, dest_set->size() - 1);
        remove = true;
    }
}

std::int32_t Morph::randomInRange(std::int32_t mind, std::int32_t maxd)
{
    if (!checkInvariant((maxd >= mind) && (mind >= 0), kModule,
                        "(maxd >= mind) && (mind >= 0)")) {
        return mind;
    }
    // Returns without using up a random number.
    if (mind == maxd) {
        return maxd;
    }
    // Only the largest draw, 32767, gives maxd itself, as the result is truncated: for 0 to 60, a
    // draw of 32766 still gives 59.
    const float q = static_cast<float>(nextRandom() / 32767.0);
    return static_cast<std::int32_t>((maxd - mind) * static_cast<double>(q) + mind);
}

// Marks all surplus dots before the single compact, which could otherwise shift the dots that
// own_index refers to.
void Morph::finish()
{
    for (std::int32_t i = 0; i < count; ++i) {
        if (plan[i].remove) {
            current_set->deactivate(plan[i].own_index);
        }
    }
    current_set->compact();
}
