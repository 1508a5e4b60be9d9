// The command line as Windows hands it to a screen saver: "/s", "/p HWND",
// "/c", "/c:HWND", "/a", with "-" in place of "/" and either case.
#pragma once

#include <cstdint>

enum class SaverMode { Configure, FullScreen, Preview, ChangePassword };

struct SaverCommand {
    SaverMode mode = SaverMode::Configure;
    // Set when the command names a window. Text that is no decimal number
    // leaves window 0, which no window has.
    bool namesWindow = false;
    std::uintptr_t window = 0;
};

// arguments: the command line without the program's name.
SaverCommand parseCommandLine(const char* arguments);
