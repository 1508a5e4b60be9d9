// lumivex --lock: locks the session at once and shows the saver on the
// lock screen until PAM accepts the user's password.
#pragma once

#include "app/options.h"

// 0 once unlocked by the password; 1 with a message when the session
// cannot be locked here (it is then left as it was) or when the run ends
// otherwise (it then stays locked).
int runLock(const Options& options);
