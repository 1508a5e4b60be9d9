// org_kde_kwin_idle: older wlroots compositors (sway 1.7) and KWin. sway
// stops its timers by itself while an idle inhibitor is active.
#include "idle-client.h"
#include "idle/wayland_idle.h"

namespace {

using Events = WaylandIdleEvents<org_kde_kwin_idle_timeout>;
const org_kde_kwin_idle_timeout_listener listener = {Events::began, Events::ended};

wl_proxy* subscribe(void* manager, wl_seat* seat, unsigned timeout_ms, WaylandIdle* idle) {
    auto* kde = static_cast<org_kde_kwin_idle*>(manager);
    org_kde_kwin_idle_timeout* timeout = org_kde_kwin_idle_get_idle_timeout(kde, seat, timeout_ms);
    org_kde_kwin_idle_timeout_add_listener(timeout, &listener, idle);
    return reinterpret_cast<wl_proxy*>(timeout);
}

}  // namespace

bool openKdeIdleSource(unsigned timeout_ms, IdleSource& source, std::string& why) {
    return openWaylandIdleSource({"org_kde_kwin_idle", &org_kde_kwin_idle_interface, subscribe}, timeout_ms, source,
                                 why);
}
