#include "platform/linux/files/named_temporaries.h"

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

namespace {

constexpr int kSlots = 8;
constexpr std::size_t kPathLimit = 4096;
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];
// A leftover this recent may belong to a writer that has not locked it yet.
constexpr time_t kStaleSeconds = 5;

// A slot is claimed, then its path is written, then it is published: the
// handler reads only published paths, and the release/acquire pair makes
// the whole path visible before the state says so.
enum SlotState : int { kFree, kClaimed, kPublished };
std::atomic<int> slot_states[kSlots];
char slot_paths[kSlots][kPathLimit];
static_assert(std::atomic<int>::is_always_lock_free, "read from a signal handler");

struct sigaction previous_actions[kSignalCount];
std::atomic<bool> handlers_installed{false};

void removeTemporaries()
{
    for (int i = 0; i < kSlots; ++i) {
        if (slot_states[i].load(std::memory_order_acquire) == kPublished) {
            unlink(slot_paths[i]);
        }
    }
}

bool isPending(int number)
{
    sigset_t pending;
    return sigpending(&pending) == 0 && sigismember(&pending, number) == 1;
}

// Temporaries go only when the signal ends the process. An earlier handler
// runs first and may carry on (then every file stays for its writer); when
// it has left the signal pending under the default action, or there was
// none, the process ends once this returns.
void onTerminatingSignal(int number, siginfo_t* info, void* context)
{
    const int saved_errno = errno;
    for (int i = 0; i < kSignalCount; ++i) {
        if (kSignals[i] != number) {
            continue;
        }
        const struct sigaction& previous = previous_actions[i];
        const bool has_handler = (previous.sa_flags & SA_SIGINFO) != 0
                                     ? previous.sa_sigaction != nullptr
                                     : previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN;
        if (has_handler) {
            if ((previous.sa_flags & SA_SIGINFO) != 0) {
                previous.sa_sigaction(number, info, context);
            } else {
                previous.sa_handler(number);
            }
            struct sigaction now {};
            if (sigaction(number, nullptr, &now) == 0 && (now.sa_flags & SA_SIGINFO) == 0 &&
                now.sa_handler == SIG_DFL && isPending(number)) {
                removeTemporaries();
            }
        } else {
            removeTemporaries();
            // The signal is blocked while this runs: once it returns, the
            // default action ends the process as if we had not been here.
            sigaction(number, &previous, nullptr);
            raise(number);
        }
    }
    errno = saved_errno;
}

void installHandlers()
{
    if (handlers_installed.exchange(true)) {
        return;
    }
    for (int i = 0; i < kSignalCount; ++i) {
        if (sigaction(kSignals[i], nullptr, &previous_actions[i]) != 0 ||
            ((previous_actions[i].sa_flags & SA_SIGINFO) == 0 && previous_actions[i].sa_handler == SIG_IGN)) {
            continue;
        }
        struct sigaction action {};
        action.sa_sigaction = onTerminatingSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART | SA_SIGINFO;
        sigaction(kSignals[i], &action, nullptr);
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
    sigset_t set;
    sigemptyset(&set);
    for (int number : kSignals) {
        sigaddset(&set, number);
    }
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
    installHandlers();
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
