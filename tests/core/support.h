// Helpers shared by the core tests: a recorder for invariant reports and a
// window onto the program's heap allocations.
#pragma once

#include <string>
#include <vector>

#include "saver/invariant.h"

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

// While it lives, the first `succeeding` non-throwing allocations (new
// (std::nothrow)) succeed and every later one fails.
class FailingAllocations {
public:
    explicit FailingAllocations(int succeeding = 0);
    ~FailingAllocations();
    FailingAllocations(const FailingAllocations&) = delete;
    FailingAllocations& operator=(const FailingAllocations&) = delete;
};
