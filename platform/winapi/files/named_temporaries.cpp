#include "platform/winapi/files/named_temporaries.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/winapi/end_signals.h"

namespace {

constexpr int kSlots = 8;
constexpr std::size_t kPathLimit = 4096;
// A leftover this recent may belong to a writer that has not locked it yet.
constexpr time_t kStaleSeconds = 5;

// A slot is claimed, then its path is written, then it is published: the
// handler reads only published paths, and the release/acquire pair makes
// the whole path visible before the state says so.
enum SlotState : int { kFree, kClaimed, kPublished };
std::atomic<int> slot_states[kSlots];
char slot_paths[kSlots][kPathLimit];
static_assert(std::atomic<int>::is_always_lock_free, "read from a signal handler");

// Run only when the signal ends the process: a handler that carries on
// leaves every file for its writer.
void removeTemporaries()
{
    for (int i = 0; i < kSlots; ++i) {
        if (slot_states[i].load(std::memory_order_acquire) == kPublished) {
            unlink(slot_paths[i]);
        }
    }
}

bool isOurName(const char* name)
{
    const std::size_t prefix = sizeof kTemporaryPrefix - 1;
    return std::strncmp(name, kTemporaryPrefix, prefix) == 0 && std::strlen(name) == prefix + 6;
}

int createExclusive(const char* path)
{
    return open(path, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}

}  // namespace

TerminatingSignalsBlocked::TerminatingSignalsBlocked()
{
    const sigset_t set = lvEndSignalSet();
    pthread_sigmask(SIG_BLOCK, &set, &previous_);
}

TerminatingSignalsBlocked::~TerminatingSignalsBlocked()
{
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

bool registerNamedTemporary(const std::string& path)
{
    if (path.size() >= kPathLimit) {
        return false;
    }
    if (!lvAddEndSignalCleanup(removeTemporaries)) {
        return false;
    }
    for (int i = 0; i < kSlots; ++i) {
        int expected = kFree;
        if (slot_states[i].compare_exchange_strong(expected, kClaimed, std::memory_order_acquire)) {
            std::memcpy(slot_paths[i], path.c_str(), path.size() + 1);
            slot_states[i].store(kPublished, std::memory_order_release);
            return true;
        }
    }
    return false;
}

void forgetNamedTemporary(const std::string& path)
{
    for (int i = 0; i < kSlots; ++i) {
        if (slot_states[i].load(std::memory_order_acquire) == kPublished && path == slot_paths[i]) {
            slot_states[i].store(kFree, std::memory_order_release);
        }
    }
}

int createNamedTemporary(const std::string& folder, std::string& path, int (*create)(const char* path))
{
    if (create == nullptr) {
        create = createExclusive;
    }
    int number = EEXIST;
    for (int attempt = 0; attempt < 100; ++attempt) {
        path = folder + "/" + kTemporaryPrefix + temporarySuffix();
        // Registered first, and with the signals held off, so the cleanup
        // never misses the file nor removes one of that name that is not ours.
        TerminatingSignalsBlocked blocked;
        const bool registered = registerNamedTemporary(path);
        const int fd = create(path.c_str());
        if (fd >= 0) {
            return fd;
        }
        number = errno;
        if (registered) {
            forgetNamedTemporary(path);
        }
        if (number != EEXIST) {
            break;
        }
    }
    path.clear();
    errno = number;
    return -1;
}

void clearStaleTemporaries(const std::string& folder)
{
    DIR* listing = opendir(folder.c_str());
    if (listing == nullptr) {
        return;
    }
    const int folder_fd = dirfd(listing);
    const time_t now = time(nullptr);
    while (const dirent* entry = readdir(listing)) {
        if (!isOurName(entry->d_name)) {
            continue;
        }
        const int fd = openat(folder_fd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        struct stat opened {};
        struct stat named {};
        // A live writer holds its temporary locked until it is renamed.
        if (fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && now - opened.st_mtime >= kStaleSeconds &&
            flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            fstatat(folder_fd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_ino == opened.st_ino && named.st_dev == opened.st_dev) {
            unlinkat(folder_fd, entry->d_name, 0);
        }
        close(fd);
    }
    closedir(listing);
}

std::string temporarySuffix()
{
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[6] = {};
    if (getentropy(bytes, sizeof bytes) != 0) {
        // Unique enough: a clash only makes the caller try another name.
        struct timespec now {};
        clock_gettime(CLOCK_MONOTONIC, &now);
        std::uint64_t mix = static_cast<std::uint64_t>(now.tv_nsec) ^ (static_cast<std::uint64_t>(getpid()) << 16);
        for (unsigned char& byte : bytes) {
            byte = static_cast<unsigned char>(mix);
            mix = mix * 6364136223846793005ULL + 1442695040888963407ULL;
            byte ^= static_cast<unsigned char>(mix >> 56);
        }
    }
    std::string suffix;
    for (unsigned char byte : bytes) {
        suffix += kAlphabet[byte % (sizeof kAlphabet - 1)];
    }
    return suffix;
}
