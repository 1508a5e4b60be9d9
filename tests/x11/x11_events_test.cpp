// GoogleTest before Xlib, whose macros (None, Bool) clash with its names.
#include <gtest/gtest.h>

#include "platform/x11/x11_events.h"

#include <X11/keysym.h>

#include "platform/winapi/user/window.h"

namespace {

// Builds X events by hand and checks the LvX11EventAction that lvX11Translate makes of them, with
// no display connection. event() fills the type and window that events have in common, button()
// adds a button and a point, and the tests set further fields of the union themselves. The window
// to listen for, the close atom and the keysym are separate arguments, so a test can change one of
// them and keep the event.
constexpr Window kOurs = 0x400001;
constexpr Atom kDelete = 321;

// xany.window overlays the window of key, button, motion and expose events. In configure, destroy
// and map events the same place holds the event field, the window the event was reported to, so
// the tests set the window it is about separately.
XEvent event(int type, Window window = kOurs) {
    XEvent e{};
    e.type = type;
    e.xany.window = window;
    return e;
}

XEvent button(unsigned number, int x, int y) {
    XEvent e = event(ButtonPress);
    e.xbutton.button = number;
    e.xbutton.x = x;
    e.xbutton.y = y;
    return e;
}

TEST(X11Events, KeysBecomeKeyDownWithTheVirtualKey) {
    XEvent key = event(KeyPress);
    // The keysym comes in as an argument, so the event needs no keycode. Below, lower-case XK_q
    // must give the virtual key 'Q', a capital letter.
    LvX11EventAction a = lvX11Translate(key, kOurs, kDelete, XK_Escape);
    EXPECT_EQ(a.kind, LvX11EventAction::send);
    EXPECT_EQ(a.message, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_EQ(a.wparam, kLvKeyEscape);
    EXPECT_EQ(lvX11Translate(key, kOurs, kDelete, XK_q).wparam, static_cast<WPARAM>('Q'));
}

TEST(X11Events, ButtonsAndMotionCarryThePoint) {
    // Left and right have messages of their own; Button4 and button 7 must come out as the middle
    // button does.
    struct Case {
        unsigned button;
        UINT message;
    } cases[] = {{Button1, WM_LBUTTONDOWN}, {Button2, WM_MBUTTONDOWN}, {Button3, WM_RBUTTONDOWN},
                 {Button4, WM_MBUTTONDOWN}, {7, WM_MBUTTONDOWN}};
    for (const Case& c : cases) {
        LvX11EventAction a = lvX11Translate(button(c.button, 12, 34), kOurs, kDelete, NoSymbol);
        EXPECT_EQ(a.message, c.message) << c.button;
        EXPECT_EQ(lvPointX(a.lparam), 12);
        EXPECT_EQ(lvPointY(a.lparam), 34);
    }
    XEvent motion = event(MotionNotify);
    motion.xmotion.x = 640;
    motion.xmotion.y = 7;
    LvX11EventAction a = lvX11Translate(motion, kOurs, kDelete, NoSymbol);
    EXPECT_EQ(a.message, static_cast<UINT>(WM_MOUSEMOVE));
    EXPECT_EQ(lvPointX(a.lparam), 640);
    EXPECT_EQ(lvPointY(a.lparam), 7);
}

TEST(X11Events, CloseBoxExposeDestroyAndMap) {
    XEvent close = event(ClientMessage);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(kDelete);
    LvX11EventAction a = lvX11Translate(close, kOurs, kDelete, NoSymbol);
    EXPECT_EQ(a.kind, LvX11EventAction::send);
    EXPECT_EQ(a.message, static_cast<UINT>(WM_CLOSE));
    // 322 instead of 321: a client message that carries another atom must not close the window.
    close.xclient.data.l[0] = static_cast<long>(kDelete + 1);
    EXPECT_EQ(lvX11Translate(close, kOurs, kDelete, NoSymbol).kind, LvX11EventAction::ignore);

    XEvent expose = event(Expose);
    expose.xexpose.x = 1;
    expose.xexpose.y = 2;
    expose.xexpose.width = 30;
    expose.xexpose.height = 40;
    a = lvX11Translate(expose, kOurs, kDelete, NoSymbol);
    EXPECT_EQ(a.kind, LvX11EventAction::expose);
    // The sum takes in all four fields: 1 + 2 + 30 + 40 = 73.
    EXPECT_EQ(a.x + a.y + a.width + a.height, 73);

    XEvent destroy = event(DestroyNotify);
    destroy.xdestroywindow.event = kOurs;
    destroy.xdestroywindow.window = kOurs;
    EXPECT_EQ(lvX11Translate(destroy, kOurs, kDelete, NoSymbol).kind, LvX11EventAction::destroyed);
    // An adopted window's child going away is not the end.
    destroy.xdestroywindow.window = kOurs + 5;
    EXPECT_EQ(lvX11Translate(destroy, kOurs, kDelete, NoSymbol).kind, LvX11EventAction::ignore);

    XEvent map = event(MapNotify);
    map.xmap.window = kOurs;
    EXPECT_EQ(lvX11Translate(map, kOurs, kDelete, NoSymbol).kind, LvX11EventAction::mapped);
}

TEST(X11Events, ConfigureNotifyOfOurWindowCarriesItsSize) {
    XEvent configure = event(ConfigureNotify);
    configure.xconfigure.window = kOurs;
    configure.xconfigure.x = 5;
    configure.xconfigure.y = 6;
    configure.xconfigure.width = 1024;
    configure.xconfigure.height = 700;
    LvX11EventAction a = lvX11Translate(configure, kOurs, kDelete, NoSymbol);
    EXPECT_EQ(a.kind, LvX11EventAction::configured);
    EXPECT_EQ(a.width, 1024);
    EXPECT_EQ(a.height, 700);
    // A child of an adopted window changing is not ours.
    configure.xconfigure.window = kOurs + 3;
    EXPECT_EQ(lvX11Translate(configure, kOurs, kDelete, NoSymbol).kind, LvX11EventAction::ignore);
}

TEST(X11Events, OtherWindowsEventsAreIgnored) {
    EXPECT_EQ(lvX11Translate(button(Button1, 0, 0), kOurs + 1, kDelete, NoSymbol).kind, LvX11EventAction::ignore);
    EXPECT_EQ(lvX11Translate(event(KeyPress, kOurs + 1), kOurs, kDelete, XK_a).kind, LvX11EventAction::ignore);
    // Reported to our window, but xconfigure.window was not set to it, so the change is not ours.
    EXPECT_EQ(lvX11Translate(event(ConfigureNotify), kOurs, kDelete, NoSymbol).kind, LvX11EventAction::ignore);
}

}  // namespace
