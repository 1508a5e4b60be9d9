// The part the two Wayland idle protocols share: a connection of our own to
// the compositor, its first seat and one global bound.
#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <string>

struct WaylandIdle {
    wl_display* display = nullptr;
    wl_seat* seat = nullptr;
    void* manager = nullptr;  // the protocol's global, bound
    unsigned events = 0;      // kIdle* bits seen since the last dispatch
};

// Connects where WAYLAND_DISPLAY says and binds the seat and the global of
// that interface; false, with why, when either is missing.
bool connectWaylandIdle(const wl_interface& interface, std::uint32_t version, WaylandIdle& idle, std::string& why);
void disconnectWaylandIdle(WaylandIdle& idle);

// For IdleSourceOps: state is a WaylandIdle.
int waylandIdleDescriptor(void* state);
int waylandIdleWait(void* state);
unsigned waylandIdleDispatch(void* state);
