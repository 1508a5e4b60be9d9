// ext-idle-notify-v1: KDE Plasma, sway 1.8 and later, and others. The
// compositor holds idleness back by itself while an idle inhibitor is active.
#include "ext-idle-notify-client.h"
#include "idle/wayland_idle.h"

namespace {

using Events = WaylandIdleEvents<ext_idle_notification_v1>;
const ext_idle_notification_v1_listener listener = {Events::began, Events::ended};

wl_proxy* subscribe(void* manager, wl_seat* seat, unsigned timeout_ms, WaylandIdle* idle) {
    auto* notifier = static_cast<ext_idle_notifier_v1*>(manager);
    ext_idle_notification_v1* notification = ext_idle_notifier_v1_get_idle_notification(notifier, timeout_ms, seat);
    ext_idle_notification_v1_add_listener(notification, &listener, idle);
    return reinterpret_cast<wl_proxy*>(notification);
}

}  // namespace

bool openExtIdleSource(unsigned timeout_ms, IdleSource& source, std::string& why) {
    return openWaylandIdleSource({"ext-idle-notify-v1", &ext_idle_notifier_v1_interface, subscribe}, timeout_ms,
                                 source, why);
}
