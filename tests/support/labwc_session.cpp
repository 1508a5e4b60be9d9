/*
 * Starts labwc under the session's user, with the session folder as its configuration folder, and
 * counts it ready once a picture of the last output can be taken. Later output changes go through
 * wlr-randr.
 */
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
    startWlrootsHeadless(argv, outputs, log);
    OutputPicture shot;
    // Outputs count from 1, so with three of them HEADLESS-3 is awaited.
    waitUntilReady(log, [&] { return grab("HEADLESS-" + std::to_string(outputs), shot); });
}

bool LabwcSession::randr(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{"wlr-randr"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return run(argv);
}
