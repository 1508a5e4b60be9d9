#include "platform/winapi/end_signals.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];
constexpr int kMaxCleanups = 4;

// Written before the count that publishes them: the handler reads only
// what the count covers.
void (*cleanups[kMaxCleanups])() = {};
std::atomic<int> cleanup_count{0};
static_assert(std::atomic<int>::is_always_lock_free, "read from a signal handler");

struct sigaction previous_actions[kSignalCount];
std::atomic<bool> handlers_installed{false};
std::atomic<bool> through_the_loop{false};
volatile sig_atomic_t caught = 0;
volatile sig_atomic_t cleaned = 0;

void runCleanups()
{
    if (cleaned) {
        return;
    }
    cleaned = 1;
    const int count = cleanup_count.load(std::memory_order_acquire);
    for (int i = 0; i < count; ++i) {
        cleanups[i]();
    }
}

bool hasHandler(const struct sigaction& action)
{
    return (action.sa_flags & SA_SIGINFO) != 0 ? action.sa_sigaction != nullptr
                                                : action.sa_handler != SIG_DFL && action.sa_handler != SIG_IGN;
}

bool isPending(int number)
{
    sigset_t pending;
    return sigpending(&pending) == 0 && sigismember(&pending, number) == 1;
}

// The cleanups run only when the signal ends the process: an earlier
// handler that carries on keeps everything for the code it lets go on.
void onEndSignal(int number, siginfo_t* info, void* context)
{
    const int saved_errno = errno;
    for (int i = 0; i < kSignalCount; ++i) {
        if (kSignals[i] != number) {
            continue;
        }
        const struct sigaction& previous = previous_actions[i];
        if (hasHandler(previous)) {
            if ((previous.sa_flags & SA_SIGINFO) != 0) {
                previous.sa_sigaction(number, info, context);
            } else {
                previous.sa_handler(number);
            }
            struct sigaction now {};
            if (sigaction(number, nullptr, &now) == 0 && (now.sa_flags & SA_SIGINFO) == 0 &&
                now.sa_handler == SIG_DFL && isPending(number)) {
                runCleanups();
            }
        } else if (through_the_loop.load() && caught == 0) {
            caught = number;
        } else {
            runCleanups();
            // The signal is blocked while this runs: once it returns, the
            // default action ends the process as if we had not been here.
            sigaction(number, &previous, nullptr);
            raise(number);
        }
    }
    errno = saved_errno;
}

void installHandlers()
{
    if (handlers_installed.exchange(true)) {
        return;
    }
    for (int i = 0; i < kSignalCount; ++i) {
        if (sigaction(kSignals[i], nullptr, &previous_actions[i]) != 0 ||
            ((previous_actions[i].sa_flags & SA_SIGINFO) == 0 && previous_actions[i].sa_handler == SIG_IGN)) {
            continue;
        }
        struct sigaction action {};
        action.sa_sigaction = onEndSignal;
        action.sa_mask = lvEndSignalSet();
        // Restarting keeps a save going under a handler that carries on;
        // the message loop's poll() returns early all the same.
        action.sa_flags = SA_RESTART | SA_SIGINFO;
        sigaction(kSignals[i], &action, nullptr);
    }
}

}  // namespace

bool lvAddEndSignalCleanup(void (*cleanup)())
{
    installHandlers();
    const int count = cleanup_count.load(std::memory_order_acquire);
    for (int i = 0; i < count; ++i) {
        if (cleanups[i] == cleanup) {
            return true;
        }
    }
    if (count == kMaxCleanups) {
        return false;
    }
    cleanups[count] = cleanup;
    cleanup_count.store(count + 1, std::memory_order_release);
    return true;
}

void lvEndSignalsThroughTheLoop()
{
    installHandlers();
    through_the_loop.store(true);
}

int lvCaughtEndSignal()
{
    return caught;
}

void lvEndAsSignalled()
{
    if (caught != 0) {
        lvDieOf(caught);
    }
}

void lvDieOf(int number)
{
    runCleanups();
    signal(number, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, number);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(number);
    _exit(128 + number);
}

sigset_t lvEndSignalSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (int number : kSignals) {
        sigaddset(&set, number);
    }
    return set;
}
