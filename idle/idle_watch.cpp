#include "idle/idle_watch.h"

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <string>

#include "idle/desktop_delays.h"
#include "idle/desktop_lock.h"
#include "idle/idle_source.h"
#include "idle/lock_after.h"
#include "idle/saver_child.h"
#include "idle/shared_ticks.h"
#include "idle/single_instance.h"
#include "idle/xscreensaver_daemon.h"
#include "platform/winapi/end_signals.h"

namespace {

// While idle but inhibited, how often the desktop is asked again.
constexpr int kInhibitRecheckMs = 5000;
// While a saver shows, how soon the desktop's lock screen coming ends it.
constexpr int kLockRecheckMs = 1000;

using Opener = bool (*)(unsigned, IdleSource&, std::string&);

struct Way {
    const char* name;
    Opener open;
    bool wayland;
};

// The first that answers; the Wayland ones only where a compositor is.
constexpr Way kWays[] = {
    {"ext-idle-notify-v1", openExtIdleSource, true},
    {"org_kde_kwin_idle", openKdeIdleSource, true},
    {"org.gnome.Mutter.IdleMonitor", openGnomeIdleSource, false},
    {"MIT-SCREEN-SAVER", openX11IdleSource, false},
};

bool openSource(const IdleWatch& watch, IdleSource& source) {
    std::string tried;
    for (const Way& way : kWays) {
        if (way.wayland && !watch.wayland_allowed) continue;
        std::string why;
        if (way.open(static_cast<unsigned>(watch.seconds) * 1000u, source, why)) return true;
        tried += std::string("\n  ") + way.name + ": " + why;
    }
    std::fprintf(stderr, "lumivex: no way to learn when the session is idle answers here:%s\n", tried.c_str());
    return false;
}

// The ending signals and SIGCHLD, read in the loop.
int signalDescriptor() {
    sigset_t set = lvEndSignalSet();
    sigaddset(&set, SIGCHLD);
    sigprocmask(SIG_BLOCK, &set, nullptr);
    return signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
}

struct Watcher {
    const IdleWatch& watch;
    IdleSource source;
    SaverChild child;
    LockAfter lock_after;
    DesktopLock desktop_lock;
    bool idle = false;    // as the source last said
    bool wanted = false;  // idle began and no saver has shown for it yet
    std::int64_t* ticks = nullptr;  // the saver's, behind lock_after.saver_ticks_fd

    void show() {
        if (source.ops->inhibited && source.ops->inhibited(source.state)) return;
        // Behind the desktop's lock screen nobody would see it; once
        // unlocked, idleness is waited for anew.
        if (desktopLocked(desktop_lock)) {
            wanted = false;
            return;
        }
        wanted = false;
        std::vector<std::string> arguments{"--fullscreen"};
        arguments.insert(arguments.end(), watch.saver_arguments.begin(), watch.saver_arguments.end());
        // With a lock to follow, a seed of the watcher's choosing and the
        // saver's ticks shared: the locker goes on with the saver's picture.
        const bool locks = lock_after.seconds >= 0;
        const std::int64_t clock = watch.clock_seconds ? *watch.clock_seconds : static_cast<std::int64_t>(time(nullptr));
        if (locks || watch.clock_seconds) arguments.insert(arguments.end(), {"--clock", std::to_string(clock)});
        clearSharedTicks(ticks);
        if (startSaverChild(child, arguments, ticks ? lock_after.saver_ticks_fd : -1) && locks)
            lock_after.saver_clock = clock;
    }

    // One saver for one period of idleness: an 'idle' repeated, or one the
    // saver outlived (a key ended it), brings no second saver.
    void hear(IdleNews news) {
        if (news == kIdleEnded) {
            idle = wanted = false;
            // Input the saver did not see (another seat, a lost key) ends it all the same.
            stopSaverChild(child);
        } else if (news == kIdleBegan && !idle) {
            idle = wanted = true;
        }
    }

    // Returns the signal that ends the watcher, -1 when the session ended.
    int loop(int signals) {
        for (;;) {
            int wait = source.ops->wait_ms(source.state);
            if (wanted && (wait < 0 || wait > kInhibitRecheckMs)) wait = kInhibitRecheckMs;
            const int source_wait = wait;
            bool stop_saver = false;
            const int lock_wait = lockAfterTurn(lock_after, child.pid > 0, lockAfterNow(), stop_saver);
            if (stop_saver) stopSaverChild(child);
            if (lock_wait >= 0 && (wait < 0 || lock_wait < wait)) wait = lock_wait;
            // A wake to look at the lock screen is not one for the idle source.
            const bool lock_wake = child.pid > 0 && desktop_lock.state && (wait < 0 || wait > kLockRecheckMs);
            if (lock_wake) wait = kLockRecheckMs;
            pollfd fds[3] = {{signals, POLLIN, 0},
                             {source.ops->descriptor(source.state), POLLIN, 0},
                             {logindDescriptor(lock_after), POLLIN, 0}};
            const int ready = wait == 0 ? 0 : poll(fds, 3, wait);
            if (ready < 0) continue;
            if (fds[0].revents & POLLIN) {
                signalfd_siginfo info;
                while (read(signals, &info, sizeof info) == sizeof info) {
                    if (info.ssi_signo != SIGCHLD) return static_cast<int>(info.ssi_signo);
                }
                reapSaverChild(child);
                lockAfterReap(lock_after, child.pid > 0, lockAfterNow());
            }
            if (fds[2].revents != 0) followLogind(lock_after, child.pid > 0, lockAfterNow());
            const bool readable = fds[1].revents != 0;
            if ((ready == 0 && wait == source_wait && !lock_wake) || readable) {
                const IdleNews news = source.ops->dispatch(source.state);
                if (news == kIdleSourceLost) return -1;
                hear(news);
            }
            if (child.pid > 0 && desktopLocked(desktop_lock)) stopSaverChild(child);
            // Under the lock the saver shows on the lock screen already.
            if (wanted && child.pid < 0 && !lockerRuns(lock_after)) show();
        }
    }
};

}  // namespace

int runIdleWatch(const IdleWatch& watch) {
    std::string found;
    if (xScreenSaverRuns(found)) {
        std::fprintf(stderr, "lumivex: %s: it shows the saver already, so lumivex --idle does not\n", found.c_str());
        return 1;
    }
    const std::string key = sessionDisplayKey(watch.wayland_allowed);
    if (key.empty()) {
        std::fputs("lumivex: neither WAYLAND_DISPLAY nor DISPLAY is set: there is no session to watch\n", stderr);
        return 1;
    }
    InstanceLock lock;
    bool held = false;
    std::string why;
    if (!takeInstanceLock(kIdleWatcher, key, lock, held, why)) {
        std::fprintf(stderr, "lumivex: %s%s\n", why.c_str(), held ? "; this one ends" : "");
        return 1;
    }
    // Blocked before any saver starts, so that none of its ends is missed.
    const int signals = signalDescriptor();
    if (signals < 0) {
        std::perror("lumivex: signalfd");
        return 1;
    }
    Watcher watcher{watch, {}, {}, {}, {}};
    watcher.lock_after.seconds = watch.lock_after_seconds;
    watcher.lock_after.arguments = watch.saver_arguments;
    if (watch.clock_seconds) watcher.lock_after.own_clock = *watch.clock_seconds;
    if (watch.lock_after_seconds >= 0) {
        watcher.lock_after.saver_ticks_fd = makeSharedTicks();
        watcher.ticks = mapSharedTicks(watcher.lock_after.saver_ticks_fd, true);
    }
    openLogindForLock(watcher.lock_after);
    if (!openSource(watch, watcher.source)) return 1;
    std::fprintf(stderr, "lumivex: watching idleness through %s (after %d s)\n", watcher.source.name, watch.seconds);
    const std::string delay_warning = sessionDelayWarning(watch.seconds);
    if (!delay_warning.empty()) std::fprintf(stderr, "%s\n", delay_warning.c_str());
    std::string lock_ways;
    if (openDesktopLock(watcher.desktop_lock, lock_ways))
        std::fprintf(stderr, "lumivex: no saver while the desktop's lock screen is up (%s says when)\n",
                     lock_ways.c_str());
    const int ended_by = watcher.loop(signals);
    stopSaverChild(watcher.child);
    if (ended_by < 0)
        std::fprintf(stderr, "lumivex: the session's display or bus went away (%s): the watcher ends\n",
                     watcher.source.name);
    closeDesktopLock(watcher.desktop_lock);
    closeLogindForLock(watcher.lock_after);
    closeIdleSource(watcher.source);
    releaseInstanceLock(lock);
    if (ended_by > 0) lvDieOf(ended_by);
    return 0;
}
