/*
 * Maps key symbols to virtual key codes by range, which works because letters and digits form
 * unbroken runs in both sets.
 */
#include "platform/wayland/wl_keys.h"

#include <xkbcommon/xkbcommon-keysyms.h>

#include "platform/linux/user/window.h"

WPARAM lvWlVirtualKey(std::uint32_t keysym) {
    if (keysym == XKB_KEY_Escape) return kLvKeyEscape;
    if (keysym == XKB_KEY_Return || keysym == XKB_KEY_KP_Enter) return 0x0D;
    if (keysym == XKB_KEY_space) return 0x20;
    if (keysym == XKB_KEY_Tab) return 0x09;
    // Lower case folds to upper: XKB_KEY_c is 2 past XKB_KEY_a and gives 'C'.
    if (keysym >= XKB_KEY_a && keysym <= XKB_KEY_z) return static_cast<WPARAM>('A' + (keysym - XKB_KEY_a));
    if (keysym >= XKB_KEY_A && keysym <= XKB_KEY_Z) return static_cast<WPARAM>(keysym);
    if (keysym >= XKB_KEY_0 && keysym <= XKB_KEY_9) return static_cast<WPARAM>(keysym);
    return 0xFF;
}
