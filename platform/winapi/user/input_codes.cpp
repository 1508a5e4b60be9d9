#include "platform/winapi/user/input_codes.h"

#include "platform/winapi/user/window.h"

namespace {

// The few key symbols the saver tells apart; the values are the X
// protocol's, so no display library is needed here.
constexpr std::uint32_t kSymbolSpace = 0x0020;
constexpr std::uint32_t kSymbolDigit0 = 0x0030;
constexpr std::uint32_t kSymbolDigit9 = 0x0039;
constexpr std::uint32_t kSymbolUpperA = 0x0041;
constexpr std::uint32_t kSymbolUpperZ = 0x005A;
constexpr std::uint32_t kSymbolLowerA = 0x0061;
constexpr std::uint32_t kSymbolLowerZ = 0x007A;
constexpr std::uint32_t kSymbolTab = 0xFF09;
constexpr std::uint32_t kSymbolReturn = 0xFF0D;
constexpr std::uint32_t kSymbolEscape = 0xFF1B;
constexpr std::uint32_t kSymbolKeypadEnter = 0xFF8D;

}  // namespace

WPARAM lvVirtualKeyOfKeysym(std::uint32_t keysym)
{
    if (keysym == kSymbolEscape) return kLvKeyEscape;
    if (keysym == kSymbolReturn || keysym == kSymbolKeypadEnter) return 0x0D;
    if (keysym == kSymbolSpace) return 0x20;
    if (keysym == kSymbolTab) return 0x09;
    if (keysym >= kSymbolLowerA && keysym <= kSymbolLowerZ) return static_cast<WPARAM>('A' + (keysym - kSymbolLowerA));
    // Upper-case letters and digits are their own virtual keys.
    if (keysym >= kSymbolUpperA && keysym <= kSymbolUpperZ) return static_cast<WPARAM>(keysym);
    if (keysym >= kSymbolDigit0 && keysym <= kSymbolDigit9) return static_cast<WPARAM>(keysym);
    return 0xFF;
}

UINT lvButtonMessage(LvPointerButton button)
{
    switch (button) {
    case LvPointerButton::Left:
        return WM_LBUTTONDOWN;
    case LvPointerButton::Right:
        return WM_RBUTTONDOWN;
    case LvPointerButton::Middle:
    case LvPointerButton::Other:
        break;
    }
    // Windows has no message for the wheel the saver listens to: any other
    // press counts as the middle button.
    return WM_MBUTTONDOWN;
}
