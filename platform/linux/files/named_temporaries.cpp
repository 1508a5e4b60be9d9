#include "platform/linux/files/named_temporaries.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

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

char slot_paths[kSlots][kPathLimit];
volatile sig_atomic_t slot_used[kSlots];
struct sigaction previous_actions[kSignalCount];
bool handlers_installed = false;

void onTerminatingSignal(int number)
{
    const int saved_errno = errno;
    for (int i = 0; i < kSlots; ++i) {
        if (slot_used[i]) {
            unlink(slot_paths[i]);
        }
    }
    for (int i = 0; i < kSignalCount; ++i) {
        if (kSignals[i] != number) {
            continue;
        }
        const struct sigaction& previous = previous_actions[i];
        if ((previous.sa_flags & SA_SIGINFO) != 0 && previous.sa_sigaction != nullptr) {
            previous.sa_sigaction(number, nullptr, nullptr);
        } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
            previous.sa_handler(number);
        } else {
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
    handlers_installed = true;
    for (int i = 0; i < kSignalCount; ++i) {
        if (sigaction(kSignals[i], nullptr, &previous_actions[i]) != 0 ||
            previous_actions[i].sa_handler == SIG_IGN) {
            continue;
        }
        struct sigaction action {};
        action.sa_handler = onTerminatingSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(kSignals[i], &action, nullptr);
    }
}

bool isOurName(const char* name)
{
    const std::size_t prefix = sizeof kTemporaryPrefix - 1;
    return std::strncmp(name, kTemporaryPrefix, prefix) == 0 && std::strlen(name) == prefix + 6;
}

}  // namespace

bool registerNamedTemporary(const std::string& path)
{
    if (path.size() >= kPathLimit) {
        return false;
    }
    if (!handlers_installed) {
        installHandlers();
    }
    for (int i = 0; i < kSlots; ++i) {
        if (!slot_used[i]) {
            std::memcpy(slot_paths[i], path.c_str(), path.size() + 1);
            slot_used[i] = 1;
            return true;
        }
    }
    return false;
}

void forgetNamedTemporary(const std::string& path)
{
    for (int i = 0; i < kSlots; ++i) {
        if (slot_used[i] && path == slot_paths[i]) {
            slot_used[i] = 0;
        }
    }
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
