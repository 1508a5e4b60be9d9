// The PAM conversation and the checker process, against pam_matrix's
// password list in the test's own folder (pam_wrapper points the services
// there; see CMakeLists.txt).
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>

#include "lock/pam_check.h"
#include "lock/pam_checker.h"
#include "lock/password_field.h"

namespace {

std::string runningUser() {
    const passwd* entry = getpwuid(getuid());
    return entry ? entry->pw_name : "";
}

class PamCheck : public ::testing::Test {
protected:
    void SetUp() override {
        user = runningUser();
        ASSERT_FALSE(user.empty());
        std::ofstream list(PAM_TEST_PASSDB);
        for (const char* service : {"lumivex", "lumivex-asks-more", "lumivex-chatty", "lumivex-slow"})
            list << user << ":right horse:" << service << "\n";
    }
    std::string user;
};

struct Case {
    const char* service;
    const char* user;  // null: the running user
    const char* password;
    PamVerdict verdict;
    const char* said;  // on standard error, or null
};

TEST_F(PamCheck, AnswersOnlyThePassword) {
    const Case cases[] = {
        {"lumivex", nullptr, "right horse", PamVerdict::accepted, nullptr},
        {"lumivex", nullptr, "wrong horse", PamVerdict::refused, nullptr},
        {"lumivex", nullptr, "", PamVerdict::refused, nullptr},
        {"lumivex", "nobody-known-here", "right horse", PamVerdict::refused, nullptr},
        // The password right, and a second question it does not answer.
        {"lumivex-asks-more", nullptr, "right horse", PamVerdict::refused, "no password prompt"},
        {"lumivex-chatty", nullptr, "right horse", PamVerdict::accepted, "lumivex: PAM: "},
        {"lumivex-chatty", nullptr, "wrong horse", PamVerdict::refused, "lumivex: PAM: "},
        {"no-such-service", nullptr, "right horse", PamVerdict::refused, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.service) + " " + (c.user ? c.user : "(running user)") + " '" + c.password + "'");
        ::testing::internal::CaptureStderr();
        const PamVerdict verdict = checkWithPam(c.service, c.user ? c.user : user.c_str(), c.password);
        const std::string errors = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(verdict, c.verdict);
        if (c.said) {
            EXPECT_NE(errors.find(c.said), std::string::npos) << errors;
        }
        // The password itself is never written out.
        EXPECT_EQ(errors.find("horse"), std::string::npos) << errors;
    }
}

// Waits for the checker's verdict, as the lock's ticks poll it.
CheckState verdictOf(PamChecker& checker) {
    for (int i = 0; i < 200; ++i) {
        const CheckState state = pollPamChecker(checker);
        if (state != CheckState::checking) return state;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return CheckState::checking;
}

std::string fileText(const std::string& path) {
    std::ifstream file(path);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

void typeInto(PasswordField& field, const char* text) {
    field.clear();
    for (const char* c = text; *c; ++c) field.add(static_cast<unsigned char>(*c));
}

TEST_F(PamCheck, CheckerRunsChecksInItsOwnProcess) {
    PamChecker checker;
    ASSERT_TRUE(startPamChecker(checker, "lumivex"));
    PasswordField field;
    EXPECT_EQ(pollPamChecker(checker), CheckState::idle);
    typeInto(field, "wrong horse");
    ASSERT_TRUE(sendToPamChecker(checker, "lumivex", field));
    EXPECT_FALSE(sendToPamChecker(checker, "lumivex", field)) << "one check at a time";
    EXPECT_EQ(verdictOf(checker), CheckState::refused);
    typeInto(field, "right horse");
    ASSERT_TRUE(sendToPamChecker(checker, "lumivex", field));
    EXPECT_EQ(verdictOf(checker), CheckState::accepted);
    stopPamChecker(checker);
    EXPECT_EQ(checker.pid, -1);
}

// A checker that dies refuses the check it had; the next one starts anew.
TEST_F(PamCheck, CheckerThatDiesRefusesAndIsStartedAgain) {
    PamChecker checker;
    ASSERT_TRUE(startPamChecker(checker, "lumivex"));
    PasswordField field;
    typeInto(field, "right horse");
    kill(checker.pid, SIGKILL);
    waitpid(checker.pid, nullptr, 0);
    ::testing::internal::CaptureStderr();
    const bool sent = sendToPamChecker(checker, "lumivex", field);
    const CheckState state = sent ? verdictOf(checker) : CheckState::refused;
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(state, CheckState::refused);
    ASSERT_TRUE(sendToPamChecker(checker, "lumivex", field));
    EXPECT_EQ(verdictOf(checker), CheckState::accepted);
    stopPamChecker(checker);
}

// PAM's modules keep copies of the password in the checker's heap: a crash
// there must leave no core file behind, whatever the limit it started with.
TEST_F(PamCheck, CheckerLeavesNoCoreDump) {
    rlimit core{};
    ASSERT_EQ(getrlimit(RLIMIT_CORE, &core), 0);
    if (core.rlim_max == 0) GTEST_SKIP() << "core dumps are off here already";
    const rlimit before = core;
    core.rlim_cur = core.rlim_max;
    ASSERT_EQ(setrlimit(RLIMIT_CORE, &core), 0);
    PamChecker checker;
    const bool started = startPamChecker(checker, "lumivex");
    setrlimit(RLIMIT_CORE, &before);
    ASSERT_TRUE(started);
    PasswordField field;
    typeInto(field, "wrong horse");
    ASSERT_TRUE(sendToPamChecker(checker, "lumivex", field));
    EXPECT_EQ(verdictOf(checker), CheckState::refused);
    const std::string limits = fileText("/proc/" + std::to_string(checker.pid) + "/limits");
    const std::size_t line = limits.find("Max core file size");
    ASSERT_NE(line, std::string::npos) << limits;
    std::istringstream fields(limits.substr(line + std::strlen("Max core file size")));
    std::string soft, hard;
    fields >> soft >> hard;
    EXPECT_EQ(soft, "0");
    EXPECT_EQ(hard, "0");
    stopPamChecker(checker);
}

// Killed while it checks, the checker refuses that password; the one
// started for the next check answers for the next password alone.
TEST_F(PamCheck, CheckerKilledDuringACheckRefusesIt) {
    PamChecker checker;
    ASSERT_TRUE(startPamChecker(checker, "lumivex-slow"));
    PasswordField field;
    typeInto(field, "right horse");
    ASSERT_TRUE(sendToPamChecker(checker, "lumivex-slow", field));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(pollPamChecker(checker), CheckState::checking);
    kill(checker.pid, SIGKILL);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(verdictOf(checker), CheckState::refused);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("ended during the check"), std::string::npos);
    typeInto(field, "wrong horse");
    ASSERT_TRUE(sendToPamChecker(checker, "lumivex-slow", field));
    EXPECT_EQ(verdictOf(checker), CheckState::refused);
    typeInto(field, "right horse");
    ASSERT_TRUE(sendToPamChecker(checker, "lumivex-slow", field));
    EXPECT_EQ(verdictOf(checker), CheckState::accepted);
    stopPamChecker(checker);
}

}  // namespace

// pam_wrapper must be loaded when the process starts: the tests start
// themselves again with it.
int main(int argc, char** argv) {
    if (!std::getenv("PAM_WRAPPER")) {
        setenv("LD_PRELOAD", PAM_WRAPPER_PRELOAD, 1);
        setenv("PAM_WRAPPER", "1", 1);
        setenv("PAM_WRAPPER_SERVICE_DIR", PAM_TEST_SERVICES, 1);
        // Sanitizers want to come first, and accept pam_wrapper after them.
        setenv("ASAN_OPTIONS", "verify_asan_link_order=0", 0);
        setenv("LSAN_OPTIONS", "suppressions=" PAM_LEAKS ":print_suppressions=0", 0);
        execv("/proc/self/exe", argv);
        std::perror("lock_pam_tests: cannot start again with pam_wrapper");
        return 1;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
