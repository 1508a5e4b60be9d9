// What the two Wayland idle protocols share: a connection of our own to the
// compositor, its first seat, the protocol's global bound, and one object
// that tells when the session goes idle and when input comes back.
#pragma once

#include <wayland-client.h>

#include <string>

#include "idle/idle_source.h"

struct WaylandIdle;

// What a protocol adds: its global, and how it asks that global for news
// after timeout_ms on the seat, the object's listener passing them on
// through waylandIdleHeard with idle as its data.
struct WaylandIdleProtocol {
    const char* name;  // as the watcher names its way
    const wl_interface* manager;
    wl_proxy* (*subscribe)(void* manager, wl_seat* seat, unsigned timeout_ms, WaylandIdle* idle);
};

// Fills source and returns true where the compositor offers the protocol
// and a seat; false with why otherwise.
bool openWaylandIdleSource(const WaylandIdleProtocol& protocol, unsigned timeout_ms, IdleSource& source,
                           std::string& why);

void waylandIdleHeard(WaylandIdle* idle, IdleNews news);

// A listener of the protocol's object whose two events are 'idle' and
// 'resumed', in that order: {WaylandIdleEvents<T>::began, ...::ended}.
template <typename Object>
struct WaylandIdleEvents {
    static void began(void* idle, Object*) { waylandIdleHeard(static_cast<WaylandIdle*>(idle), kIdleBegan); }
    static void ended(void* idle, Object*) { waylandIdleHeard(static_cast<WaylandIdle*>(idle), kIdleEnded); }
};
