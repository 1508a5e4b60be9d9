/*
 * Exercises the window layer without a display. Messages go to window procedures defined here,
 * which record or count them and hand them to DefScreenSaverProc. Where a test needs a back end,
 * it fills in an LvBackend: its wait_events moves fake_now instead of sleeping, so hours of ticks
 * pass quickly, and its present notes each update. The message list, the counters, the fake clock
 * and the pending quit live outside any window, so a test has to reset those it relies on before
 * it creates a window or runs the loop.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/screensaver.h"
#include "platform/winapi/user/window.h"

namespace {

// Every test window records its messages and hands them to the default
// saver processing, as the saver does.
std::vector<UINT> received;
// Hold the size from the latest WM_CREATE. SetUp does not clear them, so they mean something only
// after a window has been made.
int created_width = 0;
int created_height = 0;

LRESULT recordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    received.push_back(message);
    if (message == WM_CREATE) {
        // WM_CREATE carries a pointer to the creation data in lParam; no other message's lParam
        // may be read this way.
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        created_width = create->cx;
        created_height = create->cy;
    }
    if (message == WM_DESTROY) {
        // Exit code 7 marks a quit that came from the window's destruction. The other quits in
        // these tests use 3 and 4.
        PostQuitMessage(7);
    }
    return DefScreenSaverProc(window, message, wParam, lParam);
}

int countOf(UINT message)
{
    int count = 0;
    for (UINT m : received) {
        // The comparison adds 1 for a match and 0 otherwise.
        count += m == message;
    }
    return count;
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        received.clear();
        lvClearQuit();
    }
    void TearDown() override
    {
        // The quit is cleared after the release, because a WM_DESTROY sent during it would make
        // recordingProc post one. Taking the clock off last keeps fakeClock from reaching later
        // tests.
        lvReleaseWindow(window);
        lvClearQuit();
        lvSetMonotonicClock(nullptr);
    }

    // The handle goes into the fixture, where TearDown releases it. A test that makes several
    // windows has to release each one first, or its handle is overwritten and lost.
    HWND make(LvWindowMode mode, const LvBackend* backend = nullptr)
    {
        LvWindowSetup setup;
        setup.proc = recordingProc;
        setup.width = 64;
        setup.height = 48;
        setup.mode = mode;
        setup.framebuffer = LvFramebuffer{pixels, 64, 48, 64 * 3, 3};
        setup.backend = backend;
        window = lvCreateWindow(setup);
        return window;
    }

    // Shared by the windows of a test and handed over by pointer, with rows of 64 * 3 = 192 bytes.
    // It outlives them because TearDown runs before the fixture is destroyed.
    std::uint8_t pixels[64 * 48 * 3] = {};
    HWND window = nullptr;
};

TEST_F(WindowTest, CreateSendsSizeAndReleaseDestroysOnce)
{
    ASSERT_NE(make(LvWindowMode::Window), nullptr);
    EXPECT_EQ(received, std::vector<UINT>{WM_CREATE});
    EXPECT_EQ(created_width, 64);
    EXPECT_EQ(created_height, 48);
    RECT client{};
    ASSERT_TRUE(GetClientRect(window, &client));
    EXPECT_EQ(client.right, 64);
    EXPECT_EQ(client.bottom, 48);

    lvDestroyWindow(window);
    // The second call must not send WM_DESTROY again. A destroyed window keeps its handle, which
    // can still be asked whether it is alive, until lvReleaseWindow.
    lvDestroyWindow(window);
    EXPECT_FALSE(lvIsWindowAlive(window));
    lvReleaseWindow(window);
    // Keeps TearDown from releasing the same handle a second time.
    window = nullptr;
    EXPECT_EQ(countOf(WM_DESTROY), 1);
}

// A procedure that answers WM_CREATE with -1 vetoes the window, and a setup without a procedure
// gets none either.
TEST_F(WindowTest, RefusedCreationReturnsNull)
{
    LvWindowSetup setup;
    setup.proc = [](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
        return message == WM_CREATE ? -1 : 0;
    };
    EXPECT_EQ(lvCreateWindow(setup), nullptr);
    setup.proc = nullptr;
    EXPECT_EQ(lvCreateWindow(setup), nullptr);
}

// A new window in this mode has nothing to paint. recordingProc does not validate anything itself,
// so it is DefScreenSaverProc that ends the invalid state; without that the last UpdateWindow
// would paint again.
TEST_F(WindowTest, UpdateWindowPaintsOnlyWhenInvalidAndDefaultValidates)
{
    make(LvWindowMode::Window);
    UpdateWindow(window);
    EXPECT_EQ(countOf(WM_PAINT), 0);
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
    EXPECT_EQ(countOf(WM_PAINT), 1);
    EXPECT_FALSE(lvIsWindowInvalid(window));
    UpdateWindow(window);
    EXPECT_EQ(countOf(WM_PAINT), 1);
}

// Releasing the context does not discard it: the next GetDC returns the same handle.
TEST_F(WindowTest, GetDcKeepsOneContextOverTheFramebuffer)
{
    make(LvWindowMode::Window);
    HDC first = GetDC(window);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(ReleaseDC(window, first), 1);
    EXPECT_EQ(GetDC(window), first);
}

struct InputCase {
    LvWindowMode mode;
    UINT message;
    WPARAM wParam;
    bool closes;
};

// A full-screen saver ends on any of these keys and buttons but not on a timer tick. In a plain
// window Escape alone closes, and an embedded one ignores even that.
TEST_F(WindowTest, InputClosesOnlyAFullScreenSaver)
{
    const InputCase cases[] = {
        {LvWindowMode::FullScreen, WM_KEYDOWN, 'A', true},
        {LvWindowMode::FullScreen, WM_LBUTTONDOWN, 0, true},
        {LvWindowMode::FullScreen, WM_RBUTTONDOWN, 0, true},
        {LvWindowMode::FullScreen, WM_MBUTTONDOWN, 0, true},
        {LvWindowMode::FullScreen, WM_TIMER, 5, false},
        {LvWindowMode::Window, WM_KEYDOWN, 'A', false},
        {LvWindowMode::Window, WM_LBUTTONDOWN, 0, false},
        {LvWindowMode::Window, WM_KEYDOWN, kLvKeyEscape, true},
        {LvWindowMode::Embedded, WM_KEYDOWN, kLvKeyEscape, false},
        {LvWindowMode::Embedded, WM_LBUTTONDOWN, 0, false},
        {LvWindowMode::Headless, WM_KEYDOWN, 'A', false},
    };
    for (const InputCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(c.mode) << " message "
                                        << c.message << " wParam " << c.wParam);
        // A round that closed its window has posted a quit, which would otherwise count against
        // the next.
        lvClearQuit();
        make(c.mode);
        lvSendMessage(window, c.message, c.wParam, lvPointParam(10, 10));
        EXPECT_EQ(lvIsWindowAlive(window), !c.closes);
        int code = -1;
        EXPECT_EQ(lvQuitPending(&code), c.closes);
        if (c.closes) {
            EXPECT_EQ(code, 7);
        }
        lvReleaseWindow(window);
        window = nullptr;
    }
}

TEST_F(WindowTest, FullScreenEndsOnMotionBeyondAFewPixelsOfWhereThePointerRested)
{
    // origin: where the back end saw the pointer as the window appeared
    // (none: the first motion sets it).
    struct MotionCase {
        const char* name;
        bool origin_known;
        int origin_x, origin_y;
        std::vector<std::pair<int, int>> moves;
        bool closes;
    };
    // Distances are measured from the resting point, not from the last position: (104, 96) to (97,
    // 103) is a step of 7 each way, but both lie within 4 of (100, 100), so the window stays.
    // (100, 105) is 5 away and closes it. With no origin known, (500, 400) becomes the origin, and
    // (503, 398) is still close to it.
    const MotionCase cases[] = {
        {"large first motion", true, 100, 100, {{600, 400}}, true},
        {"jitter from the origin", true, 100, 100, {{104, 96}, {97, 103}, {100, 100}}, false},
        {"jitter then a move", true, 100, 100, {{104, 96}, {100, 105}}, true},
        {"first motion sets the origin", false, 0, 0, {{500, 400}, {503, 398}}, false},
        {"then a move", false, 0, 0, {{500, 400}, {0, 0}}, true},
    };
    for (const MotionCase& c : cases) {
        SCOPED_TRACE(c.name);
        make(LvWindowMode::FullScreen);
        if (c.origin_known) {
            lvSetPointerOrigin(window, c.origin_x, c.origin_y);
        }
        for (const auto& [x, y] : c.moves) {
            lvSendMessage(window, WM_MOUSEMOVE, 0, lvPointParam(x, y));
        }
        EXPECT_EQ(lvIsWindowAlive(window), !c.closes);
        lvReleaseWindow(window);
        window = nullptr;
        // Closing posted a quit; it is dropped before the next case makes its window.
        lvClearQuit();
    }
}

// The pointer travels as far as (900, 450), well past what ends a full-screen saver.
TEST_F(WindowTest, MotionNeverClosesOtherModes)
{
    for (LvWindowMode mode :
         {LvWindowMode::Window, LvWindowMode::Embedded, LvWindowMode::Headless}) {
        make(mode);
        for (int i = 0; i < 10; ++i) {
            lvSendMessage(window, WM_MOUSEMOVE, 0, lvPointParam(i * 100, i * 50));
        }
        EXPECT_TRUE(lvIsWindowAlive(window)) << static_cast<int>(mode);
        lvReleaseWindow(window);
        window = nullptr;
    }
}

// The embedded mode is the strict choice here, as it ignores keys and buttons; WM_CLOSE still gets
// through.
TEST_F(WindowTest, CloseDestroysInEveryMode)
{
    make(LvWindowMode::Embedded);
    lvSendMessage(window, WM_CLOSE, 0, 0);
    EXPECT_FALSE(lvIsWindowAlive(window));
    EXPECT_EQ(countOf(WM_DESTROY), 1);
}

// Each coordinate has 16 bits of the packed value and must be read back with its sign, or -3 would
// come out as 65533. The last pair holds the two ends of the range.
TEST(PointParam, RoundTripsSignedCoordinates)
{
    for (auto [x, y] : {std::pair{0, 0}, {640, 480}, {-3, -7}, {32767, -32768}}) {
        const LPARAM packed = lvPointParam(x, y);
        EXPECT_EQ(lvPointX(packed), x);
        EXPECT_EQ(lvPointY(packed), y);
    }
}

// A clock and a back end that waits by jumping the clock forward.
std::int64_t fake_now = 0;
// Time stands still until a test or a back end's wait moves fake_now.
std::int64_t fakeClock()
{
    return fake_now;
}

// One millisecond in nanoseconds, the unit of the clock and the deadlines, while SetTimer takes
// milliseconds.
constexpr std::int64_t kMs = 1'000'000;

// The next tick is the first multiple of the period after the old deadline that lies strictly
// after `now`. For deadline 1000 and period 50 at 1234, the ticks from 1050 to 1200 are skipped
// and 1250 is next.
TEST(TimerSchedule, StaysOnTheGridAndDropsMissedTicks)
{
    struct Case {
        std::int64_t deadline, now, next;
    };
    const Case cases[] = {
        {1000, 1000, 1050},  // on time
        {1000, 1030, 1050},  // late within the period: no drift
        {1000, 1049, 1050},
        {1000, 1050, 1100},  // the next one is due already: dropped, no burst
        {1000, 1099, 1100},
        {1000, 1234, 1250},
        {1000, 10'000'000, 10'000'050},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lvScheduleNextTick(c.deadline, 50, c.now), c.next)
            << c.deadline << " at " << c.now;
    }
}

class TimerTest : public WindowTest {
protected:
    // The clock is set to zero before it is installed, so a timer set at the start of a test has
    // its first deadline one period later. The base TearDown takes the clock off again.
    void SetUp() override
    {
        WindowTest::SetUp();
        fake_now = 0;
        lvSetMonotonicClock(fakeClock);
    }
};

// Waits for the deadline and arrives a little late each time, as a loaded
// machine would; once it stalls for ten seconds.
int waits = 0;
// Not reset by makeTicking, so each test that uses lateWait sets it first.
bool stall_once = false;
bool lateWait(HWND, std::int64_t deadline)
{
    ++waits;
    // Scatters the lateness over 0 to 22 ms in a repeatable way: 7 for the first wait, then 14, 21
    // and 5. That stays below the 50 ms period, so lateness alone never costs a tick. The product
    // is an int and fits for the 216,000 waits of the longest test, but would overflow beyond
    // about 271,000.
    const std::int64_t late = (waits * 7919 % 23) * kMs;
    fake_now = deadline + late;
    // Ten seconds are 200 periods of 50 ms.
    if (stall_once && waits == 100) {
        fake_now += 10'000 * kMs;
    }
    return true;
}

// Ends the loop after a given number of ticks.
int ticks = 0;
int tick_limit = 0;
std::int64_t last_tick_at = 0;
LRESULT countingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The order matters: ticks goes up for WM_TIMER alone, since && skips the rest for other
    // messages.
    if (message == WM_TIMER && ++ticks == tick_limit) {
        last_tick_at = fake_now;
        PostQuitMessage(3);
    }
    return DefScreenSaverProc(window, message, wParam, lParam);
}

// `waits` has to restart at zero because both the lateness and the moment of the stall depend on
// it. tick_limit and stall_once are left as the test set them.
HWND makeTicking(const LvBackend* backend)
{
    waits = 0;
    ticks = 0;
    LvWindowSetup setup;
    setup.proc = countingProc;
    setup.mode = LvWindowMode::Embedded;
    setup.backend = backend;
    HWND window = lvCreateWindow(setup);
    SetTimer(window, 5, 50, nullptr);
    return window;
}

TEST_F(TimerTest, ThreeHoursOfLateWakeupsDoNotDrift)
{
    // Static, so that it still exists when TearDown releases the window, after the test body has
    // returned.
    static const LvBackend backend{.wait_events = lateWait};
    stall_once = false;
    // Three hours at 20 ticks a second: 216,000 ticks.
    tick_limit = 3 * 3600 * 20;
    window = makeTicking(&backend);
    EXPECT_EQ(lvRunMessageLoop(window), 3);
    const std::int64_t due = static_cast<std::int64_t>(tick_limit) * 50 * kMs;
    EXPECT_GE(last_tick_at, due);
    // The last tick may be late by its own wait and no more. Had each deadline been counted from
    // the late wakeup, the mean lateness of 11 ms would have added up to about 40 minutes.
    EXPECT_LT(last_tick_at, due + 23 * kMs);
}

// Wait 100 aims at 5,000 ms, is 10 ms late and then stalls, so tick 100 comes at 15,010 ms and the
// next deadline is 15,050 instead of 5,050. From there every tick lies 200 periods later, and tick
// 1000 is due at 60,000 ms, in the middle of the two bounds.
TEST_F(TimerTest, AStallSkipsMissedTicksInsteadOfBursting)
{
    static const LvBackend backend{.wait_events = lateWait};
    stall_once = true;
    tick_limit = 1000;
    window = makeTicking(&backend);
    EXPECT_EQ(lvRunMessageLoop(window), 3);
    // The 200 ticks due during the stall were dropped, and every tick took a
    // wait of its own: none came in a burst.
    EXPECT_GE(last_tick_at, (1000 + 199) * 50 * kMs);
    EXPECT_LT(last_tick_at, (1000 + 201) * 50 * kMs);
    EXPECT_EQ(waits, 1000);
}

TEST_F(TimerTest, KillTimerStopsTicks)
{
    window = makeTicking(nullptr);
    EXPECT_EQ(lvNextTimerDeadline(window), 50 * kMs);
    fake_now = 50 * kMs;
    EXPECT_EQ(lvFireDueTimers(window), 1);
    // The clock has not moved, and firing has already set the next deadline one period ahead, so
    // nothing is due.
    EXPECT_EQ(lvFireDueTimers(window), 0);
    EXPECT_TRUE(KillTimer(window, 5));
    EXPECT_FALSE(KillTimer(window, 5));
    fake_now = 500 * kMs;
    EXPECT_EQ(lvFireDueTimers(window), 0);
    // Without a timer the deadline is the largest value, so that comparing against it needs no
    // special case.
    EXPECT_EQ(lvNextTimerDeadline(window), std::numeric_limits<std::int64_t>::max());
}

// Asks for a repaint in the first wait and returns false in the second, which tells the loop that
// the display is gone.
bool exposeThenLoseDisplay(HWND window, std::int64_t)
{
    ++waits;
    if (waits == 1) {
        InvalidateRect(window, nullptr, FALSE);
        return true;
    }
    return false;
}

TEST_F(WindowTest, LoopPaintsAfterExposeAndEndsWhenTheDisplayIsGone)
{
    static const LvBackend backend{.wait_events = exposeThenLoseDisplay};
    waits = 0;
    make(LvWindowMode::Embedded, &backend);
    // The 7 comes from recordingProc's WM_DESTROY, so the loop ended by destroying the window. It
    // also took the pending quit with it, as the last check shows.
    EXPECT_EQ(lvRunMessageLoop(window), 7);
    EXPECT_EQ(countOf(WM_PAINT), 1);
    EXPECT_EQ(countOf(WM_DESTROY), 1);
    EXPECT_FALSE(lvQuitPending(nullptr));
}

TEST_F(WindowTest, AHiddenWindowIsNeverInvalidAndIsWhollyInvalidWhenShownAgain)
{
    make(LvWindowMode::FullScreen);
    EXPECT_TRUE(lvIsWindowShown(window));
    InvalidateRect(window, nullptr, FALSE);
    // Hiding drops the repaint that was already pending, and a request made while hidden is
    // ignored, so the UpdateWindow below finds nothing to do.
    lvSetWindowShown(window, false);
    EXPECT_FALSE(lvIsWindowShown(window));
    EXPECT_FALSE(lvIsWindowInvalid(window));
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
    EXPECT_FALSE(lvIsWindowInvalid(window));
    EXPECT_EQ(countOf(WM_PAINT), 0);

    lvSetWindowShown(window, true);
    // Showing the window is enough to make it invalid; no InvalidateRect comes in between.
    EXPECT_TRUE(lvIsWindowInvalid(window));
    UpdateWindow(window);
    EXPECT_EQ(countOf(WM_PAINT), 1);
    // Shown twice is shown once: nothing new to paint.
    lvSetWindowShown(window, true);
    EXPECT_FALSE(lvIsWindowInvalid(window));
}

// Hides the window in the third wait and shows it in the sixth; ticks and
// paints are written down as T and P.
std::string tick_log;
bool hideForAWhile(HWND window, std::int64_t deadline)
{
    ++waits;
    // Arrives exactly at the deadline, so each wait is followed by one tick.
    fake_now = deadline;
    if (waits == 3) {
        lvSetWindowShown(window, false);
    }
    if (waits == 6) {
        lvSetWindowShown(window, true);
    }
    return true;
}

LRESULT tickPaintProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TIMER) {
        // As the saver ticks: it asks for a paint at once.
        tick_log += 'T';
        InvalidateRect(window, nullptr, FALSE);
        // Sends WM_PAINT from inside the WM_TIMER handling, so a visible window logs its P right
        // after the T. While it is hidden, the call does nothing and the T stands alone.
        UpdateWindow(window);
        if (++ticks == 8) {
            PostQuitMessage(3);
        }
    }
    if (message == WM_PAINT) {
        tick_log += 'P';
    }
    return DefScreenSaverProc(window, message, wParam, lParam);
}

TEST_F(TimerTest, AHiddenWindowKeepsTickingAndPaintsOnceShownAgain)
{
    static const LvBackend backend{.wait_events = hideForAWhile};
    waits = 0;
    ticks = 0;
    tick_log.clear();
    LvWindowSetup setup;
    setup.proc = tickPaintProc;
    setup.mode = LvWindowMode::FullScreen;
    setup.backend = &backend;
    window = lvCreateWindow(setup);
    SetTimer(window, 5, 50, nullptr);
    EXPECT_EQ(lvRunMessageLoop(window), 3);
    // Ticks 1 and 2 paint. The third wait hides the window, so ticks 3 to 5 do not. The sixth wait
    // shows it, which causes a paint of its own before tick 6, and ticks 6 to 8 paint again.
    EXPECT_EQ(tick_log, "TPTP"
                        "TTT"
                        "P"
                        "TPTPTP");
}

// The loop returns the code posted earlier without destroying the window, so the exit code is 4
// and not 7.
TEST_F(WindowTest, QuitPostedBeforeTheLoopEndsItAtOnce)
{
    make(LvWindowMode::Window);
    PostQuitMessage(4);
    EXPECT_EQ(lvRunMessageLoop(window), 4);
    EXPECT_TRUE(lvIsWindowAlive(window));
}

TEST_F(WindowTest, HeadlessWindowStartsBlackAndTicksOnRequest)
{
    window = lvHeadlessCreateWindow(recordingProc, 5, 3);
    ASSERT_NE(window, nullptr);
    const LvFramebuffer* framebuffer = lvWindowFramebuffer(window);
    EXPECT_EQ(framebuffer->width, 5);
    EXPECT_EQ(framebuffer->height, 3);
    // Rows are packed without padding: 5 pixels of 3 bytes make 15, and three rows make the 45
    // bytes checked below.
    EXPECT_EQ(framebuffer->stride, 15);
    EXPECT_EQ(framebuffer->bytes_per_pixel, 3);
    for (int i = 0; i < 15 * 3; ++i) {
        ASSERT_EQ(framebuffer->pixels[i], 0) << i;
    }
    SetTimer(window, 5, 50, nullptr);
    // Ticks come on request, without waiting for the 50 ms to pass.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(lvTickNow(window));
    }
    EXPECT_EQ(countOf(WM_TIMER), 3);
    InvalidateRect(window, nullptr, FALSE);
    // One call delivers the tick and then the pending paint.
    EXPECT_TRUE(lvTickNow(window));
    EXPECT_EQ(countOf(WM_PAINT), 1);

    lvSendMessage(window, WM_CLOSE, 0, 0);
    EXPECT_FALSE(lvTickNow(window));
    // Three ticks and one more with the paint; the call on the closed window added none.
    EXPECT_EQ(countOf(WM_TIMER), 4);
}

TEST_F(WindowTest, HeadlessRefusesSizesBelowOne)
{
    EXPECT_EQ(lvHeadlessCreateWindow(recordingProc, 0, 10), nullptr);
    EXPECT_EQ(lvHeadlessCreateWindow(recordingProc, 10, -1), nullptr);
    // The pixel count alone would be 2 to the power of 60, far beyond an int, so the size must be
    // refused before it is multiplied in that type.
    EXPECT_EQ(lvHeadlessCreateWindow(recordingProc, 1 << 30, 1 << 30), nullptr);
    // The refusal comes before WM_CREATE, so the procedure never hears of these windows.
    EXPECT_TRUE(received.empty());
}

}  // namespace

namespace {

std::vector<LvWindowUpdate> updates;

// Stores a copy, so the test can look at the updates after the call that presented them has
// returned.
void recordUpdate(HWND, const LvWindowUpdate& update) { updates.push_back(update); }

// A picture blitted twice in one paint, apart, as a paint moving it would.
LRESULT twoBlitsProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        HDC dc = GetDC(window);
        // PatBlt takes a position and a size, so the two boxes run from (2, 3) to (6, 8) and from
        // (30, 20) to (32, 22). The context is released before the message ends, yet that must not
        // present anything yet.
        PatBlt(dc, 2, 3, 4, 5, BLACKNESS);
        PatBlt(dc, 30, 20, 2, 2, BLACKNESS);
        ReleaseDC(window, dc);
    }
    return DefScreenSaverProc(window, message, wParam, lParam);
}

void expectBox(const RECT& rect, LONG left, LONG top, LONG right, LONG bottom)
{
    EXPECT_EQ(rect.left, left);
    EXPECT_EQ(rect.top, top);
    EXPECT_EQ(rect.right, right);
    EXPECT_EQ(rect.bottom, bottom);
}

}  // namespace

TEST_F(WindowTest, AMessageIsPresentedOnceWithAllItDrewAndTheLitBox)
{
    static const LvBackend backend{.present = recordUpdate};
    updates.clear();
    LvWindowSetup setup;
    setup.proc = twoBlitsProc;
    setup.width = 64;
    setup.height = 48;
    setup.framebuffer = LvFramebuffer{pixels, 64, 48, 64 * 3, 3};
    setup.backend = &backend;
    window = lvCreateWindow(setup);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(updates.empty());

    InvalidateRect(window, nullptr, FALSE);
    EXPECT_TRUE(lvRunTurn(window));
    ASSERT_EQ(updates.size(), 1u);
    // The smallest box around both blits, the gap between them included.
    expectBox(updates[0].damage, 2, 3, 32, 22);
    EXPECT_TRUE(updates[0].lit_known);
    // Black drawn on a black framebuffer leaves nothing lit, so the box is empty but known.
    expectBox(updates[0].lit, 0, 0, 0, 0);

    // Outside a message, letting the context go presents what it drew.
    HDC dc = GetDC(window);
    PatBlt(dc, 0, 0, 1, 1, BLACKNESS);
    // Drawing alone presents nothing; that waits for the release of the context.
    EXPECT_EQ(updates.size(), 1u);
    ReleaseDC(window, dc);
    ASSERT_EQ(updates.size(), 2u);
    expectBox(updates[1].damage, 0, 0, 1, 1);
    // Nothing drawn since: nothing to present.
    lvPresentWindow(window);
    // False means the turn found nothing to do.
    EXPECT_FALSE(lvRunTurn(window));
    EXPECT_EQ(updates.size(), 2u);
}

// The monitors come from the window here, first through its setup and then through
// lvSetWindowMonitors.
TEST_F(WindowTest, PushedMonitorsAreWhatTheMonitorCallsList)
{
    LvWindowSetup setup;
    setup.proc = recordingProc;
    setup.width = 64;
    setup.height = 48;
    setup.framebuffer = LvFramebuffer{pixels, 64, 48, 64 * 3, 3};
    setup.monitors[0] = RECT{0, 0, 40, 48};
    setup.monitors[1] = RECT{40, 0, 64, 30};
    setup.monitor_count = 2;
    window = lvCreateWindow(setup);
    ASSERT_NE(window, nullptr);
    auto listed = [] {
        std::vector<RECT> rects;
        EnumDisplayMonitors(
            nullptr, nullptr,
            [](HMONITOR, HDC, LPRECT rect, LPARAM data) -> BOOL {
                // The rectangle is copied, because the pointer is good for the length of the
                // callback only.
                reinterpret_cast<std::vector<RECT>*>(data)->push_back(*rect);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&rects));
        return rects;
    };
    ASSERT_EQ(listed().size(), 2u);
    expectBox(listed()[1], 40, 0, 64, 30);

    // More than the limit keeps the first ones; none is the window alone.
    RECT many[kLvMaxMonitors + 3];
    for (int i = 0; i < kLvMaxMonitors + 3; ++i) {
        // One-pixel columns side by side, so the left edge of the last one listed tells how many
        // were kept and that they are the first ones.
        many[i] = RECT{i, 0, i + 1, 1};
    }
    lvSetWindowMonitors(window, many, kLvMaxMonitors + 3);
    ASSERT_EQ(listed().size(), static_cast<std::size_t>(kLvMaxMonitors));
    expectBox(listed().back(), kLvMaxMonitors - 1, 0, kLvMaxMonitors, 1);
    lvSetWindowMonitors(window, nullptr, 0);
    ASSERT_EQ(listed().size(), 1u);
    expectBox(listed()[0], 0, 0, 64, 48);
}
