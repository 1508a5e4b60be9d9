// A display back end as the program sees it: one entry of its table of back
// ends, filled by the back end itself.
#pragma once

#include <cstdint>

#include "platform/winapi/user/window.h"

// Where and how large the saver's window is to be, on any back end.
struct LvDisplayTarget {
    LvWindowMode mode = LvWindowMode::Window;  // Embedded only where the back end embeds
    int width = 800;                           // Window mode only, in the display's logical pixels
    int height = 600;
    // Embedded mode: the window to draw into; 0 means the root window.
    std::uint32_t window_id = 0;
    // The display named on the command line (-display); null: the
    // environment's.
    const char* display = nullptr;
};

struct LvDisplayBackend {
    const char* name = nullptr;   // as LUMIVEX_BACKEND names it
    const char* title = nullptr;  // as messages name it
    // False: this lumivex was built without it, and the functions are null.
    bool built = false;
    // Draws into a window someone else owns (Embedded mode).
    bool embeds = false;
    // Whether its display answers for this target, when nothing forces
    // the choice.
    bool (*answers)(const LvDisplayTarget& target) = nullptr;
    // Connects, makes the window and sends WM_CREATE. Null after a message
    // on standard error, with *failure_status set when it is not 1.
    HWND (*create_window)(WNDPROC proc, const LvDisplayTarget& target, int* failure_status) = nullptr;
    // After the message loop: non-zero when the back end failed (the
    // message has been printed), whatever the saver's exit code.
    int (*end_status)(HWND window) = nullptr;
};

extern const LvDisplayBackend lvX11Backend;
extern const LvDisplayBackend lvWaylandBackend;
