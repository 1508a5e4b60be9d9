/*
 * Writes a file through a temporary neighbour: open creates it, the caller fills it, and commit
 * syncs it, closes it and renames it over the target. Until commit succeeds, the destructor still
 * removes the temporary file.
 */
#include "platform/app/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

AtomicFile::~AtomicFile() {
    if (descriptor_ >= 0) close(descriptor_);
    if (!temporary_.empty() && !committed_) unlink(temporary_.c_str());
}

bool AtomicFile::open(const std::string& path, std::string& error) {
    path_ = path;
    // Being in the same folder keeps the rename within one file system, where it replaces the
    // target in one step.
    std::string pattern = path + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    descriptor_ = mkstemp(name.data());
    if (descriptor_ < 0) {
        error = "cannot create a file beside " + path + ": " + std::strerror(errno);
        return false;
    }
    temporary_ = name.data();
    // mkstemp makes the file private; an image is an ordinary file.
    mode_t mask = umask(0);
    umask(mask);
    // With a mask of 022 this gives 0644.
    fchmod(descriptor_, 0666 & ~mask);
    return true;
}

bool AtomicFile::commit(std::string& error) {
    // The library that wrote the data may have closed the descriptor; reopen to sync.
    int fd = descriptor_ >= 0 ? descriptor_ : ::open(temporary_.c_str(), O_RDONLY);
    bool synced = fd >= 0 && fsync(fd) == 0;
    // Saved because the close below can overwrite errno.
    int sync_errno = errno;
    if (fd >= 0 && fd != descriptor_) close(fd);
    if (!synced) {
        error = "cannot write " + path_ + ": " + std::strerror(sync_errno);
        return false;
    }
    if (descriptor_ >= 0) {
        int result = close(descriptor_);
        // Cleared before the result is checked, so the destructor does not close the descriptor
        // twice.
        descriptor_ = -1;
        if (result != 0) {
            error = "cannot write " + path_ + ": " + std::strerror(errno);
            return false;
        }
    }
    if (rename(temporary_.c_str(), path_.c_str()) != 0) {
        error = "cannot rename the finished file to " + path_ + ": " + std::strerror(errno);
        return false;
    }
    committed_ = true;
    return true;
}
