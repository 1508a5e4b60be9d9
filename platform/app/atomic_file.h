// A file written under a temporary name in its target's folder and renamed
// into place only when complete, so no reader ever sees half an image.
#pragma once

#include <cstdio>
#include <string>

class AtomicFile {
public:
    AtomicFile() = default;
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    ~AtomicFile();  // removes the temporary file unless committed

    // Creates the temporary file; on failure returns false and sets error.
    bool open(const std::string& path, std::string& error);
    int descriptor() const { return descriptor_; }
    // Gives up ownership of the descriptor (a library closes it itself).
    void releaseDescriptor() { descriptor_ = -1; }
    // Flushes the data to disk and renames the temporary file to the target.
    bool commit(std::string& error);

private:
    std::string path_;
    std::string temporary_;
    int descriptor_ = -1;
    bool committed_ = false;
};
