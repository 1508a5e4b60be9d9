// A Wayland client that holds an idle inhibitor on a visible window, as a
// video player does, until it is killed; it says "inhibiting" on standard
// error once the compositor has the inhibitor.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "idle-inhibit-client.h"
#include "xdg-shell-client.h"

namespace {

struct Client {
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    xdg_wm_base* wm = nullptr;
    zwp_idle_inhibit_manager_v1* inhibit = nullptr;
    bool configured = false;
};

// Called once for each global the compositor announces. It binds the four this client needs, each
// at version 1, and passes over the rest; a pointer left null tells main that the global is
// absent.
void global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    auto* c = static_cast<Client*>(data);
    if (!std::strcmp(interface, wl_compositor_interface.name))
        c->compositor = static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 1));
    else if (!std::strcmp(interface, wl_shm_interface.name))
        c->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    else if (!std::strcmp(interface, xdg_wm_base_interface.name))
        c->wm = static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
    else if (!std::strcmp(interface, zwp_idle_inhibit_manager_v1_interface.name))
        c->inhibit = static_cast<zwp_idle_inhibit_manager_v1*>(
            wl_registry_bind(registry, name, &zwp_idle_inhibit_manager_v1_interface, 1));
}
void globalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener registry_listener = {global, globalRemove};

// A compositor may treat a window that does not answer pings as hung, so this has to run for as
// long as the window is up.
void ping(void*, xdg_wm_base* wm, uint32_t serial) { xdg_wm_base_pong(wm, serial); }
const xdg_wm_base_listener wm_listener = {ping};

// The acknowledgement must come before the commit that first attaches a buffer; configured tells
// main that it may now do that.
void surfaceConfigure(void* data, xdg_surface* surface, uint32_t serial) {
    xdg_surface_ack_configure(surface, serial);
    static_cast<Client*>(data)->configured = true;
}
const xdg_surface_listener surface_listener = {surfaceConfigure};

void toplevelConfigure(void*, xdg_toplevel*, int32_t, int32_t, wl_array*) {}
void toplevelClose(void*, xdg_toplevel*) {}
void toplevelBounds(void*, xdg_toplevel*, int32_t, int32_t) {}
void toplevelCapabilities(void*, xdg_toplevel*, wl_array*) {}
const xdg_toplevel_listener toplevel_listener = {toplevelConfigure, toplevelClose, toplevelBounds,
                                                 toplevelCapabilities};

// Makes a buffer in shared memory, four bytes a pixel: 200 by 150 gives a stride of 800 and a size
// of 120000 bytes. Filling every byte with 0x80 sets red, green and blue alike, hence grey.
wl_buffer* greyBuffer(wl_shm* shm, int width, int height) {
    const int stride = width * 4, size = stride * height;
    int fd = memfd_create("inhibitor", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, size) != 0) return nullptr;
    void* pixels = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels == MAP_FAILED) return nullptr;
    std::memset(pixels, 0x80, size);
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, size);
    wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
    // The buffer keeps the pool's memory alive on the compositor's side, so neither the pool nor
    // the descriptor is needed any longer.
    wl_shm_pool_destroy(pool);
    close(fd);
    return buffer;
}

}  // namespace

int main() {
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fputs("no compositor\n", stderr);
        return 1;
    }
    Client c;
    wl_registry_add_listener(wl_display_get_registry(display), &registry_listener, &c);
    // The announcements of the globals arrive before this round trip ends, so the pointers are
    // settled when they are checked.
    wl_display_roundtrip(display);
    if (!c.compositor || !c.shm || !c.wm || !c.inhibit) {
        std::fputs("the compositor lacks a global this needs\n", stderr);
        return 1;
    }
    xdg_wm_base_add_listener(c.wm, &wm_listener, nullptr);
    wl_surface* surface = wl_compositor_create_surface(c.compositor);
    xdg_surface* xdg = xdg_wm_base_get_xdg_surface(c.wm, surface);
    xdg_surface_add_listener(xdg, &surface_listener, &c);
    xdg_toplevel* toplevel = xdg_surface_get_toplevel(xdg);
    xdg_toplevel_add_listener(toplevel, &toplevel_listener, nullptr);
    xdg_toplevel_set_title(toplevel, "inhibitor");
    // A commit without a buffer asks for the first configure event. Attaching a buffer before that
    // event is acknowledged is a protocol error, so the loop below waits for it.
    wl_surface_commit(surface);
    while (!c.configured && wl_display_dispatch(display) >= 0) {
    }
    wl_surface_attach(surface, greyBuffer(c.shm, 200, 150), 0, 0);
    wl_surface_commit(surface);
    zwp_idle_inhibit_manager_v1_create_inhibitor(c.inhibit, surface);
    // When this returns the compositor has handled the requests before it, the inhibitor's among
    // them, so the word printed next is true.
    wl_display_roundtrip(display);
    std::fputs("inhibiting\n", stderr);
    // Keeps answering pings. The inhibitor lasts as long as the connection, which ends with the
    // process.
    while (wl_display_dispatch(display) >= 0) {
    }
    return 0;
}
