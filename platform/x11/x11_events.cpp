/*
 * Turns one X event into the action the window layer should take, without calling the server or
 * keeping state between events. lvX11Translate starts from an action of kind ignore and fills in
 * just the fields its case needs; the caller carries the action out. For a KeyPress the caller
 * looks up the keysym beforehand, and lvX11VirtualKey maps it to the key code that travels in
 * wparam.
 */
#include "platform/x11/x11_events.h"

#include <X11/keysym.h>

#include "platform/linux/user/window.h"

WPARAM lvX11VirtualKey(KeySym keysym) {
    if (keysym == XK_Escape) return kLvKeyEscape;
    if (keysym == XK_Return || keysym == XK_KP_Enter) return 0x0D;
    if (keysym == XK_space) return 0x20;
    if (keysym == XK_Tab) return 0x09;
    // The lower-case symbols are consecutive, so XK_c gives 'A' + 2 = 0x43, the same key as XK_C.
    if (keysym >= XK_a && keysym <= XK_z) return static_cast<WPARAM>('A' + (keysym - XK_a));
    // Upper-case letters and digits need no mapping: symbol and virtual key are both the ASCII
    // code, as XK_7 is 0x37.
    if (keysym >= XK_A && keysym <= XK_Z) return static_cast<WPARAM>(keysym);
    if (keysym >= XK_0 && keysym <= XK_9) return static_cast<WPARAM>(keysym);
    return 0xFF;
}

LvX11EventAction lvX11Translate(const XEvent& event, Window window, Atom delete_window, KeySym keysym) {
    LvX11EventAction action;
    // This is the window the event was reported to; the structure cases below also compare the
    // window the event is about.
    if (event.xany.window != window) return action;
    switch (event.type) {
    case KeyPress:
        action.kind = LvX11EventAction::send;
        action.message = WM_KEYDOWN;
        action.wparam = lvX11VirtualKey(keysym);
        break;
    case ButtonPress:
        action.kind = LvX11EventAction::send;
        action.message = event.xbutton.button == Button1   ? WM_LBUTTONDOWN
                         : event.xbutton.button == Button3 ? WM_RBUTTONDOWN
                                                           : WM_MBUTTONDOWN;
        action.lparam = lvPointParam(event.xbutton.x, event.xbutton.y);
        break;
    case MotionNotify:
        action.kind = LvX11EventAction::send;
        action.message = WM_MOUSEMOVE;
        action.lparam = lvPointParam(event.xmotion.x, event.xmotion.y);
        break;
    case Expose:
        action.kind = LvX11EventAction::expose;
        action.x = event.xexpose.x;
        action.y = event.xexpose.y;
        action.width = event.xexpose.width;
        action.height = event.xexpose.height;
        break;
    case ClientMessage:
        // Format 32 means the data is held as longs, so only then can l[0] be read as an atom.
        if (event.xclient.format == 32 && static_cast<Atom>(event.xclient.data.l[0]) == delete_window) {
            action.kind = LvX11EventAction::send;
            action.message = WM_CLOSE;
        }
        break;
    case DestroyNotify:
        // StructureNotify also reports destroyed children of an adopted window.
        if (event.xdestroywindow.window == window) action.kind = LvX11EventAction::destroyed;
        break;
    case MapNotify:
        if (event.xmap.window == window) action.kind = LvX11EventAction::mapped;
        break;
    case ConfigureNotify:
        // A window manager's synthetic notice gives root coordinates, the
        // server's real one the parent's: the caller asks where it is.
        if (event.xconfigure.window == window) {
            action.kind = LvX11EventAction::configured;
            action.x = event.xconfigure.x;
            action.y = event.xconfigure.y;
            action.width = event.xconfigure.width;
            action.height = event.xconfigure.height;
        }
        break;
    default:
        break;
    }
    return action;
}
