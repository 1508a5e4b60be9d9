#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <sstream>

#include "tests/support/compositor_session.h"
#include "tests/support/session_process.h"

namespace {

std::string colourText(std::uint32_t colour) {
    char text[8];
    std::snprintf(text, sizeof text, "%06x", colour);
    return text;
}

}  // namespace

KwinSession::KwinSession(const KwinOptions& options) {
    const std::string missing = missingPrograms({"kwin_wayland", "dbus-run-session"});
    if (!missing.empty()) {
        why_ = "not installed: " + missing;
        return;
    }
    // KWin 6's virtual back end paints without OpenGL here, and then takes
    // no screenshots: it runs nested in sway instead, one output at scale 1
    // (nested at scale 2 it sends sway a picture of half the size, which
    // sway stretches).
    const bool nested = compositorRoot().wanted;
    if (nested && (options.outputs != 1 || options.scale != 1)) {
        why_ = "cannot run here: KWin 6 is seen nested in sway, one output at scale 1";
        return;
    }
    if (nested) {
        host_ = std::make_unique<SwaySession>(
            std::vector<std::string>{"resolution " + std::to_string(options.width) + "x" +
                                     std::to_string(options.height) + " position 0 0"},
            std::vector<std::string>{"default_border none"});
        if (!host_->ok()) {
            why_ = "the sway that KWin runs in: " + host_->why();
            return;
        }
    }
    if (!makeFolder()) return;
    // The installed binary asks for a capability (cap_sys_resource) that a
    // container's bounding set may lack, and then will not start at all; a
    // copy carries none.
    const std::string kwin = dir_ + "/kwin_wayland";
    std::error_code error;
    if (!std::filesystem::copy_file(compositorRoot().path + findProgram("kwin_wayland"), kwin, error)) {
        why_ = "cannot copy kwin_wayland: " + error.message();
        return;
    }
    if (!giveFolderToNobody()) return;
    std::ostringstream scale;
    scale << options.scale;
    const std::string log = dir_ + ".log";
    std::vector<std::string> backend{"--virtual"};
    if (nested) backend = {"--wayland-display", host_->socketPath()};
    std::vector<std::string> command{kwin};
    command.insert(command.end(), backend.begin(), backend.end());
    command.insert(command.end(), {"--width", std::to_string(options.width), "--height", std::to_string(options.height),
                                   "--output-count", std::to_string(options.outputs), "--scale", scale.str(), "--socket",
                                   "wayland-kwin", "--no-global-shortcuts", "--no-kactivities"});
    if (!options.lock_screen) command.push_back("--no-lockscreen");
    startInOwnBus(command,
                  {"PATH=/usr/bin:/bin", "XDG_RUNTIME_DIR=" + dir_, "HOME=" + dir_, "QT_QPA_PLATFORM=offscreen",
                   "KWIN_WAYLAND_NO_PERMISSION_CHECKS=1", "KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1"},
                  log);
    // Ready once its screenshots answer, and the backdrop shows when asked for.
    OutputPicture shot;
    waitUntilReady(
        log,
        [&] {
            if (!busReady()) return false;
            if (!options.background && nested) return true;
            if (options.background && background_.pid < 0)
                background_ = start({WAYLAND_BACKGROUND_TOOL, colourText(kBackground)});
            return grab("Virtual-0", shot) && (!options.background || shot.at(0, 0) == kBackground);
        },
        20);
}

KwinSession::~KwinSession() {
    if (background_.pid > 0) {
        ::kill(background_.pid, SIGTERM);
        wait(background_, 5);
    }
}

bool KwinSession::grab(const std::string& output, OutputPicture& picture) {
    if (host_) return output == "Virtual-0" && host_->grab("HEADLESS-1", picture);
    // Written by the session's user, into its folder.
    const std::string path = dir_ + "/grab.ppm";
    if (!runAsUser({KWIN_SCREENSHOT, output.empty() ? "--workspace" : output, path})) return false;
    const bool read = readPpm(path, picture);
    unlink(path.c_str());
    return read;
}

// KWin offers its fake input only to clients it can look into: its own
// user's.
bool KwinSession::input(const std::vector<std::string>& steps) {
    std::vector<std::string> argv{KWIN_INPUT_TOOL};
    argv.insert(argv.end(), steps.begin(), steps.end());
    return runAsUser(argv);
}

bool KwinSession::outputs(const std::vector<std::string>& command) {
    std::vector<std::string> argv{KWIN_OUTPUT_TOOL};
    argv.insert(argv.end(), command.begin(), command.end());
    return runAsUser(argv);
}
