// lumivex --idle-autostart SECONDS|off: an XDG autostart entry that starts
// lumivex --idle SECONDS at each login, written or removed.
#pragma once

#include <string>

// $XDG_CONFIG_HOME/autostart/lumivex-idle.desktop (~/.config when unset or
// not absolute); empty when neither that nor HOME is set.
std::string idleAutostartPath();

// The entry's text for a program at program_path; false, with why, when
// the path cannot be written so that every desktop starts it.
bool idleAutostartEntry(const std::string& program_path, int seconds, std::string& text, std::string& why);

// Writes the entry for seconds, or removes it for 0; says what it did on
// standard output, what went wrong on standard error. Returns the status.
int runIdleAutostart(int seconds);
