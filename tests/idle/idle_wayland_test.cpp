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
#include "tests/wayland/compositor_session.h"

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
    ASSERT_TRUE(waitForText(watcher.errors_path, "watching idleness through org_kde_kwin_idle (after 2 s)", kWait))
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

// A compositor in a D-Bus session of its own, whose address the test keeps:
// mutter headless, or a copy of KWin (the installed one carries a file
// capability that a test machine may not grant) on a virtual output.
class BusCompositor {
public:
    enum Kind { mutter, kwin };
    explicit BusCompositor(Kind kind) : socket_(kind == mutter ? "wayland-0" : "idle-kwin") {
        const char* program = kind == mutter ? "/usr/bin/mutter" : "/usr/bin/kwin_wayland";
        if (access(program, X_OK) != 0 || access("/usr/bin/dbus-run-session", X_OK) != 0) {
            why_ = std::string(program) + " or dbus-run-session is not installed";
            return;
        }
        char pattern[] = "/tmp/lumivex-idle-bus-XXXXXX";
        if (!mkdtemp(pattern)) return;
        dir_ = pattern;
        std::string command = "mutter --headless --wayland --no-x11 --virtual-monitor 640x480";
        if (kind == kwin) {
            if (std::system(("cp /usr/bin/kwin_wayland '" + dir_ + "/kwin_wayland'").c_str()) != 0) return;
            command = "QT_QPA_PLATFORM=offscreen '" + dir_ + "/kwin_wayland' --virtual --width 640 --height 480 --socket " +
                      socket_ + " --no-lockscreen --no-global-shortcuts --no-kactivities";
        }
        const std::string script = "echo \"$DBUS_SESSION_BUS_ADDRESS\" > '" + dir_ + "/address'; echo $$ > '" + dir_ +
                                   "/pid'; exec env " + command;
        session_ = spawn({"/usr/bin/dbus-run-session", "--", "/bin/sh", "-c", script}, {}, dir_ + "/log");
        for (int i = 0; i < kWait * 10 && !ok(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            address_ = fileText(dir_ + "/address");
            if (!address_.empty() && address_.back() == '\n') address_.pop_back();
            ready_ = !address_.empty() && access((dir_ + "/" + socket_).c_str(), F_OK) == 0;
        }
        if (!ok()) why_ = "the compositor did not start: " + fileText(dir_ + "/log");
        mutter_ = std::atoi(fileText(dir_ + "/pid").c_str());
    }
    ~BusCompositor() {
        kill();
        if (!dir_.empty()) std::system(("rm -rf '" + dir_ + "'").c_str());
    }
    bool ok() const { return ready_; }
    const std::string& why() const { return why_; }

    pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extra,
                const std::string& errors) {
        std::vector<std::string> env{"PATH=/usr/bin:/bin", "HOME=" + dir_, "XDG_RUNTIME_DIR=" + dir_};
        if (!address_.empty()) env.insert(env.end(), {"DBUS_SESSION_BUS_ADDRESS=" + address_, "WAYLAND_DISPLAY=" + socket_});
        env.insert(env.end(), extra.begin(), extra.end());
        pid_t pid = fork();
        if (pid != 0) return pid;
        int null = open("/dev/null", O_RDWR);
        int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(null, 0);
        dup2(null, 1);
        dup2(err, 2);
        std::vector<char*> args, envp;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        execve(args[0], args.data(), envp.data());
        _exit(127);
    }
    // Its D-Bus session ends with it.
    void kill() {
        if (mutter_ > 0) ::kill(mutter_, SIGKILL);
        mutter_ = -1;
        if (session_ > 0) {
            for (int i = 0; i < 100 && waitpid(session_, nullptr, WNOHANG) == 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            ::kill(session_, SIGKILL);
            waitpid(session_, nullptr, 0);
        }
        session_ = -1;
    }
    const std::string& dir() const { return dir_; }

private:
    std::string socket_, dir_, address_, why_;
    pid_t session_ = -1, mutter_ = -1;
    bool ready_ = false;
};

int waitStatus(pid_t pid, double seconds) {
    int status = 0;
    for (int i = 0; i < seconds * 20; ++i) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}

TEST(IdleMutter, ShowsThroughTheIdleMonitorAndInputEndsIt) {
    BusCompositor mutter(BusCompositor::mutter);
    NEED(mutter);
    const std::string errors = mutter.dir() + "/watcher.log";
    const pid_t watcher =
        mutter.spawn({LUMIVEX_BINARY, "--idle", "2"}, {"LUMIVEX_CONFIG_DIR=/nonexistent-lumivex-config"}, errors);
    ASSERT_TRUE(waitForText(errors, "watching idleness through org.gnome.Mutter.IdleMonitor (after 2 s)", kWait))
        << fileText(errors);
    const pid_t saver = waitForChild(watcher, kWait);
    ASSERT_GT(saver, 0) << "the idle watch did not fire: " << fileText(errors);

    ASSERT_TRUE(isChild(watcher, saver)) << "the saver ended before any input: " << fileText(errors);
    const pid_t key = mutter.spawn({MUTTER_KEY, "3"}, {}, mutter.dir() + "/key.log");
    EXPECT_EQ(waitStatus(key, kWait), 0) << fileText(mutter.dir() + "/key.log");
    EXPECT_TRUE(waitUntilGone(watcher, saver, kWait)) << "input did not end the saver";

    // The bus and mutter going away end the session, and the watcher with it.
    mutter.kill();
    EXPECT_EQ(waitStatus(watcher, kWait), 0) << fileText(errors);
}

// KWin offers ext-idle-notify-v1 (and org_kde_kwin_idle): the first is taken.
TEST(IdleKwin, ShowsThroughExtIdleNotifyAndGoesWithTheWatcher) {
    BusCompositor kwin(BusCompositor::kwin);
    NEED(kwin);
    const std::string errors = kwin.dir() + "/watcher.log";
    const pid_t watcher =
        kwin.spawn({LUMIVEX_BINARY, "--idle", "2"}, {"LUMIVEX_CONFIG_DIR=/nonexistent-lumivex-config"}, errors);
    ASSERT_TRUE(waitForText(errors, "watching idleness through ext-idle-notify-v1 (after 2 s)", kWait))
        << fileText(errors);
    const pid_t saver = waitForChild(watcher, kWait);
    ASSERT_GT(saver, 0) << "no saver after the wait: " << fileText(errors);
    kill(watcher, SIGTERM);
    EXPECT_EQ(waitStatus(watcher, kWait), 128 + SIGTERM) << fileText(errors);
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

}  // namespace
