// Diagnostic output: on Linux the debugger's output stream is standard error,
// where everything the program says starts with its name.
#include <cstdio>
#include <cstring>

#include "platform/winapi/win32_api.h"

void OutputDebugStringA(LPCSTR text)
{
    if (text == nullptr) {
        return;
    }
    constexpr const char* kPrefix = "lumivex: ";
    if (std::strncmp(text, kPrefix, std::strlen(kPrefix)) != 0) {
        std::fputs(kPrefix, stderr);
    }
    std::fputs(text, stderr);
    std::fflush(stderr);
}
