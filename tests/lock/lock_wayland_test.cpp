// lumivex --lock on real compositors: Debian 13's sway 1.10 and labwc
// (from its root, tools/debian13_root.sh), which offer ext-session-lock-v1,
// and this machine's sway 1.7, which does not. PAM goes to pam_matrix in a
// folder of the test's own (PamServices), never to the machine's accounts.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/idle/process_children.h"
#include "tests/lock/lock_sessions.h"
#include "tests/support/session_process.h"
#include "tests/wayland/test_support.h"

namespace {

constexpr std::uint32_t kDesktop = 0x3366cc;
// The centre of a dot in the row that stands for the password typed.
constexpr std::uint32_t kTypedDot = 0xC8D7FF;
const char kPassword[] = "right horse";

#define START_SWAY(session, ...) START_SESSION(SwaySession, session, __VA_ARGS__)

// Polls a condition on pictures for up to seconds.
bool within(double seconds, const std::function<bool()>& holds) {
    for (int round = 0; round < seconds * 10; ++round) {
        if (holds()) return true;
        sleepFor(0.1);
    }
    return holds();
}

template <typename Session>
bool desktopShows(Session& session, const std::string& output) {
    OutputPicture shot;
    return session.grab(output, shot) && shot.count(kDesktop) > shot.width * shot.height / 2;
}

// Covered: not a pixel of the desktop.
template <typename Session>
bool covered(Session& session, const std::string& output) {
    OutputPicture shot;
    return session.grab(output, shot) && shot.count(kDesktop) == 0;
}

// On all the outputs: the picture, and the row in it, moves between them.
template <typename Session>
int typedDots(Session& session, const std::vector<std::string>& outputs) {
    int dots = 0;
    for (const std::string& output : outputs) {
        OutputPicture shot;
        if (!session.grab(output, shot)) return -1;
        dots += shot.count(kTypedDot);
    }
    return dots;
}

template <typename Session>
bool type(Session& session, const std::string& text, bool enter) {
    std::vector<std::string> argv{"wtype", "-d", "20", text};
    if (enter) argv.insert(argv.end(), {"-k", "Return"});
    return session.run(argv);
}

// Where the picture is: the box around its lit pixels, and how many.
struct Lit {
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
    int count = 0;
};

Lit litOf(const OutputPicture& shot) {
    Lit lit;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            if (shot.at(x, y) == kBlack) continue;
            ++lit.count;
            lit.left = std::min(lit.left, x);
            lit.top = std::min(lit.top, y);
            lit.right = std::max(lit.right, x + 1);
            lit.bottom = std::max(lit.bottom, y + 1);
        }
    return lit;
}

class LockFixture : public ::testing::Test {
protected:
    PamServices pam{kPassword};
    Program keyboard, backdrop;

    // The headless seat has no keyboard until a virtual one comes, and the
    // keys sent as it comes reach no client yet: one stays for the test, as
    // a real keyboard is there before the lock.
    void holdKeyboard(CompositorSession& session) {
        if (keyboard.pid > 0) return;
        keyboard = session.start({"wtype", "-s", "600000", "-k", "Shift_L"});
        sleepFor(0.5);
    }

    // A desktop of its own colour under everything, to tell from the lock.
    template <typename Session>
    bool showDesktop(Session& session) {
        backdrop = session.start({WAYLAND_BACKGROUND_TOOL, "3366cc"});
        return within(4, [&] { return desktopShows(session, "HEADLESS-1"); });
    }

    template <typename Session>
    Program lock(Session& session) {
        holdKeyboard(session);
        return session.start({kLumivex, "--lock", "--clock", "1000"}, pam.env());
    }

    // The session is gone by now (a local of the test): its clients are
    // ours to collect.
    void TearDown() override {
        for (Program* program : {&keyboard, &backdrop}) {
            if (program->pid <= 0) continue;
            kill(program->pid, SIGTERM);
            waitpid(program->pid, nullptr, 0);
            unlink(program->errors_path.c_str());
        }
    }
};

using LockSway = LockFixture;

// Both outputs go under the lock at once; the picture starts on the first,
// at scale 2, in 3x3 device pixels; a wrong password keeps it locked, the
// right one unlocks and the run ends with 0.
TEST_F(LockSway, CoversEveryOutputAndOnlyThePasswordUnlocks) {
    ASSERT_TRUE(pam.ok());
    START_SWAY(session, {"resolution 480x360 position 0 0 scale 2", "resolution 400x300 position 240 0"});
    ASSERT_TRUE(showDesktop(session));
    ASSERT_TRUE(within(4, [&] { return desktopShows(session, "HEADLESS-2"); }));

    Program locker = lock(session);
    ASSERT_TRUE(within(5, [&] { return covered(session, "HEADLESS-1") && covered(session, "HEADLESS-2"); }))
        << session.wait(locker, 0).errors;
    sleepFor(0.5);
    OutputPicture shot;
    ASSERT_TRUE(session.grab("HEADLESS-1", shot));
    keepShot("lock-sway-scale2", shot);
    EXPECT_GE(shot.countNot(kBlack), 200) << "the picture shows on the first output";
    for (bool along_rows : {true, false}) {
        const LitRuns runs = litRuns(shot, along_rows);
        EXPECT_GE(runs.threes * 10, runs.total) << "sharp dots of 3 device pixels at scale 2";
        EXPECT_EQ(runs.short_inside, 0);
    }

    ASSERT_TRUE(type(session, "abc", false));
    EXPECT_TRUE(within(2, [&] { return typedDots(session, {"HEADLESS-1", "HEADLESS-2"}) == 3; })) << "a dot for each character: " << typedDots(session, {"HEADLESS-1", "HEADLESS-2"});
    for (const char* output : {"HEADLESS-1", "HEADLESS-2"}) {
        OutputPicture typed;
        if (session.grab(output, typed)) keepShot(std::string("lock-sway-typed-") + output, typed);
    }
    // Backspace held takes one character, then more as it repeats.
    ASSERT_TRUE(type(session, "defgh", false));
    EXPECT_TRUE(within(2, [&] { return typedDots(session, {"HEADLESS-1", "HEADLESS-2"}) == 8; }));
    ASSERT_TRUE(session.run({"wtype", "-P", "BackSpace", "-s", "1500", "-p", "BackSpace"}));
    EXPECT_TRUE(within(1, [&] { return typedDots(session, {"HEADLESS-1", "HEADLESS-2"}) == 0; }))
        << "a held Backspace repeats: " << typedDots(session, {"HEADLESS-1", "HEADLESS-2"});
    ASSERT_TRUE(type(session, "d", false));
    ASSERT_TRUE(session.run({"wtype", "-k", "Escape"}));
    EXPECT_TRUE(within(2, [&] { return typedDots(session, {"HEADLESS-1", "HEADLESS-2"}) == 0; }))
        << "Escape clears the field: " << typedDots(session, {"HEADLESS-1", "HEADLESS-2"});

    ASSERT_TRUE(type(session, "wrong horse", true));
    sleepFor(1);
    EXPECT_TRUE(running(locker));
    EXPECT_TRUE(covered(session, "HEADLESS-1") && covered(session, "HEADLESS-2"));

    ASSERT_TRUE(type(session, "right horsf", false));
    ASSERT_TRUE(session.run({"wtype", "-k", "BackSpace", "-d", "20", "e", "-k", "Return"}));
    Ended ended = session.wait(locker, 8);
    EXPECT_TRUE(ended.exited) << ended.errors;
    EXPECT_EQ(ended.status, 0) << ended.errors;
    EXPECT_TRUE(within(3, [&] { return desktopShows(session, "HEADLESS-1") && desktopShows(session, "HEADLESS-2"); }));
    EXPECT_EQ(ended.errors.find("horse"), std::string::npos) << ended.errors;
}

// A locker ended by any signal leaves the session locked and keys unlock
// nothing; a new lumivex --lock takes the abandoned lock over each time, and
// the last one unlocks it.
TEST_F(LockSway, KilledLockerLeavesItLockedUntilANewOneUnlocks) {
    ASSERT_TRUE(pam.ok());
    START_SWAY(session, {"resolution 400x300 position 0 0"});
    ASSERT_TRUE(showDesktop(session));
    for (int number : {SIGTERM, SIGHUP, SIGKILL}) {
        SCOPED_TRACE(strsignal(number));
        Program locker = lock(session);
        ASSERT_TRUE(within(5, [&] { return covered(session, "HEADLESS-1"); }));
        // Time to take an abandoned lock over and draw on it.
        sleepFor(1.5);
        ASSERT_TRUE(running(locker)) << session.wait(locker, 0).errors;
        kill(locker.pid, number);
        session.wait(locker, 5);
        ASSERT_TRUE(type(session, kPassword, true));
        sleepFor(1);
        EXPECT_TRUE(covered(session, "HEADLESS-1")) << "the session stays locked";
    }
    Program last = lock(session);
    sleepFor(1.5);
    EXPECT_TRUE(running(last)) << session.wait(last, 0).errors;
    EXPECT_TRUE(covered(session, "HEADLESS-1"));
    ASSERT_TRUE(type(session, kPassword, true));
    Ended ended = session.wait(last, 8);
    EXPECT_EQ(ended.status, 0) << ended.errors;
    EXPECT_TRUE(within(3, [&] { return desktopShows(session, "HEADLESS-1"); }));
}

// The PAM checker killed while it checks: that try is refused and the
// session stays locked; the next try, with a checker started anew, unlocks.
TEST_F(LockSway, CheckerKilledDuringTheCheckRefusesThatTry) {
    PamServices slow{kPassword, true};
    ASSERT_TRUE(slow.ok());
    START_SWAY(session, {"resolution 400x300 position 0 0"});
    ASSERT_TRUE(showDesktop(session));
    holdKeyboard(session);
    Program locker = session.start({kLumivex, "--lock", "--clock", "1000"}, slow.env());
    ASSERT_TRUE(within(5, [&] { return covered(session, "HEADLESS-1"); })) << session.wait(locker, 0).errors;
    const pid_t checker = waitForChild(locker.pid, 2);
    ASSERT_GT(checker, 0);
    ASSERT_TRUE(type(session, kPassword, true));
    sleepFor(0.4);
    kill(checker, SIGKILL);
    sleepFor(1.5);
    EXPECT_TRUE(running(locker)) << session.wait(locker, 0).errors;
    EXPECT_TRUE(covered(session, "HEADLESS-1"));
    ASSERT_TRUE(type(session, kPassword, true));
    Ended ended = session.wait(locker, 8);
    EXPECT_EQ(ended.status, 0) << ended.errors;
    EXPECT_NE(ended.errors.find("ended during the check"), std::string::npos) << ended.errors;
    EXPECT_TRUE(within(3, [&] { return desktopShows(session, "HEADLESS-1"); }));
}

// While one lumivex holds the lock, a second is refused and says so.
TEST_F(LockSway, ASecondLockerIsRefused) {
    ASSERT_TRUE(pam.ok());
    START_SWAY(session, {"resolution 400x300 position 0 0"});
    Program first = lock(session);
    ASSERT_TRUE(within(5, [&] { return covered(session, "HEADLESS-1"); }));
    sleepFor(0.5);
    Program second = lock(session);
    Ended refused = session.wait(second, 5);
    EXPECT_TRUE(refused.exited);
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.errors.find("another program holds"), std::string::npos) << refused.errors;
    EXPECT_TRUE(running(first));
    ASSERT_TRUE(type(session, kPassword, true));
    EXPECT_EQ(session.wait(first, 8).status, 0);
}

// Without its PAM service PAM would fall back to one that refuses everyone:
// the session is not locked at all, and the run says why.
TEST_F(LockSway, WithoutItsPamServiceNothingIsLocked) {
    START_SWAY(session, {"resolution 400x300 position 0 0"});
    ASSERT_TRUE(showDesktop(session));
    char empty[] = "/tmp/lumivex-no-pam-XXXXXX";
    ASSERT_NE(mkdtemp(empty), nullptr);
    std::vector<std::string> env = pam.env();
    for (std::string& variable : env)
        if (variable.rfind("PAM_WRAPPER_SERVICE_DIR=", 0) == 0) variable = std::string("PAM_WRAPPER_SERVICE_DIR=") + empty;
    holdKeyboard(session);
    Program locker = session.start({kLumivex, "--lock"}, env);
    Ended ended = session.wait(locker, 5);
    rmdir(empty);
    EXPECT_TRUE(ended.exited);
    EXPECT_EQ(ended.status, 1);
    EXPECT_NE(ended.errors.find("PAM service 'lumivex' is not installed"), std::string::npos) << ended.errors;
    OutputPicture shot;
    ASSERT_TRUE(session.grab("HEADLESS-1", shot));
    EXPECT_EQ(shot.count(kDesktop), shot.width * shot.height) << "nothing covered";
}

// An output that comes while locked gets its lock surface (not sway's red),
// and once the first output goes the picture moves onto the new one.
TEST_F(LockSway, AnOutputAddedWhileLockedIsCoveredToo) {
    ASSERT_TRUE(pam.ok());
    START_SWAY(session, {"resolution 400x300 position 0 0"});
    Program locker = lock(session);
    ASSERT_TRUE(within(5, [&] { return covered(session, "HEADLESS-1"); }));
    ASSERT_TRUE(session.swaymsg("create_output"));
    auto blackWithoutRed = [&] {
        OutputPicture shot;
        return session.grab("HEADLESS-2", shot) && shot.count(0xff0000) == 0 && shot.count(kBlack) > 0;
    };
    EXPECT_TRUE(within(3, blackWithoutRed));
    ASSERT_TRUE(session.swaymsg("output HEADLESS-1 disable"));
    EXPECT_TRUE(within(3, [&] {
        OutputPicture shot;
        return session.grab("HEADLESS-2", shot) && shot.countNot(kBlack) > 20 && shot.count(0xff0000) == 0;
    })) << "the picture on the new output";
    ASSERT_TRUE(type(session, "ab", false));
    EXPECT_TRUE(within(2, [&] { return typedDots(session, {"HEADLESS-2"}) == 2; }));
    ASSERT_TRUE(session.run({"wtype", "-M", "ctrl", "u", "-m", "ctrl"}));
    EXPECT_TRUE(within(2, [&] { return typedDots(session, {"HEADLESS-2"}) == 0; })) << "Ctrl+U clears the field";
    EXPECT_TRUE(running(locker)) << session.wait(locker, 0).errors;
    ASSERT_TRUE(type(session, kPassword, true));
    EXPECT_EQ(session.wait(locker, 8).status, 0);
}

// Every output gone while locked: the locker waits, still locked; the
// output that comes back gets its lock surface with the picture and the
// row of dots.
TEST_F(LockSway, EveryOutputGoneThenOneBackStaysLocked) {
    ASSERT_TRUE(pam.ok());
    START_SWAY(session, {"resolution 400x300 position 0 0"});
    Program locker = lock(session);
    ASSERT_TRUE(within(5, [&] { return covered(session, "HEADLESS-1"); }));
    ASSERT_TRUE(session.swaymsg("output HEADLESS-1 unplug"));
    sleepFor(1);
    ASSERT_TRUE(type(session, kPassword, true));
    sleepFor(1);
    EXPECT_TRUE(running(locker)) << session.wait(locker, 0).errors;
    ASSERT_TRUE(session.swaymsg("create_output"));
    EXPECT_TRUE(within(3, [&] {
        OutputPicture shot;
        return session.grab("HEADLESS-2", shot) && shot.countNot(kBlack) > 20 && shot.count(0xff0000) == 0;
    })) << "the picture on the output that came";
    ASSERT_TRUE(type(session, "abc", false));
    EXPECT_TRUE(within(2, [&] { return typedDots(session, {"HEADLESS-2"}) == 3; }))
        << typedDots(session, {"HEADLESS-2"});
    ASSERT_TRUE(session.run({"wtype", "-k", "Escape"}));
    ASSERT_TRUE(type(session, kPassword, true));
    Ended ended = session.wait(locker, 8);
    EXPECT_EQ(ended.status, 0) << ended.errors;
}

using LockLabwc = LockFixture;

TEST_F(LockLabwc, LocksAndOnlyThePasswordUnlocks) {
    ASSERT_TRUE(pam.ok());
    START_SESSION(LabwcSession, session, 1);
    ASSERT_TRUE(showDesktop(session));
    Program locker = lock(session);
    ASSERT_TRUE(within(5, [&] { return covered(session, "HEADLESS-1"); })) << session.wait(locker, 0).errors;
    sleepFor(0.5);
    OutputPicture shot;
    ASSERT_TRUE(session.grab("HEADLESS-1", shot));
    keepShot("lock-labwc", shot);
    EXPECT_GT(shot.countNot(kBlack), 20) << "the saver's picture";
    ASSERT_TRUE(type(session, "wrong", true));
    sleepFor(1);
    EXPECT_TRUE(running(locker));
    EXPECT_TRUE(covered(session, "HEADLESS-1"));
    kill(locker.pid, SIGKILL);
    session.wait(locker, 5);
    ASSERT_TRUE(type(session, kPassword, true));
    sleepFor(1);
    EXPECT_TRUE(covered(session, "HEADLESS-1")) << "killed, the lock stays";
    Program second = lock(session);
    sleepFor(1.5);
    ASSERT_TRUE(type(session, kPassword, true));
    Ended ended = session.wait(second, 8);
    EXPECT_EQ(ended.status, 0) << ended.errors;
    EXPECT_TRUE(within(3, [&] { return desktopShows(session, "HEADLESS-1"); }));
}

// The watcher's locker, by its command line: a child of the watcher's.
pid_t lockerOf(pid_t watcher, pid_t not_this = -1, double seconds = 4) {
    for (int round = 0; round < seconds * 10; ++round) {
        for (pid_t child : childrenOf(watcher))
            if (child != not_this && fileText("/proc/" + std::to_string(child) + "/cmdline").find("--lock") !=
                                         std::string::npos)
                return child;
        sleepFor(0.1);
    }
    return -1;
}

bool gone(pid_t pid) {
    const std::string stat = fileText("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t close = stat.rfind(')');
    return stat.empty() || (close != std::string::npos && stat.compare(close + 2, 1, "Z") == 0);
}

using LockWatcher = LockFixture;

// --idle 1 --lock-after 1: the saver, then the lock over it, and not one
// shot of the desktop between; a locker killed is replaced; the watcher
// ended leaves the session locked; the password unlocks.
TEST_F(LockWatcher, LocksAfterTheSaverWithoutAGapAndStaysLocked) {
    ASSERT_TRUE(pam.ok());
    START_SWAY(session, {"resolution 400x300 position 0 0"});
    ASSERT_TRUE(showDesktop(session));
    holdKeyboard(session);
    std::vector<std::string> env = pam.env();
    Program watcher = session.start({kLumivex, "--idle", "1", "--lock-after", "1", "--clock", "1000"}, env);
    ASSERT_TRUE(within(6, [&] { return covered(session, "HEADLESS-1"); })) << session.wait(watcher, 0).errors;
    // Every 100 ms across the switch: never the desktop nor a black frame,
    // and the same figure going on where it was: moved at most 3 pixels a tick of 50 ms
    // between two shots (and a little for its turning), and about as many
    // pixels lit.
    Lit before;
    timespec before_time{};
    for (int shot = 0; shot < 40; ++shot) {
        OutputPicture picture;
        ASSERT_TRUE(session.grab("HEADLESS-1", picture));
        timespec now_time{};
        clock_gettime(CLOCK_MONOTONIC, &now_time);
        ASSERT_EQ(picture.count(kDesktop), 0) << "the desktop shows at shot " << shot;
        const Lit now = litOf(picture);
        ASSERT_GT(now.count, 0) << "a black frame, not the picture, at shot " << shot;
        if (shot > 0) {
            const double seconds = static_cast<double>(now_time.tv_sec - before_time.tv_sec) +
                                   static_cast<double>(now_time.tv_nsec - before_time.tv_nsec) / 1e9;
            const int allowed = 3 * (static_cast<int>(seconds / 0.05) + 2) + 12;
            const int moved = std::max({std::abs(now.left - before.left), std::abs(now.top - before.top),
                                        std::abs(now.right - before.right), std::abs(now.bottom - before.bottom)});
            EXPECT_LE(moved, allowed) << "the picture jumps at shot " << shot;
            EXPECT_LE(std::abs(now.count - before.count) * 3, std::max(now.count, before.count))
                << "another figure at shot " << shot << ": " << before.count << " lit pixels, then " << now.count;
            if (moved > allowed) keepShot("lock-watcher-jump", picture);
        }
        before = now;
        before_time = now_time;
        sleepFor(0.1);
    }
    const pid_t locker = lockerOf(watcher.pid);
    ASSERT_GT(locker, 0) << "a locker runs";
    EXPECT_TRUE(childrenOf(watcher.pid).size() == 1) << "the saver went once the lock was up";

    ASSERT_TRUE(type(session, "abc", true));
    sleepFor(0.5);
    kill(locker, SIGKILL);
    const pid_t second = lockerOf(watcher.pid, locker, 2);
    EXPECT_GT(second, 0) << "a new locker within 2 s";
    sleepFor(1);
    EXPECT_TRUE(covered(session, "HEADLESS-1"));

    kill(watcher.pid, SIGTERM);
    session.wait(watcher, 5);
    sleepFor(0.5);
    EXPECT_TRUE(covered(session, "HEADLESS-1")) << "the watcher's end unlocks nothing";
    EXPECT_FALSE(gone(second)) << "the locker outlives the watcher";
    ASSERT_TRUE(type(session, kPassword, true));
    for (int round = 0; round < 80 && !gone(second); ++round) sleepFor(0.1);
    EXPECT_TRUE(gone(second));
    EXPECT_TRUE(within(3, [&] { return desktopShows(session, "HEADLESS-1"); }));
}

// Input before the lock ends the saver with no password and no lock: the
// lock that was due 2 s after the saver showed does not come.
TEST_F(LockWatcher, InputBeforeTheLockEndsTheSaver) {
    ASSERT_TRUE(pam.ok());
    START_SWAY(session, {"resolution 400x300 position 0 0"});
    ASSERT_TRUE(showDesktop(session));
    holdKeyboard(session);
    Program watcher = session.start({kLumivex, "--idle", "3", "--lock-after", "2"}, pam.env());
    ASSERT_TRUE(within(6, [&] { return covered(session, "HEADLESS-1"); })) << session.wait(watcher, 0).errors;
    ASSERT_TRUE(session.run({"wtype", "-k", "a"}));
    EXPECT_TRUE(within(1, [&] { return desktopShows(session, "HEADLESS-1"); }));
    sleepFor(1.5);
    EXPECT_TRUE(desktopShows(session, "HEADLESS-1")) << "no lock came";
    for (pid_t child : childrenOf(watcher.pid))
        EXPECT_EQ(fileText("/proc/" + std::to_string(child) + "/cmdline").find("--lock"), std::string::npos);
    kill(watcher.pid, SIGTERM);
    session.wait(watcher, 5);
}

// Where the compositor cannot lock, the desktop's own locker is asked
// through logind; it counts once the session says it is locked.
TEST_F(LockFixture, AsksTheDesktopsLockerThroughLogind) {
    LogindStandIn logind(true);
    if (!logind.ok()) GTEST_SKIP() << "no dbus-daemon, gdbus or python3-dbusmock";
    START_SWAY(session, {"resolution 400x300 position 0 0"});
    std::vector<std::string> env = logind.env();
    if (compositorRoot().wanted) env.push_back("LUMIVEX_WAYLAND_WITHOUT=ext_session_lock_manager_v1");
    Program locker = session.start({kLumivex, "--lock"}, env);
    Ended ended = session.wait(locker, 10);
    EXPECT_EQ(ended.status, 0) << ended.errors;
    EXPECT_NE(ended.errors.find("logind's LockSession"), std::string::npos) << ended.errors;
    EXPECT_NE(logind.lockedHint().find("true"), std::string::npos);
}

// logind passes the request on, but nothing locks: refused after 2 s.
TEST_F(LockFixture, RefusedWhenNoLockerAnswersLogind) {
    LogindStandIn logind(false);
    if (!logind.ok()) GTEST_SKIP() << "no dbus-daemon, gdbus or python3-dbusmock";
    START_SWAY(session, {"resolution 400x300 position 0 0"});
    std::vector<std::string> env = logind.env();
    if (compositorRoot().wanted) env.push_back("LUMIVEX_WAYLAND_WITHOUT=ext_session_lock_manager_v1");
    Program locker = session.start({kLumivex, "--lock"}, env);
    Ended ended = session.wait(locker, 10);
    EXPECT_EQ(ended.status, 1);
    EXPECT_NE(ended.errors.find("no locker locked the session within 2 s"), std::string::npos) << ended.errors;
    EXPECT_NE(ended.errors.find("use your desktop's lock screen"), std::string::npos) << ended.errors;
}

// On X11 lumivex does not lock (an X locker that dies unlocks the
// session): it says what does, and ends with 1.
TEST_F(LockFixture, OnX11PointsToXScreenSaver) {
    char pattern[] = "/tmp/lumivex-lock-x11-XXXXXX";
    const int fd = mkstemp(pattern);
    ASSERT_GE(fd, 0);
    close(fd);
    const pid_t pid = spawn({kLumivex, "--lock"}, {"PATH=/usr/bin:/bin", "DISPLAY=:97"}, pattern);
    int status = -1;
    waitpid(pid, &status, 0);
    const std::string said = readAll(pattern);
    unlink(pattern);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << said;
    EXPECT_NE(said.find("XScreenSaver"), std::string::npos) << said;
    EXPECT_NE(said.find("use your desktop's lock screen"), std::string::npos) << said;
}

// A compositor without ext-session-lock-v1 (Debian 12's sway 1.7; sway 1.10
// told to leave it unbound): the run ends with 1, says what to use
// instead, and covers nothing.
TEST_F(LockFixture, RefusedWhereTheCompositorCannotLock) {
    START_SWAY(session, {"resolution 400x300 position 0 0"});
    ASSERT_TRUE(showDesktop(session));
    // No logind to ask either.
    std::vector<std::string> env{"DBUS_SYSTEM_BUS_ADDRESS=unix:path=/nonexistent"};
    if (compositorRoot().wanted) env.push_back("LUMIVEX_WAYLAND_WITHOUT=ext_session_lock_manager_v1");
    Program locker = session.start({kLumivex, "--lock"}, env);
    Ended ended = session.wait(locker, 5);
    EXPECT_TRUE(ended.exited);
    EXPECT_EQ(ended.status, 1);
    EXPECT_NE(ended.errors.find("use your desktop's lock screen"), std::string::npos) << ended.errors;
    OutputPicture shot;
    ASSERT_TRUE(session.grab("HEADLESS-1", shot));
    EXPECT_EQ(shot.count(kDesktop), shot.width * shot.height) << "nothing covered";
}

// logind's Lock for our session (loginctl lock-session) locks it; the
// session's LockedHint says so until the password unlocks it.
TEST_F(LockWatcher, AnswersLogindsLock) {
    ASSERT_TRUE(pam.ok());
    LogindStandIn logind(false);
    if (!logind.ok()) GTEST_SKIP() << "no dbus-daemon, gdbus or python3-dbusmock";
    START_SWAY(session, {"resolution 400x300 position 0 0"});
    ASSERT_TRUE(showDesktop(session));
    holdKeyboard(session);
    std::vector<std::string> env = pam.env();
    for (const std::string& entry : logind.env()) env.push_back(entry);
    Program watcher = session.start({kLumivex, "--idle", "600"}, env);
    sleepFor(1);
    ASSERT_TRUE(logind.call({"call", "--object-path", "/org/freedesktop/login1/session/c1", "--method",
                             "org.freedesktop.login1.Session.Lock"}));
    EXPECT_TRUE(within(4, [&] { return covered(session, "HEADLESS-1"); })) << session.wait(watcher, 0).errors;
    EXPECT_TRUE(within(3, [&] { return logind.lockedHint().find("true") != std::string::npos; }));
    ASSERT_TRUE(type(session, kPassword, true));
    EXPECT_TRUE(within(4, [&] { return desktopShows(session, "HEADLESS-1"); }));
    EXPECT_TRUE(within(3, [&] { return logind.lockedHint().find("false") != std::string::npos; }));
    kill(watcher.pid, SIGTERM);
    session.wait(watcher, 5);
}

// The system about to sleep while the saver shows, with --lock-after: the
// lock comes first, long before its time.
TEST_F(LockWatcher, LocksBeforeSleepWhileTheSaverShows) {
    ASSERT_TRUE(pam.ok());
    LogindStandIn logind(false);
    if (!logind.ok()) GTEST_SKIP() << "no dbus-daemon, gdbus or python3-dbusmock";
    START_SWAY(session, {"resolution 400x300 position 0 0"});
    holdKeyboard(session);
    std::vector<std::string> env = pam.env();
    for (const std::string& entry : logind.env()) env.push_back(entry);
    Program watcher = session.start({kLumivex, "--idle", "1", "--lock-after", "600"}, env);
    ASSERT_TRUE(within(6, [&] { return covered(session, "HEADLESS-1"); }));
    EXPECT_EQ(lockerOf(watcher.pid), -1) << "no lock before its time";
    EXPECT_NE(logind.inhibitors().find("'Lumivex'"), std::string::npos) << "a sleep delay held";
    ASSERT_TRUE(logind.call({"call", "--object-path", "/org/freedesktop/login1", "--method",
                             "org.freedesktop.DBus.Mock.EmitSignal", "org.freedesktop.login1.Manager",
                             "PrepareForSleep", "b", "[<true>]"}));
    const pid_t locker = lockerOf(watcher.pid);
    EXPECT_GT(locker, 0) << session.wait(watcher, 0).errors;
    EXPECT_TRUE(within(3, [&] { return logind.lockedHint().find("true") != std::string::npos; }));
    ASSERT_TRUE(type(session, kPassword, true));
    for (int round = 0; round < 80 && locker > 0 && !gone(locker); ++round) sleepFor(0.1);
    EXPECT_TRUE(locker > 0 && gone(locker));
    kill(watcher.pid, SIGTERM);
    session.wait(watcher, 5);
}

}  // namespace
