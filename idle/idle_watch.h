// lumivex --idle: the watcher that shows the saver where no saver host runs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct IdleWatch {
    int seconds = 0;
    bool wayland_allowed = true;          // false when an X display was named
    std::vector<std::string> saver_arguments;  // after --fullscreen, for the saver (and the locker)
    std::optional<std::int64_t> clock_seconds;  // --clock; else each saver is seeded anew
    int lock_after_seconds = -1;  // --lock-after: lock this long after the saver shows; -1: never
};

// Runs until the session ends (0) or a signal ends the watcher (it dies of
// it); 1 when it refuses or no idle source answers, with a message.
int runIdleWatch(const IdleWatch& watch);
