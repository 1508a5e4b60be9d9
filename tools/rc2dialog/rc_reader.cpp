// The reader's two passes: the preprocessor, then the dialog parser.
#include "tools/rc2dialog/rc_reader.h"

#include <fstream>
#include <sstream>

#include "tools/rc2dialog/rc_dialog_parser.h"
#include "tools/rc2dialog/rc_preprocessor.h"

// Each failure leaves the dialogs empty, so a caller never gets half a script along with an error.
RcReadResult readRcDialogs(const std::string& path, const std::vector<std::string>& includeDirs,
                           const RcFileLoader& load) {
    RcReadResult result;
    RcScript script;
    if (!preprocessRcScript(path, includeDirs, load, script, result.error)) {
        return result;
    }
    if (!parseRcDialogs(script, result.dialogs, result.error)) {
        result.dialogs.clear();
        return result;
    }
    for (std::size_t i = 0; i < result.dialogs.size(); ++i) {
        // Compares each dialog with those before it: for ids 100, 101, 100 the third matches the
        // first.
        for (std::size_t j = 0; j < i; ++j) {
            if (result.dialogs[i].id == result.dialogs[j].id) {
                result.error = path + ": dialog " + std::to_string(result.dialogs[i].id) +
                               " is defined twice";
                result.dialogs.clear();
                return result;
            }
        }
    }
    return result;
}

std::optional<std::string> loadRcFile(const std::string& path) {
    // Binary mode keeps the bytes as they are; the lexer skips '\r' as white space.
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    // Asks the file and not the text stream: copying an empty file sets the fail bit on text, yet
    // an empty script is not a read error.
    if (file.bad()) return std::nullopt;
    return text.str();
}
