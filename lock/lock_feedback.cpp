#include "lock/lock_feedback.h"

#include <algorithm>

#include "surface/surface.h"

namespace {

constexpr std::int32_t kRowHeight = 5;     // a 3x3 dot with a black pixel around it
constexpr std::int32_t kSpacing = 8;       // from one dot's centre to the next
constexpr std::int32_t kFromBottom = 4;    // rows between the row and the picture's edge

struct Colour {
    std::uint8_t red, green, blue;
};

constexpr Colour kTyping{200, 215, 255};
constexpr Colour kChecking{255, 176, 0};
constexpr Colour kWrong{255, 48, 48};

// The strip is made once per picture side.
Surface strip;
std::int32_t stripWidth = 0;

std::uint8_t faded(std::uint8_t channel) { return static_cast<std::uint8_t>(channel * 9 / 10); }

// As the saver's dots: a bright centre, its ring a tenth darker.
void paintDot(std::int32_t cx, std::int32_t cy, const Colour& colour) {
    for (std::int32_t dy = -1; dy <= 1; ++dy) {
        for (std::int32_t dx = -1; dx <= 1; ++dx) {
            const bool centre = dx == 0 && dy == 0;
            strip.setPixel(cx + dx, cy + dy, centre ? colour.red : faded(colour.red),
                           centre ? colour.green : faded(colour.green), centre ? colour.blue : faded(colour.blue));
        }
    }
}

}  // namespace

int lockFeedbackCapacity(std::int32_t side) { return std::max(0, (side - 2 * kSpacing) / kSpacing + 1); }

void paintLockFeedback(HWND window, const LockFeedback& feedback, std::int32_t x, std::int32_t y, std::int32_t side) {
    const int dots = std::min(feedback.dots, lockFeedbackCapacity(side));
    if (dots <= 0 || side < 2 * kRowHeight + kFromBottom) return;
    if (stripWidth != side) {
        if (!strip.create(side, kRowHeight, 24)) return;
        stripWidth = side;
    }
    HDC strip_dc = strip.deviceContext();
    PatBlt(strip_dc, 0, 0, side, kRowHeight, BLACKNESS);
    const Colour& colour = feedback.sign == FeedbackSign::checking ? kChecking
                           : feedback.sign == FeedbackSign::wrong  ? kWrong
                                                                   : kTyping;
    const std::int32_t first = side / 2 - (dots - 1) * kSpacing / 2;
    for (int i = 0; i < dots; ++i) paintDot(first + i * kSpacing, kRowHeight / 2, colour);
    HDC window_dc = GetDC(window);
    BitBlt(window_dc, x, y + side - kRowHeight - kFromBottom, side, kRowHeight, strip_dc, 0, 0, SRCCOPY);
    ReleaseDC(window, window_dc);
}
