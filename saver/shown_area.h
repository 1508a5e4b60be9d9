// The parts of the saver window that monitors show, as a union of
// rectangles in window coordinates, and the picture's movement inside it.
#pragma once

#include <cstdint>

// Half-open: covers the pixels left <= x < right, top <= y < bottom.
struct ShownRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    std::int32_t width() const { return right - left; }
    std::int32_t height() const { return bottom - top; }
    bool empty() const { return right <= left || bottom <= top; }
};

class ShownArea {
public:
    static constexpr int kCapacity = 16;

    void clear() { count_ = 0; }
    // Ignores empty rectangles and any beyond the capacity (returns false then).
    bool add(const ShownRect& rect);
    int count() const { return count_; }
    const ShownRect& at(int index) const { return rects_[index]; }
    bool empty() const { return count_ == 0; }

    // Whether a picture of the given side at (x, y) lies inside the area
    // with one pixel to spare on its right and bottom: a single rectangle
    // [0, w) x [0, h) thus allows 0 <= x, x + side < w, as the window alone
    // always did. The picture may straddle the seam between two rectangles.
    bool fits(std::int32_t x, std::int32_t y, std::int32_t side) const;
    // Whether some rectangle alone holds the picture.
    bool fitsSomewhere(std::int32_t side) const;
    // The rectangle with the most pixels (the first of equals); an empty
    // rectangle when the area is empty.
    ShownRect largest() const;
    // The position nearest to (x, y) at which the picture fits inside one
    // of the rectangles; (x, y) itself when it fits already or when no
    // rectangle can hold the picture.
    void placeInside(std::int32_t& x, std::int32_t& y, std::int32_t side) const;

private:
    ShownRect rects_[kCapacity];
    int count_ = 0;
};

// One step of the bouncing picture. With a single rectangle: each velocity
// component is reversed before the move when the step along it alone would
// leave the rectangle, then the picture moves (the window's rule, exactly).
// With several, the same test runs against the union; a step that still
// would leave it (a corner where rectangles meet) tries the other signs,
// then a move along one axis, and the picture stays put only when no move
// of this velocity fits.
void bounceInside(const ShownArea& area, std::int32_t side, std::int32_t& x, std::int32_t& y,
                  std::int32_t& velocity_x, std::int32_t& velocity_y);
