// lumivex --idle in private headless compositors: sway 1.7 through
// org_kde_kwin_idle (wtype types; an idle inhibitor holds idleness back),
// mutter through its IdleMonitor on a D-Bus session of its own (keys
// through its RemoteDesktop interface), and KWin through ext-idle-notify-v1.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include <linux/input-event-codes.h>

#include "tests/idle/process_children.h"
#include "tests/support/compositor_session.h"
#include "tests/support/session_process.h"

namespace {

constexpr double kWait = 30;  // seconds: a bound for what should come in a few

// The defaults, whatever settings the user running the tests keeps; no
// session bus in sway's session.
const std::vector<std::string> kWatcherEnv = {"LUMIVEX_CONFIG_DIR=/nonexistent-lumivex-config",
                                              "DBUS_SESSION_BUS_ADDRESS="};

bool isChild(pid_t parent, pid_t pid) {
    for (pid_t child : childrenOf(parent))
        if (child == pid) return true;
    return false;
}

#define NEED(session) \
    if (!(session).ok()) GTEST_SKIP() << (session).why()

TEST(IdleSway, ShowsThroughKdeIdleAndAKeyEndsIt) {
    SwaySession sway({"resolution 640x480 position 0 0"});
    NEED(sway);
    Program watcher = sway.start({LUMIVEX_BINARY, "--idle", "2"}, kWatcherEnv);
    // sway 1.7 offers KDE's idle protocol, sway 1.10 ext-idle-notify-v1 too, which comes first.
    const std::string way = compositorRoot().wanted ? "ext-idle-notify-v1" : "org_kde_kwin_idle";
    ASSERT_TRUE(waitForText(watcher.errors_path, "watching idleness through " + way + " (after 2 s)", kWait))
        << fileText(watcher.errors_path);
    const pid_t saver = waitForChild(watcher.pid, kWait);
    ASSERT_GT(saver, 0) << "no saver after the wait: " << fileText(watcher.errors_path);

    ASSERT_TRUE(isChild(watcher.pid, saver)) << "the saver ended before any input: " << fileText(watcher.errors_path);
    ASSERT_TRUE(sway.run({"wtype", "a"}));
    EXPECT_TRUE(waitUntilGone(watcher.pid, saver, kWait)) << "a key did not end the saver";
    const pid_t again = waitForChild(watcher.pid, kWait, saver);
    EXPECT_GT(again, 0) << "no saver after the next wait";

    // The compositor's end is the session's: the watcher ends and takes the saver.
    sway.kill();
    Ended ended = sway.wait(watcher, kWait);
    EXPECT_TRUE(ended.exited);
    EXPECT_EQ(ended.status, 0) << ended.errors;
    EXPECT_NE(ended.errors.find("went away"), std::string::npos) << ended.errors;
    if (again > 0) {
        EXPECT_NE(kill(again, 0), 0) << "the saver outlived its watcher";
    }
}

// labwc (Debian 13's 0.8) offers ext-idle-notify-v1.
TEST(IdleLabwc, ShowsThroughExtIdleNotifyAndAKeyEndsIt) {
    LabwcSession labwc(1);
    NEED(labwc);
    Program watcher = labwc.start({LUMIVEX_BINARY, "--idle", "2"}, kWatcherEnv);
    ASSERT_TRUE(waitForText(watcher.errors_path, "watching idleness through ext-idle-notify-v1 (after 2 s)", kWait))
        << fileText(watcher.errors_path);
    const pid_t saver = waitForChild(watcher.pid, kWait);
    ASSERT_GT(saver, 0) << "no saver after the wait: " << fileText(watcher.errors_path);
    ASSERT_TRUE(labwc.run({"wtype", "a"}));
    EXPECT_TRUE(waitUntilGone(watcher.pid, saver, kWait)) << "a key did not end the saver";
    EXPECT_GT(waitForChild(watcher.pid, kWait, saver), 0) << "no saver after the next wait";
    kill(watcher.pid, SIGTERM);
    Ended ended = labwc.wait(watcher, kWait);
    EXPECT_EQ(ended.status, 128 + SIGTERM) << ended.errors;
}

TEST(IdleSway, AnIdleInhibitorKeepsItAway) {
    SwaySession sway({"resolution 640x480 position 0 0"});
    NEED(sway);
    Program inhibitor = sway.start({IDLE_INHIBITOR});
    ASSERT_TRUE(waitForText(inhibitor.errors_path, "inhibiting", kWait)) << fileText(inhibitor.errors_path);
    Program watcher = sway.start({LUMIVEX_BINARY, "--idle", "1"}, kWatcherEnv);
    ASSERT_TRUE(waitForText(watcher.errors_path, "watching idleness through", kWait)) << fileText(watcher.errors_path);
    // Four periods with nothing shown; sway gives no idle time to wait on.
    std::this_thread::sleep_for(std::chrono::seconds(4));
    EXPECT_TRUE(childrenOf(watcher.pid).empty()) << "a saver showed while an inhibitor was held";

    kill(inhibitor.pid, SIGTERM);
    sway.wait(inhibitor, kWait);
    EXPECT_GT(waitForChild(watcher.pid, kWait), 0) << "no saver once the inhibitor was gone";
    kill(watcher.pid, SIGTERM);
    Ended ended = sway.wait(watcher, kWait);
    EXPECT_EQ(ended.status, 128 + SIGTERM) << ended.errors;
}

// swayidle's recipe beside the watcher: the watcher's saver finds the
// daemon's showing and ends at once, and the watcher waits for the next
// period instead of starting it again.
TEST(IdleSway, BesideAnotherFullScreenSaverShowsNoSecond) {
    SwaySession sway({"resolution 640x480 position 0 0"});
    NEED(sway);
    Program daemons = sway.start({LUMIVEX_BINARY, "--fullscreen", "--max-size", "60"}, kWatcherEnv);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ASSERT_EQ(waitpid(daemons.pid, nullptr, WNOHANG), 0) << "the first saver ended: " << fileText(daemons.errors_path);
    Program watcher = sway.start({LUMIVEX_BINARY, "--idle", "1"}, kWatcherEnv);
    ASSERT_TRUE(waitForText(watcher.errors_path, "another lumivex full-screen saver shows in this session", kWait))
        << fileText(watcher.errors_path);
    EXPECT_LT(waitForChild(watcher.pid, 2), 0) << "the watcher started its saver again";
    EXPECT_EQ(waitpid(daemons.pid, nullptr, WNOHANG), 0) << "the first saver ended";
    for (Program* program : {&watcher, &daemons}) {
        kill(program->pid, SIGTERM);
        sway.wait(*program, kWait);
    }
}

// A desktop's lock screen as KDE Plasma and others announce it on the
// session bus: org.freedesktop.ScreenSaver, mocked with python3-dbusmock on
// a bus of the test's own; SetLocked stands for the desktop locking.
class LockScreenBus {
public:
    explicit LockScreenBus(CompositorSession& session) : session_(session) {
        if (access("/usr/bin/dbus-daemon", X_OK) != 0 || system("/usr/bin/python3 -c 'import dbusmock' 2>/dev/null") != 0)
            return;
        const std::string socket = session.folder() + "/lock-bus";
        address_ = "unix:path=" + socket;
        bus_ = session.start({"/usr/bin/dbus-daemon", "--session", "--nofork", "--address=" + address_});
        for (int i = 0; i < 100 && access(socket.c_str(), F_OK) != 0; ++i) usleep(50 * 1000);
        mock_ = session.start({"/usr/bin/python3", "-m", "dbusmock", "org.freedesktop.ScreenSaver",
                               "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver"},
                              env());
        for (int i = 0; i < 100 && !ready_; ++i) {
            ready_ = mock({"org.freedesktop.DBus.Mock.AddMethod", "org.freedesktop.ScreenSaver", "GetActive", "", "b",
                           "ret = getattr(self, 'locked', False)"});
            if (!ready_) usleep(100 * 1000);
        }
        ready_ = ready_ && mock({"org.freedesktop.DBus.Mock.AddMethod", "org.freedesktop.ScreenSaver", "SetLocked", "b",
                                 "", "self.locked = args[0]; self.EmitSignal('org.freedesktop.ScreenSaver', "
                                     "'ActiveChanged', 'b', [args[0]])"});
    }
    ~LockScreenBus() {
        for (Program* program : {&mock_, &bus_})
            if (program->pid > 0) {
                kill(program->pid, SIGTERM);
                session_.wait(*program, kWait);
            }
    }
    bool ready() const { return ready_; }
    std::vector<std::string> env() const { return {"DBUS_SESSION_BUS_ADDRESS=" + address_}; }
    bool setLocked(bool locked) { return mock({"org.freedesktop.ScreenSaver.SetLocked", locked ? "true" : "false"}); }

private:
    bool mock(const std::vector<std::string>& call) {
        std::vector<std::string> argv{"/usr/bin/gdbus", "call", "--session", "-d", "org.freedesktop.ScreenSaver",
                                      "-o", "/org/freedesktop/ScreenSaver", "-m"};
        argv.insert(argv.end(), call.begin(), call.end());
        Program program = session_.start(argv, env());
        Ended ended = session_.wait(program, kWait);
        return ended.exited && ended.status == 0;
    }

    CompositorSession& session_;
    std::string address_;
    Program bus_, mock_;
    bool ready_ = false;
};

// While the desktop's lock screen is up the saver ends and no other shows;
// once unlocked (by a user at the keys) idleness brings it back.
TEST(IdleSway, NoSaverWhileTheDesktopsLockScreenIsUp) {
    SwaySession sway({"resolution 640x480 position 0 0"});
    NEED(sway);
    LockScreenBus lock_screen(sway);
    if (!lock_screen.ready()) GTEST_SKIP() << "dbus-daemon and python3-dbusmock are needed";
    std::vector<std::string> env = lock_screen.env();
    env.push_back("LUMIVEX_CONFIG_DIR=/nonexistent-lumivex-config");
    Program watcher = sway.start({LUMIVEX_BINARY, "--idle", "1"}, env);
    ASSERT_TRUE(waitForText(watcher.errors_path,
                            "no saver while the desktop's lock screen is up (org.freedesktop.ScreenSaver says when)",
                            kWait))
        << fileText(watcher.errors_path);
    const pid_t saver = waitForChild(watcher.pid, kWait);
    ASSERT_GT(saver, 0) << "no saver after the wait: " << fileText(watcher.errors_path);

    ASSERT_TRUE(lock_screen.setLocked(true));
    EXPECT_TRUE(waitUntilGone(watcher.pid, saver, kWait)) << "the saver went on under the lock screen: " << fileText(watcher.errors_path);
    // Three periods, locked: nothing shows.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    EXPECT_TRUE(childrenOf(watcher.pid).empty()) << "a saver showed under the lock screen";

    ASSERT_TRUE(lock_screen.setLocked(false));
    ASSERT_TRUE(sway.run({"wtype", "a"}));
    EXPECT_GT(waitForChild(watcher.pid, kWait, saver), 0) << "no saver once unlocked and idle again";
    kill(watcher.pid, SIGTERM);
    Ended ended = sway.wait(watcher, kWait);
    EXPECT_EQ(ended.status, 128 + SIGTERM) << ended.errors;
}

// GNOME Shell builds its lock screen where a display manager answers (a
// stand-in here); locked, it says so on org.gnome.ScreenSaver, and the
// watcher ends its saver and shows none under the shield.
TEST(IdleGnome, TheShellsLockScreenEndsTheSaverAndNoneShowsUnderIt) {
    GnomeShellSession shell(640, 480, true);
    NEED(shell);
    std::vector<std::string> env = shell.sessionEnv();
    env.push_back("LUMIVEX_CONFIG_DIR=/nonexistent-lumivex-config");
    Program watcher = shell.startAsUser({LUMIVEX_BINARY, "--idle", "2"}, env);
    ASSERT_TRUE(waitForText(watcher.errors_path, "no saver while the desktop's lock screen is up (org.gnome.ScreenSaver",
                            kWait))
        << fileText(watcher.errors_path);
    const pid_t saver = waitForChild(watcher.pid, kWait);
    ASSERT_GT(saver, 0) << "no saver after the wait: " << fileText(watcher.errors_path);

    ASSERT_TRUE(shell.runAsUser({"/usr/bin/gdbus", "call", "--session", "-d", "org.gnome.Shell.ScreenShield", "-o",
                                 "/org/gnome/ScreenSaver", "-m", "org.gnome.ScreenSaver.Lock"}))
        << shell.lastErrors();
    EXPECT_TRUE(waitUntilGone(watcher.pid, saver, kWait))
        << "the saver went on under GNOME's lock screen: " << fileText(watcher.errors_path);
    std::this_thread::sleep_for(std::chrono::seconds(4));
    EXPECT_TRUE(childrenOf(watcher.pid).empty()) << "a saver showed under GNOME's lock screen";
    kill(watcher.pid, SIGTERM);
    Ended ended = shell.wait(watcher, kWait);
    EXPECT_EQ(ended.status, 128 + SIGTERM) << ended.errors;
}

// An inhibitor held through GNOME's real session manager keeps the saver
// away; once it is gone the saver shows.
TEST(IdleGnome, AnInhibitorThroughGnomeSessionKeepsItAway) {
    GnomeShellSession shell(640, 480, false, true);
    NEED(shell);
    std::vector<std::string> env = shell.sessionEnv();
    Program inhibitor = shell.startAsUser({"gnome-session-inhibit", "--inhibit", "idle", "sleep", "120"}, env);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ASSERT_EQ(waitpid(inhibitor.pid, nullptr, WNOHANG), 0) << fileText(inhibitor.errors_path);
    env.push_back("LUMIVEX_CONFIG_DIR=/nonexistent-lumivex-config");
    Program watcher = shell.startAsUser({LUMIVEX_BINARY, "--idle", "1"}, env);
    ASSERT_TRUE(waitForText(watcher.errors_path, "watching idleness through org.gnome.Mutter.IdleMonitor", kWait))
        << fileText(watcher.errors_path);
    std::this_thread::sleep_for(std::chrono::seconds(4));
    EXPECT_TRUE(childrenOf(watcher.pid).empty()) << "a saver showed while gnome-session held an inhibitor";
    kill(inhibitor.pid, SIGTERM);
    shell.wait(inhibitor, kWait);
    EXPECT_GT(waitForChild(watcher.pid, kWait), 0) << "no saver once the inhibitor was gone";
    kill(watcher.pid, SIGTERM);
    Ended ended = shell.wait(watcher, kWait);
    EXPECT_EQ(ended.status, 128 + SIGTERM) << ended.errors;
}

TEST(IdleMutter, ShowsThroughTheIdleMonitorAndInputEndsIt) {
    MutterSession mutter(640, 480);
    NEED(mutter);
    // On mutter's own session bus, as a GNOME session's programs are.
    Program watcher = mutter.startAsUser({LUMIVEX_BINARY, "--idle", "2"}, {"LUMIVEX_CONFIG_DIR=/nonexistent-lumivex-config"});
    ASSERT_TRUE(waitForText(watcher.errors_path, "watching idleness through org.gnome.Mutter.IdleMonitor (after 2 s)",
                            kWait))
        << fileText(watcher.errors_path);
    const pid_t saver = waitForChild(watcher.pid, kWait);
    ASSERT_GT(saver, 0) << "the idle watch did not fire: " << fileText(watcher.errors_path);

    ASSERT_TRUE(isChild(watcher.pid, saver)) << "the saver ended before any input: " << fileText(watcher.errors_path);
    ASSERT_TRUE(mutter.input({"key", "a", "wait", "100", "key", "b", "wait", "100", "key", "c"})) << mutter.lastErrors();
    EXPECT_TRUE(waitUntilGone(watcher.pid, saver, kWait)) << "input did not end the saver";

    // The bus and mutter going away end the session, and the watcher with it.
    mutter.kill();
    Ended ended = mutter.wait(watcher, kWait);
    EXPECT_TRUE(ended.exited);
    EXPECT_EQ(ended.status, 0) << ended.errors;
}

// KWin offers ext-idle-notify-v1 (and org_kde_kwin_idle): the first is taken.
TEST(IdleKwin, ShowsThroughExtIdleNotifyAndGoesWithTheWatcher) {
    KwinSession kwin(KwinOptions{.width = 320, .height = 240, .background = false});
    NEED(kwin);
    Program watcher = kwin.start({LUMIVEX_BINARY, "--idle", "2"}, kWatcherEnv);
    ASSERT_TRUE(waitForText(watcher.errors_path, "watching idleness through ext-idle-notify-v1 (after 2 s)", kWait))
        << fileText(watcher.errors_path);
    const pid_t saver = waitForChild(watcher.pid, kWait);
    ASSERT_GT(saver, 0) << "no saver after the wait: " << fileText(watcher.errors_path);
    kill(watcher.pid, SIGTERM);
    Ended ended = kwin.wait(watcher, kWait);
    EXPECT_EQ(ended.status, 128 + SIGTERM) << ended.errors;
    EXPECT_NE(kill(saver, 0), 0) << "the saver outlived its watcher";
}

// KWin holds idleness back for a visible surface's inhibitor itself; once
// it is gone the saver shows, and a key through KWin's own input ends it
// while the watcher stays for the next time.
TEST(IdleKwin, AnIdleInhibitorKeepsItAwayAndAKeyEndsIt) {
    KwinSession kwin(KwinOptions{.width = 320, .height = 240, .background = false});
    NEED(kwin);
    Program inhibitor = kwin.start({IDLE_INHIBITOR});
    ASSERT_TRUE(waitForText(inhibitor.errors_path, "inhibiting", kWait)) << fileText(inhibitor.errors_path);
    Program watcher = kwin.start({LUMIVEX_BINARY, "--idle", "1"}, kWatcherEnv);
    ASSERT_TRUE(waitForText(watcher.errors_path, "watching idleness through ext-idle-notify-v1", kWait))
        << fileText(watcher.errors_path);
    // Four periods with nothing shown.
    std::this_thread::sleep_for(std::chrono::seconds(4));
    EXPECT_TRUE(childrenOf(watcher.pid).empty()) << "a saver showed while an inhibitor was held";

    kill(inhibitor.pid, SIGTERM);
    kwin.wait(inhibitor, kWait);
    const pid_t saver = waitForChild(watcher.pid, kWait);
    ASSERT_GT(saver, 0) << "no saver once the inhibitor was gone: " << fileText(watcher.errors_path);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ASSERT_TRUE(kwin.input({"key", std::to_string(KEY_A)})) << kwin.lastErrors();
    EXPECT_TRUE(waitUntilGone(watcher.pid, saver, kWait)) << "a key did not end the saver";
    EXPECT_EQ(waitpid(watcher.pid, nullptr, WNOHANG), 0) << "the watcher ended with its saver";
    kill(watcher.pid, SIGTERM);
    Ended ended = kwin.wait(watcher, kWait);
    EXPECT_EQ(ended.status, 128 + SIGTERM) << ended.errors;
}

// KWin's own screen locker, on its session bus as in Plasma: locked, the
// saver ends and none shows under the lock screen.
TEST(IdleKwin, ItsLockScreenEndsTheSaverAndNoneShowsUnderIt) {
    KwinSession kwin(KwinOptions{.width = 320, .height = 240, .background = false, .lock_screen = true});
    NEED(kwin);
    Program watcher = kwin.startAsUser({LUMIVEX_BINARY, "--idle", "2"}, {"LUMIVEX_CONFIG_DIR=/nonexistent-lumivex-config"});
    ASSERT_TRUE(waitForText(watcher.errors_path,
                            "no saver while the desktop's lock screen is up (org.freedesktop.ScreenSaver", kWait))
        << fileText(watcher.errors_path);
    const pid_t saver = waitForChild(watcher.pid, kWait);
    ASSERT_GT(saver, 0) << "no saver after the wait: " << fileText(watcher.errors_path);

    ASSERT_TRUE(kwin.runAsUser({"/usr/bin/gdbus", "call", "--session", "-d", "org.freedesktop.ScreenSaver", "-o",
                                "/ScreenSaver", "-m", "org.freedesktop.ScreenSaver.Lock"}))
        << kwin.lastErrors();
    EXPECT_TRUE(waitUntilGone(watcher.pid, saver, kWait))
        << "the saver went on under KWin's lock screen: " << fileText(watcher.errors_path);
    std::this_thread::sleep_for(std::chrono::seconds(4));
    EXPECT_TRUE(childrenOf(watcher.pid).empty()) << "a saver showed under KWin's lock screen";
    kill(watcher.pid, SIGTERM);
    Ended ended = kwin.wait(watcher, kWait);
    EXPECT_EQ(ended.status, 128 + SIGTERM) << ended.errors;
}


}  // namespace
