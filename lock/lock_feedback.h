// What the locked screen shows of the password, without any font: a row
// of dots at the foot of the saver's picture, one a character typed, amber
// while PAM checks, red for a while after a refusal. Drawn into the window
// after each of the saver's paints, inside the picture's square (whose
// bottom rows no figure reaches), so it bounces with it.
#pragma once

#include <cstdint>

#include "platform/win32.h"

enum class FeedbackSign { typing, checking, wrong };

struct LockFeedback {
    FeedbackSign sign = FeedbackSign::typing;
    int dots = 0;  // how many to show
};

// Paints the row over the picture the saver has just drawn at (x, y) with
// the given side; nothing when there is no dot to show.
void paintLockFeedback(HWND window, const LockFeedback& feedback, std::int32_t x, std::int32_t y, std::int32_t side);
// The most dots a picture of that side shows in its row.
int lockFeedbackCapacity(std::int32_t side);
