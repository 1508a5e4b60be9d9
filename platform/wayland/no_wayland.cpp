// Built without Wayland: the entry stays in the program's table of back
// ends, so that LUMIVEX_BACKEND=wayland says so rather than name no back end.
#include "platform/winapi/user/display_backend.h"

const LvDisplayBackend lvWaylandBackend{
    .name = "wayland",
    .title = "Wayland",
    .built = false,
};
