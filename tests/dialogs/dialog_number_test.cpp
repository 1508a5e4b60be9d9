// Edit-box numbers read and written the way GetDlgItemInt and SetDlgItemInt
// treat them.
#include <gtest/gtest.h>

#include "platform/dialogs/dialog_number.h"

namespace {

// A text and the number it should give. Signed results are held as their 32-bit pattern, and
// nullopt stands for a text that is refused, which keeps it apart from a real 0.
struct ReadCase {
    const char* text;
    bool isSigned;
    std::optional<std::uint32_t> value;
};

TEST(DialogNumber, Reads) {
    // The limits depend on the sign flag: unsigned reading ends at 4294967295, signed reading at
    // 2147483647 above and -2147483648 below.
    const ReadCase cases[] = {
        {"350", false, 350u},
        {"  \t42", false, 42u},          // leading white space
        {"12ab", false, 12u},            // stops at the first non-digit
        {"007", false, 7u},
        {"+7", false, 7u},
        {"4294967295", false, 4294967295u},
        {"4294967296", false, std::nullopt},  // beyond 32 bits
        {"99999999999999999999", false, std::nullopt},
        {"-5", false, std::nullopt},     // no sign when unsigned
        {"-5", true, static_cast<std::uint32_t>(-5)},
        {"-2147483648", true, 0x80000000u},
        {"2147483648", true, std::nullopt},
        {"abc", false, std::nullopt},
        {"", false, std::nullopt},
        {"   ", false, std::nullopt},
        {"- 5", true, std::nullopt},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\" signed " + std::to_string(c.isSigned));
        EXPECT_EQ(lvParseDialogNumber(c.text, c.isSigned), c.value);
    }
}

TEST(DialogNumber, WritesUnsignedAsTheUnsignedReading) {
    // The same 32 bits read without a sign: 4294967296 - 5 = 4294967291.
    EXPECT_EQ(lvFormatDialogNumber(static_cast<std::uint32_t>(-5), false), "4294967291");
    EXPECT_EQ(lvFormatDialogNumber(static_cast<std::uint32_t>(-5), true), "-5");
    EXPECT_EQ(lvFormatDialogNumber(90, false), "90");
}

}  // namespace
