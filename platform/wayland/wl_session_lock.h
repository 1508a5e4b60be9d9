// The session lock (ext-session-lock-v1): asked for once, before the views
// are made, so that every output's view is a lock surface. The lock object
// is ended in two places only: unlocking, once a password was accepted, and
// destroying it after the compositor refused it. Any other end of the
// program (a crash, a signal, a lost connection) leaves the session locked.
#pragma once

struct ext_session_lock_v1;
struct LvWlWindow;

struct LvWlSessionLock {
    ext_session_lock_v1* object = nullptr;
    bool locked = false;    // the compositor said so
    bool finished = false;  // the compositor ended it (or refused it)
    bool unlocked = false;  // we unlocked it
};

// Asks the compositor to lock the session; false when it offers no lock.
bool lvWlRequestLock(LvWlWindow& window);
// After events: false (with a message, end status 1) when the compositor
// refused the lock or ended it itself; the run then ends.
bool lvWlLockStillHeld(LvWlWindow& window);
// Unlocks and waits until the compositor has it; false after a message
// when the session was never locked or the connection failed.
bool lvWlUnlock(LvWlWindow& window);
// At release: the lock object after a refusal or the compositor's end;
// a lock still held is left to the connection's end.
void lvWlReleaseLock(LvWlSessionLock& lock);
