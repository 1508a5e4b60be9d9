// Reading the command line that Windows hands to a screen saver.
#include <gtest/gtest.h>

#include "platform/windows/command_line.h"

namespace {

// Runs parseCommandLine over a table of argument strings and compares the three fields of the
// result with the expected ones. One row supplies one call, and its text is added to failure
// messages, so a failing spelling can be told from its neighbours. No window or process is
// created.
struct Case {
    const char* arguments;
    SaverMode mode;
    bool namesWindow;
    std::uintptr_t window;
};

TEST(CommandLine, ModesHandlesAndSpellings)
{
    // A window can be named and still be 0: "/p abc", "/p 12x" and the overlong number expect
    // namesWindow true with window 0, while a bare "/p" expects false.
    const Case cases[] = {
        {"", SaverMode::Configure, false, 0},
        {"   ", SaverMode::Configure, false, 0},
        {"/s", SaverMode::FullScreen, false, 0},
        {"-S", SaverMode::FullScreen, false, 0},
        {"/a 123", SaverMode::ChangePassword, false, 0},
        {"-A", SaverMode::ChangePassword, false, 0},
        {"/c", SaverMode::Configure, false, 0},
        {"/c:4242", SaverMode::Configure, true, 4242},
        {"-C:17", SaverMode::Configure, true, 17},
        {"/p 65632", SaverMode::Preview, true, 65632},
        {"/P:99", SaverMode::Preview, true, 99},
        {"  -p   7  ", SaverMode::Preview, true, 7},
        {"/p", SaverMode::Preview, false, 0},
        {"/p abc", SaverMode::Preview, true, 0},
        {"/p 12x", SaverMode::Preview, true, 0},
        {"/p 99999999999999999999999", SaverMode::Preview, true, 0},
        {"/x", SaverMode::Configure, false, 0},
        {"s", SaverMode::Configure, false, 0},
    };
    for (const Case& expected : cases) {
        // The quotes make the empty and the blank-only arguments visible in a failure message.
        SCOPED_TRACE(std::string("\"") + expected.arguments + "\"");
        const SaverCommand command = parseCommandLine(expected.arguments);
        EXPECT_EQ(expected.mode, command.mode);
        EXPECT_EQ(expected.namesWindow, command.namesWindow);
        EXPECT_EQ(expected.window, command.window);
    }
}

} // namespace
