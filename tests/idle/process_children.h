// The watcher's saver, seen from outside: the processes whose parent it is.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

std::vector<pid_t> childrenOf(pid_t parent);
// Polls until a child of parent other than not_this runs (up to seconds); -1 if none.
pid_t waitForChild(pid_t parent, double seconds, pid_t not_this = -1);
// Polls until pid is gone or no longer parent's child (up to seconds).
bool waitUntilGone(pid_t parent, pid_t pid, double seconds);
// Polls until the file holds text (up to seconds).
bool waitForText(const std::string& path, const std::string& text, double seconds);
std::string fileText(const std::string& path);
