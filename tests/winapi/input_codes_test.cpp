/*
 * Checks the two lookups between a back end's input and a window message: key symbol to virtual
 * key, and pointer button to button message. Both are called directly, with no window or back end
 * set up.
 */
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <cstdint>

#include "platform/winapi/user/input_codes.h"
#include "platform/winapi/user/window.h"

namespace {

// The symbols by the X headers' names, the values both back ends hand
// over; 0 is no symbol.
TEST(InputCodes, KeySymbolsBecomeTheVirtualKeysTheSaverKnows)
{
    struct Case {
        std::uint32_t keysym;
        WPARAM key;
    };
    // Letters lose their case, so XK_a and XK_A both give 'A'. Symbols without a key of their own,
    // 0 among them, give 0xFF instead of being dropped.
    const Case cases[] = {
        {XK_Escape, kLvKeyEscape}, {XK_Return, 0x0D}, {XK_KP_Enter, 0x0D}, {XK_space, 0x20},
        {XK_Tab, 0x09},            {XK_a, 'A'},       {XK_q, 'Q'},         {XK_z, 'Z'},
        {XK_A, 'A'},               {XK_Z, 'Z'},       {XK_0, '0'},         {XK_7, '7'},
        {XK_9, '9'},               {XK_F5, 0xFF},     {XK_KP_7, 0xFF},     {XK_Shift_L, 0xFF},
        {XK_bracketleft, 0xFF},    {XK_at, 0xFF},     {XK_VoidSymbol, 0xFF}, {0, 0xFF},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lvVirtualKeyOfKeysym(c.keysym), c.key) << std::hex << c.keysym;
    }
}

TEST(InputCodes, EveryButtonPressHasItsMessage)
{
    EXPECT_EQ(lvButtonMessage(LvPointerButton::Left), static_cast<UINT>(WM_LBUTTONDOWN));
    EXPECT_EQ(lvButtonMessage(LvPointerButton::Right), static_cast<UINT>(WM_RBUTTONDOWN));
    EXPECT_EQ(lvButtonMessage(LvPointerButton::Middle), static_cast<UINT>(WM_MBUTTONDOWN));
    // An unlisted button shares the middle button's message, so its press is not lost.
    EXPECT_EQ(lvButtonMessage(LvPointerButton::Other), static_cast<UINT>(WM_MBUTTONDOWN));
}

}  // namespace
