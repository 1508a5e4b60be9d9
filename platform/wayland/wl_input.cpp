/*
 * Turns the events of one Wayland seat into window messages: libwayland calls the listener
 * functions with the LvWlInput as their data, and they note state there and send messages through
 * lvWlSend. lvWlBindSeat starts the chain; the seat's capabilities then make or drop the pointer
 * and keyboard. Pointer events count only while pointer_view names a view, which pointerEnter sets
 * and leaving, losing the pointer or lvWlForgetPointerView clears. Wayland leaves key repeat to
 * the client, so key() notes the held key and lvWlRepeatHeldKey types it again when due.
 */
#include "platform/wayland/wl_input.h"

#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>

#include "platform/wayland/wl_window.h"
#include "platform/winapi/user/input_codes.h"

namespace {

LvWlInput& inputOf(void* data) { return *static_cast<LvWlInput*>(data); }

LPARAM pointerPlace(const LvWlInput& input) {
    int x = 0, y = 0;
    if (input.pointer_view >= 0) lvWlViewPoint(*input.window, input.pointer_view, input.pointer_x, input.pointer_y, &x, &y);
    return lvPointParam(x, y);
}

// Does nothing until both the window and a first place exist. Calling it again after a layout
// gives the same spot in new coordinates.
void setOrigin(LvWlInput& input) {
    LvWlWindow& window = *input.window;
    if (!window.window || !input.origin_known) return;
    int x = 0, y = 0;
    lvWlViewPoint(window, input.origin_view, input.origin_x, input.origin_y, &x, &y);
    lvSetPointerOrigin(window.window, x, y);
}

void pointerEnter(void* data, wl_pointer* pointer, uint32_t serial, wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
    LvWlInput& input = inputOf(data);
    input.pointer_view = lvWlViewOf(*input.window, surface);
    if (input.pointer_view < 0) return;
    input.pointer_x = wl_fixed_to_double(x);
    input.pointer_y = wl_fixed_to_double(y);
    if (input.window->mode != LvWindowMode::FullScreen) return;
    // A null surface hides the cursor. The compositor honours this only with the serial of the
    // latest entry, so it is done anew on entering.
    wl_pointer_set_cursor(pointer, serial, nullptr, 0, 0);
    // Entering is no motion: the first place is where motion is measured
    // from; entering another output later is motion across.
    if (!input.origin_known) {
        input.origin_known = true;
        input.origin_view = input.pointer_view;
        input.origin_x = input.pointer_x;
        input.origin_y = input.pointer_y;
        setOrigin(input);
    } else {
        lvWlSend(*input.window, WM_MOUSEMOVE, 0, pointerPlace(input));
    }
}

void pointerLeave(void* data, wl_pointer*, uint32_t, wl_surface*) { inputOf(data).pointer_view = -1; }

void pointerMotion(void* data, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y) {
    LvWlInput& input = inputOf(data);
    if (input.pointer_view < 0) return;
    input.pointer_x = wl_fixed_to_double(x);
    input.pointer_y = wl_fixed_to_double(y);
    lvWlSend(*input.window, WM_MOUSEMOVE, 0, pointerPlace(input));
}

void pointerButton(void* data, wl_pointer*, uint32_t, uint32_t, uint32_t button, uint32_t pressed) {
    LvWlInput& input = inputOf(data);
    if (pressed != WL_POINTER_BUTTON_STATE_PRESSED || input.pointer_view < 0) return;
    const LvPointerButton which = button == BTN_LEFT     ? LvPointerButton::Left
                                  : button == BTN_RIGHT  ? LvPointerButton::Right
                                  : button == BTN_MIDDLE ? LvPointerButton::Middle
                                                         : LvPointerButton::Other;
    lvWlSend(*input.window, lvButtonMessage(which), 0, pointerPlace(input));
}

// The wheel is a button, as on X11.
void pointerAxis(void* data, wl_pointer*, uint32_t, uint32_t, wl_fixed_t value) {
    LvWlInput& input = inputOf(data);
    if (value != 0 && input.pointer_view >= 0) lvWlSend(*input.window, lvButtonMessage(LvPointerButton::Other), 0, pointerPlace(input));
}

// Empty, yet needed: libwayland ends the program when an event arrives whose listener entry is
// null, and version 5 pointers send frames and axis details.
void pointerFrame(void*, wl_pointer*) {}
void pointerAxisSource(void*, wl_pointer*, uint32_t) {}
void pointerAxisStop(void*, wl_pointer*, uint32_t, uint32_t) {}
void pointerAxisDiscrete(void*, wl_pointer*, uint32_t, int32_t) {}
void pointerAxisValue120(void*, wl_pointer*, uint32_t, int32_t) {}

// The entries go by position, in the protocol's order. The last two have the same signature, so
// swapping them would still compile.
const wl_pointer_listener kPointerListener{pointerEnter,  pointerLeave,      pointerMotion,   pointerButton,
                                           pointerAxis,   pointerFrame,      pointerAxisSource, pointerAxisStop,
                                           pointerAxisDiscrete, pointerAxisValue120};

// A new key map, or none: a held key means another thing or nothing.
void dropKeymap(LvWlInput& input) {
    input.held_key = 0;
    if (input.keys) xkb_state_unref(input.keys);
    if (input.keymap) xkb_keymap_unref(input.keymap);
    input.keys = nullptr;
    input.keymap = nullptr;
}

// Replaces the key map and its state. When the format is unknown, the mapping fails or the text
// does not compile, no key state is made and key() goes on without symbols.
void keymap(void* data, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size) {
    LvWlInput& input = inputOf(data);
    dropKeymap(input);
    if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && size > 0 && input.xkb) {
        void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (text != MAP_FAILED) {
            // The size counts the terminating zero, which is not part of the text; hence the check
            // above that size is not 0.
            input.keymap = xkb_keymap_new_from_buffer(input.xkb, static_cast<const char*>(text), size - 1,
                                                      XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
            munmap(text, size);
            if (input.keymap) input.keys = xkb_state_new(input.keymap);
        }
    }
    // The descriptor belongs to the client once the event arrives, so it is closed whatever
    // happened above, or each new key map would leak one.
    close(fd);
}

void keyboardEnter(void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {}
void keyboardLeave(void* data, wl_keyboard*, uint32_t, wl_surface*) { inputOf(data).held_key = 0; }

void key(void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t code, uint32_t pressed) {
    LvWlInput& input = inputOf(data);
    if (pressed != WL_KEYBOARD_KEY_STATE_PRESSED) {
        // Evdev codes lie 8 below XKB key codes: A is 30 here and 38 to xkbcommon. Releasing some
        // other key leaves the held one repeating.
        if (input.held_key == code + 8) input.held_key = 0;
        return;
    }
    // Without a key map any key is still a key: it ends full screen.
    xkb_keysym_t symbol = input.keys ? xkb_state_key_get_one_sym(input.keys, code + 8) : XKB_KEY_NoSymbol;
    lvWlSend(*input.window, WM_KEYDOWN, lvVirtualKeyOfKeysym(symbol), 0);
    // What the key types under the current key map and modifiers (Control
    // with a letter gives its control character), for a locked screen's
    // password.
    const std::uint32_t typed = input.keys ? xkb_state_key_get_utf32(input.keys, code + 8) : 0;
    if (typed != 0) lvWlSend(*input.window, WM_CHAR, typed, 0);
    // A new press ends the old repeat, even one that types nothing, such as Shift.
    input.held_key = 0;
    // Only a locking window repeats keys. A nonzero typed means there is a key state, which is
    // made only from a key map, so keymap is set here.
    if (typed != 0 && input.window->locking && input.repeat_rate > 0 &&
        xkb_keymap_key_repeats(input.keymap, code + 8)) {
        input.held_key = code + 8;
        input.next_repeat_ns = lvMonotonicNanoseconds() + std::int64_t{input.repeat_delay_ms} * 1'000'000;
    }
}

void modifiers(void* data, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t latched, uint32_t locked,
               uint32_t group) {
    LvWlInput& input = inputOf(data);
    // The compositor works out the modifiers, so its masks are taken over whole. The group goes in
    // as the locked layout.
    if (input.keys) xkb_state_update_mask(input.keys, depressed, latched, locked, 0, 0, group);
}

void repeatInfo(void* data, wl_keyboard*, int32_t rate, int32_t delay) {
    LvWlInput& input = inputOf(data);
    // Rate 0 means no repeat and also stops a key already held, since lvWlRepeatHeldKey tests it
    // before dividing by it.
    input.repeat_rate = rate > 0 ? rate : 0;
    input.repeat_delay_ms = delay > 0 ? delay : 0;
}

const wl_keyboard_listener kKeyboardListener{keymap, keyboardEnter, keyboardLeave, key, modifiers, repeatInfo};

// Released where the seat allows it, so the compositor frees its side too.
void dropPointer(LvWlInput& input) {
    if (!input.pointer) return;
    if (input.seat_version >= WL_POINTER_RELEASE_SINCE_VERSION)
        wl_pointer_release(input.pointer);
    else
        wl_pointer_destroy(input.pointer);
    input.pointer = nullptr;
    // No leave event can follow for a dropped pointer, so its view is cleared here.
    input.pointer_view = -1;
}

void dropKeyboard(LvWlInput& input) {
    if (!input.keyboard) return;
    if (input.seat_version >= WL_KEYBOARD_RELEASE_SINCE_VERSION)
        wl_keyboard_release(input.keyboard);
    else
        wl_keyboard_destroy(input.keyboard);
    input.keyboard = nullptr;
}

void capabilities(void* data, wl_seat* seat, uint32_t caps) {
    LvWlInput& input = inputOf(data);
    const bool has_pointer = caps & WL_SEAT_CAPABILITY_POINTER;
    const bool has_keyboard = caps & WL_SEAT_CAPABILITY_KEYBOARD;
    if (has_pointer && !input.pointer) {
        input.pointer = wl_seat_get_pointer(seat);
        wl_pointer_add_listener(input.pointer, &kPointerListener, &input);
    } else if (!has_pointer) {
        dropPointer(input);
    }
    if (has_keyboard && !input.keyboard) {
        input.keyboard = wl_seat_get_keyboard(seat);
        wl_keyboard_add_listener(input.keyboard, &kKeyboardListener, &input);
    } else if (!has_keyboard) {
        dropKeyboard(input);
    }
}

void seatName(void*, wl_seat*, const char*) {}

const wl_seat_listener kSeatListener{capabilities, seatName};

}  // namespace

void lvWlBindSeat(LvWlInput& input, wl_registry* registry, std::uint32_t name, std::uint32_t version) {
    if (input.seat) return;  // the first seat is the user's
    // Binding above the offered version is a protocol error, and 5 is the most this code asks for:
    // an offer of 8 binds 5, an offer of 3 binds 3.
    input.seat_version = std::min<std::uint32_t>(version, 5);
    input.seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, input.seat_version));
    wl_seat_add_listener(input.seat, &kSeatListener, &input);
    if (!input.xkb) input.xkb = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
}

void lvWlReleaseSeat(LvWlInput& input) {
    dropPointer(input);
    dropKeyboard(input);
    if (input.seat) {
        if (input.seat_version >= WL_SEAT_RELEASE_SINCE_VERSION)
            wl_seat_release(input.seat);
        else
            wl_seat_destroy(input.seat);
    }
    dropKeymap(input);
    if (input.xkb) xkb_context_unref(input.xkb);
    // All but the window is reset, the seat included, so lvWlBindSeat can take a new seat
    // afterwards.
    LvWlWindow* window = input.window;
    input = LvWlInput{};
    input.window = window;
}

void lvWlPlacePointerOrigin(LvWlInput& input) { setOrigin(input); }

void lvWlForgetPointerView(LvWlInput& input, int view) {
    if (input.pointer_view == view) input.pointer_view = -1;
    // With the origin forgotten, the next entry in full screen sets a new one instead of counting
    // as motion.
    if (input.origin_known && input.origin_view == view) input.origin_known = false;
}

void lvWlRepeatHeldKey(LvWlInput& input, std::int64_t now_ns) {
    if (input.held_key == 0 || !input.keys || input.repeat_rate <= 0 || now_ns < input.next_repeat_ns) return;
    // At 25 a second the interval is 40 ms. A call 100 ms late types three times (due at 0, 40 and
    // 80 ms), but one more than 400 ms late types once.
    const std::int64_t interval = 1'000'000'000 / input.repeat_rate;
    // After a stall, one repeat, not a burst.
    if (now_ns - input.next_repeat_ns > 10 * interval) input.next_repeat_ns = now_ns;
    for (; input.held_key != 0 && input.next_repeat_ns <= now_ns; input.next_repeat_ns += interval) {
        // Read afresh on each turn: once Shift is released, a held capital goes on as a small
        // letter.
        const std::uint32_t typed = xkb_state_key_get_utf32(input.keys, input.held_key);
        if (typed == 0) break;
        lvWlSend(*input.window, WM_CHAR, typed, 0);
    }
}
