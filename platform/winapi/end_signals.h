// SIGINT, SIGTERM and SIGHUP: one policy for the whole process, whoever
// needs to know of them.
//  - Ignored when the process started: left ignored.
//  - A handler that was there before ours runs first. When it carries on,
//    so does the process; when it leaves the signal to end the process, the
//    cleanups run first.
//  - Otherwise the cleanups run and the process dies of the signal, as it
//    would have without us; unless a message loop ends the run: then the
//    first signal is only noted, and the process dies of it once the loop
//    has ended (lvEndAsSignalled). A second signal ends it at once.
//  - While a handler runs the others wait: a second, different signal
//    never cuts the cleanups short.
#pragma once

#include <signal.h>

// Runs cleanup (async-signal-safe) before a signal ends the process, once;
// installs the handlers on first use. False when too many are registered.
bool lvAddEndSignalCleanup(void (*cleanup)());

// From now on the first signal is noted for the message loop to end the
// run through lvCaughtEndSignal, instead of ending the process.
void lvEndSignalsThroughTheLoop();

// The signal noted, or 0.
int lvCaughtEndSignal();

// Runs the cleanups and dies of the signal noted, if any; returns otherwise.
void lvEndAsSignalled();

// Runs the cleanups and dies of this signal, blocked or not: for a loop
// that reads the ending signals itself (through a signalfd).
[[noreturn]] void lvDieOf(int number);

// The three signals, to block them around a step that must not be cut.
sigset_t lvEndSignalSet();
