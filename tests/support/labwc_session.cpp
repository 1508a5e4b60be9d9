#include "tests/support/compositor_session.h"
#include "tests/support/session_process.h"

LabwcSession::LabwcSession(int outputs) {
    const std::string missing = missingPrograms({"labwc", "grim", "wlr-randr"});
    if (!missing.empty()) {
        why_ = "not installed: " + missing;
        return;
    }
    // labwc refuses root, like sway.
    if (!makeFolder() || !giveFolderToNobody()) return;
    std::vector<std::string> argv = as_user_;
    argv.insert(argv.end(), {findProgram("labwc"), "--config-dir", dir_});
    const std::string log = dir_ + ".log";
    server_ = spawn(inCompositorRoot(argv),
                    {"PATH=/usr/bin:/bin", "XDG_RUNTIME_DIR=" + dir_, "HOME=" + dir_, "WLR_BACKENDS=headless",
                     "WLR_HEADLESS_OUTPUTS=" + std::to_string(outputs), "WLR_RENDERER=pixman",
                     "WLR_LIBINPUT_NO_DEVICES=1"},
                    log);
    OutputPicture shot;
    waitUntilReady(log, [&] { return grab("HEADLESS-" + std::to_string(outputs), shot); });
}

bool LabwcSession::randr(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{"wlr-randr"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return run(argv);
}
