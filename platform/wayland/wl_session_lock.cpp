#include "platform/wayland/wl_session_lock.h"

#include <wayland-client.h>

#include <cstdio>

#include "platform/wayland/wl_loop.h"
#include "platform/wayland/wl_window.h"
#include "session-lock-client.h"

namespace {

void locked(void* data, ext_session_lock_v1*) { static_cast<LvWlSessionLock*>(data)->locked = true; }
void finished(void* data, ext_session_lock_v1*) { static_cast<LvWlSessionLock*>(data)->finished = true; }

const ext_session_lock_v1_listener kLockListener{locked, finished};

}  // namespace

bool lvWlRequestLock(LvWlWindow& window) {
    if (!window.globals.lock_manager) return false;
    window.lock.object = ext_session_lock_manager_v1_lock(window.globals.lock_manager);
    ext_session_lock_v1_add_listener(window.lock.object, &kLockListener, &window.lock);
    return true;
}

bool lvWlLockStillHeld(LvWlWindow& window) {
    const LvWlSessionLock& lock = window.lock;
    if (!lock.object || !lock.finished) return true;
    if (!window.failed) {
        if (lock.locked)
            std::fputs("lumivex: the compositor ended the session's lock itself\n", stderr);
        else
            std::fputs("lumivex: the compositor refused to lock the session: another program holds its lock\n",
                       stderr);
    }
    window.failed = true;
    window.end_status = 1;
    return false;
}

bool lvWlUnlock(LvWlWindow& window) {
    LvWlSessionLock& lock = window.lock;
    if (!lock.object || !lock.locked || lock.finished || window.failed) return false;
    ext_session_lock_v1_unlock_and_destroy(lock.object);
    lock.object = nullptr;
    lock.unlocked = true;
    // The compositor has the unlock once it answers what follows it.
    if (wl_display_roundtrip(window.globals.display) < 0) return lvWlLost(window);
    return true;
}

void lvWlReleaseLock(LvWlSessionLock& lock) {
    if (lock.object && lock.finished) {
        if (lock.locked)
            ext_session_lock_v1_unlock_and_destroy(lock.object);
        else
            ext_session_lock_v1_destroy(lock.object);
    }
    lock = LvWlSessionLock{};
}
