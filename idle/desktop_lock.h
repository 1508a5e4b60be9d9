// The desktop's own lock screen, as the watcher sees it: while it is up
// nobody can see a saver, so none shows and one showing ends.
#pragma once

#include <string>

struct LvDesktopLock;
struct LvDbusModule;

struct DesktopLock {
    const LvDbusModule* module = nullptr;
    LvDesktopLock* state = nullptr;
};

// True with which (the ways that answer, e.g. "org.gnome.ScreenSaver") when
// something says whether the lock screen is up.
bool openDesktopLock(DesktopLock& lock, std::string& which);
// Reads what came without waiting; false where nothing answers.
bool desktopLocked(DesktopLock& lock);
void closeDesktopLock(DesktopLock& lock);
