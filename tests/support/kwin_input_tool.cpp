// Keys, pointer motion, clicks and wheel steps on KWin through its fake
// input protocol, as a user's keyboard and mouse would send them (KWin must
// run with KWIN_WAYLAND_NO_PERMISSION_CHECKS=1).
// Usage: kwin_input_tool STEP...  with STEP one of
//   key CODE     an evdev key code pressed and released
//   move DX DY   relative motion in logical pixels
//   moveto X Y   absolute motion, in the layout's logical pixels
//   click        the left button pressed and released
//   wheel        one wheel step down
//   wait MS      a pause
#include <linux/input-event-codes.h>
#include <time.h>
#include <wayland-client.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fake-input-client.h"

namespace {

org_kde_kwin_fake_input* fake_input = nullptr;

void global(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4)
        fake_input = static_cast<org_kde_kwin_fake_input*>(
            wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4));
}

void globalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kListener{global, globalRemove};

void pause(long ms) {
    timespec t{ms / 1000, (ms % 1000) * 1'000'000};
    nanosleep(&t, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fputs("kwin_input_tool: no compositor\n", stderr);
        return 1;
    }
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kListener, nullptr);
    wl_display_roundtrip(display);
    if (!fake_input) {
        std::fputs("kwin_input_tool: the compositor offers no fake input (version 4)\n", stderr);
        return 1;
    }
    org_kde_kwin_fake_input_authenticate(fake_input, "lumivex tests", "input for the integration tests");
    wl_display_roundtrip(display);
    // KWin drops what comes while its new device is being set up.
    pause(500);
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "key") == 0 && i + 1 < argc) {
            const auto code = static_cast<uint32_t>(std::atoi(argv[++i]));
            org_kde_kwin_fake_input_keyboard_key(fake_input, code, WL_KEYBOARD_KEY_STATE_PRESSED);
            wl_display_roundtrip(display);
            pause(30);
            org_kde_kwin_fake_input_keyboard_key(fake_input, code, WL_KEYBOARD_KEY_STATE_RELEASED);
        } else if (std::strcmp(argv[i], "move") == 0 && i + 2 < argc) {
            org_kde_kwin_fake_input_pointer_motion(fake_input, wl_fixed_from_int(std::atoi(argv[i + 1])),
                                                   wl_fixed_from_int(std::atoi(argv[i + 2])));
            i += 2;
        } else if (std::strcmp(argv[i], "moveto") == 0 && i + 2 < argc) {
            org_kde_kwin_fake_input_pointer_motion_absolute(fake_input, wl_fixed_from_int(std::atoi(argv[i + 1])),
                                                            wl_fixed_from_int(std::atoi(argv[i + 2])));
            i += 2;
        } else if (std::strcmp(argv[i], "click") == 0) {
            org_kde_kwin_fake_input_button(fake_input, BTN_LEFT, WL_POINTER_BUTTON_STATE_PRESSED);
            wl_display_roundtrip(display);
            org_kde_kwin_fake_input_button(fake_input, BTN_LEFT, WL_POINTER_BUTTON_STATE_RELEASED);
        } else if (std::strcmp(argv[i], "wheel") == 0) {
            org_kde_kwin_fake_input_axis(fake_input, WL_POINTER_AXIS_VERTICAL_SCROLL, wl_fixed_from_int(15));
        } else if (std::strcmp(argv[i], "wait") == 0 && i + 1 < argc) {
            wl_display_roundtrip(display);
            pause(std::atol(argv[++i]));
            continue;
        } else {
            std::fprintf(stderr, "kwin_input_tool: unknown step '%s'\n", argv[i]);
            return 2;
        }
        wl_display_roundtrip(display);
    }
    // The protocol has no destructor: leaving ends the device.
    wl_registry_destroy(registry);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}
