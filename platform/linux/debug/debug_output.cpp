// Diagnostic output: on Linux the debugger's output stream is standard error.
#include <cstdio>

#include "platform/linux/win32_api.h"

void OutputDebugStringA(LPCSTR text)
{
    if (text == nullptr) {
        return;
    }
    std::fputs(text, stderr);
    std::fflush(stderr);
}
