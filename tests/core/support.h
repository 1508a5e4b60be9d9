// Helpers shared by the core tests: a recorder for invariant reports, a
// window onto the program's heap allocations, and pixel and bitmap helpers.
#pragma once

#include <cstddef>

#include <ostream>
#include <string>
#include <vector>

#include "platform/win32.h"
#include "saver/invariant.h"

struct Rgb {
    int red;
    int green;
    int blue;
    bool operator==(const Rgb& other) const
    {
        return red == other.red && green == other.green && blue == other.blue;
    }
};

inline std::ostream& operator<<(std::ostream& out, const Rgb& colour)
{
    return out << "(" << colour.red << ", " << colour.green << ", " << colour.blue << ")";
}

// A 24-bit BI_RGB header; a negative height makes the bitmap top-down.
inline BITMAPINFO headerFor(int width, int height)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = 40;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    info.bmiHeader.biXPelsPerMeter = 1;
    info.bmiHeader.biYPelsPerMeter = 1;
    return info;
}

// Collects every invariant report as "Module: expression" while it lives.
class InvariantRecorder {
public:
    InvariantRecorder();
    ~InvariantRecorder();
    InvariantRecorder(const InvariantRecorder&) = delete;
    InvariantRecorder& operator=(const InvariantRecorder&) = delete;

    const std::vector<std::string>& reports() const;

private:
    InvariantHandler previous;
};

// Number of calls of operator new and new[] in this process so far.
long allocationCount();

#ifdef __linux__
// The process's anonymous memory in use, in bytes (RssAnon).
std::size_t residentAnonymousBytes();
#endif

// While it lives, the first `succeeding` non-throwing allocations (new
// (std::nothrow)) succeed and every later one fails.
class FailingAllocations {
public:
    explicit FailingAllocations(int succeeding = 0);
    ~FailingAllocations();
    FailingAllocations(const FailingAllocations&) = delete;
    FailingAllocations& operator=(const FailingAllocations&) = delete;
};
