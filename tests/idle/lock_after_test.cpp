// The watcher's lockers, one after another: which end is followed by a new
// locker that takes the lock over. The lockers are this program again (the
// watcher starts itself with --lock), standing in as the test asks.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "idle/lock_after.h"

namespace {

constexpr char kHow[] = "LOCK_AFTER_TEST_LOCKER";

// A stand-in for lumivex --lock: says the lock is up (unless it refuses),
// then ends as told, or holds on until it is killed.
int standInLocker() {
    const std::string_view how = std::getenv(kHow) ? std::getenv(kHow) : "";
    if (how == "refuses") return 1;
    if (const char* fd = std::getenv("LUMIVEX_LOCKED_FD")) {
        if (write(std::atoi(fd), "L", 1) != 1) return 2;
    }
    if (how == "unlocks") return 0;
    if (how == "fails") return 1;
    for (;;) pause();
}

void endLocker(LockAfter& lock) {
    if (!lockerRuns(lock)) return;
    kill(lock.locker, SIGKILL);
    waitpid(lock.locker, nullptr, 0);
    lock.locker = -1;
}

struct Case {
    const char* how;
    int signal;  // sent to the locker once it runs; 0: none
    bool replaced;
};

// An end soon after the start: a refusal, unless the locker had said the
// lock was up.
TEST(LockAfter, ALockerThatHadTheLockIsReplacedHoweverItEnds) {
    const Case cases[] = {
        {"holds", SIGKILL, true},
        {"holds", SIGTERM, true},
        {"fails", 0, true},
        {"unlocks", 0, false},
        {"refuses", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.how) + (c.signal ? std::string(" and ") + strsignal(c.signal) : ""));
        setenv(kHow, c.how, 1);
        LockAfter lock;
        lock.seconds = 0;
        bool stop_saver = false;
        lockAfterTurn(lock, true, lockAfterNow(), stop_saver);
        const pid_t first = lock.locker;
        ASSERT_GT(first, 0);
        if (c.signal) {
            // Once it said the lock is up.
            for (int round = 0; round < 200 && !stop_saver; ++round) {
                lockAfterTurn(lock, true, lockAfterNow(), stop_saver);
                usleep(10000);
            }
            ASSERT_TRUE(stop_saver);
            kill(first, c.signal);
        }
        siginfo_t info{};
        ASSERT_EQ(waitid(P_PID, first, &info, WEXITED | WNOWAIT), 0);
        // The stand-ins that come next hold on.
        setenv(kHow, "holds", 1);
        ::testing::internal::CaptureStderr();
        lockAfterReap(lock, false, lockAfterNow());
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(lockerRuns(lock) && lock.locker != first, c.replaced);
        endLocker(lock);
    }
    unsetenv(kHow);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--lock") == 0) return standInLocker();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
