// Where MessageBoxA shows its text: a GTK message box when a display can be
// opened, standard error otherwise.
#pragma once

// Headless runs must never stop at a modal box, even with a display around.
void lvMessageBoxUseStandardError(bool on);
