// What the two Wayland idle protocols share: a connection of our own to the
// compositor, its first seat, the protocol's global bound, and one object
// that tells when the session goes idle and when input comes back.
#pragma once

#include <wayland-client.h>

#include <string>

#include "idle/idle_source.h"

// What a protocol adds: its global, and the request that asks it for an
// object telling, after timeout_ms without input on the seat, that the
// session is idle, and then that input came back: two events without
// arguments, 'idle' then 'resumed'.
struct WaylandIdleProtocol {
    const char* name;  // as the watcher names its way
    const wl_interface* manager;
    wl_proxy* (*ask)(void* manager, wl_seat* seat, unsigned timeout_ms);
};

// Fills source and returns true where the compositor offers the protocol
// and a seat; false with why otherwise.
bool openWaylandIdleSource(const WaylandIdleProtocol& protocol, unsigned timeout_ms, IdleSource& source,
                           std::string& why);
