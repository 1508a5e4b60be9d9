/*
 * Runs a helper program in a child process, has signals end it, and compares both how it died and
 * what it printed. The child's standard output is a pipe, read to its end before the child is
 * waited for. The table cases let the helper raise its own signals, while the last test sends them
 * from outside and uses the printed words to time them.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

struct EndCase {
    const char* name;
    const char* how;
    std::vector<int> raised;
    int dies_of;  // 0: exits with status 0
    const char* said;
};

void PrintTo(const EndCase& c, std::ostream* out) { *out << c.name; }

// The runner with these words after its name; its standard output in said_from.
pid_t startRunner(std::vector<std::string> words, int& said_from)
{
    int output[2];
    // The -1 is caught by the callers' ASSERT_GT(pid, 0), as is a failed fork.
    if (pipe(output) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(output[1], STDOUT_FILENO);
        // The program's own name becomes argv[0], so the given words start at argv[1].
        words.insert(words.begin(), END_SIGNAL_RUNNER);
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        execv(END_SIGNAL_RUNNER, argv.data());
        // Reached only when execv fails; _exit keeps the copied test process from running its exit
        // handlers.
        _exit(127);
    }
    // The parent must drop its copy of the write end, or reading would not see the end of the
    // output after the child has died.
    close(output[1]);
    said_from = output[0];
    return pid;
}

// Reads until the text has come (or the end, with text empty).
std::string readUntil(int from, const std::string& text = "")
{
    std::string said;
    // One byte at a time, so that reading stops right after the wanted text and the rest stays in
    // the pipe for the next call.
    char c = 0;
    while ((text.empty() || said.find(text) == std::string::npos) && read(from, &c, 1) == 1) said += c;
    return said;
}

class EndSignals : public ::testing::TestWithParam<EndCase> {};

TEST_P(EndSignals, EndTheProcessAsThePolicySays)
{
    const EndCase& c = GetParam();
    std::vector<std::string> words{c.how};
    for (int number : c.raised) words.push_back(std::to_string(number));
    int from = -1;
    const pid_t pid = startRunner(words, from);
    ASSERT_GT(pid, 0);
    const std::string said = readUntil(from);
    close(from);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    if (c.dies_of != 0) {
        // Death by the signal itself is required; an exit with status 128 + 15 would not pass for
        // SIGTERM.
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), c.dies_of);
    } else {
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    EXPECT_EQ(said, c.said);
}

INSTANTIATE_TEST_SUITE_P(
    Policy, EndSignals,
    ::testing::Values(
        // Noted for the loop, then the cleanup and the same signal's end.
        EndCase{"NotedThenEndedAfterTheLoop", "loop", {SIGTERM}, SIGTERM, "caught 15;clean;"},
        EndCase{"ASecondSignalEndsAtOnce", "loop", {SIGTERM, SIGINT}, SIGINT, "clean;"},
        EndCase{"WithoutALoopTheSignalEndsAtOnce", "plain", {SIGHUP}, SIGHUP, "clean;"},
        EndCase{"AnIgnoredSignalStaysIgnored", "hup-ignored", {SIGHUP}, 0, "caught 0;"}),
    [](const auto& info) { return std::string(info.param.name); });

// SIGTERM while SIGHUP's cleanup runs waits for it: the process still dies
// of the first, its cleanup done.
TEST(EndSignals, ASecondSignalWaitsForTheCleanupsOfTheFirst)
{
    int from = -1;
    const pid_t pid = startRunner({"slow"}, from);
    ASSERT_GT(pid, 0);
    std::string said = readUntil(from, "ready;");
    // Waiting for this word ensures that the cleanup is registered before SIGHUP is sent.
    ASSERT_EQ(said, "ready;");
    kill(pid, SIGHUP);
    said += readUntil(from, "cleaning;");
    const timespec fifth{0, 200'000'000};
    // The cleanup sleeps 0.5 s after "cleaning;", so a pause of 0.2 s puts SIGTERM in the middle
    // of it.
    nanosleep(&fifth, nullptr);
    kill(pid, SIGTERM);
    said += readUntil(from);
    close(from);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // A cleanup cut short would lack "clean;", and one run twice would repeat the words.
    EXPECT_EQ(said, "ready;cleaning;clean;");
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGHUP);
}

}  // namespace
