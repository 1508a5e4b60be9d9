// Named temporary files that must not outlive the process: removed when
// SIGINT, SIGTERM or SIGHUP ends it, and, when SIGKILL did, cleared by the
// next writer in the same folder.
#pragma once

#include <string>

// The name a temporary takes in its folder: this prefix and six characters.
inline constexpr char kTemporaryPrefix[] = ".lumivex-";

// Remembers a temporary for removal on a terminating signal (installing the
// handlers on first use); false when the list is full.
bool registerNamedTemporary(const std::string& path);
void forgetNamedTemporary(const std::string& path);

// Removes leftovers of our naming pattern in the folder: regular files that
// no live writer holds locked and that have not changed for a few seconds.
void clearStaleTemporaries(const std::string& folder);

// Six random characters for a temporary name.
std::string temporarySuffix();
