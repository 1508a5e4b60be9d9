// lumivex --idle on a private Xvfb through MIT-SCREEN-SAVER: XTEST key
// presses reset the server's idle time as a person's would.
#include <gtest/gtest.h>
// After GoogleTest, whose names Xlib's macros would take.
#include <X11/Xatom.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/scrnsaver.h>
#include <X11/keysym.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "tests/idle/process_children.h"
#include "tests/support/x_session.h"

namespace {

constexpr double kWait = 30;  // seconds: a bound for what should come in a few

// No session bus (so not GNOME's monitor), a runtime folder of the test's own.
std::vector<std::string> watcherEnv(const std::string& runtime) {
    return {"DBUS_SESSION_BUS_ADDRESS=", "XDG_RUNTIME_DIR=" + runtime};
}

// Mode 0700 because XDG asks that a runtime folder be open to its owner alone. Tests that start
// several programs share one result between them, since the folder is part of what makes two
// watchers meet.
std::string runtimeFolder() {
    std::string folder = temporaryFolder() + "/runtime";
    mkdir(folder.c_str(), 0700);
    return folder;
}

// A failed allocation or query reads as 0, the same as input just received, so a caller polling
// for a threshold goes on until its own bound.
unsigned long XScreenSaverIdleMs(Display* display) {
    XScreenSaverInfo* info = XScreenSaverAllocInfo();
    unsigned long idle = 0;
    if (info && XScreenSaverQueryInfo(display, DefaultRootWindow(display), info)) idle = info->idle;
    if (info) XFree(info);
    return idle;
}

// XTEST takes keycodes, so the keysym is looked up in the server's own map. The release follows
// the press, or the key would stay held down on the server. XSync returns once the server has
// handled both, so the idle time is already reset when this returns.
void pressKey(Display* display) {
    const KeyCode key = XKeysymToKeycode(display, XK_a);
    XTestFakeKeyEvent(display, key, True, 0);
    XTestFakeKeyEvent(display, key, False, 0);
    XSync(display, False);
}

// A zero window is turned away before the query, which would raise an X error for it. IsViewable
// asks that the ancestors be mapped as well as the window.
bool viewable(Display* display, Window window) {
    XWindowAttributes attributes;
    return window && XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

bool waitForLumivexWindow(XSession& x) {
    // 30 * 20 = 600 tries 0.05 s apart, about 30 seconds. The window is looked up anew on each try
    // because it may not exist yet.
    for (int i = 0; i < kWait * 20; ++i) {
        if (viewable(x.display(), findWindowNamed(x.display(), "Lumivex"))) return true;
        sleepSeconds(0.05);
    }
    return false;
}

// XScreenSaver 6 puts its version on a window of its own, a child of the root.
bool daemonMarked(Display* display) {
    // True means look up only: None comes back when no client has created the atom, so no window
    // can carry it, and this check does not create it.
    const Atom version = XInternAtom(display, "_SCREENSAVER_VERSION", True);
    if (version == None) return false;
    Window root = None, parent = None, *children = nullptr;
    unsigned count = 0;
    bool marked = false;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return false;
    for (unsigned i = 0; i < count && !marked; ++i) {
        int properties = 0;
        Atom* names = XListProperties(display, children[i], &properties);
        // A window without properties gives a null list and a count of 0, so the loop does not
        // run. On a match the list is still freed before the outer loop stops.
        for (int p = 0; p < properties; ++p) marked = marked || names[p] == version;
        if (names) XFree(names);
    }
    if (children) XFree(children);
    return marked;
}

// A macro because GTEST_SKIP returns from the function it stands in; inside a helper it would
// leave only the helper and the test would go on.
#define NEED_X(x) \
    if (!(x).ok()) GTEST_SKIP() << (x).why()

TEST(IdleX11, ShowsAfterTheWaitEndsOnAKeyComesBackAndGoesWithTheWatcher) {
    XSession x;
    NEED_X(x);
    RunningProgram watcher = x.start({"--idle", "2", "--max-size", "60"}, watcherEnv(runtimeFolder()));
    ASSERT_TRUE(waitForText(watcher.stderr_path, "watching idleness through MIT-SCREEN-SAVER (after 2 s)", kWait))
        << fileText(watcher.stderr_path);

    const pid_t first = waitForChild(watcher.pid, kWait);
    ASSERT_GT(first, 0) << "no saver after the wait: " << fileText(watcher.stderr_path);
    // /proc gives the arguments with a NUL after each one. The literal is split before 60 because
    // \060 would be read as one octal escape, the character 0. sizeof counts the literal's own
    // closing NUL, which matches the one after the last argument: 8 + 13 + 11 + 3 = 35 bytes.
    static const char kSaverCommand[] = "lumivex\0--fullscreen\0--max-size\0" "60";
    EXPECT_EQ(fileText("/proc/" + std::to_string(first) + "/cmdline"), std::string(kSaverCommand, sizeof kSaverCommand));
    ASSERT_TRUE(waitForLumivexWindow(x)) << "the saver mapped no window";

    ASSERT_EQ(kill(first, 0), 0) << "the saver ended before any input";
    pressKey(x.display());
    ASSERT_TRUE(waitUntilGone(watcher.pid, first, kWait)) << "a key did not end the saver";
    const pid_t second = waitForChild(watcher.pid, kWait, first);
    ASSERT_GT(second, 0) << "no saver after the next wait";

    kill(watcher.pid, SIGTERM);
    Finished ended = x.wait(watcher, kWait);
    EXPECT_TRUE(ended.exited);
    // The watcher exits by itself with the shell's number for a signal, 128 + 15 = 143, rather
    // than being killed by it.
    EXPECT_EQ(ended.status, 128 + SIGTERM) << ended.errors;
    // Signal 0 sends nothing and only asks whether the pid exists. There is no retry, so the saver
    // has to be gone by the time its watcher has ended.
    EXPECT_NE(kill(second, 0), 0) << "the saver outlived its watcher";
}

// xset s off: the server's saver turned off keeps ours away too.
TEST(IdleX11, StaysAwayWhileTheServersSaverIsOff) {
    XSession x;
    NEED_X(x);
    // A timeout of 0 turns the server's saver off. The sync puts that in force before the watcher
    // starts and can ask.
    XSetScreenSaver(x.display(), 0, 0, DefaultBlanking, DefaultExposures);
    XSync(x.display(), False);
    RunningProgram watcher = x.start({"--idle", "1"}, watcherEnv(runtimeFolder()));
    ASSERT_TRUE(waitForText(watcher.stderr_path, "through MIT-SCREEN-SAVER", kWait)) << fileText(watcher.stderr_path);
    // Three periods of no input, as the server counts them.
    for (int i = 0; i < kWait * 20 && XScreenSaverIdleMs(x.display()) < 3000; ++i) sleepSeconds(0.05);
    EXPECT_TRUE(childrenOf(watcher.pid).empty()) << "a saver showed while the server's saver was off";

    // Any timeout above 0 turns it on again; 600 s is far beyond the 30 s bound, so the server's
    // own saver does not start during the wait.
    XSetScreenSaver(x.display(), 600, 0, DefaultBlanking, DefaultExposures);
    XSync(x.display(), False);
    EXPECT_GT(waitForChild(watcher.pid, kWait), 0) << "no saver once the server's saver was on again";
    kill(watcher.pid, SIGTERM);
    x.wait(watcher, kWait);
}

struct RefusalCase {
    const char* name;
    bool runtime_folder;  // the lock is a file there; without it, an abstract socket
};

// Holds no state; it only carries the parameter, so the one test body runs once for each kind of
// lock.
class SecondWatcher : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(SecondWatcher, OnTheSameDisplayRefuses) {
    XSession x;
    NEED_X(x);
    // Both watchers get this same environment: with a folder each, their lock files would not
    // meet.
    std::vector<std::string> env = GetParam().runtime_folder ? watcherEnv(runtimeFolder())
                                                             : std::vector<std::string>{"DBUS_SESSION_BUS_ADDRESS=",
                                                                                        "XDG_RUNTIME_DIR="};
    // 300 s outlasts the waits below, so no saver comes into it. The first must report that it is
    // watching before the second starts, or either could be the one refused.
    RunningProgram first = x.start({"--idle", "300"}, env);
    ASSERT_TRUE(waitForText(first.stderr_path, "watching idleness", kWait)) << fileText(first.stderr_path);
    RunningProgram second = x.start({"--idle", "300"}, env);
    Finished refused = x.wait(second, kWait);
    EXPECT_TRUE(refused.exited);
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.errors.find("another lumivex --idle watches this session"), std::string::npos)
        << refused.errors;
    EXPECT_EQ(kill(first.pid, 0), 0) << "the first watcher ended";
    kill(first.pid, SIGTERM);
    x.wait(first, kWait);
}

// The names end up in the test names, as in OnTheSameDisplayRefuses/LockFile, so they must be
// unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(IdleX11, SecondWatcher,
                         ::testing::Values(RefusalCase{"LockFile", true}, RefusalCase{"AbstractSocket", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// XScreenSaver refuses to run as root: as root it runs as nobody, with a
// home of its own, as in the daemon's own test.
TEST(IdleX11, RefusesBesideAnXScreenSaverDaemon) {
    if (access("/usr/bin/xscreensaver", X_OK) != 0) GTEST_SKIP() << "xscreensaver is not installed";
    XSession x;
    NEED_X(x);
    const std::string home = temporaryFolder() + "/home";
    mkdir(home.c_str(), 0755);
    std::vector<std::string> argv;
    if (geteuid() == 0) {
        if (access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "running as root without setpriv";
        if (chown(home.c_str(), 65534, 65534) != 0) GTEST_SKIP() << "cannot give a home to nobody";
        argv = {"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"};
    }
    // setpriv and env each replace themselves with the command after them, so the forked pid
    // becomes the daemon's own and the SIGTERM below reaches it.
    argv.insert(argv.end(), {"/usr/bin/env", "-i", "HOME=" + home, "PATH=/usr/bin:/bin", "DISPLAY=" + x.name(),
                             "/usr/bin/xscreensaver", "--no-splash"});
    const pid_t daemon = fork();
    if (daemon == 0) {
        std::vector<char*> args;
        for (std::string& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        execv(args[0], args.data());
        // Reached only when execv fails. _exit skips the exit handlers and buffered output copied
        // from the test process, which would otherwise run and print twice.
        _exit(127);
    }
    bool marked = false;
    for (int i = 0; i < kWait * 20 && !marked; ++i) {
        marked = daemonMarked(x.display());
        if (!marked) sleepSeconds(0.05);
    }
    // No assertion returns from here on until the daemon is killed and reaped. A missing mark is
    // therefore reported last, as ASSERT_TRUE leaves the test at once.
    if (marked) {
        RunningProgram watcher = x.start({"--idle", "60"}, watcherEnv(runtimeFolder()));
        Finished refused = x.wait(watcher, kWait);
        EXPECT_TRUE(refused.exited);
        EXPECT_EQ(refused.status, 1);
        EXPECT_NE(refused.errors.find("XScreenSaver"), std::string::npos) << refused.errors;
        // The refusal has to come before any watching is announced, not after it.
        EXPECT_EQ(refused.errors.find("watching idleness"), std::string::npos) << refused.errors;
    }
    kill(daemon, SIGTERM);
    waitpid(daemon, nullptr, 0);
    ASSERT_TRUE(marked) << "the XScreenSaver daemon did not mark a window as its own";
}

// A full-screen saver finding another of the user's in the session (an idle
// daemon's and the watcher's, say) ends at once; XScreenSaver's --root runs
// are not concerned, and once the first ends a new one shows.
TEST(IdleX11, ASecondFullScreenSaverEndsAtOnce) {
    XSession x;
    NEED_X(x);
    const std::vector<std::string> env = watcherEnv(runtimeFolder());
    RunningProgram first = x.start({"--fullscreen", "--max-size", "60"}, env);
    // The first saver must be showing before the second starts, so that it is clear which of them
    // has to give way.
    ASSERT_TRUE(waitForLumivexWindow(x)) << fileText(first.stderr_path);
    RunningProgram root = x.start({"--root", "--max-size", "60"}, env);
    RunningProgram second = x.start({"--fullscreen"}, env);
    Finished ended = x.wait(second, kWait);
    EXPECT_TRUE(ended.exited);
    EXPECT_EQ(ended.status, 0);
    // rfind from position 0 can match only at the start, so this asks that the output begin with
    // the message; the newline count then allows nothing after that line.
    EXPECT_EQ(ended.errors.rfind("lumivex: another lumivex full-screen saver shows in this session", 0), 0u)
        << ended.errors;
    EXPECT_EQ(std::count(ended.errors.begin(), ended.errors.end(), '\n'), 1) << ended.errors;
    EXPECT_TRUE(stillRunning(first));
    EXPECT_TRUE(stillRunning(root)) << fileText(root.stderr_path);

    kill(first.pid, SIGTERM);
    x.wait(first, kWait);
    // Started only once the first has been waited for; the --root run is still going and must not
    // hold this one back.
    RunningProgram third = x.start({"--fullscreen", "--max-size", "60"}, env);
    EXPECT_TRUE(waitForLumivexWindow(x)) << fileText(third.stderr_path);
    EXPECT_TRUE(stillRunning(third)) << fileText(third.stderr_path);
    for (RunningProgram* program : {&third, &root}) {
        kill(program->pid, SIGTERM);
        x.wait(*program, kWait);
    }
}

// What no way answers, and no display at all: status 1, with what was tried.
TEST(IdleX11, SaysWhatWentWrongWhenNothingAnswers) {
    const std::string runtime = runtimeFolder();
    Finished none = runLumivex({"--idle", "5"}, 20, {"DBUS_SESSION_BUS_ADDRESS=", "XDG_RUNTIME_DIR=" + runtime});
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.errors.find("neither WAYLAND_DISPLAY nor DISPLAY is set"), std::string::npos) << none.errors;

    // This time a display is named but cannot be opened, so each way tried has to give its own
    // reason. The parts are searched for one by one, in whatever order they are printed.
    Finished unreachable = runLumivex({"--idle", "5"}, 20,
                                      {"DISPLAY=:4242", "DBUS_SESSION_BUS_ADDRESS=", "XDG_RUNTIME_DIR=" + runtime});
    EXPECT_EQ(unreachable.status, 1);
    for (const char* part : {"no way to learn when the session is idle answers here",
                             "org.gnome.Mutter.IdleMonitor: there is no session bus",
                             "MIT-SCREEN-SAVER: cannot open the X display ':4242'"})
        EXPECT_NE(unreachable.errors.find(part), std::string::npos) << unreachable.errors;
}

}  // namespace
