/*
 * Walks the tokens of a script and, by recursion, of the files it includes, obeying directives and
 * appending the other tokens to the output. processFile gathers a logical line that begins with
 * '#' and passes it to handleDirective; tokens outside directives go out with macro names
 * unexpanded, provided the current branch is active. Nested files share the condition stack, the
 * define table and the output, so a #define in an included file holds for the lines after the
 * #include. The first failure stores one message, and each level then returns false.
 */
#include "tools/rc2dialog/rc_preprocessor.h"

#include "tools/rc2dialog/rc_expression.h"

namespace {

// A bare name yields ".", so "app.rc" including "ids.h" looks for "./ids.h".
std::string directoryOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

class Preprocessor {
public:
    // Holds references into script and to load, so both must outlive this object. builtinFile_
    // must be set before numberDefine is called, because the tokens it makes point at that name.
    Preprocessor(const std::vector<std::string>& includeDirs, const RcFileLoader& load, RcScript& script)
        : includeDirs_(includeDirs), load_(load), fileNames_(script.files), tokens_(script.tokens),
          defines_(script.defines), builtinFile_(&fileNames_.emplace_back("<built-in>")) {
        // What the resource compiler defines for the scripts it reads.
        defines_["RC_INVOKED"] = numberDefine(1);
        defines_["_WIN32"] = numberDefine(1);
    }

    bool run(const std::string& path) { return processFile(path, nullptr); }

    const std::string& error() const { return error_; }

private:
    struct Condition {
        bool active;      // this branch is being read
        bool taken;       // some branch of this #if was already read
        // Kept because once this entry is on the stack, active() reports the entry itself and no
        // longer the code around the #if.
        bool outerActive;
    };

    RcDefine numberDefine(std::int64_t value) {
        RcToken token{RcTokenType::Number, std::to_string(value), value, 0, 0, 0, false};
        return RcDefine{{RcScriptToken{token, builtinFile_}}, false};
    }

    bool fail(const RcScriptToken& at, const std::string& message) {
        error_ = rcErrorAt(at, message);
        return false;
    }

    bool active() const { return conditions_.empty() || conditions_.back().active; }

    bool processFile(const std::string& path, const RcScriptToken* includedFrom) {
        // The outermost file has depth 1, so includedFrom is never null when this limit is hit.
        if (++depth_ > 32) return fail(*includedFrom, "#include too deeply nested");
        // Files that include each other more than once (no guard) multiply.
        if (includedFrom && ++filesIncluded_ > 256) return fail(*includedFrom, "more than 256 files included");
        std::optional<std::string> text = load_(path);
        if (!text) {
            if (includedFrom) return fail(*includedFrom, "cannot read included file " + path);
            error_ = path + ": cannot read the file";
            return false;
        }
        // Tokens keep this pointer after the call ends; appending to a deque leaves references to
        // its elements valid.
        const std::string* file = &fileNames_.emplace_back(path);
        RcLexResult lexed = lexRcText(*text);
        if (!lexed.error.empty()) {
            error_ = path + ":" + lexed.error.substr(5);  // "line N: ..." becomes "path:N: ..."
            return false;
        }
        // An #include inside an open #if starts with a non-empty stack, so the end is checked
        // against this size and not against zero.
        std::size_t conditionDepth = conditions_.size();
        const std::vector<RcToken>& all = lexed.tokens;
        for (std::size_t i = 0; i < all.size();) {
            // Comparing logical lines keeps a '#' in mid-line from starting a directive and lets a
            // #define continued by backslashes be gathered whole.
            bool startsLine = i == 0 || all[i - 1].logicalLine != all[i].logicalLine;
            if (startsLine && all[i].type == RcTokenType::Punct && all[i].text == "#") {
                std::vector<RcScriptToken> directive;
                std::size_t j = i;
                while (j < all.size() && all[j].logicalLine == all[i].logicalLine) {
                    directive.push_back(RcScriptToken{all[j], file});
                    ++j;
                }
                if (!handleDirective(directive, path)) return false;
                i = j;
                continue;
            }
            if (active()) tokens_.push_back(RcScriptToken{all[i], file});
            ++i;
        }
        if (conditions_.size() != conditionDepth) {
            error_ = path + ": #if without #endif";
            return false;
        }
        // Failure paths skip this, which is harmless as they end the whole run.
        --depth_;
        return true;
    }

    bool handleDirective(const std::vector<RcScriptToken>& line, const std::string& path) {
        const RcScriptToken& hash = line[0];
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
            // In a skipped region the condition is not evaluated, so names or syntax it could not
            // resolve there cause no error; value stays 0.
            if (active() && !evaluateCondition(line, value)) return false;
            pushCondition(value != 0);
            return true;
        }
        if (name == "elif" || name == "else") {
            if (conditions_.empty()) return fail(hash, "#" + name + " without #if");
            Condition& condition = conditions_.back();
            std::int64_t value = 1;
            // Evaluated only when the result can matter; otherwise value stays 1 and the tests
            // below still make the branch inactive.
            if (name == "elif" && condition.outerActive && !condition.taken &&
                !evaluateCondition(line, value)) {
                return false;
            }
            // For #if 0, #elif 1, #else: the #if pushes active and taken as false, the #elif sets
            // both to true, and the #else finds taken set and turns active off.
            condition.active = condition.outerActive && !condition.taken && value != 0;
            condition.taken = condition.taken || condition.active;
            return true;
        }
        if (name == "endif") {
            if (conditions_.empty()) return fail(hash, "#endif without #if");
            conditions_.pop_back();
            return true;
        }
        // Conditionals are handled above this line even in skipped regions, so that each nested
        // #endif closes its own #if. The directives below act only in a branch being read.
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
        // Must be read before the push, which changes what active() looks at.
        bool outer = active();
        conditions_.push_back(Condition{outer && value, outer && value, outer});
    }

    bool handleDefine(const std::vector<RcScriptToken>& line) {
        if (line.size() < 3 || line[2].lexed.type != RcTokenType::Identifier) {
            return fail(line[0], "#define needs a name");
        }
        const RcToken& name = line[2].lexed;
        // The body is everything after the name, so for a macro with parameters it begins with the
        // parameter list.
        RcDefine define{{line.begin() + 3, line.end()}, false};
        // A '(' right after the name makes a macro with parameters.
        define.functionLike = line.size() > 3 && line[3].lexed.text == "(" &&
                              line[3].lexed.offset == name.offset + name.text.size();
        // A later #define of the same name replaces the earlier one without complaint.
        defines_[name.text] = define;
        return true;
    }

    bool handleInclude(const std::vector<RcScriptToken>& line, const std::string& path) {
        if (line.size() < 3 || line[2].lexed.type != RcTokenType::String) {
            return fail(line[0], "#include needs a \"file\" or <file>");
        }
        const RcToken& target = line[2].lexed;
        std::vector<std::string> candidates;
        // From "ui/app.rc", a quoted "ids.h" is tried as "ui/ids.h" before the include
        // directories; an angle-bracket name skips that first step.
        if (!target.angleInclude) candidates.push_back(directoryOf(path) + "/" + target.text);
        for (const std::string& dir : includeDirs_) candidates.push_back(dir + "/" + target.text);
        for (const std::string& candidate : candidates) {
            // The first candidate that loads wins. This load only probes, as processFile loads the
            // text again. The '#' token passed on stays alive in the caller's directive vector
            // during the nested call.
            if (load_(candidate)) return processFile(candidate, &line[0]);
        }
        // A system header: its constants are built in.
        if (target.angleInclude) return true;
        return fail(line[0], "cannot find included file \"" + target.text + "\"");
    }

    bool evaluateCondition(const std::vector<RcScriptToken>& line, std::int64_t& value);

    std::vector<std::string> includeDirs_;
    const RcFileLoader& load_;
    std::deque<std::string>& fileNames_;
    std::vector<RcScriptToken>& tokens_;
    RcDefines& defines_;
    // Declared after fileNames_ because its initializer uses that reference, and members are
    // initialized in declaration order.
    const std::string* builtinFile_;
    std::vector<Condition> conditions_;
    std::string error_;
    int depth_ = 0;
    int filesIncluded_ = 0;
};


bool Preprocessor::evaluateCondition(const std::vector<RcScriptToken>& line, std::int64_t& value) {
    // Drops '#' and the directive name; handleDirective has already made sure both are there.
    std::vector<RcScriptToken> expression(line.begin() + 2, line.end());
    if (expression.empty()) return fail(line[0], "#if needs a condition");
    RcEvaluator evaluator(defines_, true);
    std::size_t pos = 0;
    if (!evaluator.evaluate(expression, pos, value)) {
        error_ = evaluator.error();
        return false;
    }
    // The evaluator may stop early without an error: "1, 2" ends before the comma at position 1 of
    // 3, so leftover tokens are refused here.
    if (pos != expression.size()) return fail(line[0], "cannot read the #if condition");
    return true;
}

}  // namespace

// On failure script keeps whatever was gathered up to that point, and error is written only then.
bool preprocessRcScript(const std::string& path, const std::vector<std::string>& includeDirs,
                        const RcFileLoader& load, RcScript& script, std::string& error) {
    Preprocessor preprocessor(includeDirs, load, script);
    if (!preprocessor.run(path)) {
        error = preprocessor.error();
        return false;
    }
    return true;
}
