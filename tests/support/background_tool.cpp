// Paints one colour under everything on every output (the bottom layer of
// the layer shell), outputs that come later included, until it is ended.
// KWin's empty desktop is black like the saver's picture: this gives tests
// a background to look for where the saver should be.
// Usage: wayland_background_tool [RRGGBB]   (default 3366cc)
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <list>

// The header names an argument "namespace", a C++ keyword.
#define namespace layer_namespace
#include "layer-shell-client.h"
#undef namespace

namespace {

// These three stay null until global() binds them, and main gives up if one is still null after
// the first round trip.
wl_compositor* compositor = nullptr;
wl_shm* shm = nullptr;
zwlr_layer_shell_v1* layer_shell = nullptr;
std::uint32_t colour = 0x3366cc;

// One output and what is drawn on it. The surface is null until cover() runs, the buffer until the
// first configure, and the layer becomes null again when the compositor closes it.
struct Backdrop {
    wl_output* output = nullptr;
    // The registry's number for the output, which is all that globalRemove is given to find the
    // entry by.
    std::uint32_t name = 0;
    wl_surface* surface = nullptr;
    zwlr_layer_surface_v1* layer = nullptr;
    wl_buffer* buffer = nullptr;
};
// A list, because cover() hands the address of an entry to the listener: entries must not move
// when outputs come and go, as they would in a vector.
std::list<Backdrop> backdrops;

// One colour needs no more than the logical size: the compositor scales it.
wl_buffer* solidBuffer(int width, int height) {
    // Four bytes to a pixel: 640 by 480 gives a stride of 2560 and a size of 1228800.
    const int stride = width * 4, size = stride * height;
    int fd = memfd_create("lumivex-test-background", MFD_CLOEXEC);
    // A new memory file is empty and must get its length before the mapping is written to.
    if (fd < 0 || ftruncate(fd, size) != 0) return nullptr;
    void* data = mmap(nullptr, static_cast<std::size_t>(size), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (data == MAP_FAILED) return nullptr;
    auto* pixels = static_cast<std::uint32_t*>(data);
    for (int i = 0; i < width * height; ++i) pixels[i] = 0xff000000u | colour;
    munmap(data, static_cast<std::size_t>(size));
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, size);
    wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
    // The buffer keeps the pool's memory alive, and libwayland has duplicated the descriptor for
    // sending, so both can be let go here.
    wl_shm_pool_destroy(pool);
    close(fd);
    return buffer;
}

// Runs for the first size and again for each later one, with a new buffer each time. The
// acknowledgement has to come before the commit that answers it.
void configure(void* data, zwlr_layer_surface_v1* layer, uint32_t serial, uint32_t width, uint32_t height) {
    auto* backdrop = static_cast<Backdrop*>(data);
    zwlr_layer_surface_v1_ack_configure(layer, serial);
    if (backdrop->buffer) wl_buffer_destroy(backdrop->buffer);
    backdrop->buffer = solidBuffer(static_cast<int>(width), static_cast<int>(height));
    wl_surface_attach(backdrop->surface, backdrop->buffer, 0, 0);
    wl_surface_damage(backdrop->surface, 0, 0, INT32_MAX, INT32_MAX);
    wl_surface_commit(backdrop->surface);
}

void closed(void* data, zwlr_layer_surface_v1*) {
    auto* backdrop = static_cast<Backdrop*>(data);
    zwlr_layer_surface_v1_destroy(backdrop->layer);
    // The null keeps globalRemove from destroying the layer a second time; the surface and the
    // entry stay until the output goes.
    backdrop->layer = nullptr;
}

const zwlr_layer_surface_v1_listener kLayerListener{configure, closed};

// Anchored to all four edges with no size set, the surface is given the output's size by the
// compositor. The commit at the end carries no buffer on purpose: the protocol wants the first
// configure to arrive before one is attached.
void cover(Backdrop& backdrop) {
    backdrop.surface = wl_compositor_create_surface(compositor);
    backdrop.layer = zwlr_layer_shell_v1_get_layer_surface(layer_shell, backdrop.surface, backdrop.output,
                                                          ZWLR_LAYER_SHELL_V1_LAYER_BACKGROUND, "background");
    zwlr_layer_surface_v1_set_anchor(backdrop.layer,
                                     ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                                         ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
    // With -1 the surface reaches under panels instead of being moved clear of the space they
    // reserve.
    zwlr_layer_surface_v1_set_exclusive_zone(backdrop.layer, -1);
    zwlr_layer_surface_v1_add_listener(backdrop.layer, &kLayerListener, &backdrop);
    wl_surface_commit(backdrop.surface);
}

void global(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    if (std::strcmp(interface, wl_compositor_interface.name) == 0)
        compositor = static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
    else if (std::strcmp(interface, wl_shm_interface.name) == 0)
        shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    else if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0)
        layer_shell = static_cast<zwlr_layer_shell_v1*>(
            wl_registry_bind(registry, name, &zwlr_layer_shell_v1_interface, 1));
    else if (std::strcmp(interface, wl_output_interface.name) == 0) {
        Backdrop& backdrop = backdrops.emplace_back();
        backdrop.name = name;
        backdrop.output = static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 1));
        // The first outputs come before the shell is bound; they are covered after.
        if (compositor && shm && layer_shell) cover(backdrop);
    }
}

void globalRemove(void*, wl_registry*, uint32_t name) {
    for (auto it = backdrops.begin(); it != backdrops.end(); ++it) {
        if (it->name != name) continue;
        // The layer object has to go before the surface it gives a role to.
        if (it->layer) zwlr_layer_surface_v1_destroy(it->layer);
        wl_surface_destroy(it->surface);
        if (it->buffer) wl_buffer_destroy(it->buffer);
        wl_output_destroy(it->output);
        backdrops.erase(it);
        // Erasing has invalidated the iterator, so the loop must not go on.
        return;
    }
}

const wl_registry_listener kRegistryListener{global, globalRemove};

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) colour = static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 16));
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fputs("wayland_background_tool: no compositor\n", stderr);
        return 1;
    }
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, nullptr);
    // Waits until the globals that exist now have been announced, so a null below means that the
    // compositor lacks that one.
    wl_display_roundtrip(display);
    if (!compositor || !shm || !layer_shell) {
        std::fputs("wayland_background_tool: the compositor has no layer shell\n", stderr);
        return 1;
    }
    // Covers the outputs announced before all three globals were bound; those that global()
    // covered already have a surface.
    for (Backdrop& backdrop : backdrops)
        if (!backdrop.surface) cover(backdrop);
    // Blocks and runs the listeners until the connection breaks, for example because the
    // compositor has ended.
    while (wl_display_dispatch(display) != -1) {
    }
    return 0;
}
