// Files under faults: links and special targets, a process killed while it
// writes, a full disk, two programs saving at once.
#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "platform/winapi/files/atomic_file.h"
#include "platform/winapi/win32_api.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kSection = "Screen Saver.Lumivex";

// Tests compare the whole set with the expected names, so a temporary left behind fails them
// without its name being known.
std::set<std::string> entriesOf(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// Call it straight after the failing call, before another one can replace the last error. No
// arguments are passed for inserts, hence the flag to ignore them, and the text stays empty if no
// message is found.
std::string lastErrorText()
{
    char text[256] = "";
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, GetLastError(), 0, text,
                   sizeof text, nullptr);
    return text;
}

// Six keys that all hold the same number, as one write.
BOOL saveSix(int value, const char* file = "CONTROL.INI")
{
    std::string lines;
    for (const char* key : {"DelayMin", "DelayMax", "DelayCount", "MorphDelay", "MorphSteps", "MaxSize"}) {
        lines += std::string(key) + "=" + std::to_string(value);
        // The section call takes a list of null-ended lines closed by one more null. The last
        // line's null is added here and the closing one comes from c_str(), so 7 gives
        // "DelayMin=7", null, and so on to "MaxSize=7", null, null.
        lines.push_back('\0');
    }
    return WritePrivateProfileSectionA(kSection, lines.c_str(), file);
}

// The six keys read back: all equal, or -1 when they differ or are missing.
int sixValue()
{
    // -2 means that no key has been read yet, which keeps the first key from being compared. After
    // five keys of 7 a missing sixth reads as -1, differs from 7 and gives -1; six missing keys
    // agree on -1 and give the same result.
    int value = -2;
    for (const char* key : {"DelayMin", "DelayMax", "DelayCount", "MorphDelay", "MorphSteps", "MaxSize"}) {
        char text[32];
        GetPrivateProfileStringA(kSection, key, "missing", text, sizeof text, "CONTROL.INI");
        const int read = std::strcmp(text, "missing") == 0 ? -1 : std::atoi(text);
        if (value != -2 && read != value) {
            return -1;
        }
        value = read;
    }
    return value;
}

// Runs body in a child process and returns its exit status; the child runs
// as nobody when the tests run as root, so permissions apply to it.
int inChild(const std::function<int()>& body, bool as_nobody = false)
{
    const pid_t pid = fork();
    if (pid == 0) {
        // The group has to change first, since a process that has given up root may no longer
        // change it. Status 120 is not used by the bodies here, so a failure to switch user stands
        // out.
        if (as_nobody && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
            _exit(120);
        }
        // _exit leaves the test program's exit handlers and static objects to the parent.
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal gives 128 plus its number, as in a shell: 137 for SIGKILL (9).
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(FileTargets, ASymlinkIsWrittenThroughAndKept)
{
    ConfigFolder config;
    TempFolder elsewhere;
    // The second round links to a file that does not exist yet, so the save has to create new.ini
    // at the far end of the link.
    for (bool dangling : {false, true}) {
        const std::string real = elsewhere.file(dangling ? "new.ini" : "real.ini");
        if (!dangling) {
            writeText(real, "; mine\n[Screen Saver.Lumivex]\nMaxSize=80\n");
        }
        fs::remove(config.iniPath());
        fs::create_symlink(real, config.iniPath());

        ASSERT_TRUE(saveSix(7)) << lastErrorText();
        EXPECT_TRUE(fs::is_symlink(config.iniPath()));
        EXPECT_EQ(fs::read_symlink(config.iniPath()), real);
        EXPECT_EQ(sixValue(), 7);
        const std::string text = readText(real);
        // A search from position 0 that returns 0 means "starts with". The existing file keeps its
        // comment, and MaxSize keeps its place as the first key although saveSix sends it last.
        EXPECT_EQ(text.rfind(dangling ? "[Screen" : "; mine\n[Screen Saver.Lumivex]\nMaxSize=7\n", 0), 0u) << text;
        EXPECT_EQ(entriesOf(config.path), std::set<std::string>{"CONTROL.INI"});
    }
    EXPECT_EQ(entriesOf(elsewhere.path), (std::set<std::string>{"new.ini", "real.ini"}));
}

TEST(FileTargets, AFifoIsRefusedAndLeftAlone)
{
    ConfigFolder config;
    ASSERT_EQ(mkfifo(config.iniPath().c_str(), 0644), 0);
    // Neither a read nor a write may block on it.
    EXPECT_EQ(sixValue(), -1);
    EXPECT_FALSE(saveSix(1));
    EXPECT_EQ(lastErrorText(), "not a regular file");

    std::string error;
    AtomicFile file;
    // The writer underneath is tried directly as well, because it reports through its own message
    // and not through the last error.
    EXPECT_FALSE(file.open(config.iniPath(), error));
    EXPECT_EQ(error, "cannot write " + config.iniPath() + ": it is not a regular file");
    EXPECT_TRUE(fs::is_fifo(config.iniPath()));
    EXPECT_EQ(entriesOf(config.path), std::set<std::string>{"CONTROL.INI"});
}

TEST(FileTargets, AWriteProtectedFileIsRefusedAsAShellWould)
{
    ConfigFolder config;
    const std::string original = "[Screen Saver.Lumivex]\nMaxSize=80\n";
    writeText(config.iniPath(), original);
    chmod(config.iniPath().c_str(), 0444);
    // Root is not held back by mode 0444, so the child becomes user 65534. That user is given the
    // folder and the file, so it may create and rename files there, and the refusal has to come
    // from the file's own mode.
    if (geteuid() == 0) {
        chown(config.path.c_str(), 65534, 65534);
        chown(config.iniPath().c_str(), 65534, 65534);
    }
    const int status = inChild(
        [] {
            // 1 means that the save was accepted, 2 that it failed for another reason.
            if (saveSix(1)) return 1;
            return lastErrorText() == "Permission denied" ? 0 : 2;
        },
        true);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(readText(config.iniPath()), original);
    EXPECT_EQ(entriesOf(config.path), std::set<std::string>{"CONTROL.INI"});
}

TEST(FileTargets, TheLongestNameWorks)
{
    TempFolder folder;
    // 255 bytes is the usual Linux limit for one name, so a temporary named by adding to the
    // target's name would not fit.
    const std::string name(255, 'n');
    std::string error;
    AtomicFile file;
    ASSERT_TRUE(file.open(folder.file(name), error)) << error;
    ASSERT_TRUE(file.write("data", error)) << error;
    ASSERT_TRUE(file.commit(error)) << error;
    EXPECT_EQ(readText(folder.file(name)), "data");
    EXPECT_EQ(entriesOf(folder.path), std::set<std::string>{name});
}

struct KillCase {
    const char* name;
    bool named_temporary;
    int signal;
    bool leaves_a_name;  // only SIGKILL of a named temporary can
};

void PrintTo(const KillCase& c, std::ostream* out) { *out << c.name; }

class KilledWriter : public ::testing::TestWithParam<KillCase> {};

TEST_P(KilledWriter, LeavesTheTargetAndNothingElse)
{
    const KillCase& c = GetParam();
    TempFolder folder;
    const std::string target = folder.file("image.png");
    writeText(target, "old");
    // The child reports through this pipe once its data is written, so the signal arrives with the
    // temporary in place and the commit not yet made.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        // Set after the fork, so the choice of temporary does not reach the parent or later tests.
        AtomicFile::forceNamedTemporary(c.named_temporary);
        AtomicFile file;
        std::string error;
        // Statuses 3, 4 and 5 are normal exits, so a child that fails early or outlives its signal
        // fails the WIFSIGNALED check below.
        if (!file.open(target, error) || !file.write(std::string(100000, 'x'), error)) _exit(3);
        if (write(ready[1], "r", 1) != 1) _exit(4);
        pause();
        _exit(5);
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    close(ready[1]);
    kill(pid, c.signal);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), c.signal);
    // Nothing was committed, so the 100000 bytes must not show in the target.
    EXPECT_EQ(readText(target), "old");

    std::set<std::string> left = entriesOf(folder.path);
    left.erase("image.png");
    ASSERT_EQ(left.size(), c.leaves_a_name ? 1u : 0u);
    if (c.leaves_a_name) {
        // The next writer in the folder clears it once it is a few seconds old.
        const std::string leftover = folder.file(*left.begin());
        EXPECT_EQ(left.begin()->rfind(".lumivex-", 0), 0u);
        // Access and modification times of one second after the start of 1970 make the file old at
        // once, without a wait.
        const struct timespec old_times[2] = {{1, 0}, {1, 0}};
        utimensat(AT_FDCWD, leftover.c_str(), old_times, 0);
        AtomicFile next;
        std::string error;
        // Opening is enough to clear the leftover; nothing is written or committed here, and the
        // file being opened has a different name.
        ASSERT_TRUE(next.open(folder.file("other.png"), error)) << error;
        EXPECT_FALSE(fs::exists(leftover));
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, KilledWriter,
                         ::testing::Values(KillCase{"UnnamedKill", false, SIGKILL, false},
                                           KillCase{"UnnamedTerm", false, SIGTERM, false},
                                           KillCase{"NamedTerm", true, SIGTERM, false},
                                           KillCase{"NamedInt", true, SIGINT, false},
                                           KillCase{"NamedHup", true, SIGHUP, false},
                                           KillCase{"NamedKill", true, SIGKILL, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SignalCase {
    const char* mode;
    bool survives;  // the earlier handler carried on, and the save with it
};

void PrintTo(const SignalCase& c, std::ostream* out) { *out << c.mode; }

class SignalDuringSave : public ::testing::TestWithParam<SignalCase> {};

// The temporary goes when the signal ends the process and stays for the
// save when an earlier handler lets it go on.
TEST_P(SignalDuringSave, RemovesTheTemporaryOnlyWhenTheProcessEnds)
{
    const SignalCase& c = GetParam();
    TempFolder folder;
    const std::string target = folder.file("CONTROL.INI");
    writeText(target, "old");
    const pid_t pid = fork();
    if (pid == 0) {
        // The mode tells the helper program which handler arrangement to set up. The cast makes
        // the end marker a real pointer, which a variadic call needs.
        execl(SIGNAL_WRITER, SIGNAL_WRITER, c.mode, target.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    if (c.survives) {
        ASSERT_TRUE(WIFEXITED(status)) << status;
        // A failed exec gives 127 and is caught here, or by the WIFSIGNALED check in the other
        // branch.
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(readText(target), "new");
    } else {
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), SIGTERM);
        EXPECT_EQ(readText(target), "old");
    }
    EXPECT_EQ(entriesOf(folder.path), std::set<std::string>{"CONTROL.INI"});
}

INSTANTIATE_TEST_SUITE_P(Handlers, SignalDuringSave,
                         ::testing::Values(SignalCase{"none", false}, SignalCase{"carry-on", true},
                                           SignalCase{"ends-itself", false},
                                           SignalCase{"while-creating", false}),
                         [](const auto& info) {
                             std::string name = info.param.mode;
                             // GoogleTest does not allow hyphens in test names, so "carry-on"
                             // becomes "carryon".
                             name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                             return name;
                         });

TEST(KilledSave, TheFileHoldsAllSixOldOrNewValues)
{
    ConfigFolder config;
    // Gives the file a complete set first, so a child killed before its first save still leaves
    // six equal values.
    ASSERT_TRUE(saveSix(0));
    for (int round = 0; round < 8; ++round) {
        const pid_t pid = fork();
        if (pid == 0) {
            // The loop has no end; the parent's signal stops it.
            for (int value = 1;; ++value) saveSix(value);
        }
        // The waits run from 2 ms in round 0 to 23 ms in round 7, so the kills fall at different
        // points of the saving. Even rounds use SIGKILL, which cannot be handled, and odd ones
        // SIGTERM.
        usleep(static_cast<useconds_t>(2000 + round * 3000));
        kill(pid, round % 2 == 0 ? SIGKILL : SIGTERM);
        waitpid(pid, nullptr, 0);
        // Which value was reached does not matter; -1 would mean a mixture of two saves or a
        // missing key.
        EXPECT_GE(sixValue(), 0) << "round " << round << ":\n" << readText(config.iniPath());
    }
    // A SIGKILL between the two steps of putting a file in place can leave
    // one name; the next save clears it once it has aged.
    for (const std::string& name : entriesOf(config.path)) {
        // CONTROL.INI is aged along with any leftover, so the last check also shows that age alone
        // does not get it removed.
        const struct timespec old_times[2] = {{1, 0}, {1, 0}};
        utimensat(AT_FDCWD, config.file(name).c_str(), old_times, 0);
    }
    ASSERT_TRUE(saveSix(1));
    EXPECT_EQ(entriesOf(config.path), std::set<std::string>{"CONTROL.INI"});
}

TEST(ConcurrentSaves, LoseNothing)
{
    ConfigFolder config;
    constexpr int kWrites = 60;
    auto writer = [&](char letter) {
        // Captures by copy, because the returned function outlives the letter parameter.
        return [=] {
            for (int i = 0; i < kWrites; ++i) {
                // The two writers use separate keys, A0 to A59 and B0 to B59, so a missing key
                // means that one save overwrote the other's.
                const std::string key = letter + std::to_string(i);
                if (!WritePrivateProfileStringA("Both", key.c_str(), "1", "CONTROL.INI")) return 1;
            }
            return 0;
        };
    };
    // A is started without waiting for it, then inChild starts B and waits, so that the two
    // overlap.
    const pid_t a = fork();
    if (a == 0) _exit(writer('A')());
    const int b_status = inChild(writer('B'));
    int a_status = 0;
    waitpid(a, &a_status, 0);
    ASSERT_EQ(b_status, 0);
    ASSERT_TRUE(WIFEXITED(a_status) && WEXITSTATUS(a_status) == 0);
    char all[8192];
    const DWORD length = GetPrivateProfileSectionA("Both", all, sizeof all, "CONTROL.INI");
    int count = 0;
    // The section comes back as null-ended lines such as "A0=1", which takes 5 bytes, so adding
    // the length plus one reaches the next line. All 120 lines need 700 bytes and fit well within
    // the buffer.
    for (DWORD at = 0; at < length; at += static_cast<DWORD>(std::strlen(all + at)) + 1) ++count;
    EXPECT_EQ(count, 2 * kWrites) << readText(config.iniPath());
}

// A small file system of its own, filled up.
class FullDisk : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (mount("lumivex-test", folder.path.c_str(), "tmpfs", 0, "size=64k") != 0) {
            GTEST_SKIP() << "cannot mount a small tmpfs here (" << std::strerror(errno)
                         << "); the full-disk save is not tested";
        }
        mounted = true;
    }
    void TearDown() override
    {
        // TearDown also runs after a skip, hence the flag. Unmounting happens before the folder
        // member is destroyed, and MNT_DETACH lets it go ahead even if something there is still in
        // use.
        if (mounted) umount2(folder.path.c_str(), MNT_DETACH);
    }
    TempFolder folder;
    bool mounted = false;
};

TEST_F(FullDisk, ASaveFailsWithTheReasonAndLeavesTheOldFile)
{
    // Sends CONTROL.INI to the small file system; this test has no ConfigFolder.
    ScopedEnv env("LUMIVEX_CONFIG_DIR", folder.path.c_str());
    ASSERT_TRUE(saveSix(5));
    const std::string before = readText(folder.file("CONTROL.INI"));
    {
        std::FILE* filler = std::fopen(folder.file("filler").c_str(), "wb");
        ASSERT_NE(filler, nullptr);
        const std::string block(4096, 'f');
        // The flush passes each block to the file system, so running out of space ends the loop
        // instead of staying hidden in the stream's buffer.
        while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() && std::fflush(filler) == 0) {
        }
        std::fclose(filler);
    }
    EXPECT_FALSE(saveSix(123456));
    EXPECT_EQ(lastErrorText(), "No space left on device");
    EXPECT_EQ(readText(folder.file("CONTROL.INI")), before);
    // The failed save must not leave a partly written temporary behind.
    EXPECT_EQ(entriesOf(folder.path), (std::set<std::string>{"CONTROL.INI", "filler"}));
    fs::remove(folder.file("filler"));
    // Once the space is free the same save succeeds, so the failure left nothing that blocks later
    // ones.
    EXPECT_TRUE(saveSix(123456));
    EXPECT_EQ(sixValue(), 123456);
}

}  // namespace
