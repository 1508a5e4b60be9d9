#include "platform/windows/command_line.h"

#include <cctype>
#include <limits>

namespace {

bool isSpace(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

const char* skipSpaces(const char* text)
{
    while (*text != '\0' && isSpace(*text)) {
        ++text;
    }
    return text;
}

// A decimal handle up to the next space; anything else, or an overflow, is 0.
std::uintptr_t parseWindow(const char* text)
{
    constexpr std::uintptr_t limit = std::numeric_limits<std::uintptr_t>::max();
    std::uintptr_t value = 0;
    for (; *text != '\0' && !isSpace(*text); ++text) {
        if (*text < '0' || *text > '9') {
            return 0;
        }
        const std::uintptr_t digit = static_cast<std::uintptr_t>(*text - '0');
        if (value > (limit - digit) / 10) {
            return 0;
        }
        value = value * 10 + digit;
    }
    return value;
}

} // namespace

SaverCommand parseCommandLine(const char* arguments)
{
    SaverCommand command;
    const char* text = skipSpaces(arguments != nullptr ? arguments : "");
    if (*text != '/' && *text != '-') {
        return command;
    }
    switch (std::tolower(static_cast<unsigned char>(text[1]))) {
    case 's':
        command.mode = SaverMode::FullScreen;
        return command;
    case 'a':
        command.mode = SaverMode::ChangePassword;
        return command;
    case 'p':
        command.mode = SaverMode::Preview;
        break;
    case 'c':
        command.mode = SaverMode::Configure;
        break;
    default:
        return command;
    }
    text += 2;
    if (*text == ':') {
        ++text;
    }
    text = skipSpaces(text);
    if (*text != '\0') {
        command.namesWindow = true;
        command.window = parseWindow(text);
    }
    return command;
}
