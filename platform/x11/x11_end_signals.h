// Ending on SIGINT, SIGTERM or SIGHUP while drawing into a window lumivex
// does not own: the signal is noted, the run ends through the message loop
// so that the window can be handed back repainted in its owner's
// background, and then the process dies of the same signal, as it would
// have at once.
#pragma once

// Catches the three signals where nothing else handles them; a second
// signal ends the process at once.
void lvX11CatchEndSignals();
// The signal caught, or 0.
int lvX11CaughtEndSignal();
// Dies of the signal caught, if any; returns otherwise.
void lvX11EndAsSignalled();
