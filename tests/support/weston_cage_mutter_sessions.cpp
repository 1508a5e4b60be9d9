/*
 * Starts private headless mutter, weston and cage compositors for tests and takes pictures of
 * their outputs. Each constructor checks for the programs it needs, makes the session folder,
 * starts the server with its log beside that folder, and then waits until a real picture or, for
 * mutter without screencast, the bus shows that it is up. A step that fails leaves its reason in
 * why_ where this code sets one, and the constructor returns early. The weston and mutter grabs go
 * through a PNG file in the session folder, which is deleted after reading so that a later grab
 * cannot pick up an old picture.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/compositor_session.h"
#include "tests/support/session_process.h"

MutterSession::MutterSession(int width, int height, bool screencast) {
    std::vector<std::string> needed{"mutter", "dbus-run-session"};
    if (screencast) needed.insert(needed.end(), {"pipewire", "wireplumber", "gst-launch-1.0"});
    const std::string missing = missingPrograms(needed);
    if (!missing.empty()) {
        why_ = "not installed: " + missing;
        return;
    }
    if (!makeFolder()) return;
    const std::string log = dir_ + ".log";
    // The size becomes one monitor argument: 480 and 320 give "480x320". In the command below,
    // exec lets mutter replace the shell, so no shell stays behind waiting for it.
    const std::string mutter = findProgram("mutter") + " --headless --wayland --no-x11 --virtual-monitor " +
                               std::to_string(width) + "x" + std::to_string(height);
    // PipeWire first, its session manager beside it; both end with the bus.
    const std::string command =
        screencast ? "pipewire 2>/dev/null & sleep 0.3; wireplumber 2>/dev/null & exec " + mutter : "exec " + mutter;
    startInOwnBus({"/bin/sh", "-c", command}, {"PATH=/usr/bin:/bin", "XDG_RUNTIME_DIR=" + dir_, "HOME=" + dir_}, log);
    // The picture tool runs where mutter and PipeWire are, from the folder both sides see.
    std::error_code error;
    if (screencast && !std::filesystem::copy_file(MUTTER_SCREENCAST, dir_ + "/mutter_screencast", error)) {
        why_ = "cannot copy mutter_screencast: " + error.message();
        return;
    }
    OutputPicture shot;
    // busReady() is asked first because grab() hands bus_ to the picture tool. With screencast,
    // one whole picture must succeed, which shows that PipeWire and mutter work together.
    waitUntilReady(log, [&] { return busReady() && (!screencast || grab(shot)); }, 20);
}

bool MutterSession::grab(OutputPicture& picture) {
    const std::string path = dir_ + "/grab.png";
    Program program = start(inCompositorRoot({dir_ + "/mutter_screencast", path}), {"DBUS_SESSION_BUS_ADDRESS=" + bus_});
    Ended ended = wait(program, 20);
    // The file is read only after the tool ended by itself with status 0, so a half-written
    // picture from a killed tool is not used.
    const bool read = ended.exited && ended.status == 0 && readPng(path, picture);
    unlink(path.c_str());
    return read;
}

bool MutterSession::input(const std::vector<std::string>& steps) {
    std::vector<std::string> argv{MUTTER_INPUT};
    argv.insert(argv.end(), steps.begin(), steps.end());
    return runAsUser(argv);
}

WestonSession::WestonSession(int width, int height, int scale) : scale_(scale) {
    const std::string missing = missingPrograms({"weston", "weston-screenshooter"});
    if (!missing.empty()) {
        why_ = "not installed: " + missing;
        return;
    }
    if (!makeFolder() || !giveFolderToNobody()) return;
    std::vector<std::string> argv = as_user_;
    // --debug opens the screenshooter to clients; without an idle time of 0
    // the output sleeps after five minutes and pictures never come.
    argv.insert(argv.end(), {findProgram("weston"), "--backend=headless-backend.so", "--use-pixman",
                             "--width=" + std::to_string(width), "--height=" + std::to_string(height),
                             "--scale=" + std::to_string(scale), "--socket=wayland-weston", "--debug", "--no-config",
                             "--idle-time=0"});
    const std::string log = dir_ + ".log";
    server_ = spawn(inCompositorRoot(argv), {"PATH=/usr/bin:/bin", "XDG_RUNTIME_DIR=" + dir_, "HOME=" + dir_}, log);
    // Ready once the desktop shell has faded in: two pictures alike, and
    // not black.
    OutputPicture shot, last;
    // At least two grabs are needed: on the first pass last is still empty and cannot equal a
    // picture with pixels. Two equal black pictures do not count either.
    waitUntilReady(log, [&] {
        last = shot;
        return grab(shot) && shot.pixels == last.pixels && shot.countNot(0) > 0;
    });
}

bool WestonSession::grab(OutputPicture& picture) {
    // weston-screenshooter names its file by the time, in its current folder.
    const std::string folder = dir_ + "/shots";
    // The result is not checked because from the second grab on the folder already exists.
    mkdir(folder.c_str(), 0700);
    Program shooter = start({"weston-screenshooter"}, {}, folder);
    Ended ended = wait(shooter, 10);
    const std::string name = findEntry(folder, "wayland-screenshot", "");
    const bool read = ended.exited && ended.status == 0 && !name.empty() && readPng(folder + "/" + name, picture);
    if (!name.empty()) unlink((folder + "/" + name).c_str());
    return read;
}

CageSession::CageSession(int outputs) {
    const std::string missing = missingPrograms({"cage", "grim"});
    if (!missing.empty()) {
        why_ = "not installed: " + missing;
        return;
    }
    if (!makeFolder() || !giveFolderToNobody()) return;
    std::vector<std::string> argv = as_user_;
    // cage lives as long as the program it shows, so the sleep keeps it up and also limits the
    // session to two minutes.
    argv.insert(argv.end(), {findProgram("cage"), "-d", "--", findProgram("sleep"), "120"});
    const std::string log = dir_ + ".log";
    startWlrootsHeadless(argv, outputs, log);
    OutputPicture shot;
    // Outputs are numbered from 1, so with outputs = 2 this waits for a picture of HEADLESS-2, the
    // last one.
    waitUntilReady(log, [&] { return grab("HEADLESS-" + std::to_string(outputs), shot); });
}
