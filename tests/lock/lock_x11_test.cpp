// The watcher's lock on X11, where lumivex does not lock by itself: its
// --lock-after asks the desktop's locker through logind (python3-dbusmock's
// stand-in, on a bus of the test's own).
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/lock/lock_sessions.h"
#include "tests/support/x_session.h"

namespace {

bool within(double seconds, const std::function<bool()>& holds) {
    for (int round = 0; round < seconds * 10; ++round) {
        if (holds()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return holds();
}

TEST(LockX11, TheWatchersLockAsksLogind) {
    LogindStandIn logind(true);
    if (!logind.ok()) GTEST_SKIP() << "no dbus-daemon, gdbus or python3-dbusmock";
    XSession x;
    if (!x.ok()) GTEST_SKIP() << x.why();
    RunningProgram watcher = x.start({"--idle", "1", "--lock-after", "0"}, logind.env());
    EXPECT_TRUE(within(8, [&] { return logind.lockedHint().find("true") != std::string::npos; }))
        << "the desktop's locker was asked";
    Finished ended = x.wait(watcher, 0);
    EXPECT_EQ(ended.errors.find("does not lock the screen itself"), std::string::npos) << ended.errors;
}

// A plain --lock on X11 asks nobody: it points to XScreenSaver.
TEST(LockX11, ALockOfItsOwnIsRefused) {
    LogindStandIn logind(true);
    if (!logind.ok()) GTEST_SKIP() << "no dbus-daemon, gdbus or python3-dbusmock";
    XSession x;
    if (!x.ok()) GTEST_SKIP() << x.why();
    RunningProgram locker = x.start({"--lock"}, logind.env());
    Finished ended = x.wait(locker, 5);
    EXPECT_EQ(ended.status, 1);
    EXPECT_NE(ended.errors.find("XScreenSaver"), std::string::npos) << ended.errors;
    EXPECT_EQ(logind.lockedHint().find("true"), std::string::npos);
}

}  // namespace
