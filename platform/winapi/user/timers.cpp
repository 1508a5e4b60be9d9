// Window timers on a monotonic clock, kept on a fixed grid so that hours of
// ticks do not drift.
#include <atomic>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <limits>

#include "platform/winapi/user/window.h"
#include "platform/winapi/user/window_object.h"

namespace {

std::int64_t realMonotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// All timing here goes through this pointer, so a replaced clock moves deadlines, tick times and
// poll timeouts together.
std::int64_t (*clock_source)() = realMonotonicNanoseconds;

// LUMIVEX_TICK_MS replaces every timer's period, so that tests on a display
// can run many ticks in little time; 0 or anything unreadable: unused.
std::int64_t periodOverrideMilliseconds()
{
    // The variable is read once, at the first SetTimer on a live window; later changes to it have
    // no effect. Values above 1000 count as unused.
    static const std::int64_t milliseconds = [] {
        const char* text = std::getenv("LUMIVEX_TICK_MS");
        const long value = text != nullptr ? std::strtol(text, nullptr, 10) : 0;
        return value > 0 && value <= 1000 ? static_cast<std::int64_t>(value) : std::int64_t{0};
    }();
    return milliseconds;
}

// Read from a signal handler (see lvTickCount), hence lock-free atomics.
std::atomic<std::int64_t> ticks_sent{0};
std::atomic<std::int64_t> first_tick_ns{0};
std::atomic<std::int64_t> last_tick_ns{0};
// Another process's view of ticks_sent (see lvPublishTickCount), or null.
std::int64_t* published_ticks = nullptr;

// The counts are brought up to date before the window procedure runs, so a handler that asks for
// them already finds its own tick included.
void sendTimer(HWND window, LvTimer& timer)
{
    const std::int64_t now = lvMonotonicNanoseconds();
    if (ticks_sent.load(std::memory_order_relaxed) == 0) {
        first_tick_ns.store(now, std::memory_order_relaxed);
    }
    last_tick_ns.store(now, std::memory_order_relaxed);
    const std::int64_t sent = ticks_sent.fetch_add(1, std::memory_order_relaxed) + 1;
    if (published_ticks != nullptr) {
        // The release store lets a reader in the other process that loads with acquire order also
        // see what was written before it.
        __atomic_store_n(published_ticks, sent, __ATOMIC_RELEASE);
    }
    window->setup.proc(window, WM_TIMER, timer.id, 0);
}

}  // namespace

std::int64_t lvMonotonicNanoseconds()
{
    return clock_source();
}

LvTickCount lvTickCount()
{
    return LvTickCount{ticks_sent.load(std::memory_order_relaxed),
                       first_tick_ns.load(std::memory_order_relaxed),
                       last_tick_ns.load(std::memory_order_relaxed)};
}

void lvPublishTickCount(std::int64_t* shared)
{
    published_ticks = shared;
}

void lvSetMonotonicClock(std::int64_t (*now_ns)())
{
    clock_source = now_ns != nullptr ? now_ns : realMonotonicNanoseconds;
}

// Returns the first grid point strictly after now, skipping missed ones. With deadline 100, period
// 50 and now 260, next starts at 150, and (260 - 150) / 50 + 1 = 3 periods more give 300. The
// period must not be zero; SetTimer sees to that.
std::int64_t lvScheduleNextTick(std::int64_t deadline, std::int64_t period, std::int64_t now)
{
    std::int64_t next = deadline + period;
    if (next <= now) {
        next += ((now - next) / period + 1) * period;
    }
    return next;
}

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT milliseconds, TIMERPROC)
{
    if (!lvIsWindowAlive(window)) {
        return 0;
    }
    // A zero period would spin; Windows raises tiny periods too.
    const std::int64_t fast = periodOverrideMilliseconds();
    // Without the override, 3 ms becomes 10 ms, stored as 10,000,000 ns. The override is not
    // raised and may be as short as 1 ms.
    const std::int64_t period =
        (fast != 0 ? fast : static_cast<std::int64_t>(milliseconds < 10 ? 10 : milliseconds)) * 1'000'000;
    LvTimer* slot = nullptr;
    // The search goes on past a free slot, because a later slot may already hold this id. That
    // timer is then restarted instead of a second one being added.
    for (LvTimer& timer : window->timers) {
        if (timer.active && timer.id == id) {
            slot = &timer;
            break;
        }
        if (!timer.active && slot == nullptr) {
            slot = &timer;
        }
    }
    if (slot == nullptr) {
        return 0;
    }
    slot->active = true;
    slot->id = id;
    slot->period_ns = period;
    slot->deadline_ns = lvMonotonicNanoseconds() + period;
    return id != 0 ? id : 1;
}

BOOL KillTimer(HWND window, UINT_PTR id)
{
    if (window == nullptr) {
        return FALSE;
    }
    for (LvTimer& timer : window->timers) {
        if (timer.active && timer.id == id) {
            timer.active = false;
            return TRUE;
        }
    }
    return FALSE;
}

namespace {

// Headless runs fire every timer on request; the loop only those due.
int fireTimers(HWND window, bool only_due)
{
    int fired = 0;
    if (!lvIsWindowAlive(window)) {
        return 0;
    }
    for (LvTimer& timer : window->timers) {
        // The handler run for the previous timer may have destroyed the window, so this is asked
        // again on each round.
        if (!lvIsWindowAlive(window)) {
            break;
        }
        if (!timer.active) {
            continue;
        }
        if (only_due) {
            const std::int64_t now = lvMonotonicNanoseconds();
            if (timer.deadline_ns > now) {
                continue;
            }
            // Moved on before the handler runs, so that a SetTimer or KillTimer made there is not
            // overwritten afterwards. Several missed periods bring one WM_TIMER, not a burst.
            timer.deadline_ns = lvScheduleNextTick(timer.deadline_ns, timer.period_ns, now);
        }
        sendTimer(window, timer);
        ++fired;
    }
    return fired;
}

}  // namespace

int lvFireDueTimers(HWND window)
{
    return fireTimers(window, true);
}

// Leaves the deadlines as they are, since no clock decides which timers fire here.
int lvFireAllTimers(HWND window)
{
    return fireTimers(window, false);
}

// The largest value stands for no timer at all; lvPollTimeoutMs turns it into -1, which poll()
// takes as waiting without limit.
std::int64_t lvNextTimerDeadline(HWND window)
{
    std::int64_t earliest = std::numeric_limits<std::int64_t>::max();
    if (!lvIsWindowAlive(window)) {
        return earliest;
    }
    for (const LvTimer& timer : window->timers) {
        if (timer.active && timer.deadline_ns < earliest) {
            earliest = timer.deadline_ns;
        }
    }
    return earliest;
}

int lvPollTimeoutMs(std::int64_t deadline_ns)
{
    if (deadline_ns == INT64_MAX) return -1;
    const std::int64_t remaining = deadline_ns - lvMonotonicNanoseconds();
    if (remaining <= 0) return 0;
    // Round up: waking a little late beats spinning until the deadline.
    const std::int64_t ms = (remaining + 999'999) / 1'000'000;
    return ms > INT_MAX ? INT_MAX : static_cast<int>(ms);
}
