/*
 * Evaluates integer expressions from resource scripts by recursive descent, working on tokens and
 * computing the value while parsing, with no tree built. Control enters at parseOr and descends
 * one method per precedence level to parsePrimary, which returns to parseOr for parentheses and,
 * through resolveName, for the bodies of defines. The methods share one cursor, moved past what
 * has been read, and report failure by returning false with error_ set. Counters kept in the
 * evaluator limit nesting and expansion across the whole descent.
 */
#include "tools/rc2dialog/rc_expression.h"

#include <algorithm>

#include "tools/rc2dialog/windows_constants.h"

bool RcEvaluator::fail(const Cursor& cursor, const std::string& message) {
    // At the end of the input the position is clamped to the last token, so the error still has a
    // place to name; the list must hold at least one token.
    const RcScriptToken& at = cursor.tokens[std::min(cursor.pos, cursor.tokens.size() - 1)];
    error_ = rcErrorAt(at, message);
    return false;
}

namespace {

constexpr int kMostNesting = 256;

}  // namespace

// Unary operators, parentheses and define bodies share this count, as each recurses on the stack.
// A caller lowers nesting_ itself, and only after success: a refused level was not counted.
bool RcEvaluator::nestDeeper(const Cursor& cursor) {
    if (nesting_ >= kMostNesting) {
        return fail(cursor, "expression too deeply nested (more than " + std::to_string(kMostNesting) + " levels)");
    }
    ++nesting_;
    return true;
}

// Stops at the first token that cannot continue the expression, leaving the caller to check what
// follows.
bool RcEvaluator::parseOr(Cursor& c, std::int64_t& value) {
    if (!parseLogicalAnd(c, value)) return false;
    while (c.atPunct("||")) {
        ++c.pos;
        std::int64_t right = 0;
        // The right side is read even when the left already decides, since the cursor must pass
        // it; an error there fails the whole expression.
        if (!parseLogicalAnd(c, right)) return false;
        value = (value != 0 || right != 0) ? 1 : 0;
    }
    return true;
}

bool RcEvaluator::parseLogicalAnd(Cursor& c, std::int64_t& value) {
    if (!parseBitOr(c, value)) return false;
    while (c.atPunct("&&")) {
        ++c.pos;
        std::int64_t right = 0;
        if (!parseBitOr(c, right)) return false;
        value = (value != 0 && right != 0) ? 1 : 0;
    }
    return true;
}

bool RcEvaluator::parseBitOr(Cursor& c, std::int64_t& value) {
    if (!parseAnd(c, value)) return false;
    while (c.atPunct("|")) {
        ++c.pos;
        std::int64_t right = 0;
        if (!parseAnd(c, right)) return false;
        value |= right;
    }
    return true;
}

bool RcEvaluator::parseAnd(Cursor& c, std::int64_t& value) {
    if (!parseEquality(c, value)) return false;
    while (c.atPunct("&")) {
        ++c.pos;
        std::int64_t right = 0;
        if (!parseEquality(c, right)) return false;
        value &= right;
    }
    return true;
}

bool RcEvaluator::parseEquality(Cursor& c, std::int64_t& value) {
    if (!parseSum(c, value)) return false;
    while (c.atPunct("==") || c.atPunct("!=")) {
        bool equal = c.atPunct("==");
        ++c.pos;
        std::int64_t right = 0;
        if (!parseSum(c, right)) return false;
        // For 3 != 4 both value == right and equal are false, so they match and the result is 1.
        value = ((value == right) == equal) ? 1 : 0;
    }
    return true;
}

bool RcEvaluator::parseSum(Cursor& c, std::int64_t& value) {
    if (!parseUnary(c, value)) return false;
    while (c.atPunct("+") || c.atPunct("-")) {
        bool plus = c.atPunct("+");
        ++c.pos;
        std::int64_t right = 0;
        if (!parseUnary(c, right)) return false;
        // Folding into value as it goes groups from the left: 10 - 4 - 3 gives 3, not 9.
        value = plus ? value + right : value - right;
    }
    return true;
}

bool RcEvaluator::parseUnary(Cursor& c, std::int64_t& value) {
    if (c.atPunct("-") || c.atPunct("~") || c.atPunct("!") || c.atPunct("+")) {
        std::string op = c.tokens[c.pos].lexed.text;
        if (!nestDeeper(c)) return false;
        ++c.pos;
        const bool ok = parseUnary(c, value);
        --nesting_;
        if (!ok) return false;
        if (op == "-") value = -value;
        if (op == "~") value = ~value;
        if (op == "!") value = value == 0 ? 1 : 0;
        return true;
    }
    return parsePrimary(c, value);
}

bool RcEvaluator::parsePrimary(Cursor& c, std::int64_t& value) {
    if (c.pos >= c.tokens.size()) return fail(c, "expression ends too early");
    const RcToken& token = c.tokens[c.pos].lexed;
    if (token.type == RcTokenType::Number) {
        value = token.number;
        ++c.pos;
        return true;
    }
    if (c.atPunct("(")) {
        if (!nestDeeper(c)) return false;
        ++c.pos;
        const bool ok = parseOr(c, value);
        --nesting_;
        if (!ok) return false;
        if (!c.atPunct(")")) return fail(c, "expected ')'");
        ++c.pos;
        return true;
    }
    if (token.type != RcTokenType::Identifier) {
        return fail(c, "expected a number or a name, found '" + token.text + "'");
    }
    // Tested before resolveName, which would look the word up as an ordinary name.
    if (conditionMode_ && token.text == "defined") return parseDefined(c, value);
    ++c.pos;
    return resolveName(c, token.text, value);
}

bool RcEvaluator::parseDefined(Cursor& c, std::int64_t& value) {
    ++c.pos;
    bool parenthesized = c.atPunct("(");
    if (parenthesized) ++c.pos;
    if (c.pos >= c.tokens.size()) return fail(c, "defined needs a name");
    // Only the script's defines count, with or without parameters; a name known just from
    // windowsConstants gives 0.
    value = defines_.count(c.tokens[c.pos].lexed.text) ? 1 : 0;
    ++c.pos;
    if (parenthesized) {
        if (!c.atPunct(")")) return fail(c, "expected ')'");
        ++c.pos;
    }
    return true;
}

bool RcEvaluator::resolveName(Cursor& c, const std::string& name, std::int64_t& value) {
    auto define = defines_.find(name);
    if (define != defines_.end()) {
        if (define->second.functionLike) {
            return fail(c, "macro with parameters used as a value: " + name);
        }
        // Stops a define that refers to itself, directly or through others.
        if (++depth_ > 32) return fail(c, "#define too deeply nested: " + name);
        // Names used more than once in a body multiply at every level.
        if (++expansions_ > 100000) return fail(c, "#define expands too far: " + name);
        const std::vector<RcScriptToken>& body = define->second.body;
        if (body.empty()) return fail(c, name + " is defined empty");
        Cursor inner{body, 0};
        if (!nestDeeper(c)) return false;
        // The body is evaluated as a unit, not pasted in as text: with A defined as 1 + 2, -A is
        // -3, not 1.
        bool ok = parseOr(inner, value);
        --nesting_;
        --depth_;
        // Tokens left over, as in a body of 1 2, are an error, reported at their place in the
        // define.
        if (ok && inner.pos != body.size()) return fail(inner, "cannot read #define " + name);
        return ok;
    }
    auto constant = windowsConstants().find(name);
    if (constant != windowsConstants().end()) {
        value = constant->second;
        return true;
    }
    if (conditionMode_) {
        value = 0;  // an unknown name in #if counts as 0
        return true;
    }
    return fail(c, "unknown name " + name);
}
