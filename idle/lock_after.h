// lumivex --idle --lock-after SECONDS: the lock that follows the saver.
// Once the saver has shown that long, `lumivex --lock` starts beside it; the
// saver keeps the screen covered until the locker says the compositor has
// locked the session (a byte on a pipe, LUMIVEX_LOCKED_FD), then goes. The
// locker is seeded as the saver was and runs the ticks it ran before its
// first frame, so the lock screen goes on with the same picture. Input
// before then ends the saver as ever; after it, only the password. A
// locker killed (by a signal, SIGKILL included), or one that fails after it
// had the lock, is replaced at once by a new one, which takes the abandoned
// lock over; one that unlocked (0) or refused at once (1: no lock here) is
// not. Lockers outlive the watcher: its
// end never unlocks, and leaves nobody locked out.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

struct LvLogindWatch;
struct LvDbusModule;

struct LockAfter {
    int seconds = -1;  // -1: the watcher never locks
    std::vector<std::string> arguments;  // the locker's, after --lock
    // The seed of the saver that shows (given to it as --clock), and the
    // word its ticks are counted in: a locker that starts over it goes on
    // with its picture. -1: none.
    std::int64_t saver_clock = -1;
    int saver_ticks_fd = -1;
    std::int64_t own_clock = -1;  // --clock given to the watcher; -1: none
    pid_t locker = -1;
    std::int64_t saver_since_ns = 0;   // when the saver showed; 0: none shows
    std::int64_t locker_since_ns = 0;  // when the locker started
    int locked_pipe = -1;              // the locker's word that the lock is up
    bool locked = false;               // and it came
    bool done_this_time = false;       // locked (or refused) since the saver showed
    // logind, where it runs: its Lock signal locks at once, and with
    // --lock-after a sleep while the saver shows waits for the lock.
    const LvDbusModule* module = nullptr;
    LvLogindWatch* logind = nullptr;
};

// One turn of the watcher's loop, given whether its saver shows now:
// starts the locker when it is time. Sets stop_saver once the lock is up
// over the saver. Returns how long the loop may wait before
// the next turn is due (-1: no deadline).
int lockAfterTurn(LockAfter& lock, bool saver_shows, std::int64_t now_ns, bool& stop_saver);
// After SIGCHLD: collects a locker that ended, starting a new one if a
// signal ended it.
void lockAfterReap(LockAfter& lock, bool saver_shows, std::int64_t now_ns);
bool lockerRuns(const LockAfter& lock);
// The monotonic clock the two above are given.
std::int64_t lockAfterNow();

// Opens logind where it runs (says so; nothing happens where it does not).
void openLogindForLock(LockAfter& lock);
// Its descriptor for the loop's poll, or -1.
int logindDescriptor(const LockAfter& lock);
// Once that descriptor is readable: what logind said, acted upon.
void followLogind(LockAfter& lock, bool saver_shows, std::int64_t now_ns);
void closeLogindForLock(LockAfter& lock);
