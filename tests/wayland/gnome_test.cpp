// lumivex on a headless GNOME Shell, seen through the shell's own
// screenshots: the shell starts in its overview, which the saver closes so
// that it covers the whole screen and gets the keys.
#include <gtest/gtest.h>
#include <signal.h>

#include "tests/support/session_process.h"
#include "tests/wayland/test_support.h"

namespace {

#define START_GNOME(session, ...) START_SESSION(GnomeShellSession, session, __VA_ARGS__)

// The shell goes into its overview once its start-up is done, later on a
// busy machine; a saver shown before then would end up under it.
bool reachesItsOverview(GnomeShellSession& session) {
    bool overview = session.overviewOpen();
    for (int round = 0; round < 50 && !overview; ++round) {
        sleepFor(0.2);
        overview = session.overviewOpen();
    }
    return overview;
}

// Slow ticks, so that the shot falls between two: the screen is the picture
// lumivex --render makes after the ticks the saver counted (or one fewer).
TEST(GnomeFullScreen, ClosesTheOverviewAndShowsTheRenderedPictureOnTheWholeScreen) {
    START_GNOME(session, 640, 480);
    ASSERT_TRUE(reachesItsOverview(session)) << "the shell did not start in its overview";
    std::vector<std::string> env = session.sessionEnv();
    env.insert(env.end(), {"LUMIVEX_TICK_MS=700", "LUMIVEX_TICK_REPORT=1"});
    Program saver = session.startAsUser({kLumivex, "--fullscreen", "--clock", "1000"}, env);
    // The overview slides away first, slower on a busy machine.
    sleepFor(3.4);
    OutputPicture shot;
    ASSERT_TRUE(session.grab(shot));
    EXPECT_FALSE(session.overviewOpen()) << "the overview is still open";
    kill(saver.pid, SIGTERM);
    Ended ended = session.wait(saver, 5);
    ASSERT_TRUE(ended.exited) << ended.errors;
    const long ticks = reportedTicks(ended.errors);
    ASSERT_GE(ticks, 2) << ended.errors;
    ASSERT_EQ(shot.width, 640);
    ASSERT_EQ(shot.height, 480);
    bool equal = false;
    for (long n = ticks; n >= ticks - 1 && !equal; --n) equal = rendered(session, 640, 480, n).pixels == shot.pixels;
    if (!equal) keepShot("screen", shot);
    EXPECT_TRUE(equal) << "the screen differs from lumivex --render after " << ticks << " ticks";
}

// Once the overview is closed the keys are the saver's: Escape ends it
// (with the overview open, the shell took it to close the overview).
TEST(GnomeFullScreen, AKeyEndsItAfterTheOverviewClosed) {
    START_GNOME(session, 640, 480);
    ASSERT_TRUE(reachesItsOverview(session)) << "the shell did not start in its overview";
    Program saver = session.startAsUser({kLumivex, "--fullscreen"}, session.sessionEnv());
    // The key is sent once the saver shows, the overview gone: slower on a busy machine.
    bool shown = false;
    bool overview = true;
    OutputPicture shot;
    for (int round = 0; round < 50 && !shown; ++round) {
        sleepFor(0.2);
        overview = session.overviewOpen();
        shown = !overview && session.grab(shot) && shot.count(kBlack) > shot.width * shot.height / 2;
    }
    if (!shown) keepShot("screen", shot);
    ASSERT_TRUE(shown) << "the saver did not show (the overview " << (overview ? "open" : "closed") << ")";
    sleepFor(0.5);
    ASSERT_TRUE(running(saver)) << "lumivex ended on GNOME";
    ASSERT_TRUE(session.runAsUser({MUTTER_INPUT, "key", "Escape"})) << session.lastErrors();
    Ended ended = session.wait(saver, 5);
    EXPECT_TRUE(ended.exited) << "Escape did not end the saver: " << ended.errors;
    EXPECT_EQ(ended.status, 0) << ended.errors;
}

}  // namespace
