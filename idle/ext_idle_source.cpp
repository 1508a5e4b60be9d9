// ext-idle-notify-v1: KDE Plasma, sway 1.8 and later, and others. The
// compositor holds idleness back by itself while an idle inhibitor is active.
#include "ext-idle-notify-client.h"
#include "idle/idle_source.h"
#include "idle/wayland_idle.h"

namespace {

struct ExtIdle {
    WaylandIdle wayland;
    ext_idle_notification_v1* notification = nullptr;
};

void idled(void* data, ext_idle_notification_v1*) { static_cast<ExtIdle*>(data)->wayland.events |= kIdleBegan; }
void resumed(void* data, ext_idle_notification_v1*) { static_cast<ExtIdle*>(data)->wayland.events |= kIdleEnded; }

const ext_idle_notification_v1_listener notification_listener = {idled, resumed};

void closeExt(void* state) {
    auto* idle = static_cast<ExtIdle*>(state);
    if (idle->notification) wl_proxy_destroy(reinterpret_cast<wl_proxy*>(idle->notification));
    disconnectWaylandIdle(idle->wayland);
    delete idle;
}

// The connection is the first member: the shared calls take it as the state.
const IdleSourceOps ops = {waylandIdleDescriptor, waylandIdleWait, waylandIdleDispatch, nullptr, closeExt};

}  // namespace

bool openExtIdleSource(unsigned timeout_ms, IdleSource& source, std::string& why) {
    auto* idle = new ExtIdle;
    if (!connectWaylandIdle(ext_idle_notifier_v1_interface, 1, idle->wayland, why)) {
        delete idle;
        return false;
    }
    auto* notifier = static_cast<ext_idle_notifier_v1*>(idle->wayland.manager);
    idle->notification = ext_idle_notifier_v1_get_idle_notification(notifier, timeout_ms, idle->wayland.seat);
    ext_idle_notification_v1_add_listener(idle->notification, &notification_listener, idle);
    source = IdleSource{"ext-idle-notify-v1", idle, &ops};
    return true;
}
