/*
 * Keeps the window's pixels in a store that covers a box of the window, which may be less than all
 * of it. lvWlPlacePicture makes the box hold both the area to be drawn and the lit pixels, moving
 * it within its memory or growing into new memory. lvWlSetPictureLit notes which pixels must
 * survive a move; the rest of the box is blackened. Placing, resizing or freeing can move or unmap
 * the store, so the first two set the caller's frame again.
 */
#include "platform/wayland/wl_picture.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr int kBytesPerPixel = 4;
// Room around the picture, so that the store moves every few frames rather
// than on each.
constexpr int kSlack = 48;

int roundedUp(int pixels) { return (pixels + 63) / 64 * 64; }

// Takes window coordinates, which must lie in the box. Rows are capacity_width apart, not the
// box's width.
std::uint8_t* at(const LvWlPicture& picture, int x, int y) {
    return picture.pixels +
           (static_cast<std::size_t>(y - picture.box.top) * static_cast<std::size_t>(picture.capacity_width) +
            static_cast<std::size_t>(x - picture.box.left)) *
               kBytesPerPixel;
}

void pointFrame(const LvWlPicture& picture, LvFramebuffer& frame) {
    if (!picture.pixels || picture.box.empty()) {
        frame = LvFramebuffer{};
        return;
    }
    frame = LvFramebuffer{picture.pixels, picture.box.width(), picture.box.height(),
                          picture.capacity_width * kBytesPerPixel, kBytesPerPixel};
    frame.left = picture.box.left;
    frame.top = picture.box.top;
    frame.format = picture.format;
}

// A box of the capacity's size around need, inside the window.
LvWlRect boxAround(const LvWlPicture& picture, const LvWlRect& need) {
    auto span = [](int start, int length, int capacity, int limit) {
        // Centres the need in the capacity, then pushes it back inside the window: 20 pixels at
        // 100 with a capacity of 128 give 46 to 174; at 1900 in a window 1920 wide, 1792 to 1920.
        int first = start - (capacity - length) / 2;
        first = std::max(0, std::min(first, limit - capacity));
        return std::pair<int, int>{first, std::min(first + capacity, limit)};
    };
    auto [left, right] = span(need.left, need.width(), picture.capacity_width, picture.window_width);
    auto [top, bottom] = span(need.top, need.height(), picture.capacity_height, picture.window_height);
    return LvWlRect{left, top, right, bottom};
}

// Moves the lit pixels to where they lie in the new box and blackens the
// rest of it, within the same memory.
void moveBox(LvWlPicture& picture, const LvWlRect& box) {
    const LvWlRect lit = picture.lit;
    const std::size_t stride = static_cast<std::size_t>(picture.capacity_width) * kBytesPerPixel;
    const LvWlRect old = picture.box;
    auto offset = [&](const LvWlRect& in, int x, int y) {
        return static_cast<std::size_t>(y - in.top) * stride + static_cast<std::size_t>(x - in.left) * kBytesPerPixel;
    };
    if (!lit.empty()) {
        const std::size_t row_bytes = static_cast<std::size_t>(lit.width()) * kBytesPerPixel;
        // Old and new rows may overlap in memory. When they move to higher offsets the last row
        // goes first, so none is overwritten before it is copied; memmove handles overlap within a
        // row.
        const bool downward = offset(box, lit.left, lit.top) > offset(old, lit.left, lit.top);
        for (int i = 0; i < lit.height(); ++i) {
            const int y = downward ? lit.bottom - 1 - i : lit.top + i;
            std::memmove(picture.pixels + offset(box, lit.left, y), picture.pixels + offset(old, lit.left, y),
                         row_bytes);
        }
    }
    // Blackening comes after the move, as it may hit memory where the lit pixels used to lie.
    for (int y = box.top; y < box.bottom; ++y) {
        std::uint8_t* row = picture.pixels + offset(box, box.left, y);
        if (y < lit.top || y >= lit.bottom || lit.empty()) {
            std::memset(row, 0, static_cast<std::size_t>(box.width()) * kBytesPerPixel);
            continue;
        }
        std::memset(row, 0, static_cast<std::size_t>(lit.left - box.left) * kBytesPerPixel);
        std::memset(picture.pixels + offset(box, lit.right, y), 0,
                    static_cast<std::size_t>(box.right - lit.right) * kBytesPerPixel);
    }
    picture.box = box;
}

// New memory of at least the size, the lit pixels copied in.
bool grow(LvWlPicture& picture, const LvWlRect& need) {
    LvWlPicture bigger = picture;
    // A need of 200 pixels gives 248 with the slack and so 256, or the window's width if that is
    // less; the later lines keep it from falling short of the need.
    bigger.capacity_width = std::min(roundedUp(need.width() + kSlack), std::max(picture.window_width, 1));
    bigger.capacity_height = std::min(roundedUp(need.height() + kSlack), std::max(picture.window_height, 1));
    bigger.capacity_width = std::max(bigger.capacity_width, need.width());
    bigger.capacity_height = std::max(bigger.capacity_height, need.height());
    bigger.bytes = static_cast<std::size_t>(bigger.capacity_width) * static_cast<std::size_t>(bigger.capacity_height) *
                   kBytesPerPixel;
    // Fresh anonymous memory is all zero, so only the lit pixels need copying and the rest is
    // black already.
    void* memory = mmap(nullptr, bigger.bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) return false;
    bigger.pixels = static_cast<std::uint8_t*>(memory);
    bigger.box = boxAround(bigger, need);
    const LvWlRect lit = picture.lit;
    for (int y = lit.top; y < lit.bottom; ++y)
        std::memcpy(at(bigger, lit.left, y), at(picture, lit.left, y),
                    static_cast<std::size_t>(lit.width()) * kBytesPerPixel);
    // The old store is freed only now: its pixels were needed for the copy, and when mmap fails
    // the picture stays as it was.
    lvWlFreePicture(picture);
    picture = bigger;
    return true;
}

}  // namespace

bool lvWlPlacePicture(LvWlPicture& picture, const LvWlRect& area, LvFramebuffer& frame, const LvWlRect* unsent) {
    // Pixels drawn but not yet sent count as lit, or moving the box would blacken them.
    if (unsent && picture.pixels) picture.lit = lvWlUnite(picture.lit, lvWlIntersect(*unsent, picture.box));
    const LvWlRect window{0, 0, picture.window_width, picture.window_height};
    const LvWlRect need = lvWlUnite(lvWlIntersect(area, window), picture.lit);
    if (need.empty() || (picture.pixels && lvWlContains(picture.box, need))) {
        pointFrame(picture, frame);
        return true;
    }
    bool placed = true;
    if (!picture.pixels || need.width() > picture.capacity_width || need.height() > picture.capacity_height)
        placed = grow(picture, need);
    else
        moveBox(picture, boxAround(picture, need));
    pointFrame(picture, frame);
    // Without room for the area the caller gets an empty frame, while the picture keeps its old
    // store.
    if (!placed) frame = LvFramebuffer{};
    return placed;
}

void lvWlSetPictureLit(LvWlPicture& picture, const LvWlRect& lit) {
    // Kept inside the box because moveBox and grow copy the lit rectangle straight from its
    // memory.
    picture.lit = lvWlIntersect(lit, picture.box);
}

void lvWlResizePicture(LvWlPicture& picture, int width, int height, LvFramebuffer& frame) {
    picture.window_width = width;
    picture.window_height = height;
    const LvWlRect window{0, 0, width, height};
    picture.lit = lvWlIntersect(picture.lit, window);
    if (!lvWlContains(window, picture.box)) {
        // Beyond the new size nothing is shown: start again where it is.
        const LvWlRect keep = lvWlIntersect(picture.box, window);
        // A box of the capacity's size does not fit a window smaller than that, so the store is
        // dropped, lit pixels included.
        if (keep.empty() || picture.capacity_width > width || picture.capacity_height > height) {
            lvWlFreePicture(picture);
            picture.window_width = width;
            picture.window_height = height;
        } else {
            moveBox(picture, boxAround(picture, picture.lit.empty() ? keep : picture.lit));
        }
    }
    pointFrame(picture, frame);
}

void lvWlCopyPicture(const LvWlPicture& picture, const LvWlRect& box, std::uint8_t* to, int stride) {
    const LvWlRect inside = picture.pixels ? lvWlIntersect(box, picture.box) : LvWlRect{};
    // Outside the picture the target turns black: for columns 0 to 100 with the picture at 20 to
    // 60, 20 pixels are cleared, 40 copied and 40 cleared.
    for (int y = box.top; y < box.bottom; ++y) {
        std::uint8_t* row = to + static_cast<std::size_t>(y - box.top) * static_cast<std::size_t>(stride);
        if (y < inside.top || y >= inside.bottom || inside.empty()) {
            std::memset(row, 0, static_cast<std::size_t>(box.width()) * kBytesPerPixel);
            continue;
        }
        std::memset(row, 0, static_cast<std::size_t>(inside.left - box.left) * kBytesPerPixel);
        std::memcpy(row + static_cast<std::size_t>(inside.left - box.left) * kBytesPerPixel,
                    at(picture, inside.left, y), static_cast<std::size_t>(inside.width()) * kBytesPerPixel);
        std::memset(row + static_cast<std::size_t>(inside.right - box.left) * kBytesPerPixel, 0,
                    static_cast<std::size_t>(box.right - inside.right) * kBytesPerPixel);
    }
}

void lvWlFreePicture(LvWlPicture& picture) {
    if (picture.pixels) munmap(picture.pixels, picture.bytes);
    // Format and window size outlive the pixels, so the next lvWlPlacePicture can start a new
    // store.
    LvWlPicture empty;
    empty.format = picture.format;
    empty.window_width = picture.window_width;
    empty.window_height = picture.window_height;
    picture = empty;
}
