// An advisory lock on a folder (flock), held for one read-modify-write of a
// file in it, so that programs saving the same file at once lose nothing.
#pragma once

#include <string>

class FolderLock {
public:
    FolderLock() = default;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();

    // Waits for the lock; false (errno set) when the folder cannot be opened.
    bool lock(const std::string& folder);

private:
    int descriptor_ = -1;
};
