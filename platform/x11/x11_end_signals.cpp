#include "platform/x11/x11_end_signals.h"

#include <signal.h>

#include <csignal>

namespace {

constexpr int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP};

volatile std::sig_atomic_t caught = 0;

void onEndSignal(int number) { caught = number; }

}  // namespace

void lvX11CatchEndSignals() {
    for (int number : kEndSignals) {
        struct sigaction now {};
        // Ignored, or handled by someone who means to: left alone.
        if (sigaction(number, nullptr, &now) != 0 || (now.sa_flags & SA_SIGINFO) != 0 || now.sa_handler != SIG_DFL)
            continue;
        struct sigaction action {};
        action.sa_handler = onEndSignal;
        sigemptyset(&action.sa_mask);
        // No SA_RESTART: the wait in the message loop returns at once.
        action.sa_flags = SA_RESETHAND;
        sigaction(number, &action, nullptr);
    }
}

int lvX11CaughtEndSignal() { return caught; }

void lvX11EndAsSignalled() {
    const int number = caught;
    if (number == 0) return;
    signal(number, SIG_DFL);
    raise(number);
}
