// Whether a saver host already runs on the session's X display (an
// XScreenSaver daemon marks the root window), so that the watcher does not
// show a second saver beside it.
#pragma once

#include <string>

// True, with what was found in what, when one runs; false when none does or
// there is no X display to look at.
bool xScreenSaverRuns(std::string& what);
