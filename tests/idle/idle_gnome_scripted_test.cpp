// lumivex --idle through GNOME's idle monitor as python3-dbusmock plays it
// on a private session bus, for what real mutter cannot be made to do on
// cue: input landing between the idle watch firing and the user-active
// watch being armed. The saver shows on a private Xvfb.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/idle/process_children.h"
#include "tests/support/x_session.h"

namespace {

constexpr double kWait = 30;  // seconds: a bound for what should come in a few
constexpr char kPython[] = "/usr/bin/python3";
constexpr char kMonitor[] = "org.gnome.Mutter.IdleMonitor";
constexpr char kPath[] = "/org/gnome/Mutter/IdleMonitor/Core";

pid_t spawn(const std::vector<std::string>& words, const std::vector<std::string>& env, int out_fd = -1) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    for (const std::string& entry : env) putenv(const_cast<char*>(entry.c_str()));
    if (out_fd >= 0) dup2(out_fd, 1);
    std::vector<char*> argv;
    for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
}

int runToEnd(const std::vector<std::string>& words, const std::vector<std::string>& env) {
    const pid_t pid = spawn(words, env);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A session bus of the test's own, with a mock of the idle monitor on it.
class MockMonitor {
public:
    MockMonitor() {
        int address[2];
        if (pipe(address) != 0) return;
        bus_ = spawn({"dbus-daemon", "--session", "--nofork", "--print-address=1"}, {}, address[1]);
        close(address[1]);
        char c = 0;
        while (read(address[0], &c, 1) == 1 && c != '\n') address_ += c;
        close(address[0]);
        if (address_.empty()) return;
        mock_ = spawn({kPython, "-m", "dbusmock", kMonitor, kPath, kMonitor}, env());
        // The mock answers once its methods can be added.
        for (int i = 0; i < 200 && !ready_; ++i) {
            ready_ = call("org.freedesktop.DBus.Mock.AddMethod", {kMonitor, "AddIdleWatch", "t", "u", "ret = 1"}) == 0;
            if (!ready_) sleepSeconds(0.05);
        }
    }
    ~MockMonitor() {
        for (pid_t pid : {mock_, bus_}) {
            if (pid <= 0) continue;
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
    bool ok() const { return ready_; }
    std::vector<std::string> env() const { return {"DBUS_SESSION_BUS_ADDRESS=" + address_}; }

    // Calls a method of the mock's object through gdbus; its status.
    int call(const std::string& method, const std::vector<std::string>& arguments) {
        std::vector<std::string> words{"gdbus", "call", "--session", "--dest", kMonitor, "--object-path", kPath,
                                       "--method", method};
        words.insert(words.end(), arguments.begin(), arguments.end());
        return runToEnd(words, env());
    }

private:
    pid_t bus_ = -1, mock_ = -1;
    std::string address_;
    bool ready_ = false;
};

struct FiredCase {
    const char* name;
    const char* idle_ms_after;  // what GetIdletime says once the idle watch fired
    bool shows;
};

class IdleGnomeScripted : public ::testing::TestWithParam<FiredCase> {};

// The idle watch fires; the user-active watch is armed and the idle time
// asked: input in between means the user is back, and nothing shows.
TEST_P(IdleGnomeScripted, InputBeforeTheActiveWatchIsArmedCounts) {
    if (access(kPython, X_OK) != 0 || runToEnd({kPython, "-c", "import dbusmock"}, {}) != 0)
        GTEST_SKIP() << "python3-dbusmock is not installed";
    XSession x;
    if (!x.ok()) GTEST_SKIP() << x.why();
    MockMonitor monitor;
    ASSERT_TRUE(monitor.ok()) << "the mock idle monitor did not start";
    ASSERT_EQ(monitor.call("org.freedesktop.DBus.Mock.AddMethod",
                           {kMonitor, "AddUserActiveWatch", "", "u", "ret = 2"}),
              0);
    ASSERT_EQ(monitor.call("org.freedesktop.DBus.Mock.AddMethod",
                           {kMonitor, "GetIdletime", "", "t", std::string("ret = ") + GetParam().idle_ms_after}),
              0);

    std::vector<std::string> env = monitor.env();
    const std::string runtime = temporaryFolder() + "/runtime";
    mkdir(runtime.c_str(), 0700);
    env.push_back("XDG_RUNTIME_DIR=" + runtime);
    RunningProgram watcher = x.start({"--idle", "1", "--max-size", "60"}, env);
    ASSERT_TRUE(waitForText(watcher.stderr_path, "watching idleness through org.gnome.Mutter.IdleMonitor", kWait))
        << fileText(watcher.stderr_path);
    ASSERT_EQ(monitor.call("org.freedesktop.DBus.Mock.EmitSignal", {kMonitor, "WatchFired", "u", "[<uint32 1>]"}), 0);
    if (GetParam().shows)
        EXPECT_GT(waitForChild(watcher.pid, kWait), 0) << "no saver: " << fileText(watcher.stderr_path);
    else
        EXPECT_LT(waitForChild(watcher.pid, 2), 0) << "a saver showed after the user came back";
    kill(watcher.pid, SIGTERM);
    Finished ended = x.wait(watcher, kWait);
    EXPECT_EQ(ended.status, 128 + SIGTERM) << ended.errors;
}

INSTANTIATE_TEST_SUITE_P(Idle, IdleGnomeScripted,
                         ::testing::Values(FiredCase{"StillIdle", "5000", true}, FiredCase{"InputCame", "0", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
