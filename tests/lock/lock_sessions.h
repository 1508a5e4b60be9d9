// What the lock tests add to the harnesses: a PAM service folder for the
// lumivex they start, and logind's stand-in.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/compositor_session.h"
#include "tests/support/session_process.h"

// A pam_wrapper service folder whose lumivex service takes password for
// the running user (pam_matrix), slow: after a second's wait; env() is what
// lumivex needs to use it.
class PamServices {
public:
    explicit PamServices(const std::string& password, bool slow = false);
    ~PamServices();
    bool ok() const { return !dir_.empty(); }
    std::vector<std::string> env() const;

private:
    std::string dir_;
};

// logind's stand-in (python3-dbusmock's template) on a bus of the test's
// own, as the system bus; its session c1 is the running user's.
class LogindStandIn {
public:
    explicit LogindStandIn(bool locker_answers) {
        if (!missingPrograms({"dbus-daemon", "gdbus"}).empty() || access("/usr/bin/python3", X_OK) != 0) return;
        char pattern[] = "/tmp/lumivex-logind-XXXXXX";
        if (!mkdtemp(pattern)) return;
        dir_ = pattern;
        address_ = "unix:path=" + dir_ + "/bus";
        bus_ = spawn({"/usr/bin/dbus-daemon", "--session", "--nofork", "--address=" + address_}, {"PATH=/usr/bin:/bin"},
                     dir_ + "/bus.log");
        for (int round = 0; round < 50 && access((dir_ + "/bus").c_str(), F_OK) != 0; ++round) usleep(100000);
        mock_ = spawn({"/usr/bin/python3", "-m", "dbusmock", "--system", "--template", "logind"},
                      {"PATH=/usr/bin:/bin", "DBUS_SYSTEM_BUS_ADDRESS=" + address_}, dir_ + "/mock.log");
        for (int round = 0; round < 50 && !ok_; ++round) {
            ok_ = gdbus({"introspect", "--object-path", "/org/freedesktop/login1"});
            if (!ok_) usleep(100000);
        }
        ok_ = ok_ && gdbus({"call", "--object-path", "/org/freedesktop/login1", "--method",
                            "org.freedesktop.DBus.Mock.AddSession", "c1", "seat0", std::to_string(getuid()), "user",
                            "true"});
        // A locker that answers logind's Lock, as the desktop's does.
        if (ok_ && locker_answers)
            ok_ = gdbus({"call", "--object-path", "/org/freedesktop/login1", "--method",
                         "org.freedesktop.DBus.Mock.AddMethod", "org.freedesktop.login1.Manager", "LockSession", "s",
                         "", "objects['/org/freedesktop/login1/session/' + args[0]].UpdateProperties("
                             "'org.freedesktop.login1.Session', {'LockedHint': dbus.Boolean(True)})"});
    }
    ~LogindStandIn() {
        for (pid_t pid : {mock_, bus_}) {
            if (pid <= 0) continue;
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        if (!dir_.empty()) removeTree(dir_);
    }
    bool ok() const { return ok_; }
    // gdbus on the stand-in's bus: {"call", "--object-path", PATH, "--method", NAME, ARGS...}.
    bool call(const std::vector<std::string>& args) { return gdbus(args); }
    std::vector<std::string> env() const { return {"DBUS_SYSTEM_BUS_ADDRESS=" + address_, "XDG_SESSION_ID=c1"}; }
    std::string inhibitors() {
        return gdbusOutput({"call", "--object-path", "/org/freedesktop/login1", "--method",
                            "org.freedesktop.login1.Manager.ListInhibitors"});
    }
    std::string lockedHint() {
        return gdbusOutput({"call", "--object-path", "/org/freedesktop/login1/session/c1", "--method",
                            "org.freedesktop.DBus.Properties.Get", "org.freedesktop.login1.Session", "LockedHint"});
    }

private:
    std::vector<std::string> command(const std::vector<std::string>& args) const {
        std::vector<std::string> argv{findProgram("gdbus"), args[0], "--system", "--dest", "org.freedesktop.login1"};
        argv.insert(argv.end(), args.begin() + 1, args.end());
        return argv;
    }
    bool gdbus(const std::vector<std::string>& args) {
        const pid_t pid = spawn(command(args), {"PATH=/usr/bin:/bin", "DBUS_SYSTEM_BUS_ADDRESS=" + address_}, "");
        int status = -1;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    std::string gdbusOutput(const std::vector<std::string>& args) {
        std::string line;
        for (const std::string& part : command(args)) line += "'" + part + "' ";
        std::string out;
        if (FILE* pipe = popen(("DBUS_SYSTEM_BUS_ADDRESS=" + address_ + " " + line).c_str(), "r")) {
            char buffer[256];
            while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
            pclose(pipe);
        }
        return out;
    }
    std::string dir_, address_;
    pid_t bus_ = -1, mock_ = -1;
    bool ok_ = false;
};
