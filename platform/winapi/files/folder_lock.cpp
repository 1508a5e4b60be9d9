/*
 * Opens the folder itself and takes an exclusive flock on that descriptor, which stays open until
 * the destructor.
 */
#include "platform/winapi/files/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

FolderLock::~FolderLock()
{
    if (descriptor_ >= 0) {
        close(descriptor_);  // releases the lock
    }
}

bool FolderLock::lock(const std::string& folder)
{
    descriptor_ = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor_ < 0) {
        return false;
    }
    // A signal may interrupt the wait: EINTR starts it again.
    while (flock(descriptor_, LOCK_EX) != 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    return true;
}
