// The two Wayland idle protocols, each the request that asks its global
// for news on a seat. The compositors hold idleness back by themselves
// while an idle inhibitor is active.
//  - ext-idle-notify-v1: KDE Plasma, sway 1.8 and later, and others.
//  - org_kde_kwin_idle: older wlroots compositors (sway 1.7) and KWin.
#include "ext-idle-notify-client.h"
#include "idle-client.h"
#include "idle/wayland_idle.h"

namespace {

wl_proxy* askExt(void* manager, wl_seat* seat, unsigned timeout_ms) {
    return reinterpret_cast<wl_proxy*>(
        ext_idle_notifier_v1_get_idle_notification(static_cast<ext_idle_notifier_v1*>(manager), timeout_ms, seat));
}

wl_proxy* askKde(void* manager, wl_seat* seat, unsigned timeout_ms) {
    return reinterpret_cast<wl_proxy*>(
        org_kde_kwin_idle_get_idle_timeout(static_cast<org_kde_kwin_idle*>(manager), seat, timeout_ms));
}

}  // namespace

bool openExtIdleSource(unsigned timeout_ms, IdleSource& source, std::string& why) {
    return openWaylandIdleSource({"ext-idle-notify-v1", &ext_idle_notifier_v1_interface, askExt}, timeout_ms, source,
                                 why);
}

bool openKdeIdleSource(unsigned timeout_ms, IdleSource& source, std::string& why) {
    return openWaylandIdleSource({"org_kde_kwin_idle", &org_kde_kwin_idle_interface, askKde}, timeout_ms, source, why);
}
