// The thread's last error and its text.
#include <cstring>
#include <string>

#include "platform/winapi/files/atomic_file.h"
#include "platform/winapi/win32_api.h"

namespace {

// The page has one thread, and a thread-local there would need WebAssembly's
// atomics as well.
#ifdef __EMSCRIPTEN__
DWORD last_error = 0;
#else
thread_local DWORD last_error = 0;
#endif

}  // namespace

DWORD GetLastError()
{
    return last_error;
}

void SetLastError(DWORD error)
{
    last_error = error;
}

DWORD FormatMessageA(DWORD flags, const void*, DWORD messageId, DWORD, LPSTR buffer, DWORD size, void*)
{
    if ((flags & FORMAT_MESSAGE_FROM_SYSTEM) == 0 || buffer == nullptr || size == 0) {
        return 0;
    }
    std::string text;
    if ((messageId & LV_SYSTEM_ERROR(0)) != 0) {
        text = fileErrorText(static_cast<int>(messageId & ~LV_SYSTEM_ERROR(0)));
    } else if (messageId == ERROR_MORE_DATA) {
        text = "More data is available.";
    } else if (messageId == ERROR_PATH_NOT_FOUND) {
        text = "The system cannot find the path specified.";
    } else {
        return 0;
    }
    const std::size_t count = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(buffer, text.data(), count);
    buffer[count] = '\0';
    return static_cast<DWORD>(count);
}
