/*
 * Turns the events of one Wayland seat into Win32-style window messages. Binding the seat
 * registers a listener whose capabilities event creates or destroys the pointer and the keyboard,
 * and their listeners pass what matters on through lvWlSend. Each listener gets the LvWlState as
 * its data, which holds the devices, the key map and the surface under the pointer. Pointer
 * messages are sent only while that surface is known, and key symbols need a key map that has
 * arrived and compiled.
 */
#include "platform/wayland/wl_input.h"

#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>

#include "platform/wayland/wl_keys.h"
#include "platform/wayland/wl_surfaces.h"

namespace {

LvWlState& stateOf(void* data) { return *static_cast<LvWlState*>(data); }

// Surface positions come as 24.8 fixed point in logical pixels, so a raw 2560 is 10.0. They are
// mapped into the picture before packing; with no surface under the pointer the result is 0, 0.
LPARAM pointAt(LvWlState& state, wl_fixed_t x, wl_fixed_t y) {
    int px = 0, py = 0;
    if (state.pointer_surface)
        lvWlToPicture(state, *state.pointer_surface, wl_fixed_to_double(x), wl_fixed_to_double(y), &px, &py);
    return lvPointParam(px, py);
}

void pointerEnter(void* data, wl_pointer* pointer, uint32_t serial, wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
    LvWlState& state = stateOf(data);
    state.pointer_surface = lvWlFindSurface(state, surface);
    // A surface that is not ours, or is already destroyed, leaves the pointer untracked: motion,
    // buttons and wheel are ignored until the next enter.
    if (!state.pointer_surface) return;
    if (state.mode != LvWindowMode::FullScreen) return;
    // A null surface hides the cursor. This has to be asked again at each enter, with that enter's
    // serial.
    wl_pointer_set_cursor(pointer, serial, nullptr, 0, 0);
    // Entering is no motion: the first place is where motion is measured
    // from; entering another output later is motion across.
    LPARAM point = pointAt(state, x, y);
    if (!state.pointer_origin_known && state.window) {
        state.pointer_origin_known = true;
        lvSetPointerOrigin(state.window, lvPointX(point), lvPointY(point));
    } else {
        lvWlSend(state, WM_MOUSEMOVE, 0, point);
    }
}

void pointerLeave(void* data, wl_pointer*, uint32_t, wl_surface*) { stateOf(data).pointer_surface = nullptr; }

void pointerMotion(void* data, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y) {
    LvWlState& state = stateOf(data);
    if (state.pointer_surface) lvWlSend(state, WM_MOUSEMOVE, 0, pointAt(state, x, y));
}

void pointerButton(void* data, wl_pointer*, uint32_t, uint32_t, uint32_t button, uint32_t pressed) {
    LvWlState& state = stateOf(data);
    if (pressed != WL_POINTER_BUTTON_STATE_PRESSED || !state.pointer_surface) return;
    // Any button but left and right, side buttons included, counts as the middle one.
    UINT message = button == BTN_LEFT ? WM_LBUTTONDOWN : button == BTN_RIGHT ? WM_RBUTTONDOWN : WM_MBUTTONDOWN;
    lvWlSend(state, message, 0, 0);
}

// The wheel is a button, as on X11.
void pointerAxis(void* data, wl_pointer*, uint32_t, uint32_t, wl_fixed_t value) {
    LvWlState& state = stateOf(data);
    // Axis, direction and distance are dropped: each non-zero axis event becomes one press.
    if (value != 0 && state.pointer_surface) lvWlSend(state, WM_MBUTTONDOWN, 0, 0);
}

// The empty handlers are needed, as libwayland aborts when an event meets a null entry in the
// listener table.
void pointerFrame(void*, wl_pointer*) {}
void pointerAxisSource(void*, wl_pointer*, uint32_t) {}
void pointerAxisStop(void*, wl_pointer*, uint32_t, uint32_t) {}
void pointerAxisDiscrete(void*, wl_pointer*, uint32_t, int32_t) {}
void pointerAxisValue120(void*, wl_pointer*, uint32_t, int32_t) {}

const wl_pointer_listener kPointerListener{pointerEnter,  pointerLeave,      pointerMotion,   pointerButton,
                                           pointerAxis,   pointerFrame,      pointerAxisSource, pointerAxisStop,
                                           pointerAxisDiscrete, pointerAxisValue120};

void dropKeymap(LvWlState& state) {
    if (state.keys) xkb_state_unref(state.keys);
    if (state.keymap) xkb_keymap_unref(state.keymap);
    // Nulled so that the next key map or the release can call this again without a second unref.
    state.keys = nullptr;
    state.keymap = nullptr;
}

void keymap(void* data, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size) {
    LvWlState& state = stateOf(data);
    // The old map goes first, so if the new one is unusable the keys stay null and a press is
    // still sent, as 0xFF.
    dropKeymap(state);
    if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && size > 0 && state.xkb) {
        void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (text != MAP_FAILED) {
            // The size counts the closing null byte, which is not part of the text; the test for
            // size > 0 keeps size - 1 from wrapping.
            state.keymap = xkb_keymap_new_from_buffer(state.xkb, static_cast<const char*>(text), size - 1,
                                                      XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
            munmap(text, size);
            if (state.keymap) state.keys = xkb_state_new(state.keymap);
        }
    }
    // The descriptor belongs to the receiver, so it is closed on every path, even for an unknown
    // format.
    close(fd);
}

void keyboardEnter(void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {}
void keyboardLeave(void*, wl_keyboard*, uint32_t, wl_surface*) {}

// Wayland sends evdev codes, which lie 8 below the xkb ones: Escape is 1 here and 9 in the key
// map.
void key(void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t code, uint32_t pressed) {
    LvWlState& state = stateOf(data);
    if (pressed != WL_KEYBOARD_KEY_STATE_PRESSED) return;
    // Without a key map any key is still a key: it ends full screen.
    xkb_keysym_t symbol = state.keys ? xkb_state_key_get_one_sym(state.keys, code + 8) : XKB_KEY_NoSymbol;
    lvWlSend(state, WM_KEYDOWN, lvWlVirtualKey(symbol), 0);
}

void modifiers(void* data, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t latched, uint32_t locked,
               uint32_t group) {
    LvWlState& state = stateOf(data);
    // The group goes in as the locked layout, the other two layouts being 0. Without this update
    // the symbols would ignore Shift and layout switches.
    if (state.keys) xkb_state_update_mask(state.keys, depressed, latched, locked, 0, 0, group);
}

void repeatInfo(void*, wl_keyboard*, int32_t, int32_t) {}

const wl_keyboard_listener kKeyboardListener{keymap, keyboardEnter, keyboardLeave, key, modifiers, repeatInfo};

void capabilities(void* data, wl_seat* seat, uint32_t caps) {
    LvWlState& state = stateOf(data);
    const bool has_pointer = caps & WL_SEAT_CAPABILITY_POINTER;
    const bool has_keyboard = caps & WL_SEAT_CAPABILITY_KEYBOARD;
    if (has_pointer && !state.pointer) {
        state.pointer = wl_seat_get_pointer(seat);
        wl_pointer_add_listener(state.pointer, &kPointerListener, &state);
    } else if (!has_pointer && state.pointer) {
        // Once the proxy is destroyed no leave event can reach us, so the surface is cleared here
        // as well.
        wl_pointer_destroy(state.pointer);
        state.pointer = nullptr;
        state.pointer_surface = nullptr;
    }
    if (has_keyboard && !state.keyboard) {
        state.keyboard = wl_seat_get_keyboard(seat);
        wl_keyboard_add_listener(state.keyboard, &kKeyboardListener, &state);
    } else if (!has_keyboard && state.keyboard) {
        wl_keyboard_destroy(state.keyboard);
        state.keyboard = nullptr;
    }
}

void seatName(void*, wl_seat*, const char*) {}

const wl_seat_listener kSeatListener{capabilities, seatName};

}  // namespace

void lvWlBindSeat(LvWlState& state, std::uint32_t name, std::uint32_t version) {
    if (state.seat) return;  // the first seat is the user's
    state.seat = static_cast<wl_seat*>(
        wl_registry_bind(state.registry, name, &wl_seat_interface, std::min<std::uint32_t>(version, 5)));
    wl_seat_add_listener(state.seat, &kSeatListener, &state);
    // The context is ready in time for the key map, since events are delivered only at a later
    // dispatch.
    if (!state.xkb) state.xkb = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
}

void lvWlReleaseSeat(LvWlState& state) {
    if (state.pointer) wl_pointer_destroy(state.pointer);
    if (state.keyboard) wl_keyboard_destroy(state.keyboard);
    if (state.seat) wl_seat_destroy(state.seat);
    dropKeymap(state);
    if (state.xkb) xkb_context_unref(state.xkb);
    state.pointer = nullptr;
    state.keyboard = nullptr;
    state.seat = nullptr;
    state.xkb = nullptr;
    state.pointer_surface = nullptr;
}
