// A full-screen saver on GNOME first closes the Shell's overview: open, it
// would show the saver as one thumbnail among the windows and keep the keys.
#pragma once

// Where XDG_CURRENT_DESKTOP names GNOME; elsewhere nothing is loaded or asked.
// Says in one line when the overview stays open.
void closeGnomeOverviewBeforeShowing();
