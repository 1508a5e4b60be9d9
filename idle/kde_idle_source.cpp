// org_kde_kwin_idle: older wlroots compositors (sway 1.7) and KWin. sway
// stops its timers by itself while an idle inhibitor is active.
#include "idle-client.h"
#include "idle/idle_source.h"
#include "idle/wayland_idle.h"

namespace {

struct KdeIdle {
    WaylandIdle wayland;
    org_kde_kwin_idle_timeout* timeout = nullptr;
};

void idle(void* data, org_kde_kwin_idle_timeout*) { static_cast<KdeIdle*>(data)->wayland.events |= kIdleBegan; }
void resumed(void* data, org_kde_kwin_idle_timeout*) { static_cast<KdeIdle*>(data)->wayland.events |= kIdleEnded; }

const org_kde_kwin_idle_timeout_listener timeout_listener = {idle, resumed};

void closeKde(void* state) {
    auto* kde = static_cast<KdeIdle*>(state);
    if (kde->timeout) wl_proxy_destroy(reinterpret_cast<wl_proxy*>(kde->timeout));
    disconnectWaylandIdle(kde->wayland);
    delete kde;
}

// The connection is the first member: the shared calls take it as the state.
const IdleSourceOps ops = {waylandIdleDescriptor, waylandIdleWait, waylandIdleDispatch, nullptr, closeKde};

}  // namespace

bool openKdeIdleSource(unsigned timeout_ms, IdleSource& source, std::string& why) {
    auto* kde = new KdeIdle;
    if (!connectWaylandIdle(org_kde_kwin_idle_interface, 1, kde->wayland, why)) {
        delete kde;
        return false;
    }
    auto* manager = static_cast<org_kde_kwin_idle*>(kde->wayland.manager);
    kde->timeout = org_kde_kwin_idle_get_idle_timeout(manager, kde->wayland.seat, timeout_ms);
    org_kde_kwin_idle_timeout_add_listener(kde->timeout, &timeout_listener, kde);
    source = IdleSource{"org_kde_kwin_idle", kde, &ops};
    return true;
}
