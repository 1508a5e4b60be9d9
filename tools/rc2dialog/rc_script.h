// What the preprocessor hands on: the script's tokens, each with the file
// it came from, and the #defines in force at its end.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "tools/rc2dialog/rc_lexer.h"

struct RcScriptToken {
    RcToken lexed;
    const std::string* file;  // in RcScript::files
};

struct RcDefine {
    std::vector<RcScriptToken> body;
    bool functionLike;
};

using RcDefines = std::map<std::string, RcDefine>;

struct RcScript {
    std::deque<std::string> files;  // never moved: tokens point into it
    std::vector<RcScriptToken> tokens;
    RcDefines defines;
};

// "file:line: message" at a token.
inline std::string rcErrorAt(const RcScriptToken& at, const std::string& message)
{
    return *at.file + ":" + std::to_string(at.lexed.line) + ": " + message;
}
