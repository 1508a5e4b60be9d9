#include "idle/wayland_idle.h"

#include <cstring>

#include "platform/wayland/wl_globals.h"
#include "platform/wayland/wl_socket.h"

namespace {

struct WaylandIdle {
    wl_display* display = nullptr;
    wl_seat* seat = nullptr;
    wl_proxy* manager = nullptr;
    wl_proxy* notification = nullptr;
    IdleNews news = kIdleNoNews;  // since the last dispatch
};

struct Found {
    const wl_interface* wanted;
    std::uint32_t seat_name = 0, manager_name = 0;
};

void global(void* data, wl_registry*, std::uint32_t name, const char* interface, std::uint32_t) {
    auto* found = static_cast<Found*>(data);
    if (lvWlRefusedGlobal(interface)) return;
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && found->seat_name == 0) found->seat_name = name;
    if (std::strcmp(interface, found->wanted->name) == 0) found->manager_name = name;
}

void globalRemove(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener registry_listener = {global, globalRemove};

void disconnect(WaylandIdle* idle) {
    // Disconnecting frees the compositor's side of every object; ours go
    // first, or their memory would stay behind.
    if (idle->notification) wl_proxy_destroy(idle->notification);
    if (idle->manager) wl_proxy_destroy(idle->manager);
    if (idle->seat) wl_seat_destroy(idle->seat);
    if (idle->display) wl_display_disconnect(idle->display);
    delete idle;
}

// Binds the seat and the manager; false with why when either is missing.
bool bindGlobals(WaylandIdle& idle, const wl_interface& wanted, std::string& why) {
    Found found{&wanted};
    wl_registry* registry = wl_display_get_registry(idle.display);
    wl_registry_add_listener(registry, &registry_listener, &found);
    if (wl_display_roundtrip(idle.display) < 0) {
        why = "the Wayland compositor closed the connection";
    } else if (found.manager_name == 0) {
        why = std::string("the compositor does not offer ") + wanted.name;
    } else if (found.seat_name == 0) {
        why = "the compositor has no seat";
    } else {
        idle.seat = static_cast<wl_seat*>(wl_registry_bind(registry, found.seat_name, &wl_seat_interface, 1));
        idle.manager = static_cast<wl_proxy*>(wl_registry_bind(registry, found.manager_name, &wanted, 1));
    }
    wl_registry_destroy(registry);
    return idle.manager != nullptr;
}

int descriptor(void* state) { return wl_display_get_fd(static_cast<WaylandIdle*>(state)->display); }

// News read along with a round trip waits in the queue, unseen by poll().
int waitMs(void* state) {
    auto* idle = static_cast<WaylandIdle*>(state);
    if (lvWlDispatchWithin(idle->display, 0) < 0) hearIdleNews(idle->news, kIdleSourceLost);
    return idle->news != kIdleNoNews ? 0 : -1;
}

// Never waits: a compositor that says nothing more must not keep the
// watcher from its signals and its saver.
IdleNews dispatch(void* state) {
    auto* idle = static_cast<WaylandIdle*>(state);
    if (idle->news != kIdleSourceLost && lvWlDispatchWithin(idle->display, 0) < 0)
        hearIdleNews(idle->news, kIdleSourceLost);
    const IdleNews news = idle->news;
    idle->news = kIdleNoNews;
    return news;
}

// Both protocols' objects: 'idle', then 'resumed'.
void began(void* idle, wl_proxy*) { hearIdleNews(static_cast<WaylandIdle*>(idle)->news, kIdleBegan); }
void ended(void* idle, wl_proxy*) { hearIdleNews(static_cast<WaylandIdle*>(idle)->news, kIdleEnded); }

struct NewsListener {
    void (*idle)(void*, wl_proxy*);
    void (*resumed)(void*, wl_proxy*);
};
const NewsListener news_listener = {began, ended};

void closeWayland(void* state) { disconnect(static_cast<WaylandIdle*>(state)); }

const IdleSourceOps ops = {descriptor, waitMs, dispatch, nullptr, closeWayland};

}  // namespace

bool openWaylandIdleSource(const WaylandIdleProtocol& protocol, unsigned timeout_ms, IdleSource& source,
                           std::string& why) {
    auto* idle = new WaylandIdle;
    idle->display = lvWlConnectDisplay(why);
    if (!idle->display || !bindGlobals(*idle, *protocol.manager, why)) {
        disconnect(idle);
        return false;
    }
    idle->notification = protocol.ask(idle->manager, idle->seat, timeout_ms);
    // As the protocols' generated *_add_listener calls do.
    auto* listener = reinterpret_cast<void (**)(void)>(const_cast<NewsListener*>(&news_listener));
    wl_proxy_add_listener(idle->notification, listener, idle);
    source = IdleSource{protocol.name, idle, &ops};
    return true;
}
