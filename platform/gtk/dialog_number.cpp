/*
 * Turns 32-bit values into decimal text and back. Signed values travel as the same bits in a
 * std::uint32_t, and text without a number in range gives nullopt.
 */
#include "platform/gtk/dialog_number.h"

#include <cctype>
#include <cstdio>

std::string lvFormatDialogNumber(std::uint32_t value, bool isSigned) {
    char text[16];
    if (isSigned) {
        std::snprintf(text, sizeof text, "%d", static_cast<int>(static_cast<std::int32_t>(value)));
    } else {
        std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(value));
    }
    return text;
}

std::optional<std::uint32_t> lvParseDialogNumber(const std::string& text, bool isSigned) {
    std::size_t pos = 0;
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
    bool negative = false;
    // A minus counts only for signed numbers; in unsigned text it stays unread, so "-5" has no
    // digits and fails below.
    if (pos < text.size() && (text[pos] == '+' || (isSigned && text[pos] == '-'))) {
        negative = text[pos] == '-';
        ++pos;
    }
    std::uint64_t magnitude = 0;
    std::size_t firstDigit = pos;
    // Reading stops at the first other character, so "12abc" gives 12.
    while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
        magnitude = magnitude * 10 + static_cast<std::uint64_t>(text[pos] - '0');
        // Checking after each digit also keeps the 64-bit magnitude from overflowing on long
        // input.
        if (magnitude > 0xFFFFFFFFull) return std::nullopt;
        ++pos;
    }
    if (pos == firstDigit) return std::nullopt;
    if (!isSigned) return static_cast<std::uint32_t>(magnitude);
    // The negative range reaches one further: -2147483648 passes, 2147483648 does not.
    std::uint64_t limit = negative ? 0x80000000ull : 0x7FFFFFFFull;
    if (magnitude > limit) return std::nullopt;
    std::int64_t value = negative ? -static_cast<std::int64_t>(magnitude)
                                  : static_cast<std::int64_t>(magnitude);
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(value));
}
