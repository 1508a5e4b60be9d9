/*
 * Feeds the saver settings a user might have typed by hand, along with tiny windows, and checks
 * which values it ends up using. Each table row is written to the settings file, a window is
 * opened while stderr is captured, and the resulting globals are compared with the row. The window
 * is then ticked into a transition with a counting invariant handler installed, to show that the
 * values in use break no precondition.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "saver/invariant.h"
#include "saver/settings.h"
#include "tests/saver/saver_fixture.h"

namespace {

int invariant_reports = 0;
void countReport(const char*, const char*)
{
    ++invariant_reports;
}

// Counts every occurrence of prefix, including any in the middle of a line.
int countLines(const std::string& text, const std::string& prefix)
{
    int count = 0;
    for (std::size_t at = text.find(prefix); at != std::string::npos;
         at = text.find(prefix, at + 1)) {
        ++count;
    }
    return count;
}

// The numbers are the values expected after the window opens, not those in the file; side is the
// picture side and reported says whether a message is expected.
struct HandEdited {
    const char* settings;
    int width, height;
    std::int32_t delay_min, delay_max, morph_delay, morph_steps, max_size, side;
    bool reported;
};

// Numbers too large for 32 bits end up at these limits, and are kept if the limit itself is
// usable, as for MorphSteps.
constexpr std::int32_t kMin = INT32_MIN;
constexpr std::int32_t kMax = INT32_MAX;

// What the driver runs with after window creation, and whether it said so.
const HandEdited kHandEdited[] = {
    {"DelayMin=600\nDelayMax=350\n", 800, 600, 350, 600, 60, 30, 300, 150, true},
    {"DelayMin=99999999999\n", 800, 600, 350, 600, 60, 30, 300, 150, true},
    {"DelayMin=-99999999999\nDelayMax=99999999999\n", 800, 600, kMin, kMax, 60, 30, 300, 150,
     false},
    {"DelayMin=-5\nDelayMax=-1\n", 800, 600, -5, -1, 60, 30, 300, 150, false},
    {"MorphSteps=0\n", 800, 600, 350, 600, 60, 30, 300, 150, true},
    {"MorphSteps=-4\nMorphDelay=-1\n", 800, 600, 350, 600, 60, 30, 300, 150, true},
    {"MorphSteps=99999999999\n", 800, 600, 350, 600, 60, kMax, 300, 150, false},
    {"MorphDelay=0\nMaxSize=20\n", 800, 600, 350, 600, 0, 30, 20, 20, false},
    {"MaxSize=0\n", 800, 600, 350, 600, 60, 30, 300, 150, true},
    {"MaxSize=-99999999999\n", 800, 600, 350, 600, 60, 30, 300, 150, true},
    {"MaxSize=1\n", 800, 600, 350, 600, 60, 30, 1, 1, false},
    {"", 3, 100, 350, 600, 60, 30, 300, 1, true},
    {"", 100, 2, 350, 600, 60, 30, 300, 1, true},
    {"", 4, 4, 350, 600, 60, 30, 300, 1, false},
    {"MaxSize=0\nMorphSteps=0\n", 1, 1, 350, 600, 60, 30, 300, 1, true},
};

// A replaced delay limit takes its partner with it: DelayMin=99999999999 becomes INT32_MAX, which
// exceeds the DelayMax of 600, so the pair returns to 350 and 600. A window 3 wide has a quarter
// of 0, which is raised to 1 and reported, while 4 x 4 gives 1 without a message.
TEST_F(SaverTest, HandEditedSettingsAreReplacedOnlyWhenTheyBreakSomething)
{
    const InvariantHandler previous = setInvariantHandler(countReport);
    for (const HandEdited& c : kHandEdited) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << "\n" << c.settings);
        resetSaverState();
        writeSettings(c.settings);
        const std::string file_before = readText(config.iniPath());
        invariant_reports = 0;

        testing::internal::CaptureStderr();
        ASSERT_NE(openWindow(c.width, c.height), nullptr);
        const std::string said = testing::internal::GetCapturedStderr();

        EXPECT_EQ(DelayMin, c.delay_min);
        EXPECT_EQ(DelayMax, c.delay_max);
        EXPECT_EQ(MorphDelay, c.morph_delay);
        EXPECT_EQ(MorphSteps, c.morph_steps);
        EXPECT_EQ(MaxSize, c.max_size);
        EXPECT_EQ(imageSide, c.side);
        // One message covers the whole opening, even in the last row, where three things are
        // replaced.
        EXPECT_EQ(countLines(said, "lumivex:"), c.reported ? 1 : 0) << said;
        // Replacement happens in memory only; the user's file must keep its text.
        EXPECT_EQ(readText(config.iniPath()), file_before);

        // It runs: ticks, paints, and a transition starts on the second tick.
        DelayCount = 0;
        // With the countdown set to 0, three ticks are enough whatever was drawn; a limit of
        // INT32_MAX could otherwise mean an endless wait.
        ASSERT_TRUE(tick(3));
        EXPECT_GT(startDots.size(), 0);
        EXPECT_EQ(invariant_reports, 0);
        closeWindow();
    }
    setInvariantHandler(previous);
}

}  // namespace
