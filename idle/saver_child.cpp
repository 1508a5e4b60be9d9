/*
 * Runs the saver as a forked copy of this program and tracks it by the pid in SaverChild, which
 * start, reap and stop all share. A pid above 0 is a child not yet collected; reaping or stopping
 * sets it back to -1. Reaping never blocks, so it can be polled, and stopping uses it while
 * waiting for SIGTERM to work.
 */
#include "idle/saver_child.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "idle/shared_ticks.h"

namespace {

// A saver ends within this of SIGTERM, or is killed.
constexpr int kStopWaitMs = 3000;

}  // namespace

bool startSaverChild(SaverChild& child, const std::vector<std::string>& arguments, int ticks_fd) {
    std::vector<const char*> argv{"lumivex"};
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        std::fprintf(stderr, "lumivex: cannot start the saver: %s\n", std::strerror(errno));
        return false;
    }
    if (pid == 0) {
        // Taken along should the watcher die without stopping it.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // Had the watcher died before prctl, no death signal would come; a changed parent pid
        // reveals it.
        if (getppid() != parent) _exit(1);
        // The watcher blocks the signals it reads through a descriptor.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        // Clearing close-on-exec here, after the fork, leaves the watcher's own descriptor flags
        // alone.
        if (ticks_fd >= 0 && fcntl(ticks_fd, F_SETFD, 0) == 0)
            setenv(kSaverTicksVariable, std::to_string(ticks_fd).c_str(), 1);
        execv("/proc/self/exe", const_cast<char* const*>(argv.data()));
        std::fprintf(stderr, "lumivex: cannot start the saver: %s\n", std::strerror(errno));
        _exit(127);
    }
    child.pid = pid;
    return true;
}

bool reapSaverChild(SaverChild& child) {
    if (child.pid <= 0) return true;
    int status = 0;
    pid_t done = waitpid(child.pid, &status, WNOHANG);
    if (done == 0) return false;
    child.pid = -1;
    return true;
}

void stopSaverChild(SaverChild& child) {
    if (child.pid <= 0) return;
    kill(child.pid, SIGTERM);
    // Up to 150 checks, 20 ms apart, before SIGKILL.
    for (int waited = 0; waited < kStopWaitMs; waited += 20) {
        if (reapSaverChild(child)) return;
        const timespec step{0, 20'000'000};
        nanosleep(&step, nullptr);
    }
    kill(child.pid, SIGKILL);
    waitpid(child.pid, nullptr, 0);
    child.pid = -1;
}
