/*
 * Keeps one 64-bit count in an anonymous memory file that processes share by inheriting its
 * descriptor. Each maps the word, then reads or clears it atomically; a null word reads as 0 and
 * clearing it does nothing.
 */
#include "idle/shared_ticks.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "text/number_text.h"

int makeSharedTicks() {
    const int fd = memfd_create("lumivex-ticks", MFD_CLOEXEC);
    // A new memory file is empty; growing it fills it with zeros, so the count starts at 0.
    if (fd < 0 || ftruncate(fd, sizeof(std::int64_t)) != 0) {
        std::fprintf(stderr, "lumivex: no shared memory for the saver's ticks (%s): the lock starts a picture of its own\n",
                     std::strerror(errno));
        if (fd >= 0) close(fd);
        return -1;
    }
    return fd;
}

std::int64_t* mapSharedTicks(int fd, bool writable) {
    struct stat about {};
    // Touching a mapping past the end of a shorter file would raise SIGBUS.
    if (fd < 0 || fstat(fd, &about) != 0 || !S_ISREG(about.st_mode) ||
        about.st_size < static_cast<off_t>(sizeof(std::int64_t)))
        return nullptr;
    void* word = mmap(nullptr, sizeof(std::int64_t), writable ? PROT_READ | PROT_WRITE : PROT_READ, MAP_SHARED, fd, 0);
    return word == MAP_FAILED ? nullptr : static_cast<std::int64_t*>(word);
}

std::int64_t* sharedTicksFromEnvironment(const char* variable, bool writable) {
    const char* named = std::getenv(variable);
    if (!named || !*named) return nullptr;
    const auto fd = parseWholeNumber<int>(named, 10);
    // 0 to 2 are the standard streams, which must not be closed below.
    if (!fd || *fd <= 2) return nullptr;
    std::int64_t* word = mapSharedTicks(*fd, writable);
    // The mapping stays valid without the descriptor.
    close(*fd);
    return word;
}

std::int64_t readSharedTicks(const std::int64_t* word) {
    return word ? __atomic_load_n(word, __ATOMIC_ACQUIRE) : 0;
}

void clearSharedTicks(std::int64_t* word) {
    if (word) __atomic_store_n(word, 0, __ATOMIC_RELEASE);
}
