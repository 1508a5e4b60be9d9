// The seat: keys, buttons, the wheel and motion become the window's
// messages, at places in the window's device pixels.
#pragma once

#include <cstdint>

struct wl_keyboard;
struct wl_pointer;
struct wl_registry;
struct wl_seat;
struct xkb_context;
struct xkb_keymap;
struct xkb_state;
struct LvWlWindow;

struct LvWlInput {
    LvWlWindow* window = nullptr;
    wl_seat* seat = nullptr;
    std::uint32_t seat_version = 0;
    wl_pointer* pointer = nullptr;
    wl_keyboard* keyboard = nullptr;
    xkb_context* xkb = nullptr;
    xkb_keymap* keymap = nullptr;
    xkb_state* keys = nullptr;
    // The view the pointer is over (-1: none) and where on it, in its
    // logical pixels.
    int pointer_view = -1;
    double pointer_x = 0, pointer_y = 0;
    // Where the pointer first rested, kept on its view so that a new
    // layout moves it along with the view.
    bool origin_known = false;
    int origin_view = -1;
    double origin_x = 0, origin_y = 0;
    // A locked screen's held key types again, at the seat's rate: the key
    // (0: none) and when it next does.
    int repeat_rate = 25, repeat_delay_ms = 600;
    std::uint32_t held_key = 0;
    std::int64_t next_repeat_ns = 0;
};

// Binds the first seat; later ones are ignored.
void lvWlBindSeat(LvWlInput& input, wl_registry* registry, std::uint32_t name, std::uint32_t version);
void lvWlReleaseSeat(LvWlInput& input);
// After a new layout: where the pointer rested, in the new window
// coordinates; forgotten when its view went (the next entry sets it anew).
void lvWlPlacePointerOrigin(LvWlInput& input);
// The view is going: the pointer is over it no more.
void lvWlForgetPointerView(LvWlInput& input, int view);
// Types the held key again as often as its repeat is due by now.
void lvWlRepeatHeldKey(LvWlInput& input, std::int64_t now_ns);
