#include "saver/invariant.h"

#include <cstddef>

#include "platform/win32.h"

namespace {

// One line "Module: expression" to the debugger output (standard error on
// Linux). Built without allocation: the report must work when memory is short.
void reportToDebugOutput(const char* module, const char* expression)
{
    char line[512];
    std::size_t length = 0;
    auto append = [&](const char* text) {
        for (; text != nullptr && *text != '\0' && length + 2 < sizeof line; ++text) {
            line[length++] = *text;
        }
    };
    append(module);
    append(": ");
    append(expression);
    line[length++] = '\n';
    line[length] = '\0';
    OutputDebugStringA(line);
}

InvariantHandler handler = reportToDebugOutput;

}  // namespace

bool checkInvariant(bool holds, const char* module, const char* expression)
{
    if (!holds) {
        handler(module, expression);
    }
    return holds;
}

InvariantHandler setInvariantHandler(InvariantHandler new_handler)
{
    InvariantHandler previous = handler;
    handler = new_handler != nullptr ? new_handler : reportToDebugOutput;
    return previous;
}
