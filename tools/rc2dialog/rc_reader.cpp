#include "tools/rc2dialog/rc_reader.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <fstream>
#include <map>
#include <sstream>

#include "tools/rc2dialog/rc_lexer.h"
#include "tools/rc2dialog/windows_constants.h"

namespace {

struct Token {
    RcToken lexed;
    const std::string* file;
};

struct Define {
    std::vector<Token> body;
    bool functionLike;
};

std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string directoryOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

// Runs the preprocessor over a script and its quoted includes, leaving the
// resource statements as one token stream and the #defines in a table.
class Preprocessor {
public:
    Preprocessor(const std::vector<std::string>& includeDirs, const RcFileLoader& load)
        : includeDirs_(includeDirs), load_(load) {
        // What the resource compiler defines for the scripts it reads.
        defines_["RC_INVOKED"] = numberDefine(1);
        defines_["_WIN32"] = numberDefine(1);
    }

    bool run(const std::string& path) { return processFile(path, nullptr); }

    std::vector<Token>& tokens() { return tokens_; }
    const std::map<std::string, Define>& defines() const { return defines_; }
    const std::string& error() const { return error_; }

private:
    struct Condition {
        bool active;      // this branch is being read
        bool taken;       // some branch of this #if was already read
        bool outerActive;
    };

    Define numberDefine(std::int64_t value) {
        RcToken token{RcTokenType::Number, std::to_string(value), value, 0, 0, 0, false};
        return Define{{Token{token, &builtinFile_}}, false};
    }

    bool fail(const Token& at, const std::string& message) {
        error_ = *at.file + ":" + std::to_string(at.lexed.line) + ": " + message;
        return false;
    }

    bool active() const { return conditions_.empty() || conditions_.back().active; }

    bool processFile(const std::string& path, const Token* includedFrom) {
        if (++depth_ > 32) return fail(*includedFrom, "#include nested too deeply");
        // Files that include each other more than once (no guard) multiply.
        if (includedFrom && ++filesIncluded_ > 256) return fail(*includedFrom, "more than 256 files included");
        std::optional<std::string> text = load_(path);
        if (!text) {
            if (includedFrom) return fail(*includedFrom, "cannot read included file " + path);
            error_ = path + ": cannot read the file";
            return false;
        }
        const std::string* file = &fileNames_.emplace_back(path);
        RcLexResult lexed = lexRcText(*text);
        if (!lexed.error.empty()) {
            error_ = path + ":" + lexed.error.substr(5);  // "line N: ..." becomes "path:N: ..."
            return false;
        }
        std::size_t conditionDepth = conditions_.size();
        const std::vector<RcToken>& all = lexed.tokens;
        for (std::size_t i = 0; i < all.size();) {
            bool startsLine = i == 0 || all[i - 1].logicalLine != all[i].logicalLine;
            if (startsLine && all[i].type == RcTokenType::Punct && all[i].text == "#") {
                std::vector<Token> directive;
                std::size_t j = i;
                while (j < all.size() && all[j].logicalLine == all[i].logicalLine) {
                    directive.push_back(Token{all[j], file});
                    ++j;
                }
                if (!handleDirective(directive, path)) return false;
                i = j;
                continue;
            }
            if (active()) tokens_.push_back(Token{all[i], file});
            ++i;
        }
        if (conditions_.size() != conditionDepth) {
            error_ = path + ": #if without #endif";
            return false;
        }
        --depth_;
        return true;
    }

    bool handleDirective(const std::vector<Token>& line, const std::string& path) {
        const Token& hash = line[0];
        if (line.size() < 2) return true;  // a lone '#' does nothing
        std::string name = line[1].lexed.text;
        if (name == "ifdef" || name == "ifndef") {
            if (line.size() < 3) return fail(hash, "#" + name + " needs a name");
            bool defined = defines_.count(line[2].lexed.text) > 0;
            pushCondition(name == "ifdef" ? defined : !defined);
            return true;
        }
        if (name == "if") {
            std::int64_t value = 0;
            if (active() && !evaluateCondition(line, value)) return false;
            pushCondition(value != 0);
            return true;
        }
        if (name == "elif" || name == "else") {
            if (conditions_.empty()) return fail(hash, "#" + name + " without #if");
            Condition& condition = conditions_.back();
            std::int64_t value = 1;
            if (name == "elif" && condition.outerActive && !condition.taken &&
                !evaluateCondition(line, value)) {
                return false;
            }
            condition.active = condition.outerActive && !condition.taken && value != 0;
            condition.taken = condition.taken || condition.active;
            return true;
        }
        if (name == "endif") {
            if (conditions_.empty()) return fail(hash, "#endif without #if");
            conditions_.pop_back();
            return true;
        }
        if (!active()) return true;
        if (name == "define") return handleDefine(line);
        if (name == "undef") {
            if (line.size() >= 3) defines_.erase(line[2].lexed.text);
            return true;
        }
        if (name == "include") return handleInclude(line, path);
        if (name == "error") return fail(hash, "#error in the script");
        return true;  // #pragma and the like change nothing here
    }

    void pushCondition(bool value) {
        bool outer = active();
        conditions_.push_back(Condition{outer && value, outer && value, outer});
    }

    bool handleDefine(const std::vector<Token>& line) {
        if (line.size() < 3 || line[2].lexed.type != RcTokenType::Identifier) {
            return fail(line[0], "#define needs a name");
        }
        const RcToken& name = line[2].lexed;
        Define define{{line.begin() + 3, line.end()}, false};
        // A '(' right after the name makes a macro with parameters.
        define.functionLike = line.size() > 3 && line[3].lexed.text == "(" &&
                              line[3].lexed.offset == name.offset + name.text.size();
        defines_[name.text] = define;
        return true;
    }

    bool handleInclude(const std::vector<Token>& line, const std::string& path) {
        if (line.size() < 3 || line[2].lexed.type != RcTokenType::String) {
            return fail(line[0], "#include needs a \"file\" or <file>");
        }
        const RcToken& target = line[2].lexed;
        std::vector<std::string> candidates;
        if (!target.angleInclude) candidates.push_back(directoryOf(path) + "/" + target.text);
        for (const std::string& dir : includeDirs_) candidates.push_back(dir + "/" + target.text);
        for (const std::string& candidate : candidates) {
            if (load_(candidate)) return processFile(candidate, &line[0]);
        }
        // A system header: its constants are built in.
        if (target.angleInclude) return true;
        return fail(line[0], "cannot find included file \"" + target.text + "\"");
    }

    bool evaluateCondition(const std::vector<Token>& line, std::int64_t& value);

    std::vector<std::string> includeDirs_;
    const RcFileLoader& load_;
    std::deque<std::string> fileNames_;
    std::string builtinFile_ = "<built-in>";
    std::vector<Token> tokens_;
    std::map<std::string, Define> defines_;
    std::vector<Condition> conditions_;
    std::string error_;
    int depth_ = 0;
    int filesIncluded_ = 0;
};

// Integer expressions of ids, positions and styles, with names resolved
// through the #defines and the system constants.
class Evaluator {
public:
    Evaluator(const std::map<std::string, Define>& defines, bool conditionMode)
        : defines_(defines), conditionMode_(conditionMode) {}

    // Reads one expression from tokens[pos]; stops before ',' or an unknown
    // token. With stopAtBar, also stops before '|' (for style lists).
    bool evaluate(const std::vector<Token>& tokens, std::size_t& pos, std::int64_t& value,
                  bool stopAtBar = false) {
        Cursor cursor{tokens, pos};
        bool ok = stopAtBar ? parseAnd(cursor, value) : parseOr(cursor, value);
        pos = cursor.pos;
        return ok;
    }

    const std::string& error() const { return error_; }

private:
    struct Cursor {
        const std::vector<Token>& tokens;
        std::size_t pos;
        bool atPunct(const char* text) const {
            return pos < tokens.size() && tokens[pos].lexed.type == RcTokenType::Punct &&
                   tokens[pos].lexed.text == text;
        }
    };

    bool fail(const Cursor& cursor, const std::string& message) {
        const Token& at = cursor.tokens[std::min(cursor.pos, cursor.tokens.size() - 1)];
        error_ = *at.file + ":" + std::to_string(at.lexed.line) + ": " + message;
        return false;
    }

    bool parseOr(Cursor& c, std::int64_t& value) {
        if (!parseLogicalAnd(c, value)) return false;
        while (c.atPunct("||")) {
            ++c.pos;
            std::int64_t right = 0;
            if (!parseLogicalAnd(c, right)) return false;
            value = (value != 0 || right != 0) ? 1 : 0;
        }
        return true;
    }

    bool parseLogicalAnd(Cursor& c, std::int64_t& value) {
        if (!parseBitOr(c, value)) return false;
        while (c.atPunct("&&")) {
            ++c.pos;
            std::int64_t right = 0;
            if (!parseBitOr(c, right)) return false;
            value = (value != 0 && right != 0) ? 1 : 0;
        }
        return true;
    }

    bool parseBitOr(Cursor& c, std::int64_t& value) {
        if (!parseAnd(c, value)) return false;
        while (c.atPunct("|")) {
            ++c.pos;
            std::int64_t right = 0;
            if (!parseAnd(c, right)) return false;
            value |= right;
        }
        return true;
    }

    bool parseAnd(Cursor& c, std::int64_t& value) {
        if (!parseEquality(c, value)) return false;
        while (c.atPunct("&")) {
            ++c.pos;
            std::int64_t right = 0;
            if (!parseEquality(c, right)) return false;
            value &= right;
        }
        return true;
    }

    bool parseEquality(Cursor& c, std::int64_t& value) {
        if (!parseSum(c, value)) return false;
        while (c.atPunct("==") || c.atPunct("!=")) {
            bool equal = c.atPunct("==");
            ++c.pos;
            std::int64_t right = 0;
            if (!parseSum(c, right)) return false;
            value = ((value == right) == equal) ? 1 : 0;
        }
        return true;
    }

    bool parseSum(Cursor& c, std::int64_t& value) {
        if (!parseUnary(c, value)) return false;
        while (c.atPunct("+") || c.atPunct("-")) {
            bool plus = c.atPunct("+");
            ++c.pos;
            std::int64_t right = 0;
            if (!parseUnary(c, right)) return false;
            value = plus ? value + right : value - right;
        }
        return true;
    }

    bool parseUnary(Cursor& c, std::int64_t& value) {
        if (c.atPunct("-") || c.atPunct("~") || c.atPunct("!") || c.atPunct("+")) {
            std::string op = c.tokens[c.pos].lexed.text;
            ++c.pos;
            if (!parseUnary(c, value)) return false;
            if (op == "-") value = -value;
            if (op == "~") value = ~value;
            if (op == "!") value = value == 0 ? 1 : 0;
            return true;
        }
        return parsePrimary(c, value);
    }

    bool parsePrimary(Cursor& c, std::int64_t& value) {
        if (c.pos >= c.tokens.size()) return fail(c, "expression ends too early");
        const RcToken& token = c.tokens[c.pos].lexed;
        if (token.type == RcTokenType::Number) {
            value = token.number;
            ++c.pos;
            return true;
        }
        if (c.atPunct("(")) {
            ++c.pos;
            if (!parseOr(c, value)) return false;
            if (!c.atPunct(")")) return fail(c, "expected ')'");
            ++c.pos;
            return true;
        }
        if (token.type != RcTokenType::Identifier) {
            return fail(c, "expected a number or a name, found '" + token.text + "'");
        }
        if (conditionMode_ && token.text == "defined") return parseDefined(c, value);
        ++c.pos;
        return resolveName(c, token.text, value);
    }

    bool parseDefined(Cursor& c, std::int64_t& value) {
        ++c.pos;
        bool parenthesized = c.atPunct("(");
        if (parenthesized) ++c.pos;
        if (c.pos >= c.tokens.size()) return fail(c, "defined needs a name");
        value = defines_.count(c.tokens[c.pos].lexed.text) ? 1 : 0;
        ++c.pos;
        if (parenthesized) {
            if (!c.atPunct(")")) return fail(c, "expected ')'");
            ++c.pos;
        }
        return true;
    }

    bool resolveName(Cursor& c, const std::string& name, std::int64_t& value) {
        auto define = defines_.find(name);
        if (define != defines_.end()) {
            if (define->second.functionLike) {
                return fail(c, "macro with parameters used as a value: " + name);
            }
            if (++depth_ > 32) return fail(c, "#define nested too deeply: " + name);
            // Names used more than once in a body multiply at every level.
            if (++expansions_ > 100000) return fail(c, "#define expands too far: " + name);
            const std::vector<Token>& body = define->second.body;
            if (body.empty()) return fail(c, name + " is defined empty");
            Cursor inner{body, 0};
            bool ok = parseOr(inner, value);
            --depth_;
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

    const std::map<std::string, Define>& defines_;
    bool conditionMode_;
    std::string error_;
    int depth_ = 0;
    long expansions_ = 0;
};

bool Preprocessor::evaluateCondition(const std::vector<Token>& line, std::int64_t& value) {
    std::vector<Token> expression(line.begin() + 2, line.end());
    if (expression.empty()) return fail(line[0], "#if needs a condition");
    Evaluator evaluator(defines_, true);
    std::size_t pos = 0;
    if (!evaluator.evaluate(expression, pos, value)) {
        error_ = evaluator.error();
        return false;
    }
    if (pos != expression.size()) return fail(line[0], "cannot read the #if condition");
    return true;
}

// Reads the resource statements: dialogs in full, everything else skipped.
class DialogParser {
public:
    DialogParser(const std::vector<Token>& tokens, const std::map<std::string, Define>& defines)
        : tokens_(tokens), evaluator_(defines, false) {}

    bool run(std::vector<RcDialog>& dialogs) {
        while (pos_ < tokens_.size()) {
            if (isBlockStart()) {
                if (!skipBlock()) return false;
            } else if (isWord(pos_ + 1, "DIALOG") || isWord(pos_ + 1, "DIALOGEX")) {
                RcDialog dialog{};
                if (!parseDialog(dialog)) return false;
                dialogs.push_back(dialog);
            } else {
                ++pos_;
            }
        }
        return true;
    }

    const std::string& error() const { return error_; }

private:
    bool fail(const std::string& message) {
        const Token& at = tokens_[std::min(pos_, tokens_.size() - 1)];
        error_ = *at.file + ":" + std::to_string(at.lexed.line) + ": " + message;
        return false;
    }

    bool isWord(std::size_t at, const char* word) const {
        return at < tokens_.size() && tokens_[at].lexed.type == RcTokenType::Identifier &&
               upper(tokens_[at].lexed.text) == word;
    }

    bool isPunct(const char* text) const {
        return pos_ < tokens_.size() && tokens_[pos_].lexed.type == RcTokenType::Punct &&
               tokens_[pos_].lexed.text == text;
    }

    bool isBlockStart() const { return isPunct("{") || isWord(pos_, "BEGIN"); }
    bool isBlockEnd() const { return isPunct("}") || isWord(pos_, "END"); }

    std::string describeNext() const {
        if (pos_ >= tokens_.size()) return "the end of the script";
        return "'" + tokens_[pos_].lexed.text + "'";
    }

    bool skipBlock() {
        int depth = 0;
        do {
            if (pos_ >= tokens_.size()) return fail("BEGIN without END");
            if (isBlockStart()) ++depth;
            if (isBlockEnd()) --depth;
            ++pos_;
        } while (depth > 0);
        return true;
    }

    bool expectComma(const std::string& after) {
        if (!isPunct(",")) return fail("expected ',' after " + after + ", found " + describeNext());
        ++pos_;
        return true;
    }

    bool number(int& value, const std::string& what) {
        std::int64_t wide = 0;
        if (pos_ >= tokens_.size()) return fail("expected " + what + ", found the end of the script");
        if (!evaluator_.evaluate(tokens_, pos_, wide)) {
            error_ = evaluator_.error() + " (reading " + what + ")";
            return false;
        }
        if (wide < INT32_MIN || wide > UINT32_MAX) return fail(what + " out of range");
        value = static_cast<int>(static_cast<std::uint32_t>(wide));
        return true;
    }

    bool text(std::string& value, const std::string& what) {
        if (pos_ >= tokens_.size() || tokens_[pos_].lexed.type != RcTokenType::String) {
            return fail("expected " + what + " as a \"string\", found " + describeNext());
        }
        value = tokens_[pos_++].lexed.text;
        return true;
    }

    // NOT name clears bits of the start value; other terms are or-ed in.
    bool style(std::uint32_t& value, const std::string& what) {
        for (;;) {
            bool clear = isWord(pos_, "NOT");
            if (clear) ++pos_;
            std::int64_t term = 0;
            if (!evaluator_.evaluate(tokens_, pos_, term, true)) {
                error_ = evaluator_.error() + " (reading " + what + ")";
                return false;
            }
            std::uint32_t bits = static_cast<std::uint32_t>(term);
            value = clear ? value & ~bits : value | bits;
            if (!isPunct("|")) return true;
            ++pos_;
        }
    }

    bool numbers(std::initializer_list<int*> values, const std::string& what) {
        bool first = true;
        for (int* value : values) {
            if (!first && !expectComma(what)) return false;
            if (!number(*value, what)) return false;
            first = false;
        }
        return true;
    }

    bool parseDialog(RcDialog& dialog) {
        int nameLine = tokens_[pos_].lexed.line;
        if (tokens_[pos_].lexed.type == RcTokenType::String) {
            return fail("dialog \"" + tokens_[pos_].lexed.text + "\" needs a numeric id");
        }
        std::size_t namePos = pos_;
        if (!number(dialog.id, "the dialog id")) {
            pos_ = namePos;
            return fail("dialog " + tokens_[namePos].lexed.text + " needs a numeric id");
        }
        bool extended = isWord(pos_, "DIALOGEX");
        ++pos_;
        std::string where = "dialog " + std::to_string(dialog.id);
        static const char* memoryFlags[] = {"DISCARDABLE", "MOVEABLE", "PURE", "PRELOAD",
                                            "LOADONCALL", "FIXED", "IMPURE"};
        while (std::any_of(std::begin(memoryFlags), std::end(memoryFlags),
                           [&](const char* flag) { return isWord(pos_, flag); })) {
            ++pos_;
        }
        if (!numbers({&dialog.x, &dialog.y, &dialog.width, &dialog.height},
                     "the position and size of " + where)) {
            return false;
        }
        int helpId = 0;
        if (extended && isPunct(",")) {
            ++pos_;
            if (!number(helpId, "the help id of " + where)) return false;
        }
        dialog.style = kWsPopup | kWsBorder | kWsSysMenu;
        dialog.fontPoints = 0;
        while (!isBlockStart()) {
            if (pos_ >= tokens_.size()) return fail(where + " has no BEGIN");
            if (!parseDialogOption(dialog, where)) return false;
        }
        ++pos_;
        while (!isBlockEnd()) {
            if (pos_ >= tokens_.size()) {
                pos_ = tokens_.size();
                error_ = *tokens_.back().file + ":" + std::to_string(nameLine) + ": " + where +
                         " has no END";
                return false;
            }
            RcControl control{};
            if (!parseControl(control, extended, where)) return false;
            dialog.controls.push_back(control);
        }
        ++pos_;
        return true;
    }

    bool parseDialogOption(RcDialog& dialog, const std::string& where) {
        std::string option = upper(tokens_[pos_].lexed.text);
        ++pos_;
        if (option == "STYLE") {
            dialog.style = 0;
            return style(dialog.style, "the style of " + where);
        }
        if (option == "CAPTION") return text(dialog.caption, "the caption of " + where);
        if (option == "FONT") {
            if (!number(dialog.fontPoints, "the font size of " + where)) return false;
            if (!expectComma("the font size")) return false;
            if (!text(dialog.fontFace, "the font name of " + where)) return false;
            while (isPunct(",")) {  // weight, italic, character set
                ++pos_;
                int ignored = 0;
                if (!number(ignored, "the font of " + where)) return false;
            }
            return true;
        }
        int ignored = 0;
        if (option == "EXSTYLE" || option == "CHARACTERISTICS" || option == "VERSION") {
            std::uint32_t bits = 0;
            return style(bits, option + " of " + where);
        }
        if (option == "LANGUAGE") return numbers({&ignored, &ignored}, "LANGUAGE of " + where);
        if (option == "MENU" || option == "CLASS") {
            if (pos_ >= tokens_.size()) return fail(option + " needs a name");
            ++pos_;
            return true;
        }
        --pos_;
        return fail("unexpected " + describeNext() + " in " + where);
    }

    bool parseControl(RcControl& control, bool extended, const std::string& where) {
        std::string keyword = upper(tokens_[pos_].lexed.text);
        std::string what = keyword + " in " + where;
        struct Kind {
            const char* keyword;
            RcControlKind kind;
            std::uint32_t style;
            bool hasText;
        };
        static const Kind kinds[] = {
            {"PUSHBUTTON", RcControlKind::PushButton, kBsPushButton | kWsTabStop, true},
            {"DEFPUSHBUTTON", RcControlKind::DefaultPushButton, kBsDefPushButton | kWsTabStop,
             true},
            {"EDITTEXT", RcControlKind::Edit, kEsLeft | kWsBorder | kWsTabStop, false},
            {"LTEXT", RcControlKind::Label, kSsLeft | kWsGroup, true},
            {"CTEXT", RcControlKind::Label, kSsCenter | kWsGroup, true},
            {"RTEXT", RcControlKind::Label, kSsRight | kWsGroup, true},
            {"GROUPBOX", RcControlKind::GroupBox, kBsGroupBox, true},
        };
        ++pos_;
        if (keyword == "CONTROL") return parseGenericControl(control, extended, what);
        const Kind* kind = nullptr;
        for (const Kind& candidate : kinds) {
            if (keyword == candidate.keyword) kind = &candidate;
        }
        if (!kind) {
            --pos_;
            return fail("the Linux dialogs cannot show " + describeNext() + " in " + where);
        }
        control.kind = kind->kind;
        control.style = kWsChild | kWsVisible | kind->style;
        if (kind->hasText) {
            if (!text(control.text, "the text of " + what)) return false;
            if (!expectComma("the text of " + what)) return false;
        }
        if (!numbers({&control.id, &control.x, &control.y, &control.width, &control.height},
                     "the id, position and size of " + what)) {
            return false;
        }
        return optionalStyles(control, extended, what);
    }

    bool optionalStyles(RcControl& control, bool extended, const std::string& what) {
        if (!isPunct(",")) return true;
        ++pos_;
        if (!style(control.style, "the style of " + what)) return false;
        if (!isPunct(",")) return true;
        ++pos_;
        std::uint32_t exStyle = 0;
        if (!style(exStyle, "the extended style of " + what)) return false;
        if (extended && isPunct(",")) {
            ++pos_;
            int helpId = 0;
            return number(helpId, "the help id of " + what);
        }
        return true;
    }

    bool parseGenericControl(RcControl& control, bool extended, const std::string& what) {
        if (!text(control.text, "the text of " + what)) return false;
        if (!expectComma("the text of " + what)) return false;
        if (!number(control.id, "the id of " + what)) return false;
        if (!expectComma("the id of " + what)) return false;
        if (pos_ >= tokens_.size()) return fail("expected the class of " + what);
        std::string className = upper(tokens_[pos_].lexed.text);
        ++pos_;
        if (!expectComma("the class of " + what)) return false;
        control.style = kWsChild | kWsVisible;
        if (!style(control.style, "the style of " + what)) return false;
        if (!expectComma("the style of " + what)) return false;
        if (!numbers({&control.x, &control.y, &control.width, &control.height},
                     "the position and size of " + what)) {
            return false;
        }
        if (isPunct(",")) {
            ++pos_;
            std::uint32_t exStyle = 0;
            if (!style(exStyle, "the extended style of " + what)) return false;
            if (extended && isPunct(",")) {
                ++pos_;
                int helpId = 0;
                if (!number(helpId, "the help id of " + what)) return false;
            }
        }
        return classifyGeneric(control, className, what);
    }

    bool classifyGeneric(RcControl& control, const std::string& className, const std::string& what) {
        std::uint32_t buttonType = control.style & kBsTypeMask;
        std::uint32_t staticType = control.style & kSsTypeMask;
        if (className == "BUTTON" && buttonType == kBsPushButton) {
            control.kind = RcControlKind::PushButton;
        } else if (className == "BUTTON" && buttonType == kBsDefPushButton) {
            control.kind = RcControlKind::DefaultPushButton;
        } else if (className == "BUTTON" && buttonType == kBsGroupBox) {
            control.kind = RcControlKind::GroupBox;
        } else if (className == "EDIT") {
            control.kind = RcControlKind::Edit;
        } else if (className == "STATIC" && staticType <= kSsRight) {
            control.kind = RcControlKind::Label;
        } else {
            --pos_;
            return fail("the Linux dialogs cannot show this " + what + " (class " + className +
                        ")");
        }
        return true;
    }

    const std::vector<Token>& tokens_;
    Evaluator evaluator_;
    std::size_t pos_ = 0;
    std::string error_;
};

}  // namespace

RcReadResult readRcDialogs(const std::string& path, const std::vector<std::string>& includeDirs,
                           const RcFileLoader& load) {
    RcReadResult result;
    Preprocessor preprocessor(includeDirs, load);
    if (!preprocessor.run(path)) {
        result.error = preprocessor.error();
        return result;
    }
    DialogParser parser(preprocessor.tokens(), preprocessor.defines());
    if (!parser.run(result.dialogs)) {
        result.dialogs.clear();
        result.error = parser.error();
        return result;
    }
    for (std::size_t i = 0; i < result.dialogs.size(); ++i) {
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
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    if (file.bad()) return std::nullopt;
    return text.str();
}
