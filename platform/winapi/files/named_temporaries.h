// Named temporary files that must not outlive the process: removed when
// SIGINT, SIGTERM or SIGHUP ends it, and, when SIGKILL did, cleared by the
// next writer in the same folder.
#pragma once

#include <signal.h>

#include <string>

// The name a temporary takes in its folder: this prefix and six characters.
inline constexpr char kTemporaryPrefix[] = ".lumivex-";

// Creates a new temporary in the folder (path receives its name) and returns
// its descriptor, or -1 with errno set. The name is known to the cleanup
// before the file exists, so no terminating signal can leave it behind. The
// file is made by create(path) (open with O_CREAT | O_EXCL), replaceable by
// tests.
int createNamedTemporary(const std::string& folder, std::string& path,
                         int (*create)(const char* path) = nullptr);

// Remembers a temporary for removal on a terminating signal (installing the
// handlers on first use); false when the list is full.
bool registerNamedTemporary(const std::string& path);
void forgetNamedTemporary(const std::string& path);

// Blocks the signals whose cleanup removes named temporaries, for a step
// that must not be cut in two (a name made and registered, a rename).
class TerminatingSignalsBlocked {
public:
    TerminatingSignalsBlocked();
    ~TerminatingSignalsBlocked();
    TerminatingSignalsBlocked(const TerminatingSignalsBlocked&) = delete;
    TerminatingSignalsBlocked& operator=(const TerminatingSignalsBlocked&) = delete;

private:
    sigset_t previous_;
};

// Removes leftovers of our naming pattern in the folder: regular files that
// no live writer holds locked and that have not changed for a few seconds.
void clearStaleTemporaries(const std::string& folder);

// Six random characters for a temporary name.
std::string temporarySuffix();
