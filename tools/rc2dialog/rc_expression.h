// Integer expressions of ids, positions and styles, with names resolved
// through the #defines and the system constants.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/rc2dialog/rc_script.h"

class RcEvaluator {
public:
    RcEvaluator(const RcDefines& defines, bool conditionMode)
        : defines_(defines), conditionMode_(conditionMode) {}

    // Reads one expression from tokens[pos]; stops before ',' or an unknown
    // token. With stopAtBar, also stops before '|' (for style lists).
    bool evaluate(const std::vector<RcScriptToken>& tokens, std::size_t& pos, std::int64_t& value,
                  bool stopAtBar = false) {
        Cursor cursor{tokens, pos};
        bool ok = stopAtBar ? parseAnd(cursor, value) : parseOr(cursor, value);
        pos = cursor.pos;
        return ok;
    }

    const std::string& error() const { return error_; }

private:
    struct Cursor {
        const std::vector<RcScriptToken>& tokens;
        std::size_t pos;
        bool atPunct(const char* text) const {
            return pos < tokens.size() && tokens[pos].lexed.type == RcTokenType::Punct &&
                   tokens[pos].lexed.text == text;
        }
    };

    bool fail(const Cursor& cursor, const std::string& message);
    // Parentheses, unary operators and #defines each nest a call deeper:
    // a script is refused before it takes the whole stack.
    bool nestDeeper(const Cursor& cursor);
    bool parseOr(Cursor& c, std::int64_t& value);
    bool parseLogicalAnd(Cursor& c, std::int64_t& value);
    bool parseBitOr(Cursor& c, std::int64_t& value);
    bool parseAnd(Cursor& c, std::int64_t& value);
    bool parseEquality(Cursor& c, std::int64_t& value);
    bool parseSum(Cursor& c, std::int64_t& value);
    bool parseUnary(Cursor& c, std::int64_t& value);
    bool parsePrimary(Cursor& c, std::int64_t& value);
    bool parseDefined(Cursor& c, std::int64_t& value);
    bool resolveName(Cursor& c, const std::string& name, std::int64_t& value);

    const RcDefines& defines_;
    bool conditionMode_;
    std::string error_;
    int depth_ = 0;
    int nesting_ = 0;
    long expansions_ = 0;
};
