// What the Wayland tests share: the programs under test, starting a session
// or skipping when its compositor is not installed, and reading pictures.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "tests/support/compositor_session.h"

inline const std::string kLumivex = LUMIVEX_BINARY;
constexpr std::uint32_t kBlack = 0;

#define START_SESSION(Kind, session, ...)                                                        \
    Kind session(__VA_ARGS__);                                                                   \
    if (!session.ok()) {                                                                         \
        if (session.why().rfind("not installed", 0) == 0 || session.why().rfind("cannot run here", 0) == 0) { \
            GTEST_SKIP() << #Kind ": " << session.why();                                         \
        }                                                                                        \
        FAIL() << session.why();                                                                 \
    }

void sleepFor(double seconds);
// What lumivex --render makes of the same seed after ticks, or an empty
// picture.
OutputPicture rendered(CompositorSession& session, int width, int height, long ticks);
// The count lumivex reports with LUMIVEX_TICK_REPORT=1, or -1.
long reportedTicks(const std::string& errors);
// The runs of lit (not black) pixels along rows (or columns): a dot of n by
// n device pixels makes runs of n, or longer where dots touch, and never
// shorter but where the output's edge cuts it. Dense figures touch often,
// so 4 may outnumber 3; a picture the compositor stretched has few or no
// runs of 3 at all.
struct LitRuns {
    int most_common = 0;  // the commonest length; 0 when nothing is lit
    int short_inside = 0;  // runs shorter than 3 away from the edges
    int threes = 0;        // runs of exactly 3
    int total = 0;
};
LitRuns litRuns(const OutputPicture& picture, bool along_rows);
// The box around the pixels from first_row down for which wanted(x, y)
// holds, and a copy of a picture's box.
struct Box {
    int left, top, width, height;
};
Box boxWhere(const OutputPicture& shot, int first_row, const std::function<bool(int, int)>& wanted);
OutputPicture crop(const OutputPicture& shot, const Box& box);
// Keeps a picture for a person to look at, as NAME.ppm in the folder
// LUMIVEX_TEST_SHOTS names (nothing when it is not set).
void keepShot(const std::string& name, const OutputPicture& picture);
// Whether program is still running (not ended, not a zombie).
bool running(const Program& program);
