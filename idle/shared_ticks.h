// The saver's tick count, shared with the locker that takes over from it:
// the picture is the same given the seed and the ticks run, so a locker
// that runs as many ticks before its first frame goes on with the very
// picture the saver showed. One word in a memory file the watcher makes;
// the saver writes it, the locker only reads it.
#pragma once

#include <cstdint>

// Where the saver finds the descriptor it writes its ticks to, and where
// the locker finds the one it follows.
inline constexpr char kSaverTicksVariable[] = "LUMIVEX_TICKS_FD";
inline constexpr char kFollowTicksVariable[] = "LUMIVEX_FOLLOW_TICKS_FD";

// The watcher's memory file, holding 0; -1 (with a message) when none can
// be made: the locker then starts a picture of its own.
int makeSharedTicks();
// The word behind a descriptor, read-write or read-only; null when it is
// not such a file.
std::int64_t* mapSharedTicks(int fd, bool writable);
// The word named by an environment variable (a descriptor number), or null.
std::int64_t* sharedTicksFromEnvironment(const char* variable, bool writable);
std::int64_t readSharedTicks(const std::int64_t* word);
void clearSharedTicks(std::int64_t* word);
