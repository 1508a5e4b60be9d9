// A file replaced as a whole: the new content is written into an unnamed
// file in the target's folder and takes the target's name in one rename, so
// no reader ever sees half a file and nothing is left behind whatever ends
// the process. A symbolic link is written through: the file it leads to is
// replaced in its own folder and the link stays. A target that is not a
// regular file, or that the user may not write, is refused before anything
// is written.
#pragma once

#include <string>

// Why a target was refused when no system error number says it (beyond
// the range of errno values).
inline constexpr int kErrorNotRegularFile = 0x10000;

class AtomicFile {
public:
    AtomicFile() = default;
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    ~AtomicFile();  // an uncommitted file vanishes

    // Checks the target and creates the unnamed file; on failure returns
    // false and sets error ("cannot write PATH: reason").
    bool open(const std::string& path, std::string& error);
    // Writes all of text (for small files written in one go).
    bool write(const std::string& text, std::string& error);
    // A copy of the descriptor for a library that closes what it is given;
    // -1 (and error set) on failure.
    int duplicateDescriptor(std::string& error);
    // Flushes the data to disk and puts the file in place of the target.
    bool commit(std::string& error);

    // The cause of the last failure: an errno value or kErrorNotRegularFile.
    int errorNumber() const { return error_number_; }
    const std::string& path() const { return path_; }
    // The file that is replaced: the path with its links followed.
    const std::string& target() const { return target_; }

    // Where the system offers no unnamed files, a named one is used; tests
    // force that path.
    static void forceNamedTemporary(bool on);

private:
    bool fail(std::string& error, int number, const std::string& reason = std::string());

    std::string path_;
    std::string target_;
    std::string folder_;
    std::string named_;  // the named temporary, when one is used
    int descriptor_ = -1;
    int error_number_ = 0;
    bool committed_ = false;
};

// A system error number or kErrorNotRegularFile as text.
std::string fileErrorText(int number);
// The target's folder ("." for a bare name).
std::string folderOf(const std::string& path);
// The path with its symbolic links followed to the file they lead to, which
// need not exist; false (errno set) on a loop or an unreadable link.
bool followLinks(const std::string& path, std::string& target);
