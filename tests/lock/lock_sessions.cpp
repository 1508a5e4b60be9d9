#include "tests/lock/lock_sessions.h"

#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "tests/support/session_process.h"

LabwcSession::LabwcSession(int outputs) {
    const std::string missing = missingPrograms({"labwc", "grim", "wtype"});
    if (!missing.empty()) {
        why_ = "not installed: " + missing;
        return;
    }
    if (!makeFolder()) return;
    mkdir((dir_ + "/labwc").c_str(), 0700);
    std::ofstream(dir_ + "/labwc/rc.xml") << "<?xml version=\"1.0\"?>\n<labwc_config/>\n";
    if (!giveFolderToNobody()) return;
    std::vector<std::string> argv = as_user_;
    argv.insert(argv.end(), {findProgram("labwc"), "-C", dir_ + "/labwc"});
    const std::string log = dir_ + ".log";
    server_ = spawn(inCompositorRoot(argv),
                    {"PATH=/usr/bin:/bin", "XDG_RUNTIME_DIR=" + dir_, "HOME=" + dir_, "WLR_BACKENDS=headless",
                     "WLR_HEADLESS_OUTPUTS=" + std::to_string(outputs), "WLR_RENDERER=pixman",
                     "WLR_LIBINPUT_NO_DEVICES=1"},
                    log);
    // Ready once a picture of its first output can be had.
    waitUntilReady(log, [this] {
        OutputPicture picture;
        return grab("HEADLESS-1", picture);
    });
}

PamServices::PamServices(const std::string& password) {
    char pattern[] = "/tmp/lumivex-pam-XXXXXX";
    if (!mkdtemp(pattern)) return;
    const passwd* entry = getpwuid(getuid());
    if (!entry) return;
    const std::string dir = pattern;
    std::ofstream(dir + "/passdb") << entry->pw_name << ":" << password << ":lumivex\n";
    std::ofstream(dir + "/lumivex") << "auth required " PAM_WRAPPER_MODULE_DIR "/pam_matrix.so passdb=" << dir
                                    << "/passdb\n";
    dir_ = dir;
}

PamServices::~PamServices() {
    if (dir_.empty()) return;
    unlink((dir_ + "/passdb").c_str());
    unlink((dir_ + "/lumivex").c_str());
    rmdir(dir_.c_str());
}

std::vector<std::string> PamServices::env() const {
    return {"LD_PRELOAD=" PAM_WRAPPER_LIBRARY, "PAM_WRAPPER=1", "PAM_WRAPPER_SERVICE_DIR=" + dir_};
}
