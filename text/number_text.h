// Whole numbers read from text: one reader for every place that takes a
// number from a person or a file (settings, dialog fields, command lines,
// page addresses), each keeping its own rules on top. Header only, so that
// every build can use it without linking anything.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <type_traits>

// What readNumberText found at the start of a text.
struct NumberText {
    std::size_t end = 0;          // just past the last digit, or at the start when there is none
    std::size_t digits = 0;
    bool negative = false;
    bool overflow = false;        // more than 64 bits; magnitude is then the largest
    std::uint64_t magnitude = 0;
};

enum class NumberSign { None, Allowed };

constexpr int numberDigit(char c, int base)
{
    int digit = 99;
    if (c >= '0' && c <= '9') {
        digit = c - '0';
    } else if (c >= 'a' && c <= 'z') {
        digit = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'Z') {
        digit = c - 'A' + 10;
    }
    return digit < base ? digit : -1;
}

// An optional sign (when allowed), then digits of the base (10 or 16) up to
// the first other character. A sign without digits reads as nothing.
constexpr NumberText readNumberText(std::string_view text, NumberSign sign = NumberSign::None, int base = 10)
{
    NumberText number;
    std::size_t at = 0;
    if (sign == NumberSign::Allowed && at < text.size() && (text[at] == '+' || text[at] == '-')) {
        number.negative = text[at] == '-';
        ++at;
    }
    const std::uint64_t largest = std::numeric_limits<std::uint64_t>::max();
    for (; at < text.size(); ++at) {
        const int digit = numberDigit(text[at], base);
        if (digit < 0) {
            break;
        }
        const auto value = static_cast<std::uint64_t>(digit);
        if (number.magnitude > (largest - value) / static_cast<std::uint64_t>(base)) {
            number.overflow = true;
            number.magnitude = largest;
        } else if (!number.overflow) {
            number.magnitude = number.magnitude * static_cast<std::uint64_t>(base) + value;
        }
        ++number.digits;
    }
    if (number.digits > 0) {
        number.end = at;
    } else {
        number.negative = false;
    }
    return number;
}

// The number as an Int, or nothing when it is beyond Int's range.
template <typename Int>
constexpr std::optional<Int> numberValue(const NumberText& number)
{
    using Unsigned = std::make_unsigned_t<Int>;
    const auto most = static_cast<std::uint64_t>(std::numeric_limits<Int>::max());
    if (number.overflow) {
        return std::nullopt;
    }
    if (!number.negative) {
        return number.magnitude <= most ? std::optional<Int>(static_cast<Int>(number.magnitude)) : std::nullopt;
    }
    if (number.magnitude == 0) {
        return Int{0};
    }
    if (!std::is_signed_v<Int> || number.magnitude > most + 1) {
        return std::nullopt;
    }
    // Two's complement, so the most negative value needs no special case.
    return static_cast<Int>(static_cast<Unsigned>(0 - static_cast<Unsigned>(number.magnitude)));
}

// The whole text as an Int: digits of the base, after a '-' only for a
// signed Int; no blanks, no '+', nothing after the digits.
template <typename Int>
constexpr std::optional<Int> parseWholeNumber(std::string_view text, int base = 10)
{
    const NumberText number =
        readNumberText(text, std::is_signed_v<Int> && text.starts_with('-') ? NumberSign::Allowed : NumberSign::None,
                       base);
    if (number.digits == 0 || number.end != text.size()) {
        return std::nullopt;
    }
    return numberValue<Int>(number);
}
