// One watcher per session: an instance lock taken for the watcher's
// lifetime, keyed by the session's runtime folder and display. The system lets go of it
// whichever way the watcher ends.
#pragma once

#include <string>

struct InstanceLock {
    int descriptor = -1;
};

// The display the watcher's lock is named after: WAYLAND_DISPLAY when the
// watcher may use it, else DISPLAY, made safe as part of a file name;
// empty when neither is set.
std::string sessionDisplayKey(bool wayland_allowed);

// Takes the lock: a file in XDG_RUNTIME_DIR held with flock, or, without
// that folder, an abstract socket named after the user. False with why when
// another watcher holds it (held set) or it cannot be made.
bool takeInstanceLock(const std::string& key, InstanceLock& lock, bool& held, std::string& why);
void releaseInstanceLock(InstanceLock& lock);
