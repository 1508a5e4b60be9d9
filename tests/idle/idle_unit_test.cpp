// The watcher's parts that need no display: the session's lock and its key,
// and the autostart entry.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <fstream>
#include <optional>
#include <utility>
#include <vector>

#include "idle/desktop_delays.h"
#include "idle/idle_autostart.h"
#include "idle/shared_ticks.h"
#include "idle/single_instance.h"
#include "tests/idle/process_children.h"

namespace {

// mkdtemp makes the folder with mode 0700, which the lock tests build on: one uses it as it is,
// others open it to more users first. Gives an empty string on failure.
std::string makeFolder() {
    char pattern[] = "/tmp/lumivex-idle-unit-XXXXXX";
    return mkdtemp(pattern) ? pattern : "";
}

// Sets or clears environment entries for one test, then puts them back.
class Environment {
public:
    // A null value clears the entry. The old value is copied into a string because the pointer
    // from getenv may not outlive the setenv that follows.
    void set(const char* name, const char* value) {
        const char* old = getenv(name);
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // Goes backwards so that a name set twice ends at its first saved value. With XDG_CONFIG_HOME
    // set to "relative/ignored" and then cleared, going forwards would leave "relative/ignored"
    // behind.
    ~Environment() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Null means the variable is unset. The cases show that an empty variable counts as unset, that an
// X display loses its screen number and a leading "unix" (unix:3.0 becomes x11-:3), and that
// slashes become underscores so the key can be part of a file name.
struct KeyCase {
    const char* wayland;
    const char* display;
    bool wayland_allowed;
    const char* key;
};

class DisplayKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(DisplayKey, NamesOneDisplayOneWay) {
    Environment env;
    env.set("WAYLAND_DISPLAY", GetParam().wayland);
    env.set("DISPLAY", GetParam().display);
    // Fixed, because a relative Wayland name is joined to it: wayland-1 becomes
    // /run/user/7/wayland-1 and gives the key wayland-_run_user_7_wayland-1.
    env.set("XDG_RUNTIME_DIR", "/run/user/7");
    EXPECT_EQ(sessionDisplayKey(GetParam().wayland_allowed), GetParam().key);
}

// A Wayland display's name is its socket's path: another runtime folder's
// wayland-1 is another session.
INSTANTIATE_TEST_SUITE_P(
    Idle, DisplayKey,
    ::testing::Values(KeyCase{nullptr, ":0", true, "x11-:0"}, KeyCase{nullptr, ":0.1", true, "x11-:0"},
                      KeyCase{nullptr, "unix:3.0", true, "x11-:3"}, KeyCase{nullptr, "host/x:1", true, "x11-host_x:1"},
                      KeyCase{"wayland-1", ":0", true, "wayland-_run_user_7_wayland-1"},
                      KeyCase{"/run/user/7/wayland-0", nullptr, true, "wayland-_run_user_7_wayland-0"},
                      KeyCase{"/tmp/elsewhere/wayland-0", nullptr, true, "wayland-_tmp_elsewhere_wayland-0"},
                      KeyCase{"wayland-1", ":0", false, "x11-:0"}, KeyCase{"", "", true, ""},
                      KeyCase{nullptr, nullptr, true, ""}));

// The parameter picks the kind of lock: true sets a runtime folder and expects a lock file in it,
// false clears the variable so that an abstract socket is used.
class Lock : public ::testing::TestWithParam<bool> {};

// A lock is per open file and per bound socket: a second taker in the same
// process is refused as another process would be.
TEST_P(Lock, IsHeldOnceUntilReleased) {
    const std::string folder = makeFolder();
    Environment env;
    env.set("XDG_RUNTIME_DIR", GetParam() ? folder.c_str() : nullptr);
    // The process id keeps runs at the same time apart; abstract socket names are not tied to any
    // folder, so a fixed key could clash between them.
    const std::string key = "x11-:test" + std::to_string(getpid());
    InstanceLock first, second;
    bool held = false;
    std::string why;
    ASSERT_TRUE(takeInstanceLock(kIdleWatcher, key, first, held, why)) << why;
    EXPECT_FALSE(takeInstanceLock(kIdleWatcher, key, second, held, why));
    // held tells a refusal because somebody has the lock from a failure to take it for another
    // reason.
    EXPECT_TRUE(held);
    EXPECT_NE(why.find("another lumivex --idle"), std::string::npos) << why;
    EXPECT_TRUE(takeInstanceLock(kIdleWatcher, key + "b", second, held, why))
        << "another display is another session: " << why;
    releaseInstanceLock(second);
    releaseInstanceLock(first);
    EXPECT_TRUE(takeInstanceLock(kIdleWatcher, key, second, held, why)) << why;
    releaseInstanceLock(second);
    const std::string file = folder + "/lumivex-idle-" + std::to_string(getuid()) + "-" + key + ".lock";
    // The lock file is still there after release: only the lock on it is given up, so the test has
    // to remove the file itself.
    if (GetParam()) {
        EXPECT_EQ(access(file.c_str(), F_OK), 0);
    }
    unlink(file.c_str());
    // Cuts the five characters of ".lock" to name the file of the second key, which is the first
    // with a "b" at its end.
    unlink((file.substr(0, file.size() - 5) + "b.lock").c_str());
    // rmdir refuses a folder that is not empty, so this also shows that no other file was made.
    EXPECT_EQ(rmdir(folder.c_str()), 0) << "left behind in " << folder;
}

// Abstract names have a length limit: keys that differ only past it stay apart.
TEST(InstanceLock, LongKeysThatDifferAtTheirEndsAreTwoSessions) {
    Environment env;
    env.set("XDG_RUNTIME_DIR", nullptr);
    // At least 158 characters before the process id, while a Unix socket address holds 108 bytes.
    // A name simply cut to fit would lose the "-1" and "-2" that tell the keys apart.
    const std::string stem = "wayland-" + std::string(150, 'k') + std::to_string(getpid());
    InstanceLock one, two;
    bool held = false;
    std::string why;
    ASSERT_TRUE(takeInstanceLock(kIdleWatcher, stem + "-1", one, held, why)) << why;
    EXPECT_TRUE(takeInstanceLock(kIdleWatcher, stem + "-2", two, held, why)) << why;
    // The other half of the rule: however a long key is shortened, the same key must give the same
    // name again, or two watchers of one session could both start.
    EXPECT_FALSE(takeInstanceLock(kIdleWatcher, stem + "-1", two, held, why));
    releaseInstanceLock(two);
    releaseInstanceLock(one);
}

// A runtime folder others may enter is not trusted with the lock.
TEST(InstanceLock, ARuntimeFolderOthersReachIsNotUsed) {
    const std::string folder = makeFolder();
    // Readable and searchable by others, unlike the 0700 it was made with. The lock must still be
    // taken below, but without a file in this folder.
    ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
    Environment env;
    env.set("XDG_RUNTIME_DIR", folder.c_str());
    InstanceLock lock;
    bool held = false;
    std::string why;
    ASSERT_TRUE(takeInstanceLock(kIdleWatcher, "x11-:open" + std::to_string(getpid()), lock, held, why)) << why;
    releaseInstanceLock(lock);
    EXPECT_EQ(rmdir(folder.c_str()), 0) << "a lock file was made in " << folder;
}

// The user nobody, in a child, holding every name a watcher of ours had or
// has for the key: the abstract socket, listening as a watcher's does, and
// lock files in the folder, without the user's id and with ours.
class Squatter {
public:
    // The child reports through the ready pipe once it holds all the names, and then blocks on the
    // stop pipe until the destructor closes it. The constructor waits for that report, so ok() is
    // settled when it returns.
    Squatter(const std::string& folder, const std::string& key) {
        const std::string ours = std::to_string(getuid());
        int ready[2];
        if (pipe(ready) != 0 || pipe(stop_) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            // The group goes first: once the user id is given up, the process may no longer change
            // its group.
            if (setgid(65534) != 0 || setuid(65534) != 0) _exit(1);
            const std::string name = "lumivex-idle-" + ours + "-" + key;
            const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            // The byte before the name stays zero, which is what makes the address abstract. The
            // length below counts exactly that byte and the name, since in an abstract address any
            // further zero bytes would be part of the name.
            std::memcpy(address.sun_path + 1, name.data(), name.size());
            const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
            if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(fd, 1) != 0) _exit(1);
            // The descriptors are left open on purpose, as a flock lasts only while its open file
            // does.
            for (const std::string& file : {"lumivex-idle-" + key, name}) {
                const int lock = open((folder + "/" + file + ".lock").c_str(), O_RDWR | O_CREAT, 0600);
                if (lock < 0 || flock(lock, LOCK_EX) != 0) _exit(1);
            }
            char c = 'r';
            if (write(ready[1], &c, 1) != 1) _exit(1);
            // The child has to close its own copy of the write end, or the read below would never
            // see the end of the pipe when the parent closes its copy.
            close(stop_[1]);
            while (read(stop_[0], &c, 1) < 0) {
            }
            _exit(0);
        }
        // With the parent's write end closed, a child that fails early makes the read below return
        // 0 instead of blocking, and ok_ stays false.
        close(ready[1]);
        close(stop_[0]);
        char c = 0;
        ok_ = read(ready[0], &c, 1) == 1;
        close(ready[0]);
    }
    // Closing the pipe ends the child's read, and with it the child, its socket and its locks;
    // waiting for it leaves no zombie.
    ~Squatter() {
        close(stop_[1]);
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
    }
    bool ok() const { return ok_; }

private:
    pid_t pid_ = -1;
    int stop_[2] = {-1, -1};
    bool ok_ = false;
};

// What another user bound or locked first under our names keeps no watcher
// of ours away, with or without an (open) runtime folder; ours still keep
// each other out.
TEST(InstanceLock, AnotherUserCannotKeepOurWatcherAway) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root, to act as another user";
    const std::string folder = makeFolder();
    // Opened to all so that the other user can create lock files in it; the sticky bit keeps users
    // from removing each other's files, as in /tmp.
    ASSERT_EQ(chmod(folder.c_str(), 01777), 0);
    const std::string key = "x11-:squat" + std::to_string(getpid());
    Squatter squatter(folder, key);
    ASSERT_TRUE(squatter.ok());
    for (const char* runtime : {static_cast<const char*>(nullptr), folder.c_str()}) {
        Environment env;
        env.set("XDG_RUNTIME_DIR", runtime);
        InstanceLock first, second;
        bool held = false;
        std::string why;
        EXPECT_TRUE(takeInstanceLock(kIdleWatcher, key, first, held, why)) << (runtime ? runtime : "(no runtime folder)") << why;
        EXPECT_FALSE(takeInstanceLock(kIdleWatcher, key, second, held, why));
        EXPECT_TRUE(held) << why;
        releaseInstanceLock(second);
        releaseInstanceLock(first);
    }
    for (const std::string& file : {"lumivex-idle-" + key, "lumivex-idle-" + std::to_string(getuid()) + "-" + key})
        unlink((folder + "/" + file + ".lock").c_str());
    rmdir(folder.c_str());
}

INSTANTIATE_TEST_SUITE_P(Idle, Lock, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "FileInRuntimeFolder" : "AbstractSocket"; });

struct EntryCase {
    const char* path;
    const char* exec;  // the Exec line; null: refused
};

class AutostartEntry : public ::testing::TestWithParam<EntryCase> {};

// A refused path must come with a reason. For an accepted one the Exec line is searched with the
// line breaks on both sides, so nothing extra before or after the quoted program goes unnoticed.
TEST_P(AutostartEntry, QuotesTheProgramForTheExecKey) {
    std::string text, why;
    const bool made = idleAutostartEntry(GetParam().path, 120, text, why);
    if (!GetParam().exec) {
        EXPECT_FALSE(made) << text;
        EXPECT_FALSE(why.empty());
        return;
    }
    ASSERT_TRUE(made) << why;
    // rfind with position 0 tests only the beginning of the text: the group header has to come
    // first.
    EXPECT_EQ(text.rfind("[Desktop Entry]\nType=Application\n", 0), 0u) << text;
    EXPECT_NE(text.find(std::string("\nExec=") + GetParam().exec + "\n"), std::string::npos) << text;
}

// Where the desktops' two readers of the entry (GLib, systemd's generator)
// would start another program or none, the path is refused.
INSTANTIATE_TEST_SUITE_P(
    Idle, AutostartEntry,
    ::testing::Values(EntryCase{"/usr/bin/lumivex", "\"/usr/bin/lumivex\" --idle 120"},
                      EntryCase{"/opt/my saver/lumivex", "\"/opt/my saver/lumivex\" --idle 120"},
                      EntryCase{"/opt/a;b&c(d)#~é/lumivex", "\"/opt/a;b&c(d)#~é/lumivex\" --idle 120"},
                      EntryCase{"/a\"b/lumivex", nullptr}, EntryCase{"/a$b/lumivex", nullptr},
                      EntryCase{"/a`b/lumivex", nullptr}, EntryCase{"/a'b/lumivex", nullptr},
                      EntryCase{"/a\\b/lumivex", nullptr}, EntryCase{"/100%/lumivex", nullptr},
                      EntryCase{"/a\nb/lumivex", nullptr}, EntryCase{"/a\tb/lumivex", nullptr},
                      EntryCase{"", nullptr}));

// Goes through turning on, changing and turning off in that order. The config folder does not
// exist at the start, so the first call has to make the folders as well.
TEST(IdleAutostart, WritesWhereXdgConfigHomeSaysAndRemovesIt) {
    const std::string folder = makeFolder();
    Environment env;
    env.set("XDG_CONFIG_HOME", (folder + "/config").c_str());
    const std::string path = folder + "/config/autostart/lumivex-idle.desktop";
    ASSERT_EQ(idleAutostartPath(), path);

    ASSERT_EQ(runIdleAutostart(45), 0);
    const std::string text = fileText(path);
    EXPECT_NE(text.find(" --idle 45\n"), std::string::npos) << text;
    // A second call replaces the entry. The line break in the search makes the number match whole,
    // so 3000 would not pass for 300.
    ASSERT_EQ(runIdleAutostart(300), 0);
    EXPECT_NE(fileText(path).find(" --idle 300\n"), std::string::npos);

    // A wait of 0 means off: the entry is removed.
    EXPECT_EQ(runIdleAutostart(0), 0);
    EXPECT_NE(access(path.c_str(), F_OK), 0);
    EXPECT_EQ(runIdleAutostart(0), 0) << "turning off what is off is no fault";
    rmdir((folder + "/config/autostart").c_str());
    rmdir((folder + "/config").c_str());
    rmdir(folder.c_str());
}

TEST(IdleAutostart, FallsBackToHomeAndSaysWhatCannotBeWritten) {
    const std::string folder = makeFolder();
    Environment env;
    // A relative XDG_CONFIG_HOME counts as unset, so the path comes from HOME.
    env.set("XDG_CONFIG_HOME", "relative/ignored");
    env.set("HOME", folder.c_str());
    EXPECT_EQ(idleAutostartPath(), folder + "/.config/autostart/lumivex-idle.desktop");

    // A file where the folder should be: refused, and the file kept.
    std::ofstream(folder + "/.config") << "keep";
    EXPECT_EQ(runIdleAutostart(60), 1);
    EXPECT_EQ(fileText(folder + "/.config"), "keep");
    unlink((folder + "/.config").c_str());
    // With neither variable there is no place for the entry: the path is empty and the call fails
    // with 1.
    env.set("XDG_CONFIG_HOME", nullptr);
    env.set("HOME", nullptr);
    EXPECT_EQ(idleAutostartPath(), "");
    EXPECT_EQ(runIdleAutostart(60), 1);
    rmdir(folder.c_str());
}

}  // namespace

namespace {

// text is the content of the settings file, empty when there is none; seconds is the expected
// delay, where 0 means it never locks by itself.
struct LockerCase {
    const char* name;
    const char* text;
    long seconds;
};

class KdeLocker : public ::testing::TestWithParam<LockerCase> {};

// Timeout is in minutes, so 2 gives 120 s. Autolock=false wins over a Timeout beside it, keys
// count only in the [Daemon] group, and a missing or unreadable Timeout falls back to 5 minutes,
// 300 s.
TEST_P(KdeLocker, LocksAfterItsTimeoutInMinutes) { EXPECT_EQ(kdeLockSeconds(GetParam().text), GetParam().seconds); }

INSTANTIATE_TEST_SUITE_P(
    Idle, KdeLocker,
    ::testing::Values(LockerCase{"NoFileMeansFiveMinutes", "", 300},
                      LockerCase{"Timeout", "[Daemon]\nTimeout=2\n", 120},
                      LockerCase{"CrLfLines", "[Daemon]\r\nTimeout=10\r\n", 600},
                      LockerCase{"AutolockOff", "[Daemon]\nAutolock=false\nTimeout=1\n", 0},
                      LockerCase{"OtherGroupsIgnored", "[Greeter]\nTimeout=1\n[Daemon]\nLockOnResume=true\n", 300},
                      LockerCase{"UnreadableTimeoutKeepsTheDefault", "[Daemon]\nTimeout=soon\n", 300}),
    [](const auto& info) { return std::string(info.param.name); });

// gsettings prints the type before the number. Text that holds no such number gives -1, which
// stays apart from a real 0.
TEST(DesktopDelays, GsettingsNumbersAndTheWarningsThreshold) {
    EXPECT_EQ(gsettingsSeconds("uint32 300\n"), 300);
    EXPECT_EQ(gsettingsSeconds("uint32 0\n"), 0);
    EXPECT_EQ(gsettingsSeconds("No such schema\n"), -1);
    EXPECT_EQ(gsettingsSeconds(""), -1);
    // Only a desktop that blanks no later than the wait is worth a word; 0 is never.
    EXPECT_EQ(desktopDelayWarning("GNOME", "blanks", 300, 299, "X"), "");
    EXPECT_EQ(desktopDelayWarning("GNOME", "blanks", 0, 300, "X"), "");
    // Equal delays already warn: a desktop that blanks at 300 s hides a saver that starts at 300
    // s, while the wait of 299 s above gets its second.
    EXPECT_EQ(desktopDelayWarning("GNOME", "blanks", 300, 300, "X"),
              "lumivex: GNOME blanks after 300 s without input, no later than this wait of 300 s, so the saver "
              "would not be seen: make X longer, or the wait shorter");
}

// The real desktops' settings: GNOME's through gsettings (its in-memory back
// end gives the defaults, 300 s), KDE's from kscreenlockerrc.
TEST(DesktopDelays, TheSessionsDesktopIsAsked) {
    Environment env;
    // The variable is a list separated by colons, and GNOME has to be found although it is not the
    // first entry.
    env.set("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
    // The gsettings program inherits this, so the test sees the defaults of the schema and not the
    // settings of whoever runs it.
    env.set("GSETTINGS_BACKEND", "memory");
    if (system("gsettings get org.gnome.desktop.session idle-delay >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "GNOME's settings schemas (gsettings-desktop-schemas) are not installed";
    EXPECT_NE(sessionDelayWarning(300).find("GNOME blanks and locks the screen after 300 s"), std::string::npos);
    EXPECT_EQ(sessionDelayWarning(299), "");

    const std::string folder = makeFolder();
    // Three minutes are 180 s: a wait of 600 s is warned about below, one of 100 s is not.
    std::ofstream(folder + "/kscreenlockerrc") << "[Daemon]\nTimeout=3\n";
    env.set("XDG_CURRENT_DESKTOP", "KDE");
    env.set("XDG_CONFIG_HOME", folder.c_str());
    EXPECT_NE(sessionDelayWarning(600).find("KDE Plasma locks the screen after 180 s"), std::string::npos);
    EXPECT_EQ(sessionDelayWarning(100), "");
    // The KDE file is still in place here, so an empty answer shows that the desktop's name
    // decides which settings are read.
    env.set("XDG_CURRENT_DESKTOP", "sway");
    EXPECT_EQ(sessionDelayWarning(600), "");
    unlink((folder + "/kscreenlockerrc").c_str());
    rmdir(folder.c_str());
}

}  // namespace

namespace {

// The saver's count reaches the locker through the word the watcher made;
// a variable naming anything else gives no word (the lock then starts a
// picture of its own), and the descriptor is closed either way.
TEST(SharedTicks, CrossFromTheSaverToTheLockerAndNothingElseCounts) {
    const int made = makeSharedTicks();
    ASSERT_GE(made, 0);
    std::int64_t* watcher = mapSharedTicks(made, true);
    ASSERT_NE(watcher, nullptr);
    EXPECT_EQ(readSharedTicks(watcher), 0);
    // One copy for each side, because sharedTicksFromEnvironment closes the descriptor it is
    // given; the original stays with the watcher.
    const int for_saver = dup(made), for_locker = dup(made);
    setenv("LUMIVEX_TEST_TICKS", std::to_string(for_saver).c_str(), 1);
    std::int64_t* saver = sharedTicksFromEnvironment("LUMIVEX_TEST_TICKS", true);
    setenv("LUMIVEX_TEST_TICKS", std::to_string(for_locker).c_str(), 1);
    const std::int64_t* locker = sharedTicksFromEnvironment("LUMIVEX_TEST_TICKS", false);
    ASSERT_NE(saver, nullptr);
    ASSERT_NE(locker, nullptr);
    EXPECT_EQ(fcntl(for_saver, F_GETFD), -1) << "closed once mapped";
    *saver = 1234;
    EXPECT_EQ(readSharedTicks(locker), 1234);
    // All three mappings show the same memory, so a clear through the watcher's is seen through
    // the locker's at once.
    clearSharedTicks(watcher);
    EXPECT_EQ(readSharedTicks(locker), 0);

    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    const int empty = makeSharedTicks();
    // A file cut to no length could still be mapped, but reading past its end would kill the
    // process with SIGBUS, so it has to be refused before it is read.
    ASSERT_EQ(ftruncate(empty, 0), 0);
    // In turn: nothing, no number, an open descriptor that is not the shared word, a negative
    // number, a pipe, and the emptied file.
    for (const std::string& named : {std::string(), std::string("x"), std::string("1"), std::string("-5"),
                                     std::to_string(pipe_ends[0]), std::to_string(empty)}) {
        setenv("LUMIVEX_TEST_TICKS", named.c_str(), 1);
        EXPECT_EQ(sharedTicksFromEnvironment("LUMIVEX_TEST_TICKS", false), nullptr) << "'" << named << "'";
    }
    unsetenv("LUMIVEX_TEST_TICKS");
    EXPECT_EQ(sharedTicksFromEnvironment("LUMIVEX_TEST_TICKS", false), nullptr);
    close(pipe_ends[1]);
    // The mappings outlive their descriptors, so each has to be undone by itself.
    munmap(saver, sizeof *saver);
    munmap(const_cast<std::int64_t*>(locker), sizeof *locker);
    munmap(watcher, sizeof *watcher);
    close(made);
}

}  // namespace
