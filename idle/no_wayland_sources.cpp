// Built without Wayland: its idle sources never answer.
#include "idle/idle_source.h"

bool openExtIdleSource(unsigned, IdleSource&, std::string& why) {
    why = "this lumivex was built without Wayland";
    return false;
}

bool openKdeIdleSource(unsigned timeout_ms, IdleSource& source, std::string& why) {
    return openExtIdleSource(timeout_ms, source, why);
}
