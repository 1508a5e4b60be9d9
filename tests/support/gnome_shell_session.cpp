#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/support/compositor_session.h"
#include "tests/support/session_process.h"

GnomeShellSession::GnomeShellSession(int width, int height) {
    const std::string missing = missingPrograms({"gnome-shell", "dbus-run-session", "dbus-daemon"});
    if (!missing.empty()) {
        why_ = "not installed: " + missing;
        return;
    }
    if (!makeFolder()) return;
    // The shell warns once per user, in a banner over everything, that it
    // cannot lock without GNOME's display manager: this user has seen it.
    std::filesystem::create_directories(dir_ + "/.local/share/gnome-shell");
    std::ofstream(dir_ + "/.local/share/gnome-shell/lock-warning-shown").close();
    // Not as root, which it warns of too.
    if (!giveFolderToNobody()) return;
    const passwd* nobody = getpwnam("nobody");
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_ + "/.local"))
        if (geteuid() == 0 && lchown(entry.path().c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
            why_ = "cannot give the shell's data folder to nobody";
            return;
        }
    // Anyone may own and call anything on it: it serves this session alone.
    const std::string system_socket = dir_ + "/system_bus_socket";
    std::ofstream(dir_ + "/system.conf")
        << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig><type>system</type><listen>unix:path="
        << system_socket
        << "</listen><policy context=\"default\"><allow user=\"*\"/><allow own=\"*\"/>"
           "<allow send_destination=\"*\"/><allow receive_sender=\"*\"/></policy></busconfig>\n";
    system_bus_ = start({"dbus-daemon", "--nofork", "--config-file=" + dir_ + "/system.conf"});
    for (int i = 0; i < 100 && access(system_socket.c_str(), F_OK) != 0; ++i) usleep(50 * 1000);
    session_env_ = {"XDG_CURRENT_DESKTOP=GNOME", "DBUS_SYSTEM_BUS_ADDRESS=unix:path=" + system_socket};
    std::vector<std::string> env{"PATH=/usr/bin:/bin", "XDG_RUNTIME_DIR=" + dir_, "HOME=" + dir_};
    env.insert(env.end(), session_env_.begin(), session_env_.end());
    const std::string log = dir_ + ".log";
    startInOwnBus({findProgram("gnome-shell"), "--headless", "--wayland", "--no-x11", "--virtual-monitor",
                   std::to_string(width) + "x" + std::to_string(height)},
                  env, log);
    OutputPicture shot;
    waitUntilReady(log, [&] { return busReady() && grab(shot); }, 30);
}

GnomeShellSession::~GnomeShellSession() {
    kill();
    if (system_bus_.pid > 0) {
        ::kill(system_bus_.pid, SIGTERM);
        wait(system_bus_, 5);
    }
}

bool GnomeShellSession::grab(OutputPicture& picture) {
    const std::string path = dir_ + "/grab.png";
    if (!runAsUser({GNOME_SCREENSHOT, path})) return false;
    const bool read = readPng(path, picture);
    unlink(path.c_str());
    return read;
}

bool GnomeShellSession::overviewOpen() { return runAsUser({GNOME_SCREENSHOT, "--overview"}); }
