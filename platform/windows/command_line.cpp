/*
 * Parses one leading switch: its first letter alone picks the mode, so "/screen" counts as "/s",
 * and only p and c go on to read a window handle. Null, empty or unrecognised text gives the
 * default, Configure with no window.
 */
#include "platform/windows/command_line.h"

#include <cctype>
#include <string_view>

#include "text/ascii_case.h"
#include "text/number_text.h"

namespace {

bool isSpace(char c)
{
    // A negative char would be undefined behaviour in isspace, hence the cast.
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
    std::size_t length = 0;
    while (text[length] != '\0' && !isSpace(text[length])) {
        ++length;
    }
    return parseWholeNumber<std::uintptr_t>(std::string_view(text, length)).value_or(0);
}

} // namespace

SaverCommand parseCommandLine(const char* arguments)
{
    SaverCommand command;
    const char* text = skipSpaces(arguments != nullptr ? arguments : "");
    if (*text != '/' && *text != '-') {
        return command;
    }
    // A lone "/" reads the terminating null here and takes the default.
    switch (asciiLower(text[1])) {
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
    // "/c:1234", "/c 1234" and "/c1234" all arrive at 1234; "/c:" alone names no window.
    text = skipSpaces(text);
    if (*text != '\0') {
        command.namesWindow = true;
        command.window = parseWindow(text);
    }
    return command;
}
