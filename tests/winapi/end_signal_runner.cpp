// Raises ending signals at the process-wide policy, in a process of its own
// so that the handlers are installed from scratch. Usage:
// end_signal_runner HOW SIGNAL..., where HOW is "loop" (the message loop
// ends the run), "plain", or "hup-ignored" (plain, SIGHUP ignored at the
// start). Writes "caught N;" once the signals are raised and "clean;" from
// the cleanup, then ends as the policy says. "slow" raises nothing: it
// writes "ready;" and waits for signals from outside, its cleanup taking
// half a second between "cleaning;" and "clean;".
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/winapi/end_signals.h"

namespace {

void say(const char* text)
{
    const ssize_t written = write(STDOUT_FILENO, text, std::strlen(text));
    (void)written;
}

void cleanup()
{
    say("clean;");
}

void slowCleanup()
{
    say("cleaning;");
    const timespec half{0, 500'000'000};
    nanosleep(&half, nullptr);
    say("clean;");
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        return 64;
    }
    const std::string how = argv[1];
    if (how == "slow") {
        lvAddEndSignalCleanup(slowCleanup);
        say("ready;");
        for (;;) {
            pause();
        }
    }
    if (how == "hup-ignored") {
        signal(SIGHUP, SIG_IGN);
    } else if (how != "loop" && how != "plain") {
        return 64;
    }
    // Twice: it still runs once.
    lvAddEndSignalCleanup(cleanup);
    lvAddEndSignalCleanup(cleanup);
    if (how == "loop") {
        lvEndSignalsThroughTheLoop();
    }
    for (int i = 2; i < argc; ++i) {
        raise(std::atoi(argv[i]));
    }
    say(("caught " + std::to_string(lvCaughtEndSignal()) + ";").c_str());
    lvEndAsSignalled();
    return 0;
}
