// Opt-in tick count for whole-run measurements: with LUMIVEX_TICK_REPORT set
// in the environment, the program prints one line on standard error when it
// ends, normally or by SIGTERM, SIGINT or SIGHUP:
//   lumivex: ticks N first_ns F last_ns L
// (the timer messages sent, and the monotonic times of the first and last).
#pragma once

// Does nothing unless LUMIVEX_TICK_REPORT is set.
void installTickReport();
void printTickReportIfWanted();
