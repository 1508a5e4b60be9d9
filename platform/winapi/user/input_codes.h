// What a back end's keys and buttons mean to the saver, written once for
// X11 and Wayland: each maps only its own numbering to these.
#pragma once

#include <cstdint>

#include "platform/winapi/win32_api.h"

// The Windows virtual key of a key symbol (X11 and xkbcommon share the
// values): letters upper case, digits, Escape, Return, space and Tab; 0xFF
// for any other key, no symbol included.
WPARAM lvVirtualKeyOfKeysym(std::uint32_t keysym);

enum class LvPointerButton {
    Left,
    Middle,
    Right,
    Other,  // the wheel, side buttons: a press like any other
};

// The button-down message of a press.
UINT lvButtonMessage(LvPointerButton button);
