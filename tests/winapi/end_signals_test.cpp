#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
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

class EndSignals : public ::testing::TestWithParam<EndCase> {};

TEST_P(EndSignals, EndTheProcessAsThePolicySays)
{
    const EndCase& c = GetParam();
    int output[2];
    ASSERT_EQ(pipe(output), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(output[1], STDOUT_FILENO);
        std::vector<std::string> words{END_SIGNAL_RUNNER, c.how};
        for (int number : c.raised) words.push_back(std::to_string(number));
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        execv(END_SIGNAL_RUNNER, argv.data());
        _exit(127);
    }
    close(output[1]);
    std::string said;
    char buffer[64];
    for (ssize_t got; (got = read(output[0], buffer, sizeof buffer)) > 0;) said.append(buffer, got);
    close(output[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    if (c.dies_of != 0) {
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

}  // namespace
