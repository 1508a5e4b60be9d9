// One watcher per session, and one full-screen saver: a lock taken for the
// process's lifetime, keyed by the user, the session's runtime folder and
// its display. The system lets go of it whichever way the process ends.
#pragma once

#include <string>

struct InstanceLock {
    int descriptor = -1;
};

// Whose lock: a part of its name, and what its holder is doing.
struct InstanceRole {
    const char* name;
    const char* holder;
};
inline constexpr InstanceRole kIdleWatcher{"idle", "another lumivex --idle watches this session"};
inline constexpr InstanceRole kFullScreenSaver{"fullscreen", "another lumivex full-screen saver shows in this session"};

// The display the session's lock is named after: WAYLAND_DISPLAY's socket
// (in XDG_RUNTIME_DIR unless a path) when the watcher may use it, else
// DISPLAY, made safe as part of a file name; empty when neither is set.
std::string sessionDisplayKey(bool wayland_allowed);

// Takes the lock: a file in XDG_RUNTIME_DIR held with flock, where that
// folder is the user's alone (mode 0700), or else an abstract socket named
// after the user, whose owner the kernel is asked for. Both names carry the
// user's id. False with why when another watcher of this user's holds it
// (held set: why says so with role.holder) or it cannot be made.
bool takeInstanceLock(const InstanceRole& role, const std::string& key, InstanceLock& lock, bool& held,
                      std::string& why);
void releaseInstanceLock(InstanceLock& lock);

// A full-screen saver takes the kFullScreenSaver lock for its run, whoever
// started it (an idle daemon, lumivex --idle, the user): true, after one
// line on standard error, when another of the user's already shows in the
// session. A lock that cannot be made keeps no saver away.
bool anotherSaverShows(bool wayland_allowed, InstanceLock& lock);
