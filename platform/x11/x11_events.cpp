/*
 * Turns one X event into an action for the window layer, touching neither the display nor any kept
 * state. Keys, buttons, motion and a close request become window messages with their parameters
 * packed. Exposure, destruction, mapping and configuration become kinds of their own, with the
 * area or place filled in where there is one. Whatever matches none of these leaves the action at
 * ignore, so the caller can pass in events it has not filtered.
 */
#include "platform/x11/x11_events.h"

#include "platform/winapi/user/input_codes.h"
#include "platform/winapi/user/window.h"

namespace {

// Buttons 4 to 7 are the wheel's turns.
LvPointerButton pointerButton(unsigned int button) {
    switch (button) {
    case Button1:
        return LvPointerButton::Left;
    case Button2:
        return LvPointerButton::Middle;
    case Button3:
        return LvPointerButton::Right;
    default:
        return LvPointerButton::Other;
    }
}

}  // namespace

LvX11EventAction lvX11Translate(const XEvent& event, Window window, Atom delete_window, KeySym keysym) {
    LvX11EventAction action;
    // For structure events this is the window the event was reported to, not always the one it is
    // about, so those cases compare a second field.
    if (event.xany.window != window) return action;
    switch (event.type) {
    case KeyPress:
        action.kind = LvX11EventAction::send;
        action.message = WM_KEYDOWN;
        action.wparam = lvVirtualKeyOfKeysym(static_cast<std::uint32_t>(keysym));
        break;
    case ButtonPress:
        action.kind = LvX11EventAction::send;
        action.message = lvButtonMessage(pointerButton(event.xbutton.button));
        action.lparam = lvPointParam(event.xbutton.x, event.xbutton.y);
        break;
    case MotionNotify:
        action.kind = LvX11EventAction::send;
        action.message = WM_MOUSEMOVE;
        action.lparam = lvPointParam(event.xmotion.x, event.xmotion.y);
        break;
    case Expose:
        // Each Expose names one rectangle; a series of them gives one action per rectangle, since
        // the count of those still to come is not read.
        action.kind = LvX11EventAction::expose;
        action.x = event.xexpose.x;
        action.y = event.xexpose.y;
        action.width = event.xexpose.width;
        action.height = event.xexpose.height;
        break;
    case ClientMessage:
        // The data is an array of longs only in format 32. The first long of a window manager's
        // protocol message is the protocol's atom.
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
