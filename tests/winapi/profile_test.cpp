/*
 * Drives GetPrivateProfileStringA and WritePrivateProfileStringA on real files in temporary
 * folders and compares both the text returned and the bytes left on disk. A typical test makes a
 * ConfigFolder, seeds its file with writeText, calls the API and looks at the file with readText.
 * Tests about where the file lives set environment variables through ScopedEnv instead. The
 * environment, the signal handler and the file size limit belong to the whole process, so these
 * tests must not run side by side in threads, and each change has to be undone before the next
 * test.
 */
#include <signal.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/winapi/win32_api.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr const char* kSection = "Screen Saver.Lumivex";

// The buffer starts as "untouched", so a call that writes nothing can be told from one that writes
// an empty string. `size` is passed on as it is and must not exceed the buffer's 200. The return
// value of the API goes to `count` when the caller wants it.
std::string readKey(const char* section, const char* key, const char* fallback = "none",
                    DWORD size = 200, DWORD* count = nullptr)
{
    char result[200] = "untouched";
    const DWORD got =
        GetPrivateProfileStringA(section, key, fallback, result, size, "CONTROL.INI");
    if (count != nullptr) {
        *count = got;
    }
    return result;
}

// Counts the direct children of the folder, hidden files included, so a temporary file left beside
// the INI file shows up.
int folderEntries(const std::string& folder)
{
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) {
        ++count;
    }
    return count;
}

// DelayMin also stands under [Other] with the value 1, so a lookup that ignored sections would
// return that. Quotes are taken off but keep the blanks inside them, and a line without an equals
// sign counts as no value.
TEST(ProfileRead, MatchesNamesWithoutCaseAndTrimsValues)
{
    ConfigFolder config;
    writeText(config.iniPath(),
              "; settings\n"
              "[Other]\nDelayMin=1\n"
              "  [ screen saver.LUMIVEX ]  \n"
              "  delaymin =  42  \n"
              "Quoted=\"  spaced  \"\n"
              "NoEquals\n");
    EXPECT_EQ(readKey(kSection, "DelayMin"), "42");
    EXPECT_EQ(readKey("SCREEN SAVER.lumivex", "DELAYMIN"), "42");
    EXPECT_EQ(readKey(kSection, "Quoted"), "  spaced  ");
    EXPECT_EQ(readKey(kSection, "NoEquals"), "none");
    // The fallback is trimmed like a value from the file.
    EXPECT_EQ(readKey(kSection, "Missing", "  7  "), "7");
    EXPECT_EQ(readKey("Missing", "DelayMin"), "none");
}

TEST(ProfileRead, MissingFileGivesTheDefault)
{
    ConfigFolder config;
    EXPECT_EQ(readKey(kSection, "DelayMin", "350"), "350");
    // A null fallback acts as an empty string; the buffer is still written.
    EXPECT_EQ(readKey(kSection, "DelayMin", nullptr), "");
}

// A \r left on the line would come back as part of the value.
TEST(ProfileRead, ReadsCrlfFiles)
{
    ConfigFolder config;
    writeText(config.iniPath(), "[Screen Saver.Lumivex]\r\nDelayMin=12\r\nDelayMax=34\r\n");
    EXPECT_EQ(readKey(kSection, "DelayMin"), "12");
    EXPECT_EQ(readKey(kSection, "DelayMax"), "34");
}

// The size includes the terminating zero, and the count returned does not. With "abcdef", size 7
// just fits and gives 6, size 6 cuts to "abcde" and gives 5, and size 1 has room for the zero
// alone.
TEST(ProfileRead, CopiesAtMostSizeMinusOneCharacters)
{
    ConfigFolder config;
    writeText(config.iniPath(), "[Screen Saver.Lumivex]\nKey=abcdef\n");
    struct Case {
        DWORD size;
        const char* text;
        DWORD count;
    };
    for (const Case& c : {Case{200, "abcdef", 6}, Case{7, "abcdef", 6}, Case{6, "abcde", 5},
                          Case{2, "a", 1}, Case{1, "", 0}}) {
        // Starts at a number that none of the cases expects, so a count that was never set is
        // noticed.
        DWORD count = 99;
        EXPECT_EQ(readKey(kSection, "Key", "", c.size, &count), c.text) << c.size;
        EXPECT_EQ(count, c.count) << c.size;
    }
    DWORD count = 99;
    // With size 0 there is no room even for the terminating zero, so the buffer has to stay as it
    // was.
    EXPECT_EQ(readKey(kSection, "Key", "", 0, &count), "untouched");
    EXPECT_EQ(count, 0u);
}

// The three writes take three ways: DelayMin replaces a line in place and takes the caller's
// spelling, MaxSize is added after the section's last entry and before the blank line, and New
// becomes a section at the end. The DelayMin under [Other] must stay 1.
TEST(ProfileWrite, KeepsOtherContentAndReplacesInPlace)
{
    ConfigFolder config;
    writeText(config.iniPath(),
              "; my settings\n"
              "[Other]\n"
              "DelayMin=1\n"
              "\n"
              "[screen saver.lumivex]\n"
              "# tuned by hand\n"
              "delaymin=5\n"
              "Extra=keep me\n"
              "\n"
              "[Last]\n"
              "X=y\n");
    ASSERT_TRUE(WritePrivateProfileStringA(kSection, "DelayMin", "350", "CONTROL.INI"));
    ASSERT_TRUE(WritePrivateProfileStringA(kSection, "MaxSize", "300", "CONTROL.INI"));
    ASSERT_TRUE(WritePrivateProfileStringA("New", "A", "b", "CONTROL.INI"));
    EXPECT_EQ(readText(config.iniPath()),
              "; my settings\n"
              "[Other]\n"
              "DelayMin=1\n"
              "\n"
              "[screen saver.lumivex]\n"
              "# tuned by hand\n"
              "DelayMin=350\n"
              "Extra=keep me\n"
              "MaxSize=300\n"
              "\n"
              "[Last]\n"
              "X=y\n"
              "\n"
              "[New]\n"
              "A=b\n");
}

TEST(ProfileWrite, KeepsCrlfEndings)
{
    ConfigFolder config;
    writeText(config.iniPath(), "[Screen Saver.Lumivex]\r\nDelayMin=12\r\n");
    ASSERT_TRUE(WritePrivateProfileStringA(kSection, "DelayMax", "34", "CONTROL.INI"));
    EXPECT_EQ(readText(config.iniPath()), "[Screen Saver.Lumivex]\r\nDelayMin=12\r\nDelayMax=34\r\n");
}

// Null text removes one entry; a null key removes the section with its header and everything in
// it. Names are matched without case here too.
TEST(ProfileWrite, NullTextRemovesKeyAndNullKeyRemovesSection)
{
    ConfigFolder config;
    writeText(config.iniPath(), "[A]\nx=1\ny=2\n[B]\nz=3\n");
    ASSERT_TRUE(WritePrivateProfileStringA("a", "X", nullptr, "CONTROL.INI"));
    EXPECT_EQ(readText(config.iniPath()), "[A]\ny=2\n[B]\nz=3\n");
    ASSERT_TRUE(WritePrivateProfileStringA("b", nullptr, nullptr, "CONTROL.INI"));
    EXPECT_EQ(readText(config.iniPath()), "[A]\ny=2\n");
}

// A line break in a value would start a line of its own, here one that reads as a header. An
// equals sign in a key would move the split between key and value.
TEST(ProfileWrite, RefusesEntriesThatWouldBreakTheFile)
{
    ConfigFolder config;
    writeText(config.iniPath(), "[A]\nx=1\n");
    EXPECT_FALSE(WritePrivateProfileStringA("A", "x", "1\n[Evil]", "CONTROL.INI"));
    EXPECT_FALSE(WritePrivateProfileStringA("A", "k=v", "1", "CONTROL.INI"));
    EXPECT_FALSE(WritePrivateProfileStringA("A]", "x", "1", "CONTROL.INI"));
    EXPECT_FALSE(WritePrivateProfileStringA(nullptr, "x", "1", "CONTROL.INI"));
    EXPECT_EQ(readText(config.iniPath()), "[A]\nx=1\n");
}

// None of the three levels a, b and c exists before the write.
TEST(ProfileWrite, CreatesMissingFolders)
{
    TempFolder root;
    const std::string folder = root.file("a/b/c");
    ScopedEnv env("LUMIVEX_CONFIG_DIR", folder.c_str());
    ASSERT_TRUE(WritePrivateProfileStringA(kSection, "DelayMin", "1", "CONTROL.INI"));
    EXPECT_EQ(readText(folder + "/CONTROL.INI"), "[Screen Saver.Lumivex]\nDelayMin=1\n");
}

// The old text is 47 bytes and the new one would be 59, so a limit of 16 stops the write part of
// the way through.
TEST(ProfileWrite, FailedWriteLeavesOldFileIntact)
{
    ConfigFolder config;
    const std::string old_text = "[Screen Saver.Lumivex]\nDelayMin=12\nDelayMax=34\n";
    writeText(config.iniPath(), old_text);

    // A file size limit makes the write of the new file fail half-way, even
    // for root, as a full disk would.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process. Ignored, it leaves the write to fail with an error that
    // the code can handle.
    const auto old_handler = signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Lowers the soft limit alone: a hard limit, once lowered, could not be raised again without
    // privilege.
    small.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked later, so that the limit is lifted before a failed check
    // might write anything to a file.
    const BOOL written = WritePrivateProfileStringA(kSection, "MaxSize", "300", "CONTROL.INI");
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, old_handler);

    EXPECT_FALSE(written);
    EXPECT_EQ(readText(config.iniPath()), old_text);
    EXPECT_EQ(folderEntries(config.path), 1) << "temporary file left behind";
}

// "plain" is an ordinary file, so no folder can be made under it, and the attempt must not damage
// it.
TEST(ProfileWrite, FailsWhenTheFolderCannotBeMade)
{
    TempFolder root;
    writeText(root.file("plain"), "not a folder");
    const std::string folder = root.file("plain/sub");
    ScopedEnv env("LUMIVEX_CONFIG_DIR", folder.c_str());
    EXPECT_FALSE(WritePrivateProfileStringA(kSection, "DelayMin", "1", "CONTROL.INI"));
    EXPECT_EQ(readText(root.file("plain")), "not a folder");
}

TEST(ProfileWrite, UnreadableFileIsNotReplaced)
{
    ConfigFolder config;
    // A folder in place of the file cannot be read, so it must not be replaced.
    std::filesystem::create_directory(config.iniPath());
    EXPECT_FALSE(WritePrivateProfileStringA(kSection, "DelayMin", "1", "CONTROL.INI"));
    EXPECT_TRUE(std::filesystem::is_directory(config.iniPath()));
    // Reading treats the same obstacle as a missing file and gives the default.
    EXPECT_EQ(readKey(kSection, "DelayMin", "350"), "350");
}

// XDG_CONFIG_HOME leads to lumivex/ below it, and HOME to .config/lumivex/. Each step has its own
// block so that its variables are restored before the next one, and the differing values 1 and 2
// tell the two writes apart.
TEST(ProfilePath, FollowsXdgThenHome)
{
    TempFolder root;
    ScopedEnv no_override("LUMIVEX_CONFIG_DIR", nullptr);
    {
        ScopedEnv xdg("XDG_CONFIG_HOME", root.path.c_str());
        ASSERT_TRUE(WritePrivateProfileStringA(kSection, "DelayMin", "1", "CONTROL.INI"));
        EXPECT_TRUE(std::filesystem::exists(root.file("lumivex/CONTROL.INI")));
    }
    {
        ScopedEnv xdg("XDG_CONFIG_HOME", nullptr);
        ScopedEnv home("HOME", root.path.c_str());
        ASSERT_TRUE(WritePrivateProfileStringA(kSection, "DelayMin", "2", "CONTROL.INI"));
        EXPECT_EQ(readText(root.file(".config/lumivex/CONTROL.INI")),
                  "[Screen Saver.Lumivex]\nDelayMin=2\n");
    }
}

// Either kind of slash is refused, and so are an empty name and two dots in a row, even in "x..y",
// where they do not lead out of the folder. A read with such a name gives the default.
TEST(ProfilePath, RejectsNamesThatLeaveTheFolder)
{
    ConfigFolder config;
    for (const char* name : {"../CONTROL.INI", "a/CONTROL.INI", "a\\b.ini", "..", "", "x..y"}) {
        EXPECT_FALSE(WritePrivateProfileStringA(kSection, "DelayMin", "1", name)) << name;
        char result[20] = "";
        GetPrivateProfileStringA(kSection, "DelayMin", "350", result, sizeof result, name);
        EXPECT_STREQ(result, "350") << name;
    }
    EXPECT_EQ(folderEntries(config.path), 0);
}

}  // namespace
