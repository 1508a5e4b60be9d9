/*
 * Answers whether a square picture fits in a union of rectangles, moves it to a place where it
 * does, and makes it bounce there. The fits method is the shared test: placeInside returns early
 * when it holds, and bounceInside tries its steps against it, except with a single rectangle,
 * where plain comparisons do. Both write the new position straight into the caller's variables and
 * leave the area unchanged.
 */
#include "saver/shown_area.h"

#include <algorithm>
#include <cstdint>

namespace {

bool contains(const ShownRect& rect, std::int64_t x, std::int64_t y)
{
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

// Sorted, without repeats; returns the new count.
int sortedUnique(std::int64_t* values, int count)
{
    std::sort(values, values + count);
    return static_cast<int>(std::unique(values, values + count) - values);
}

}  // namespace

bool ShownArea::add(const ShownRect& rect)
{
    // Tested before the capacity, so an empty rectangle returns true even when the array is full.
    if (rect.empty()) {
        return true;
    }
    if (count_ == kCapacity) {
        return false;
    }
    rects_[count_++] = rect;
    return true;
}

bool ShownArea::fits(std::int32_t x, std::int32_t y, std::int32_t side) const
{
    // In 64 bits: the box's far edges may pass the 32-bit range.
    const std::int64_t left = x;
    const std::int64_t top = y;
    // The extra 1 is the spare pixel: side 10 at x 0 gives right 11, so a rectangle from 0 must be
    // at least 11 wide.
    const std::int64_t right = left + side + 1;
    const std::int64_t bottom = top + side + 1;
    for (int i = 0; i < count_; ++i) {
        const ShownRect& r = rects_[i];
        if (left >= r.left && right <= r.right && top >= r.top && bottom <= r.bottom) {
            return true;
        }
    }
    // A lone rectangle was fully judged by the loop above; only two or more can cover the box
    // jointly.
    if (count_ < 2) {
        return false;
    }
    // Cut the box along every rectangle edge that crosses it: each cell then
    // lies wholly inside or wholly outside each rectangle, so its top-left
    // pixel stands for it.
    std::int64_t xs[2 * kCapacity + 2];
    // Room for the box's own edge and two edges from each rectangle, 33 values at most.
    std::int64_t ys[2 * kCapacity + 2];
    int nx = 0;
    int ny = 0;
    xs[nx++] = left;
    ys[ny++] = top;
    for (int i = 0; i < count_; ++i) {
        const ShownRect& r = rects_[i];
        for (const std::int64_t edge : {std::int64_t{r.left}, std::int64_t{r.right}}) {
            // Strict on both sides: left is already in the list, and a cut at right would start a
            // cell outside the box.
            if (edge > left && edge < right) {
                xs[nx++] = edge;
            }
        }
        for (const std::int64_t edge : {std::int64_t{r.top}, std::int64_t{r.bottom}}) {
            if (edge > top && edge < bottom) {
                ys[ny++] = edge;
            }
        }
    }
    // Adjoining rectangles share edges; dropping the repeats avoids testing the same cell twice.
    nx = sortedUnique(xs, nx);
    ny = sortedUnique(ys, ny);
    for (int i = 0; i < nx; ++i) {
        for (int j = 0; j < ny; ++j) {
            bool covered = false;
            for (int k = 0; k < count_ && !covered; ++k) {
                covered = contains(rects_[k], xs[i], ys[j]);
            }
            if (!covered) {
                return false;
            }
        }
    }
    return true;
}

bool ShownArea::fitsSomewhere(std::int32_t side) const
{
    for (int i = 0; i < count_; ++i) {
        // Same condition as side + 1 <= width, matching the spare pixel in fits.
        if (side < rects_[i].width() && side < rects_[i].height()) {
            return true;
        }
    }
    return false;
}

ShownRect ShownArea::largest() const
{
    ShownRect best;
    std::int64_t best_pixels = 0;
    for (int i = 0; i < count_; ++i) {
        const std::int64_t pixels = std::int64_t{rects_[i].width()} * rects_[i].height();
        // Strictly greater, so the first of equal rectangles stays.
        if (pixels > best_pixels) {
            best = rects_[i];
            best_pixels = pixels;
        }
    }
    return best;
}

void ShownArea::placeInside(std::int32_t& x, std::int32_t& y, std::int32_t side) const
{
    if (fits(x, y, side)) {
        return;
    }
    bool found = false;
    std::int64_t best_distance = 0;
    std::int32_t best_x = x;
    std::int32_t best_y = y;
    for (int i = 0; i < count_; ++i) {
        const ShownRect& r = rects_[i];
        // Besides skipping rectangles that are too small, this keeps the upper bound of each clamp
        // below from falling under its lower one, which std::clamp requires.
        if (side >= r.width() || side >= r.height()) {
            continue;
        }
        const std::int32_t cx = std::clamp(x, r.left, r.right - side - 1);
        const std::int32_t cy = std::clamp(y, r.top, r.bottom - side - 1);
        const std::int64_t dx = std::int64_t{cx} - x;
        const std::int64_t dy = std::int64_t{cy} - y;
        // Squared distance is enough for comparing and needs no root; 64 bits because the squares
        // soon pass 32.
        const std::int64_t distance = dx * dx + dy * dy;
        if (!found || distance < best_distance) {
            found = true;
            best_distance = distance;
            best_x = cx;
            best_y = cy;
        }
    }
    x = best_x;
    y = best_y;
}

void bounceInside(const ShownArea& area, std::int32_t side, std::int32_t& x, std::int32_t& y,
                  std::int32_t& velocity_x, std::int32_t& velocity_y)
{
    if (area.count() == 1) {
        const ShownRect& r = area.at(0);
        // With right 100, side 10, x 88 and velocity 3, the sum 101 reaches the edge, so the
        // velocity becomes -3 and x moves to 85.
        if (x + velocity_x < r.left || x + velocity_x + side >= r.right) {
            velocity_x = -velocity_x;
        }
        if (y + velocity_y < r.top || y + velocity_y + side >= r.bottom) {
            velocity_y = -velocity_y;
        }
        x = x + velocity_x;
        y = y + velocity_y;
        return;
    }
    std::int32_t vx = velocity_x;
    std::int32_t vy = velocity_y;
    // Each axis is tried from the current position with the other held still, so a wall on one
    // side reverses only its own component.
    if (!area.fits(x + vx, y, side)) {
        vx = -vx;
    }
    if (!area.fits(x, y + vy, side)) {
        vy = -vy;
    }
    // Each axis alone may fit while the diagonal step crosses a corner that
    // no rectangle shows: bounce off it along one axis, or both.
    const std::int32_t steps[][2] = {{vx, vy}, {vx, -vy}, {-vx, vy}, {-vx, -vy},
                                     {vx, 0},  {-vx, 0},  {0, vy},   {0, -vy}};
    // Stored before the search, so the reversed signs remain even if no step fits and the picture
    // stays where it is.
    velocity_x = vx;
    velocity_y = vy;
    for (const auto& step : steps) {
        if (area.fits(x + step[0], y + step[1], side)) {
            x = x + step[0];
            y = y + step[1];
            // A 0 here only pauses that axis for this step; storing it would stop the picture
            // along that axis for good, since reversing 0 gives 0.
            if (step[0] != 0) {
                velocity_x = step[0];
            }
            if (step[1] != 0) {
                velocity_y = step[1];
            }
            return;
        }
    }
}
