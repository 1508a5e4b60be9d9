// lumivex /c on a private Xvfb: the real GTK setup dialog, driven with
// xdotool as a user would drive it, and what it leaves in CONTROL.INI.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "tests/support/temp_folder.h"
#include "tests/support/x_session.h"

namespace {

bool haveXdotool() { return std::system("command -v xdotool >/dev/null 2>&1") == 0; }

// Runs xdotool on the session's display; true when it succeeded.
bool xdotool(const XSession& x, const std::string& arguments) {
    std::string command = "DISPLAY=" + x.name() + " timeout 20 xdotool " + arguments + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// Waits for the window, then gives it the keyboard (there is no window manager).
// GTK names its window before mapping it, and focusing a window that is not
// yet viewable is an X error: wait for a visible one, and try again briefly.
bool focusWindow(const XSession& x, const std::string& title) {
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (xdotool(x, "search --sync --onlyvisible --name '^" + title + "$' windowfocus --sync")) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return false;
}

class SetupDialogOnX : public ::testing::Test {
protected:
    void SetUp() override {
        if (!x.ok()) GTEST_SKIP() << x.why();
        if (!haveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    }

    // Sanitizer builds: GTK's libraries keep caches until the process ends.
    RunningProgram startSetup() {
        return x.start({"/c"}, {"LUMIVEX_CONFIG_DIR=" + config.path,
                                "LSAN_OPTIONS=suppressions=" LUMIVEX_GTK_LEAKS ":print_suppressions=0"});
    }

    XSession x;
    TempFolder config;
};

// From OK, the first tab stop, eight tabs reach the MaxSize box (1006);
// Tab selects an edit box's text, so typing replaces it.
const char kToMaxSize[] = "key Tab Tab Tab Tab Tab Tab Tab Tab";

TEST_F(SetupDialogOnX, TypedValueIsSavedWhenEnterPressesOk) {
    RunningProgram program = startSetup();
    ASSERT_TRUE(focusWindow(x, "Lumivex Screen Saver Setup"));
    ASSERT_TRUE(xdotool(x, kToMaxSize));
    ASSERT_TRUE(xdotool(x, "type 250"));
    ASSERT_TRUE(xdotool(x, "key Return"));
    Finished finished = x.wait(program, 20);
    ASSERT_TRUE(finished.exited) << finished.errors;
    EXPECT_EQ(finished.status, 0) << finished.errors;
    std::string ini = readText(config.file("CONTROL.INI"));
    EXPECT_NE(ini.find("MaxSize=250\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("DelayCount=100\n"), std::string::npos) << ini;
}

TEST_F(SetupDialogOnX, RefusedValueShowsTheErrorBoxAndEscapeSavesNothing) {
    RunningProgram program = startSetup();
    ASSERT_TRUE(focusWindow(x, "Lumivex Screen Saver Setup"));
    ASSERT_TRUE(xdotool(x, kToMaxSize));
    ASSERT_TRUE(xdotool(x, "type 49"));
    ASSERT_TRUE(xdotool(x, "key Return"));
    ASSERT_TRUE(focusWindow(x, "Error")) << "no \"Illegal parameters!\" box";
    ASSERT_TRUE(xdotool(x, "key Return"));  // its single OK
    ASSERT_TRUE(focusWindow(x, "Lumivex Screen Saver Setup"));
    ASSERT_TRUE(xdotool(x, "key Escape"));
    Finished finished = x.wait(program, 20);
    ASSERT_TRUE(finished.exited) << finished.errors;
    EXPECT_EQ(finished.status, 0) << finished.errors;
    EXPECT_FALSE(std::filesystem::exists(config.file("CONTROL.INI")));
}

// No display fails the run, as in every other mode.
TEST(SetupDialogWithoutX, IsAClearErrorWithStatus1) {
    Finished finished = runLumivex({"/c"});
    ASSERT_TRUE(finished.exited);
    EXPECT_EQ(finished.status, 1);
    EXPECT_NE(finished.errors.find("setup dialog needs a display"), std::string::npos) << finished.errors;
}

}  // namespace
