// GTK comes in a module of its own: a saver run never maps it, and without
// the module the setup dialog refuses with status 2.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "tests/support/x_session.h"

namespace {

TEST(GtkModule, ASaverRunMapsNeitherTheModuleNorGtk) {
    XSession x;
    if (!x.ok()) GTEST_SKIP() << x.why();
    RunningProgram program = x.start({"--window", "200x150"});
    ASSERT_TRUE(x.waitForColour(10)) << "no dots appeared";
    std::string maps = readFile("/proc/" + std::to_string(program.pid) + "/maps");
    kill(program.pid, SIGTERM);
    x.wait(program, 10);

    ASSERT_NE(maps.find("libX11"), std::string::npos) << maps;
    EXPECT_EQ(maps.find("libgtk"), std::string::npos);
    EXPECT_EQ(maps.find("libgdk"), std::string::npos);
    EXPECT_EQ(maps.find("lumivex-gtk"), std::string::npos);
}

TEST(GtkModule, WithoutItTheSetupDialogEndsWithStatusTwoAndSaysWhy) {
    XSession x;
    if (!x.ok()) GTEST_SKIP() << x.why();
    // A copy of the program in a folder without the module.
    std::string folder = temporaryFolder();
    std::string errors = folder + "/errors";
    std::string command = "cp '" LUMIVEX_BINARY "' '" + folder + "/lumivex' && DISPLAY=" + x.name() +
                          " '" + folder + "/lumivex' /c 2>'" + errors + "'";
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_NE(readFile(errors).find("cannot load lumivex-gtk.so"), std::string::npos)
        << readFile(errors);
}

}  // namespace
