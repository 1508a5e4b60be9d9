// The saver the watcher shows: this same program with --fullscreen, as a
// child, so that a fault in it never takes the watcher down.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

struct SaverChild {
    pid_t pid = -1;  // -1 while none runs
};

// Starts /proc/self/exe with these arguments (argv[0] excluded), its signals
// as at the program's start; it ends when the watcher dies, however. It
// counts its ticks into ticks_fd's shared word (-1: none). False (and a
// message on standard error) when it cannot be started.
bool startSaverChild(SaverChild& child, const std::vector<std::string>& arguments, int ticks_fd = -1);
// Collects the child if it ended; true when it did (or none ran).
bool reapSaverChild(SaverChild& child);
// Asks it to end, waits a while, then kills it; returns once it is gone.
void stopSaverChild(SaverChild& child);
