/*
 * Runs the saver in a headless window and checks its global state and painted pixels against
 * figures worked out in advance. Most cases write settings, open a window and then tick, and the
 * settings have to be in place before the window opens. A tick moves and turns the picture and
 * leads to a paint, while a running transition advances by one step per paint, so tests that count
 * steps count paints. The cases at the end need no window: they solve for a seed that yields a
 * chosen draw, or swap the invariant handler to catch reports.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "dots/shapes.h"
#include "saver/invariant.h"
#include "saver/random.h"
#include "saver/settings.h"
#include "surface/surface.h"
#include "tests/saver/saver_fixture.h"

namespace {

// The first value the generator gives after seedRandom(seed).
int firstValueAfterSeed(std::uint32_t seed)
{
    // Unsigned arithmetic wraps modulo 2^32, as the generator's state does. The value is bits 16
    // to 30 of the new state, so it lies in 0 to 32767.
    const std::uint32_t state = seed * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 32767u);
}

TEST_F(SaverTest, FirstCountdownAndFigureComeFromTheUnseededGenerator)
{
    ASSERT_NE(openWindow(640, 480), nullptr);
    EXPECT_EQ(DelayCount, 350);
    Dots figure11(10000);
    loadShape(11, figure11);
    EXPECT_TRUE(sameDots(displayedDots, figure11));
    EXPECT_FALSE(transitionRunning);
    EXPECT_EQ(timerId, 5u);
    // Seeding from the clock comes last, after both draws.
    EXPECT_EQ(nextRandom(), firstValueAfterSeed(static_cast<std::uint32_t>(kFixedClock)));
}

// Each expected side is a quarter of the window's shorter side, capped by MaxSize: 1024 x 768
// gives 768 / 4 = 192, and MaxSize=50 brings the same window down to 50.
TEST_F(SaverTest, PictureSideFollowsTheWindowAndMaxSize)
{
    struct Case {
        int width, height;
        const char* settings;
        std::int32_t side;
    };
    const Case cases[] = {
        {640, 480, "", 120},   {800, 600, "", 150},   {1024, 768, "", 192},
        {1280, 1024, "", 256}, {1600, 1200, "", 300}, {152, 112, "", 28},
        {1024, 768, "MaxSize=50\n", 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " " << c.settings);
        // The saver's state is global, so without this a case would start from the size and
        // settings of the one before it.
        resetSaverState();
        writeSettings(c.settings);
        ASSERT_NE(openWindow(c.width, c.height), nullptr);
        EXPECT_EQ(imageSide, c.side);
        std::int32_t width = 0, height = 0;
        pictureSurface.getSize(width, height);
        EXPECT_EQ(width, c.side);
        EXPECT_EQ(height, c.side);
        closeWindow();
    }
}

// Index i holds the position after i ticks, with index 0 taken before the first. The picture is
// 120 wide and moves 3 across and 5 down per tick. It turns at x = 519 after 173 ticks, since 522
// + 120 would pass 640, and at y = 355 after 71, since 360 + 120 would equal 480, which the strict
// limit excludes. The trip back to x = 0 ends at tick 346, hence 350 ticks.
TEST_F(SaverTest, PictureBouncesInside640x480)
{
    ASSERT_NE(openWindow(640, 480), nullptr);
    std::vector<std::int32_t> xs{pictureX};
    std::vector<std::int32_t> ys{pictureY};
    for (int i = 0; i < 350; ++i) {
        ASSERT_TRUE(tick());
        xs.push_back(pictureX);
        ys.push_back(pictureY);
        // Never past the window, never on its last column or row.
        ASSERT_GE(pictureX, 0);
        ASSERT_LT(pictureX + imageSide, 640);
        ASSERT_GE(pictureY, 0);
        ASSERT_LT(pictureY + imageSide, 480);
    }
    // Right edge: 516, 519, back to 516; left edge: 3, 0, 3.
    EXPECT_EQ((std::vector<std::int32_t>{xs[0], xs[1], xs[172], xs[173], xs[174]}),
              (std::vector<std::int32_t>{0, 3, 516, 519, 516}));
    EXPECT_EQ((std::vector<std::int32_t>{xs[345], xs[346], xs[347]}),
              (std::vector<std::int32_t>{3, 0, 3}));
    // Bottom edge: 350, 355, back to 350; top edge: 5, 0, 5.
    EXPECT_EQ((std::vector<std::int32_t>{ys[0], ys[1], ys[70], ys[71], ys[72]}),
              (std::vector<std::int32_t>{0, 5, 350, 355, 350}));
    EXPECT_EQ((std::vector<std::int32_t>{ys[141], ys[142], ys[143]}),
              (std::vector<std::int32_t>{5, 0, 5}));
}

TEST_F(SaverTest, FirstTickTurnsBy180And180And360)
{
    ASSERT_NE(openWindow(640, 480), nullptr);
    ASSERT_TRUE(tick());
    EXPECT_EQ(phase, 0.01);
    Matrix4x4 expected;
    expected.rotate(180.0, 180.0, 360.0);
    // The comparison is exact because both matrices come from the same angles; a driver that
    // passed even slightly different ones would fail here.
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(rotationMatrix.m[i], expected.m[i]) << i;
    }
}

TEST_F(SaverTest, PhaseWrapsAfterAbout17HoursWithoutAJump)
{
    // 1,256,637 steps of 0.01 bring the phase to about 12566.37, just short of 4000 pi
    // (12566.3706). The next step would give 12566.38, so the wrapped phase is about 0.0094. The
    // tolerance leaves room for the rounding error of over a million additions.
    for (int i = 0; i < 1'256'637; ++i) {
        updateRotation();
    }
    EXPECT_GT(phase, 12566.36);
    const Matrix4x4 before = rotationMatrix;
    updateRotation();
    EXPECT_NEAR(phase, 0.0094, 0.0005);
    updateRotation();
    // One more step of 0.01 turns each angle by at most a few degrees.
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(rotationMatrix.m[i], before.m[i], 0.2) << i;
    }
}

TEST_F(SaverTest, CountdownOfNStartsTheTransitionOnTickNPlus2)
{
    for (int n : {0, 1, 5}) {
        SCOPED_TRACE(testing::Message() << "countdown " << n);
        resetSaverState();
        // Equal limits leave the random draw a single possible result, so the countdown is known
        // to be n.
        writeSettings("DelayMin=" + std::to_string(n) + "\nDelayMax=" + std::to_string(n) +
                      "\nMorphDelay=0\n");
        ASSERT_NE(openWindow(640, 480), nullptr);
        ASSERT_EQ(DelayCount, n);
        // With n = 1 the countdown reads 0 after tick 1 and -1 after tick 2, both without a
        // transition; tick 3 then starts it.
        for (int t = 1; t <= n + 1; ++t) {
            ASSERT_TRUE(tick());
            EXPECT_FALSE(transitionRunning) << "tick " << t;
            EXPECT_EQ(DelayCount, n - t);
        }
        ASSERT_TRUE(tick());
        EXPECT_TRUE(transitionRunning);
        EXPECT_GT(startDots.size(), 0);
        closeWindow();
    }
}

// Keeps the dots a paint is about to draw.
Dots dots_before_paint(10000);
LRESULT recordingSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The copy has to be taken before the message is passed on, because the paint draws the dots
    // and then moves them within the same call.
    if (message == WM_PAINT) {
        dots_before_paint.copyFrom(displayedDots);
    }
    return ScreenSaverProc(window, message, wParam, lParam);
}

// The picture that drawing dots with the current matrices gives.
::testing::AssertionResult windowShows(HWND window, const Dots& dots)
{
    // Draws the reference with the driver's current matrices and reads the window at the current
    // picture position, so it must be called before another tick changes either.
    Surface expected;
    if (!expected.create(imageSide, imageSide, 24)) {
        return ::testing::AssertionFailure() << "no reference surface";
    }
    // Whole rows are compared, background included, so the reference needs a known black ground.
    PatBlt(expected.deviceContext(), 0, 0, imageSide, imageSide, BLACKNESS);
    dots.draw(expected, viewMatrix, rotationMatrix);
    const LvFramebuffer* shown = lvWindowFramebuffer(window);
    const std::int32_t stride = Surface::strideFor(imageSide);
    bool any_lit = false;
    for (std::int32_t row = 0; row < imageSide; ++row) {
        const std::uint8_t* want = expected.pixelData() + row * stride;
        // Pixels take 3 bytes. The window's rows are addressed by its own stride and the
        // reference's by the surface's, and only imageSide * 3 bytes are compared, which leaves
        // row padding out.
        const std::uint8_t* got = shown->pixels + (pictureY + row) * shown->stride + pictureX * 3;
        if (std::memcmp(want, got, static_cast<std::size_t>(imageSide) * 3) != 0) {
            return ::testing::AssertionFailure() << "row " << row << " differs";
        }
        for (std::int32_t i = 0; i < imageSide * 3; ++i) {
            any_lit = any_lit || got[i] != 0;
        }
    }
    // Two black squares would match as well, so a picture with no lit pixel counts as a failure.
    if (!any_lit) {
        return ::testing::AssertionFailure() << "the picture is black";
    }
    return ::testing::AssertionSuccess();
}

// Looks at x, y and z only. Sets of different size count as different even when their common part
// agrees.
bool anyPositionDiffers(const Dots& a, const Dots& b)
{
    for (std::int32_t i = 0; i < a.size() && i < b.size(); ++i) {
        const Vector4 p = a.getPosition(i);
        const Vector4 q = b.getPosition(i);
        if (p.x != q.x || p.y != q.y || p.z != q.z) {
            return true;
        }
    }
    return a.size() != b.size();
}

TEST_F(SaverTest, AFrameShowsTheDotsAsThePreviousStepLeftThem)
{
    writeSettings("DelayMin=0\nDelayMax=0\nMorphDelay=0\n");
    ASSERT_NE(openWindow(640, 480, recordingSaverProc), nullptr);
    ASSERT_TRUE(tick());
    // No transition runs on tick 1, so the paint leaves the dots alone and they can be compared
    // directly. From tick 2 on they are already one step ahead of the window, which is why the
    // loop uses the recorded copy.
    EXPECT_TRUE(windowShows(window, displayedDots));
    for (int t = 2; t <= 6; ++t) {
        SCOPED_TRACE(testing::Message() << "tick " << t);
        ASSERT_TRUE(tick());
        ASSERT_TRUE(transitionRunning);
        EXPECT_TRUE(windowShows(window, dots_before_paint));
        // The step after the draw moved the dots on.
        EXPECT_TRUE(anyPositionDiffers(dots_before_paint, displayedDots));
    }
}

TEST_F(SaverTest, HandOverLeavesAnExactCopyOfTheDestination)
{
    writeSettings("DelayMin=0\nDelayMax=0\nMorphDelay=0\nMorphSteps=3\n");
    ASSERT_NE(openWindow(640, 480), nullptr);
    ASSERT_TRUE(tick(2));
    ASSERT_TRUE(transitionRunning);
    // The second tick both started the transition and painted once, so counting begins at 1. The
    // limit of 100 ends the loop if the transition never finishes.
    int paints = 1;
    while (transitionRunning && paints < 100) {
        ASSERT_TRUE(tick());
        ++paints;
    }
    // Three travelling frames, then the frame in which nothing moves.
    EXPECT_EQ(paints, 4);
    EXPECT_FALSE(transitionRunning);
    EXPECT_TRUE(sameDots(displayedDots, destDots));
    // The countdown drawn at the start runs from the next tick on.
    EXPECT_EQ(DelayCount, 0);
    ASSERT_TRUE(tick());
    EXPECT_EQ(DelayCount, -1);
    EXPECT_FALSE(transitionRunning);
}

TEST_F(SaverTest, ASystemPaintAdvancesARunningTransition)
{
    writeSettings("DelayMin=0\nDelayMax=0\nMorphDelay=0\n");
    ASSERT_NE(openWindow(640, 480), nullptr);
    ASSERT_TRUE(tick(2));
    ASSERT_TRUE(transitionRunning);
    ASSERT_GT(transition.planSize(), 0);
    EXPECT_EQ(transition.planEntries()[0].steps_done, 1);
    const double phase_before = phase;
    const std::int32_t x_before = pictureX;

    // An expose between ticks.
    InvalidateRect(window, nullptr, FALSE);
    // UpdateWindow paints at once, without a tick. The transition therefore gains a step while the
    // phase and the position, which belong to the tick, stay as they were.
    UpdateWindow(window);
    EXPECT_EQ(transition.planEntries()[0].steps_done, 2);
    EXPECT_EQ(phase, phase_before);
    EXPECT_EQ(pictureX, x_before);
    EXPECT_FALSE(lvIsWindowInvalid(window));
}

TEST_F(SaverTest, ClosingTheWindowStopsTheTickAndQuitsWithZero)
{
    ASSERT_NE(openWindow(640, 480), nullptr);
    lvSendMessage(window, WM_CLOSE, 0, 0);
    EXPECT_FALSE(lvIsWindowAlive(window));
    // Starts at -1 so that a 0 afterwards must have come from the quit message.
    int code = -1;
    EXPECT_TRUE(lvQuitPending(&code));
    EXPECT_EQ(code, 0);
}

// A seed whose next draw is r: the state must become r << 16.
std::uint32_t seedGiving(int r)
{
    // Newton's iteration for the inverse modulo 2^32. An odd number is its own inverse modulo 8,
    // so the start is right in 3 bits and each round doubles that: 6, 12, 24, 48. Five rounds more
    // than cover 32 bits.
    std::uint32_t inverse = 214013u;
    for (int i = 0; i < 5; ++i) {
        inverse *= 2u - 214013u * inverse;
    }
    // Solves seed * 214013 + 2531011 = r << 16 for the seed. With r = 1 the state becomes 65536,
    // and shifting it right by 16 gives 1 again.
    return ((static_cast<std::uint32_t>(r) << 16) - 2531011u) * inverse;
}

std::string last_report;
void keepReport(const char* module, const char* expression)
{
    last_report = std::string(module) + ": " + expression;
}

TEST(SaverRandom, RangeAndShapeIndexScaleAsDocumented)
{
    struct RangeCase {
        int r;
        std::int32_t min_num, max_num, result;
    };
    // The results fit min_num + r * (max_num - min_num) / 32767 rounded down, so the top value
    // needs r = 32767: 32766 gives 249.99 and hence 599. The full 32-bit range has a span that
    // overflows a signed 32-bit difference.
    const RangeCase ranges[] = {
        {41, 350, 600, 350},          {32766, 350, 600, 599},
        {32767, 350, 600, 600},       {0, INT32_MIN, INT32_MAX, INT32_MIN},
        {32767, INT32_MIN, INT32_MAX, INT32_MAX}, {16384, -10, 10, 0},
        {12345, 7, 7, 7},
    };
    for (const RangeCase& c : ranges) {
        seedRandom(seedGiving(c.r));
        EXPECT_EQ(randomInRange(c.min_num, c.max_num), c.result)
            << "r " << c.r << " in " << c.min_num << " .. " << c.max_num;
    }
    struct ShapeCase {
        int r;
        std::int32_t index;
    };
    // These fit r * 20 / 32767 rounded to nearest: 819 gives 0.4999 and index 0, 820 gives 0.5005
    // and index 1. The first and last index thus get about half as many draws as the others.
    for (const ShapeCase& c : {ShapeCase{0, 0}, ShapeCase{819, 0}, ShapeCase{820, 1},
                               ShapeCase{18467, 11}, ShapeCase{31947, 19}, ShapeCase{31948, 20},
                               ShapeCase{32767, 20}}) {
        seedRandom(seedGiving(c.r));
        EXPECT_EQ(randomShapeIndex(), c.index) << "r " << c.r;
    }
    // The generator's state outlives the test, so it is left at a fixed seed instead of the last
    // case's.
    seedRandom(1);
}

TEST(SaverInvariants, BrokenPreconditionsAreReportedAndChangeNothing)
{
    const InvariantHandler previous = setInvariantHandler(keepReport);
    last_report.clear();
    EXPECT_EQ(randomInRange(5, 4), 5);
    EXPECT_EQ(last_report, "Saver: max_num>=min_num");
    last_report.clear();
    // The identity is a known starting value: m[0] still being 1.0 shows that the refused call did
    // not write it.
    viewMatrix.setIdentity();
    setupView(0, 8);
    EXPECT_EQ(last_report, "Saver: (x>0) && (y>0)");
    EXPECT_EQ(viewMatrix.m[0], 1.0);
    // The handler is global too; left in place, it would swallow the reports of later tests.
    setInvariantHandler(previous);
}

}  // namespace
