#include "platform/winapi/files/atomic_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "platform/winapi/files/named_temporaries.h"

namespace {

bool force_named = false;

}  // namespace

std::string fileErrorText(int number)
{
    if (number == kErrorNotRegularFile) {
        return "not a regular file";
    }
    return std::strerror(number);
}

std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool followLinks(const std::string& path, std::string& target)
{
    std::string current = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        if (lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            // A missing file is the target to create; other faults show up
            // when it is opened.
            target = current;
            return true;
        }
        char link[PATH_MAX];
        const ssize_t length = readlink(current.c_str(), link, sizeof link - 1);
        if (length < 0) {
            return false;
        }
        link[length] = '\0';
        current = link[0] == '/' ? std::string(link) : folderOf(current) + "/" + link;
    }
    errno = ELOOP;
    return false;
}

void AtomicFile::forceNamedTemporary(bool on)
{
    force_named = on;
}

AtomicFile::~AtomicFile()
{
    if (descriptor_ >= 0) {
        close(descriptor_);
    }
    if (!named_.empty() && !committed_) {
        // Held off so the cleanup never sees the name once the file is gone.
        TerminatingSignalsBlocked blocked;
        unlink(named_.c_str());
        forgetNamedTemporary(named_);
    }
}

bool AtomicFile::fail(std::string& error, int number, const std::string& reason)
{
    error_number_ = number;
    error = "cannot write " + path_ + ": " + (reason.empty() ? fileErrorText(number) : reason);
    return false;
}

bool AtomicFile::open(const std::string& path, std::string& error)
{
    path_ = path;
    if (!followLinks(path, target_)) {
        return fail(error, errno);
    }
    folder_ = folderOf(target_);

    struct stat existing {};
    const bool exists = stat(target_.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode)) {
        return fail(error, kErrorNotRegularFile,
                    S_ISDIR(existing.st_mode) ? "it is a folder" : "it is not a regular file");
    }
    // As a shell's redirection would: refused unless the user may write it.
    if (exists && faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) {
        return fail(error, errno);
    }

    clearStaleTemporaries(folder_);
    if (!force_named) {
        descriptor_ = ::open(folder_.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
        if (descriptor_ < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            return fail(error, errno);
        }
    }
    if (descriptor_ < 0) {
        // Where the file system offers no unnamed files.
        descriptor_ = createNamedTemporary(folder_, named_);
        if (descriptor_ < 0) {
            return fail(error, errno);
        }
    }
    // Held until the process ends or the file is in place: a later writer
    // never takes this file for a leftover.
    flock(descriptor_, LOCK_EX | LOCK_NB);
    if (exists) {
        fchmod(descriptor_, existing.st_mode & 07777);
        if (existing.st_uid != geteuid() || existing.st_gid != getegid()) {
            // Only an administrator can keep another user's ownership.
            [[maybe_unused]] const int ignored = fchown(descriptor_, existing.st_uid, existing.st_gid);
        }
    }
    return true;
}

bool AtomicFile::write(const std::string& text, std::string& error)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t wrote = ::write(descriptor_, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            return fail(error, wrote < 0 ? errno : ENOSPC);
        }
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

int AtomicFile::duplicateDescriptor(std::string& error)
{
    const int copy = fcntl(descriptor_, F_DUPFD_CLOEXEC, 0);
    if (copy < 0) {
        fail(error, errno);
    }
    return copy;
}

bool AtomicFile::commit(std::string& error)
{
    if (descriptor_ < 0) {
        return fail(error, EBADF);
    }
    if (fsync(descriptor_) != 0) {
        return fail(error, errno);
    }
    {
        TerminatingSignalsBlocked blocked;
        if (named_.empty()) {
            // Give the unnamed file a name beside the target, then the
            // target's name: two steps no signal can come between.
            char own[64];
            std::snprintf(own, sizeof own, "/proc/self/fd/%d", descriptor_);
            // Known to the cleanup before it exists: a failed rename below
            // leaves it for the destructor with the signals let through.
            for (int attempt = 0; attempt < 100; ++attempt) {
                std::string name = folder_ + "/" + kTemporaryPrefix + temporarySuffix();
                const bool registered = registerNamedTemporary(name);
                if (linkat(AT_FDCWD, own, AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
                    (errno == ENOENT && linkat(descriptor_, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0)) {
                    named_ = std::move(name);
                    break;
                }
                const int number = errno;
                if (registered) {
                    forgetNamedTemporary(name);
                }
                if (number != EEXIST) {
                    return fail(error, number);
                }
            }
            if (named_.empty()) {
                return fail(error, EEXIST);
            }
        }
        if (rename(named_.c_str(), target_.c_str()) != 0) {
            return fail(error, errno);  // the destructor removes the name
        }
        committed_ = true;
        forgetNamedTemporary(named_);
    }
    close(descriptor_);
    descriptor_ = -1;
    // The rename itself reaches the disk with the folder.
    const int folder_fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_fd >= 0) {
        fsync(folder_fd);
        close(folder_fd);
    }
    return true;
}
