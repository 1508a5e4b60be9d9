// lumivex --idle against a Wayland server that offers only a seat and one
// idle protocol and sends its events in a scripted order, the way no real
// compositor can be made to; the saver it starts shows on a private Xvfb.
#include <gtest/gtest.h>
// After GoogleTest, whose names Xlib's macros would take.
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/idle/process_children.h"
#include "tests/support/x_session.h"

namespace {

constexpr double kWait = 30;  // seconds: a bound for what should come in a few

struct FakeCompositor {
    pid_t pid = -1;
    std::string runtime;
    std::string said;

    FakeCompositor(const char* protocol, const std::vector<std::string>& script) {
        runtime = temporaryFolder() + "/runtime";
        mkdir(runtime.c_str(), 0700);
        said = runtime + "/compositor.out";
        pid = fork();
        if (pid != 0) return;
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        const int out = open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(out, 1);
        std::vector<std::string> words{FAKE_IDLE_COMPOSITOR, "fake-0", protocol};
        words.insert(words.end(), script.begin(), script.end());
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    ~FakeCompositor() {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    bool ready() { return waitForText(said, "ready", kWait); }
    std::vector<std::string> watcherEnv() const {
        return {"DBUS_SESSION_BUS_ADDRESS=", "XDG_RUNTIME_DIR=" + runtime, "WAYLAND_DISPLAY=fake-0",
                "LUMIVEX_BACKEND=x11"};
    }
};

void pressKey(Display* display) {
    const KeyCode key = XKeysymToKeycode(display, XK_a);
    XTestFakeKeyEvent(display, key, True, 0);
    XTestFakeKeyEvent(display, key, False, 0);
    XSync(display, False);
}

using Clock = std::chrono::steady_clock;

void sleepUntil(Clock::time_point start, double seconds) {
    const double left = seconds - std::chrono::duration<double>(Clock::now() - start).count();
    if (left > 0) sleepSeconds(left);
}

struct WatchedSession {
    XSession x;
    FakeCompositor compositor;
    RunningProgram watcher;
    Clock::time_point watching;

    WatchedSession(const char* protocol, const std::vector<std::string>& script) : compositor(protocol, script) {}
    // Starts the watcher; false (after a failed expectation) when it did not get going.
    bool start() {
        if (!compositor.ready()) return false;
        watcher = x.start({"--idle", "1", "--max-size", "60"}, compositor.watcherEnv());
        const bool going = waitForText(watcher.stderr_path, "watching idleness through", kWait);
        watching = Clock::now();
        return going;
    }
};

class IdleScripted : public ::testing::TestWithParam<const char*> {};

#define START(run)                                    \
    if (!(run).x.ok()) GTEST_SKIP() << (run).x.why(); \
    ASSERT_TRUE((run).start()) << fileText((run).watcher.stderr_path)

// A second 'idle' while the saver shows: the watcher still hears SIGTERM
// at once, long after its periodic look would have blocked on the socket.
TEST_P(IdleScripted, ASecondIdleLeavesItListeningToSignals) {
    WatchedSession run(GetParam(), {"idle@300", "idle@1300"});
    START(run);
    const pid_t saver = waitForChild(run.watcher.pid, kWait);
    ASSERT_GT(saver, 0) << "no saver: " << fileText(run.watcher.stderr_path);
    sleepUntil(run.watching, 8.5);
    kill(run.watcher.pid, SIGTERM);
    Finished ended = run.x.wait(run.watcher, 3);
    EXPECT_TRUE(ended.exited) << "SIGTERM did not end the watcher";
    EXPECT_EQ(ended.status, 128 + SIGTERM) << ended.errors;
    EXPECT_NE(kill(saver, 0), 0) << "the saver outlived its watcher";
}

// A key ends the saver; a second 'idle' from before it brings none back.
TEST_P(IdleScripted, AKeyEndsItAndAnEarlierSecondIdleBringsNoneBack) {
    WatchedSession run(GetParam(), {"idle@300", "idle@1300"});
    START(run);
    const pid_t saver = waitForChild(run.watcher.pid, kWait);
    ASSERT_GT(saver, 0) << "no saver: " << fileText(run.watcher.stderr_path);
    sleepUntil(run.watching, 2.5);
    pressKey(run.x.display());
    ASSERT_TRUE(waitUntilGone(run.watcher.pid, saver, kWait)) << "a key did not end the saver";
    EXPECT_LT(waitForChild(run.watcher.pid, 2), 0) << "a saver came back without a new idle period";
    kill(run.watcher.pid, SIGTERM);
    run.x.wait(run.watcher, kWait);
}

// 'idle' and 'resumed' read in one go: the user is back, nothing shows.
TEST_P(IdleScripted, IdleThenResumedReadTogetherShowNothing) {
    WatchedSession run(GetParam(), {"idle@500", "resumed@500"});
    START(run);
    sleepUntil(run.watching, 0.5);
    EXPECT_LT(waitForChild(run.watcher.pid, 2.5), 0) << "a saver showed after the user came back";
    kill(run.watcher.pid, SIGTERM);
    Finished ended = run.x.wait(run.watcher, kWait);
    EXPECT_EQ(ended.status, 128 + SIGTERM) << ended.errors;
}

INSTANTIATE_TEST_SUITE_P(Idle, IdleScripted, ::testing::Values("ext", "kde"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
