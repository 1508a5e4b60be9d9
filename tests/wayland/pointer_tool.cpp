// Moves, clicks and scrolls a pointer on a wlroots compositor through the
// virtual pointer protocol, as a user's mouse would.
// Usage: wayland_pointer_tool STEP...  with STEP one of
//   move DX DY   relative motion in logical pixels
//   click        the left button pressed and released
//   wheel        one wheel step down
//   wait MS      a pause
#include <linux/input-event-codes.h>
#include <time.h>
#include <wayland-client.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "virtual-pointer-client.h"

namespace {

// Connects to the compositor, finds the seat and the virtual pointer manager among its globals,
// and plays the command line's steps in order. global() fills these two pointers during the first
// roundtrip in main(), so they mean nothing before it. Each input step ends with a frame and a
// roundtrip, so the compositor has handled it before the next one begins. The status is 0 when
// done, 1 without a compositor or a manager, and 2 for a step not understood, by which time the
// earlier steps have been sent.
wl_seat* seat = nullptr;
zwlr_virtual_pointer_manager_v1* manager = nullptr;

void global(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !seat)
        seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
}

void globalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kListener{global, globalRemove};

uint32_t now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    // Cut to the protocol's 32 bits, the count wraps about every 49.7 days.
    return static_cast<uint32_t>(t.tv_sec * 1000 + t.tv_nsec / 1'000'000);
}

void pause(long ms) {
    // tv_nsec has to stay below one second, hence the split: 1500 ms becomes 1 s and 500,000,000
    // ns.
    timespec t{ms / 1000, (ms % 1000) * 1'000'000};
    nanosleep(&t, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fputs("wayland_pointer_tool: no compositor\n", stderr);
        return 1;
    }
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kListener, nullptr);
    wl_display_roundtrip(display);
    if (!manager) {
        std::fputs("wayland_pointer_tool: the compositor has no virtual pointer\n", stderr);
        return 1;
    }
    zwlr_virtual_pointer_v1* pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager, seat);
    wl_display_roundtrip(display);
    // The seat gains its pointer as the device appears.
    pause(300);
    for (int i = 1; i < argc; ++i) {
        // A move lacking one of its two numbers fails this test and ends up as an unknown step.
        if (std::strcmp(argv[i], "move") == 0 && i + 2 < argc) {
            zwlr_virtual_pointer_v1_motion(pointer, now(), wl_fixed_from_int(std::atoi(argv[i + 1])),
                                           wl_fixed_from_int(std::atoi(argv[i + 2])));
            i += 2;
        } else if (std::strcmp(argv[i], "click") == 0) {
            zwlr_virtual_pointer_v1_button(pointer, now(), BTN_LEFT, WL_POINTER_BUTTON_STATE_PRESSED);
            // Press and release go in separate frames; the shared frame after the chain closes the
            // release.
            zwlr_virtual_pointer_v1_frame(pointer);
            zwlr_virtual_pointer_v1_button(pointer, now(), BTN_LEFT, WL_POINTER_BUTTON_STATE_RELEASED);
        } else if (std::strcmp(argv[i], "wheel") == 0) {
            zwlr_virtual_pointer_v1_axis_source(pointer, WL_POINTER_AXIS_SOURCE_WHEEL);
            zwlr_virtual_pointer_v1_axis_discrete(pointer, now(), WL_POINTER_AXIS_VERTICAL_SCROLL,
                                                  wl_fixed_from_int(15), 1);
        } else if (std::strcmp(argv[i], "wait") == 0 && i + 1 < argc) {
            wl_display_roundtrip(display);
            pause(std::atol(argv[++i]));
            // A pause sends no event, so it skips the frame and roundtrip below.
            continue;
        } else {
            std::fprintf(stderr, "wayland_pointer_tool: unknown step '%s'\n", argv[i]);
            return 2;
        }
        zwlr_virtual_pointer_v1_frame(pointer);
        wl_display_roundtrip(display);
    }
    zwlr_virtual_pointer_v1_destroy(pointer);
    zwlr_virtual_pointer_manager_v1_destroy(manager);
    if (seat) wl_seat_destroy(seat);
    wl_registry_destroy(registry);
    // Makes sure the compositor has handled the destroy requests before the connection closes.
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}
