#include "platform/dialogs/dialog_number.h"

#include <cctype>
#include <cstdio>
#include <string_view>

#include "text/number_text.h"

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
    const NumberText number = readNumberText(std::string_view(text).substr(pos), NumberSign::Allowed);
    // A '-' is no sign for an unsigned field, and so no number.
    if (number.digits == 0 || (number.negative && !isSigned)) return std::nullopt;
    if (!isSigned) return numberValue<std::uint32_t>(number);
    const std::optional<std::int32_t> value = numberValue<std::int32_t>(number);
    if (!value) return std::nullopt;
    return static_cast<std::uint32_t>(*value);
}
