/*
 * Keeps coloured points packed at the front of one allocation. Removal takes two stages:
 * deactivate only marks a dot, which still counts in the size, and compact later closes the gaps.
 * Compacting can move dots to new indexes, so mark everything to be removed before calling it.
 * Reads with a bad index are reported through checkInvariant and answered with zeros, a default
 * position or false.
 */
#include "dots/dots.h"

#include <cstring>
#include <new>

#include "saver/invariant.h"

namespace {

const char* const kModule = "Dots";

}  // namespace

// If the capacity is not positive or the allocation fails, dots_max stays 0 and add then drops
// every dot.
Dots::Dots(std::int32_t capacity) : storage(nullptr), dots_max(0), dots_size(0)
{
    if (capacity > 0) {
        // Raw storage: records are written by add, so a large set takes
        // memory only as far as it is filled.
        storage = static_cast<Dot*>(::operator new[](
            static_cast<std::size_t>(capacity) * sizeof(Dot), std::nothrow));
        if (storage != nullptr) {
            dots_max = capacity;
        }
    }
}

// Matches the raw operator new[] of the constructor, so no Dot destructors run; null is fine here.
Dots::~Dots()
{
    ::operator delete[](storage);
}

void Dots::add(const Vector4& position, std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    // A full set drops the dot silently. With capacity 10 the ninth dot is stored and the tenth
    // refused.
    if (dots_size + 1 >= dots_max) {
        return;
    }
    Dot& dot = storage[dots_size];
    dot.position = position;
    dot.active = true;
    dot.red = red;
    dot.green = green;
    dot.blue = blue;
    ++dots_size;
}

void Dots::deactivate(std::int32_t index)
{
    if (!checkInvariant((index >= 0) && (index < dots_size), kModule,
                        "(index >= 0) && (index < dots_size)")) {
        return;
    }
    storage[index].active = false;
}

// Fills each hole from the front with the last active dot not yet moved.
void Dots::compact()
{
    // Counted before anything moves, because a moved dot leaves an active copy behind in its old
    // slot.
    std::int32_t inactive = 0;
    for (std::int32_t i = 0; i < dots_size; ++i) {
        if (!storage[i].active) {
            ++inactive;
        }
    }
    // Order is not kept: for A, hole, B, C, the last dot C moves into slot 1 and the set becomes
    // A, C, B with size 3.
    std::int32_t front = 0;
    std::int32_t back = dots_size - 1;
    while (front < back) {
        while (front < back && storage[front].active) {
            ++front;
        }
        while (front < back && !storage[back].active) {
            --back;
        }
        if (front < back) {
            storage[front] = storage[back];
            ++front;
            --back;
        }
    }
    dots_size -= inactive;
}

Dots& Dots::copyFrom(const Dots& dots)
{
    // Storage is never reallocated, so only a set of equal capacity is sure to fit.
    if (!checkInvariant(dots_max == dots.dots_max, kModule, "dots_max == dots.dots_max")) {
        return *this;
    }
    // Skips a copy onto itself, as memcpy must not overlap, and sets without storage.
    if (&dots != this && dots_max > 0) {
        // Records past the size are never read.
        std::memcpy(static_cast<void*>(storage), dots.storage,
                    static_cast<std::size_t>(dots.dots_size) * sizeof(Dot));
    }
    dots_max = dots.dots_max;
    dots_size = dots.dots_size;
    return *this;
}

void Dots::getColour(std::int32_t index, std::uint8_t& red, std::uint8_t& green,
                     std::uint8_t& blue) const
{
    if (!checkInvariant((index < dots_size) && (index >= 0), kModule,
                        "(index < dots_size) && (index >= 0)")) {
        red = 0;
        green = 0;
        blue = 0;
        return;
    }
    const Dot& dot = storage[index];
    red = dot.red;
    green = dot.green;
    blue = dot.blue;
}

Vector4 Dots::getPosition(std::int32_t index) const
{
    if (!checkInvariant((index < dots_size) && (index >= 0), kModule,
                        "(index < dots_size) && (index >= 0)")) {
        return Vector4();
    }
    return storage[index].position;
}

bool Dots::isActive(std::int32_t index) const
{
    if (!checkInvariant((index < dots_size) && (index >= 0), kModule,
                        "(index < dots_size) && (index >= 0)")) {
        return false;
    }
    return storage[index].active;
}
