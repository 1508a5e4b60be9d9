// When the desktop itself blanks or locks the screen after a while without
// input: should that come no later than the watcher's wait, its saver would
// never be seen.
#pragma once

#include <string>

// "uint32 300" as gsettings prints GNOME's idle-delay: the seconds, -1 when
// unreadable (0 is GNOME's "never").
long gsettingsSeconds(const std::string& printed);
// KDE's screen locker from kscreenlockerrc's text: the seconds after which
// it locks (its Timeout is in minutes, 5 by default), 0 when Autolock is off.
long kdeLockSeconds(const std::string& kscreenlockerrc);
// The one line that says so (empty when the desktop waits longer or never):
// desktop "GNOME" or "KDE Plasma", its delay and the watcher's wait.
std::string desktopDelayWarning(const std::string& desktop, const std::string& action, long desktop_seconds,
                                long watcher_seconds, const std::string& where_to_change);
// Asks the session's desktop (XDG_CURRENT_DESKTOP) and returns the warning.
std::string sessionDelayWarning(long watcher_seconds);
