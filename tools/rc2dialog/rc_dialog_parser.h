// Reads the resource statements: dialogs in full, everything else skipped.
#pragma once

#include <string>
#include <vector>

#include "tools/rc2dialog/rc_reader.h"
#include "tools/rc2dialog/rc_script.h"

// Appends the script's dialogs; on failure returns false with error
// "file:line: message".
bool parseRcDialogs(const RcScript& script, std::vector<RcDialog>& dialogs, std::string& error);
