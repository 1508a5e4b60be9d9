#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/support/compositor_session.h"
#include "tests/support/session_process.h"

namespace {

constexpr char kSessionManager[] = "/usr/libexec/gnome-session-binary";

}  // namespace

GnomeShellSession::GnomeShellSession(int width, int height, bool display_manager, bool gnome_session) {
    std::string missing = missingPrograms({"gnome-shell", "dbus-run-session", "dbus-daemon"});
    // The session manager is given by its full path, so it is looked for under the compositor
    // root.
    if (missing.empty() && gnome_session && access((compositorRoot().path + kSessionManager).c_str(), X_OK) != 0)
        missing = kSessionManager;
    if (!missing.empty()) {
        why_ = "not installed: " + missing;
        return;
    }
    if (!makeFolder()) return;
    // The shell warns once per user, in a banner over everything, that it
    // cannot lock without GNOME's display manager: this user has seen it.
    std::filesystem::create_directories(dir_ + "/.local/share/gnome-shell");
    std::ofstream(dir_ + "/.local/share/gnome-shell/lock-warning-shown").close();
    // The desktop entry's Exec line takes this string, while the direct start below builds the
    // same arguments as a list, so a change to one belongs in the other. A width of 640 and a
    // height of 480 give "640x480".
    const std::string shell_command = "gnome-shell --headless --wayland --no-x11 --virtual-monitor " +
                                      std::to_string(width) + "x" + std::to_string(height);
    if (gnome_session) {
        std::filesystem::create_directories(dir_ + "/.local/share/gnome-session/sessions");
        std::filesystem::create_directories(dir_ + "/.local/share/applications");
        // The names tie together: --session=lumivex-test picks this file, and its
        // RequiredComponents entry names the desktop file written next. Both are found through
        // XDG_DATA_DIRS below.
        std::ofstream(dir_ + "/.local/share/gnome-session/sessions/lumivex-test.session")
            << "[GNOME Session]\nName=Lumivex test\nRequiredComponents=lumivex-test-shell;\n";
        std::ofstream(dir_ + "/.local/share/applications/lumivex-test-shell.desktop")
            << "[Desktop Entry]\nType=Application\nName=Headless shell\nNoDisplay=true\nExec=" << shell_command
            << "\n";
    }
    // Not as root, which it warns of too.
    if (!giveFolderToNobody()) return;
    const passwd* nobody = getpwnam("nobody");
    // Files made above as root would otherwise stay root's. For other users the geteuid() test
    // comes first, so nothing is changed and nobody is never dereferenced.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_ + "/.local"))
        if (geteuid() == 0 && lchown(entry.path().c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
            why_ = "cannot give the shell's data folder to nobody";
            return;
        }
    // Anyone may own and call anything on it: it serves this session alone.
    const std::string system_socket = dir_ + "/system_bus_socket";
    // The temporary stream closes at the end of this statement, so the configuration is complete
    // on disk before the daemon reads it.
    std::ofstream(dir_ + "/system.conf")
        << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig><type>system</type><listen>unix:path="
        << system_socket
        << "</listen><policy context=\"default\"><allow user=\"*\"/><allow own=\"*\"/>"
           "<allow send_destination=\"*\"/><allow receive_sender=\"*\"/></policy></busconfig>\n";
    system_bus_ = start({"dbus-daemon", "--nofork", "--config-file=" + dir_ + "/system.conf"});
    // The socket file shows that the daemon is listening; 100 turns of 50 ms wait about 5 seconds
    // at most.
    for (int i = 0; i < 100 && access(system_socket.c_str(), F_OK) != 0; ++i) usleep(50 * 1000);
    session_env_ = {"XDG_CURRENT_DESKTOP=GNOME", "DBUS_SYSTEM_BUS_ADDRESS=unix:path=" + system_socket};
    if (display_manager && !standInDisplayManager("unix:path=" + system_socket)) return;
    // The shell locks only where systemd's seats are: the root sees this
    // machine's.
    std::vector<std::string> env{"PATH=/usr/bin:/bin", "XDG_RUNTIME_DIR=" + dir_, "HOME=" + dir_,
                                 "XDG_DATA_DIRS=" + dir_ + "/.local/share:/usr/share",
                                 "LUMIVEX_DEBIAN13_BIND=/run/systemd"};
    env.insert(env.end(), session_env_.begin(), session_env_.end());
    const std::string log = dir_ + ".log";
    if (gnome_session)
        startInOwnBus({kSessionManager, "--session=lumivex-test"}, env, log);
    else
        startInOwnBus({findProgram("gnome-shell"), "--headless", "--wayland", "--no-x11", "--virtual-monitor",
                       std::to_string(width) + "x" + std::to_string(height)},
                      env, log);
    OutputPicture shot;
    // busReady() goes first because grab() needs the session bus's address.
    waitUntilReady(log, [&] { return busReady() && grab(shot); }, 30);
}

GnomeShellSession::~GnomeShellSession() {
    kill();
    for (Program* program : {&display_manager_, &system_bus_})
        if (program->pid > 0) {
            ::kill(program->pid, SIGTERM);
            wait(*program, 5);
        }
}

// Served by this machine's python3-dbusmock: the shell asks its Version and
// registers its session.
bool GnomeShellSession::standInDisplayManager(const std::string& system_address) {
    if (access("/usr/bin/python3", X_OK) != 0 || system("/usr/bin/python3 -c 'import dbusmock' 2>/dev/null") != 0) {
        why_ = "not installed: python3-dbusmock";
        return false;
    }
    const std::vector<std::string> env{"DBUS_SYSTEM_BUS_ADDRESS=" + system_address};
    display_manager_ = start({"/usr/bin/python3", "-m", "dbusmock", "--system", "org.gnome.DisplayManager",
                              "/org/gnome/DisplayManager/Manager", "org.gnome.DisplayManager.Manager"},
                             env);
    auto mock = [&](const std::vector<std::string>& call) {
        std::vector<std::string> argv{"/usr/bin/gdbus", "call", "--system", "-d", "org.gnome.DisplayManager", "-o",
                                      "/org/gnome/DisplayManager/Manager", "-m"};
        argv.insert(argv.end(), call.begin(), call.end());
        Program program = start(argv, env);
        Ended ended = wait(program, 10);
        return ended.exited && ended.status == 0;
    };
    // Adding the property doubles as the test for readiness: it fails until dbusmock owns its
    // name. The pauses alone allow about 10 seconds.
    bool ready = false;
    for (int i = 0; i < 100 && !ready; ++i) {
        ready = mock({"org.freedesktop.DBus.Mock.AddProperty", "org.gnome.DisplayManager.Manager", "Version",
                      "<'48.0'>"});
        if (!ready) usleep(100 * 1000);
    }
    if (ready)
        ready = mock({"org.freedesktop.DBus.Mock.AddMethod", "org.gnome.DisplayManager.Manager", "RegisterSession",
                      "a{sv}", "", ""});
    if (!ready) why_ = "the stand-in display manager did not answer";
    return ready;
}

bool GnomeShellSession::grab(OutputPicture& picture) {
    const std::string path = dir_ + "/grab.png";
    if (!runAsUser({GNOME_SCREENSHOT, path})) return false;
    const bool read = readPng(path, picture);
    // Removed so that a later grab cannot read this picture again.
    unlink(path.c_str());
    return read;
}

bool GnomeShellSession::overviewOpen() { return runAsUser({GNOME_SCREENSHOT, "--overview"}); }
