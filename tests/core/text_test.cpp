// The one case-insensitive comparison and the one number reader that the
// settings, the dialogs, the command lines and the page share.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string_view>

#include "text/ascii_case.h"
#include "text/number_text.h"

namespace {

TEST(AsciiCase, ComparesLettersOnlyWithoutRegardToCase)
{
    EXPECT_TRUE(equalsIgnoringCase("DelayMin", "delaymin"));
    EXPECT_TRUE(equalsIgnoringCase("", ""));
    // A text that is only a prefix of the other is not equal to it, so the lengths count as well
    // as the letters.
    EXPECT_FALSE(equalsIgnoringCase("DelayMin", "DelayMi"));
    EXPECT_FALSE(equalsIgnoringCase("[", "{"));  // 0x5B and 0x7B differ by the case bit
    EXPECT_FALSE(equalsIgnoringCase("\xC9", "\xE9"));  // only ASCII letters fold
    EXPECT_TRUE(endsWithIgnoringCase("a.PNG", ".png"));
    // The suffix is longer than the text here, which must give false and not a read before the
    // start of the text.
    EXPECT_FALSE(endsWithIgnoringCase("png", ".png"));
}

// One input of the number reader with the result it must give. The end is the index of the first
// character not taken, and 0 means that no number was found, even if the text began with a sign.
struct NumberCase {
    const char* text;
    NumberSign sign;
    int base;
    std::size_t end;
    bool negative;
    bool overflow;
    std::uint64_t magnitude;
};

class NumberReading : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberReading, StopsAtTheFirstOtherCharacter)
{
    const NumberCase& c = GetParam();
    const NumberText number = readNumberText(c.text, c.sign, c.base);
    EXPECT_EQ(number.end, c.end);
    EXPECT_EQ(number.negative, c.negative);
    EXPECT_EQ(number.overflow, c.overflow);
    EXPECT_EQ(number.magnitude, c.magnitude);
}

// A sign counts only when it is allowed and a digit follows, so "-x" ends at 0 and is not
// negative. On overflow the magnitude stays at UINT64_MAX but the digits are still consumed: the
// text of 23 nines ends at 23, before its space. The value one below the first overflow must pass
// without the flag.
INSTANTIATE_TEST_SUITE_P(
    Texts, NumberReading,
    ::testing::Values(NumberCase{"42px", NumberSign::None, 10, 2, false, false, 42},
                      NumberCase{"-42", NumberSign::Allowed, 10, 3, true, false, 42},
                      NumberCase{"-42", NumberSign::None, 10, 0, false, false, 0},
                      NumberCase{"+", NumberSign::Allowed, 10, 0, false, false, 0},
                      NumberCase{"-x", NumberSign::Allowed, 10, 0, false, false, 0},
                      NumberCase{"ffFFg", NumberSign::None, 16, 4, false, false, 0xFFFF},
                      NumberCase{"18446744073709551615", NumberSign::None, 10, 20, false, false, UINT64_MAX},
                      NumberCase{"18446744073709551616", NumberSign::None, 10, 20, false, true, UINT64_MAX},
                      NumberCase{"99999999999999999999999 ", NumberSign::None, 10, 23, false, true, UINT64_MAX}));

TEST(WholeNumber, TakesTheWholeTextWithinTheTypesRange)
{
    EXPECT_EQ(parseWholeNumber<int>("2147483647"), 2147483647);
    // The lower limit has a magnitude one greater than the upper one, 2147483648 against
    // 2147483647, so the range check must depend on the sign.
    EXPECT_EQ(parseWholeNumber<int>("-2147483648"), INT32_MIN);
    EXPECT_EQ(parseWholeNumber<std::int64_t>("-9223372036854775808"), INT64_MIN);
    EXPECT_EQ(parseWholeNumber<std::uint32_t>("ffffffff", 16), 0xFFFFFFFFu);
    EXPECT_EQ(parseWholeNumber<int>("-0"), 0);
    // Unlike the reader above, this one refuses text with anything left over: "1e3" and "0x10"
    // stop after their first digit and so give no value. A plus sign and surrounding spaces are
    // refused too.
    for (std::string_view text : {"", "-", "+1", " 1", "1 ", "2147483648", "-2147483649", "1e3", "0x10"}) {
        EXPECT_EQ(parseWholeNumber<int>(text), std::nullopt) << text;
    }
    // A negative number is refused for an unsigned type and not wrapped to 4294967295; the next
    // line is one past the 32-bit maximum.
    EXPECT_EQ(parseWholeNumber<std::uint32_t>("-1"), std::nullopt);
    EXPECT_EQ(parseWholeNumber<std::uint32_t>("4294967296"), std::nullopt);
}

}  // namespace
