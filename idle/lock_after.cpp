#include "idle/lock_after.h"

#include "idle/gnome_idle_module.h"
#include "idle/shared_ticks.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

namespace {

constexpr std::int64_t kMs = 1'000'000;
// How often the locker's word is looked for while the saver waits for it.
constexpr int kHandoverPollMs = 50;
// A locker killed this soon after its start is replaced after this much.
constexpr std::int64_t kRestartGapNs = 500 * kMs;
// One that refuses (no lock here, another holds it) does so at once, and
// never says the lock is up; one that fails later had the lock.
constexpr std::int64_t kRefusedWithinNs = 2000 * kMs;

// answering: in answer to logind's Lock, so the locker must not ask the
// desktop's locker through logind in turn.
// follow_saver: it starts over the saver that shows, and goes on with its picture.
void startLocker(LockAfter& lock, std::int64_t now_ns, bool follow_saver, bool answering = false) {
    std::vector<const char*> argv{"lumivex", "--lock"};
    for (const std::string& argument : lock.arguments) argv.push_back(argument.c_str());
    const bool follows = follow_saver && lock.saver_clock >= 0;
    const std::int64_t seed = follows ? lock.saver_clock : lock.own_clock;
    const std::string clock = std::to_string(seed);
    if (seed >= 0) argv.insert(argv.end(), {"--clock", clock.c_str()});
    argv.push_back(nullptr);
    int word[2] = {-1, -1};
    if (pipe2(word, O_CLOEXEC | O_NONBLOCK) != 0) word[0] = word[1] = -1;
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid < 0) {
        std::fprintf(stderr, "lumivex: cannot start the locker: %s\n", std::strerror(errno));
        if (word[0] >= 0) close(word[0]), close(word[1]);
        return;
    }
    if (pid == 0) {
        if (word[1] >= 0 && fcntl(word[1], F_SETFD, 0) == 0)
            setenv("LUMIVEX_LOCKED_FD", std::to_string(word[1]).c_str(), 1);
        if (follows && lock.saver_ticks_fd >= 0 && fcntl(lock.saver_ticks_fd, F_SETFD, 0) == 0)
            setenv(kFollowTicksVariable, std::to_string(lock.saver_ticks_fd).c_str(), 1);
        // Unlike the saver, no death signal from the watcher: the locker
        // stays until the password. The watcher's blocked signals are not its.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        setsid();
        setenv(answering ? "LUMIVEX_LOCK_FOR_LOGIND" : "LUMIVEX_LOCK_FOR_WATCHER", "1", 1);
        execv("/proc/self/exe", const_cast<char* const*>(argv.data()));
        std::fprintf(stderr, "lumivex: cannot start the locker: %s\n", std::strerror(errno));
        _exit(127);
    }
    if (word[1] >= 0) close(word[1]);
    if (lock.locked_pipe >= 0) close(lock.locked_pipe);
    lock.locked_pipe = word[0];
    lock.locked = false;
    lock.locker = pid;
    lock.locker_since_ns = now_ns;
    lock.done_this_time = true;
}

}  // namespace

bool lockerRuns(const LockAfter& lock) { return lock.locker > 0; }

std::int64_t lockAfterNow() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

int lockAfterTurn(LockAfter& lock, bool saver_shows, std::int64_t now_ns, bool& stop_saver) {
    stop_saver = false;
    if (lock.seconds < 0) return -1;
    if (!saver_shows) {
        lock.saver_since_ns = 0;
        if (!lockerRuns(lock)) lock.done_this_time = false;
        return -1;
    }
    if (lock.saver_since_ns == 0) lock.saver_since_ns = now_ns;
    if (lockerRuns(lock)) {
        char byte = 0;
        if (!lock.locked && lock.locked_pipe >= 0 && read(lock.locked_pipe, &byte, 1) == 1) lock.locked = true;
        if (lock.locked) {
            stop_saver = true;
            return -1;
        }
        // No word (yet, or ever, from a locker that asked the desktop's):
        // the saver stays over the screen.
        return lock.locked_pipe >= 0 ? kHandoverPollMs : -1;
    }
    if (lock.done_this_time) return -1;
    const std::int64_t due = lock.saver_since_ns + static_cast<std::int64_t>(lock.seconds) * 1000 * kMs;
    if (now_ns < due) return static_cast<int>((due - now_ns + kMs - 1) / kMs);
    startLocker(lock, now_ns, true);
    return kHandoverPollMs;
}

void lockAfterReap(LockAfter& lock, bool saver_shows, std::int64_t now_ns) {
    if (!lockerRuns(lock)) return;
    int status = 0;
    if (waitpid(lock.locker, &status, WNOHANG) != lock.locker) return;
    lock.locker = -1;
    // Its word that the lock was up may still wait in the pipe, unread.
    char byte = 0;
    const bool had_lock =
        lock.locked || (lock.locked_pipe >= 0 && read(lock.locked_pipe, &byte, 1) == 1);
    if (lock.locked_pipe >= 0) close(lock.locked_pipe);
    lock.locked_pipe = -1;
    const bool failed_late = WIFEXITED(status) && WEXITSTATUS(status) != 0 &&
                             (had_lock || now_ns - lock.locker_since_ns >= kRefusedWithinNs);
    if (!WIFSIGNALED(status) && !failed_late) return;
    if (WIFSIGNALED(status))
        std::fprintf(stderr, "lumivex: the locker died of signal %d; a new one takes the lock over\n", WTERMSIG(status));
    else
        std::fputs("lumivex: the locker failed while it held the lock; a new one takes it over\n", stderr);
    if (now_ns - lock.locker_since_ns < kRestartGapNs) {
        const timespec gap{0, static_cast<long>(kRestartGapNs)};
        nanosleep(&gap, nullptr);
    }
    startLocker(lock, now_ns, saver_shows);
}

void openLogindForLock(LockAfter& lock) {
    std::string why;
    lock.module = lvLoadDbusModule(why);
    if (!lock.module) return;
    lock.logind = lock.module->open_logind(why);
    if (!lock.logind) {
        std::fprintf(stderr, "lumivex: %s: loginctl lock-session does not reach this watcher\n", why.c_str());
        return;
    }
    if (lock.seconds >= 0 && !lock.module->logind_hold_sleep(lock.logind, why))
        std::fprintf(stderr, "lumivex: logind holds no sleep back for the lock: %s\n", why.c_str());
    std::fputs("lumivex: logind's Lock locks the session\n", stderr);
}

int logindDescriptor(const LockAfter& lock) {
    return lock.logind ? lock.module->logind_descriptor(lock.logind) : -1;
}

void followLogind(LockAfter& lock, bool saver_shows, std::int64_t now_ns) {
    if (!lock.logind) return;
    const unsigned events = lock.module->logind_dispatch(lock.logind);
    if (events & kLogindLost) {
        std::fputs("lumivex: the system bus went away: logind is no longer heard\n", stderr);
        closeLogindForLock(lock);
        return;
    }
    if ((events & kLogindLock) && !lockerRuns(lock)) startLocker(lock, now_ns, saver_shows, true);
    if (events & kLogindSleep) {
        // Asleep with the saver up, the laptop would wake to it unlocked.
        if (lock.seconds >= 0 && saver_shows && !lockerRuns(lock)) {
            startLocker(lock, now_ns, true);
            const timespec up{1, 0};
            nanosleep(&up, nullptr);
        }
        lock.module->logind_let_sleep(lock.logind);
    }
    if ((events & kLogindWoke) && lock.seconds >= 0) {
        std::string why;
        lock.module->logind_hold_sleep(lock.logind, why);
    }
}

void closeLogindForLock(LockAfter& lock) {
    if (lock.logind) lock.module->close_logind(lock.logind);
    lock.logind = nullptr;
}
