/*
 * Lets tests record broken invariants, count allocations and make non-throwing ones fail.
 * InvariantRecorder and FailingAllocations are scopes: each sets file-level state in its
 * constructor and resets it in its destructor, so two recorders must not overlap, as they share
 * one list.
 */
#include "tests/core/support.h"

#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

// Null outside a recorder's lifetime, when record must not be installed.
std::vector<std::string>* recorded = nullptr;

void record(const char* module, const char* expression)
{
    recorded->push_back(std::string(module) + ": " + expression);
}

long allocations = 0;
bool failing = false;
int left_before_failing = 0;

void* allocate(std::size_t size)
{
    ++allocations;
    // malloc(0) may return null, which the callers would take for a failure.
    return std::malloc(size == 0 ? 1 : size);
}

void* allocateOrThrow(std::size_t size)
{
    void* memory = allocate(size);
    if (memory == nullptr) {
        throw std::bad_alloc();
    }
    return memory;
}

void* allocateOrNull(std::size_t size)
{
    // With a budget of 2, two calls go through and the third and later ones return null until the
    // scope ends. Refused calls are not counted.
    if (failing) {
        if (left_before_failing == 0) {
            return nullptr;
        }
        --left_before_failing;
    }
    return allocate(size);
}

}  // namespace

InvariantRecorder::InvariantRecorder()
{
    recorded = new std::vector<std::string>;
    previous = setInvariantHandler(record);
}

InvariantRecorder::~InvariantRecorder()
{
    // The old handler goes back first, so that record cannot run on a deleted list.
    setInvariantHandler(previous);
    delete recorded;
    recorded = nullptr;
}

const std::vector<std::string>& InvariantRecorder::reports() const
{
    return *recorded;
}

long allocationCount()
{
    return allocations;
}

FailingAllocations::FailingAllocations(int succeeding)
{
    failing = true;
    left_before_failing = succeeding;
}

FailingAllocations::~FailingAllocations()
{
    failing = false;
}

// The replaceable global allocation functions, all on malloc and free so
// that every allocation of the program is counted and the non-throwing ones
// can be made to fail.
void* operator new(std::size_t size)
{
    return allocateOrThrow(size);
}

void* operator new[](std::size_t size)
{
    return allocateOrThrow(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return allocateOrNull(size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return allocateOrNull(size);
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, std::size_t) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, const std::nothrow_t&) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, const std::nothrow_t&) noexcept
{
    std::free(memory);
}

#ifdef __linux__
std::size_t residentAnonymousBytes()
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) {
        return 0;
    }
    char line[256];
    std::size_t kilobytes = 0;
    while (std::fgets(line, sizeof line, status) != nullptr) {
        // Only the RssAnon line matches and yields 1; without one, kilobytes stays 0 and so does
        // the result.
        if (std::sscanf(line, "RssAnon: %zu kB", &kilobytes) == 1) {
            break;
        }
    }
    std::fclose(status);
    return kilobytes * 1024;
}
#endif
