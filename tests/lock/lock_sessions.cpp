/*
 * Writes a temporary PAM service folder, supplies the environment that points pam_wrapper at it,
 * and removes it on destruction.
 */
#include "tests/lock/lock_sessions.h"

#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>

PamServices::PamServices(const std::string& password, bool slow) {
    char pattern[] = "/tmp/lumivex-pam-XXXXXX";
    if (!mkdtemp(pattern)) return;
    const passwd* entry = getpwuid(getuid());
    if (!entry) return;
    const std::string dir = pattern;
    std::ofstream(dir + "/passdb") << entry->pw_name << ":" << password << ":lumivex\n";
    std::ofstream service(dir + "/lumivex");
    // Stands before pam_matrix, so the sleep delays each check; being optional, it leaves the
    // verdict to the required line.
    if (slow) service << "auth optional " PAM_EXEC_MODULE " quiet /bin/sleep 1\n";
    service << "auth required " PAM_WRAPPER_MODULE_DIR "/pam_matrix.so passdb=" << dir
                                    << "/passdb\n";
    // Set last, so ok() holds only after both files were written to.
    dir_ = dir;
}

PamServices::~PamServices() {
    if (dir_.empty()) return;
    unlink((dir_ + "/passdb").c_str());
    unlink((dir_ + "/lumivex").c_str());
    // rmdir takes only an empty folder, hence the unlinks first.
    rmdir(dir_.c_str());
}

std::vector<std::string> PamServices::env() const {
    return {"LD_PRELOAD=" PAM_WRAPPER_PRELOAD, "PAM_WRAPPER=1", "PAM_WRAPPER_SERVICE_DIR=" + dir_,
            "LSAN_OPTIONS=suppressions=" PAM_LEAKS ":print_suppressions=0"};
}
