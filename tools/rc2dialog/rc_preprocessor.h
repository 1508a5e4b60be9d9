// Runs the preprocessor over a script and its quoted includes, leaving the
// resource statements as one token stream and the #defines in a table.
#pragma once

#include <string>
#include <vector>

#include "tools/rc2dialog/rc_reader.h"
#include "tools/rc2dialog/rc_script.h"

// Fills script; on failure returns false with error "file:line: message".
bool preprocessRcScript(const std::string& path, const std::vector<std::string>& includeDirs,
                        const RcFileLoader& load, RcScript& script, std::string& error);
