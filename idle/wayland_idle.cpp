#include "idle/wayland_idle.h"

#include <cstdlib>
#include <cstring>

#include "idle/idle_source.h"

namespace {

struct Found {
    const wl_interface* wanted;
    std::uint32_t wanted_version;
    wl_registry* registry = nullptr;
    std::uint32_t seat_name = 0, manager_name = 0, manager_version = 0;
};

void global(void* data, wl_registry*, std::uint32_t name, const char* interface, std::uint32_t version) {
    auto* found = static_cast<Found*>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && found->seat_name == 0) found->seat_name = name;
    if (std::strcmp(interface, found->wanted->name) == 0) {
        found->manager_name = name;
        found->manager_version = version < found->wanted_version ? version : found->wanted_version;
    }
}

void globalRemove(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener registry_listener = {global, globalRemove};

}  // namespace

bool connectWaylandIdle(const wl_interface& interface, std::uint32_t version, WaylandIdle& idle, std::string& why) {
    // Without WAYLAND_DISPLAY the library would try wayland-0: not this session's.
    const char* name = std::getenv("WAYLAND_DISPLAY");
    if (!name || !*name) {
        why = "WAYLAND_DISPLAY is not set";
        return false;
    }
    idle.display = wl_display_connect(nullptr);
    if (!idle.display) {
        why = std::string("no Wayland compositor answers at '") + name + "'";
        return false;
    }
    Found found{&interface, version};
    found.registry = wl_display_get_registry(idle.display);
    wl_registry_add_listener(found.registry, &registry_listener, &found);
    if (wl_display_roundtrip(idle.display) < 0) {
        why = "the Wayland compositor closed the connection";
    } else if (found.manager_name == 0) {
        why = std::string("the compositor does not offer ") + interface.name;
    } else if (found.seat_name == 0) {
        why = "the compositor has no seat";
    } else {
        idle.seat = static_cast<wl_seat*>(wl_registry_bind(found.registry, found.seat_name, &wl_seat_interface, 1));
        idle.manager = wl_registry_bind(found.registry, found.manager_name, &interface, found.manager_version);
    }
    wl_registry_destroy(found.registry);
    if (!idle.manager) {
        disconnectWaylandIdle(idle);
        return false;
    }
    return true;
}

void disconnectWaylandIdle(WaylandIdle& idle) {
    // Disconnecting frees the compositor's side of every object; ours go
    // first, or their memory would stay behind.
    if (idle.manager) wl_proxy_destroy(static_cast<wl_proxy*>(idle.manager));
    if (idle.seat) wl_seat_destroy(idle.seat);
    if (idle.display) wl_display_disconnect(idle.display);
    idle = WaylandIdle{};
}

int waylandIdleDescriptor(void* state) { return wl_display_get_fd(static_cast<WaylandIdle*>(state)->display); }

int waylandIdleWait(void* state) {
    auto* idle = static_cast<WaylandIdle*>(state);
    if (wl_display_dispatch_pending(idle->display) < 0) idle->events |= kIdleSourceLost;
    wl_display_flush(idle->display);
    return idle->events ? 0 : -1;
}

unsigned waylandIdleDispatch(void* state) {
    auto* idle = static_cast<WaylandIdle*>(state);
    // Called when the descriptor is readable (or hung up): this does not block.
    if (!(idle->events & kIdleSourceLost) && wl_display_dispatch(idle->display) < 0) idle->events |= kIdleSourceLost;
    unsigned events = idle->events;
    idle->events = 0;
    return events;
}
