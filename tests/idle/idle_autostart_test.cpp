// The autostart entry as the desktops read it: GLib (gnome-session, gio
// launch) loads and launches it, systemd's autostart generator (KDE Plasma
// and others) turns it into a unit that systemd-analyze verifies. The
// program is a stand-in script that says how it was started.
#include <gio/gdesktopappinfo.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "idle/idle_autostart.h"
#include "tests/idle/process_children.h"

namespace {

constexpr char kGenerator[] = "/usr/lib/systemd/user-generators/systemd-xdg-autostart-generator";

std::string makeFolder() {
    char pattern[] = "/tmp/lumivex-autostart-XXXXXX";
    return mkdtemp(pattern) ? pattern : "";
}

// A program in a folder of that name that writes its arguments beside it.
std::string standIn(const std::string& root, const std::string& folder_name) {
    const std::string folder = root + "/" + folder_name;
    mkdir(folder.c_str(), 0755);
    const std::string program = folder + "/lumivex";
    std::ofstream(program) << "#!/bin/sh\necho \"$@\" > \"$(dirname \"$0\")/started\"\n";
    chmod(program.c_str(), 0755);
    return program;
}

// Runs a command line through the shell; its status, its output in said.
int run(const std::string& command, std::string& said) {
    said.clear();
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return -1;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) said += buffer;
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string quoted(const std::string& text) { return "'" + text + "'"; }

class AutostartReaders : public ::testing::TestWithParam<const char*> {};

TEST_P(AutostartReaders, StartTheProgramTheEntryNames) {
    const std::string root = makeFolder();
    const std::string program = standIn(root, GetParam());
    std::string text, why;
    ASSERT_TRUE(idleAutostartEntry(program, 120, text, why)) << why;
    const std::string config = root + "/config";
    mkdir(config.c_str(), 0755);
    mkdir((config + "/autostart").c_str(), 0755);
    const std::string entry = config + "/autostart/lumivex-idle.desktop";
    std::ofstream(entry) << text;

    GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(entry.c_str());
    ASSERT_NE(info, nullptr) << "GLib rejects the entry:\n" << text;
    GError* error = nullptr;
    EXPECT_TRUE(g_app_info_launch(G_APP_INFO(info), nullptr, nullptr, &error))
        << (error ? error->message : "") << "\n" << text;
    if (error) g_error_free(error);
    g_object_unref(info);
    EXPECT_TRUE(waitForText(program.substr(0, program.rfind('/')) + "/started", "--idle 120", 10))
        << "GLib did not start " << program;

    if (access(kGenerator, X_OK) != 0) GTEST_SKIP() << "systemd's autostart generator is not installed";
    const std::string units = root + "/units";
    mkdir(units.c_str(), 0755);
    std::string said;
    ASSERT_EQ(run("env XDG_CONFIG_HOME=" + quoted(config) + " XDG_CONFIG_DIRS=/nonexistent " + kGenerator + " " +
                      quoted(units) + " " + quoted(units) + " " + quoted(units),
                  said),
              0)
        << said;
    const std::string unit = units + "/app-lumivex\\x2didle@autostart.service";
    ASSERT_EQ(access(unit.c_str(), F_OK), 0) << "no unit: " << said;
    EXPECT_NE(fileText(unit).find("ExecStart=:"), std::string::npos) << fileText(unit);
    EXPECT_EQ(run("systemd-analyze verify " + quoted(unit), said), 0) << said << fileText(unit);
    EXPECT_EQ(said, "") << fileText(unit);
    std::string ignored;
    run("rm -rf " + quoted(root), ignored);
}

INSTANTIATE_TEST_SUITE_P(Idle, AutostartReaders, ::testing::Values("plain", "my saver", "a;b&c(d)#~é"),
                         [](const auto& info) { return std::to_string(info.index); });

}  // namespace
