/*
 * Turns script text into tokens in one pass from left to right. run() alternates between skipping
 * blanks and comments and reading one token, and each lex method starts with pos_ on the first
 * character of its token and leaves it just past the end. The two line counters move together
 * except at a backslash-newline, which advances only line_, so a continued #define stays one
 * directive while messages still give the physical line. The first error ends the loop.
 */
#include "tools/rc2dialog/rc_lexer.h"

#include <cctype>

namespace {

bool isIdentifierStart(char c) {
    // The cast is needed because the ctype functions are undefined for negative values, which a
    // plain char can hold for bytes above 127.
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool isIdentifierPart(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

class Lexer {
public:
    explicit Lexer(const std::string& text) : text_(text) {}

    // Tokens read before an error stay in the result, so a caller has to look at error before
    // using them.
    RcLexResult run() {
        RcLexResult result;
        while (error_.empty()) {
            skipSpaceAndComments();
            if (pos_ >= text_.size()) break;
            lexToken(result.tokens);
        }
        result.error = error_;
        return result;
    }

private:
    // Past the end this gives '\0', which matches no token character, so the loops and lookaheads
    // below need no bounds test of their own.
    char peek(std::size_t ahead = 0) const {
        return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0';
    }

    void fail(const std::string& message) {
        error_ = "line " + std::to_string(line_) + ": " + message;
    }

    void newline() {
        ++line_;
        ++logicalLine_;
    }

    void skipSpaceAndComments() {
        while (pos_ < text_.size()) {
            char c = peek();
            if (c == '\n') {
                newline();
                ++pos_;
            } else if (c == '\\' && (peek(1) == '\n' || (peek(1) == '\r' && peek(2) == '\n'))) {
                pos_ += peek(1) == '\r' ? 3 : 2;
                ++line_;  // the logical line goes on
            } else if (std::isspace(static_cast<unsigned char>(c))) {
                ++pos_;
            } else if (c == '/' && peek(1) == '/') {
                while (pos_ < text_.size() && peek() != '\n') ++pos_;
            } else if (c == '/' && peek(1) == '*') {
                // The opening line is kept because line_ has run on to the end of the text by the
                // time a missing end mark is noticed.
                int startLine = line_;
                pos_ += 2;
                while (pos_ < text_.size() && !(peek() == '*' && peek(1) == '/')) {
                    if (peek() == '\n') newline();
                    ++pos_;
                }
                if (pos_ >= text_.size()) {
                    line_ = startLine;
                    fail("unterminated comment");
                    return;
                }
                pos_ += 2;
            } else {
                return;
            }
        }
    }

    // Must be called before pos_ moves past the token, since it records the current position and
    // lines as the token's start.
    RcToken make(RcTokenType type) const {
        return RcToken{type, "", 0, line_, logicalLine_, pos_, false};
    }

    void lexToken(std::vector<RcToken>& tokens) {
        char c = peek();
        // The L prefix is dropped only when a quote follows directly, so L"OK" and "OK" give the
        // same text while a name such as Left is still an identifier.
        if ((c == 'L' || c == 'l') && peek(1) == '"') {
            ++pos_;
            c = '"';
        }
        if (c == '"') {
            lexString(tokens);
        } else if (c == '<' && afterInclude(tokens)) {
            lexAngleName(tokens);
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            lexNumber(tokens);
        } else if (isIdentifierStart(c)) {
            RcToken token = make(RcTokenType::Identifier);
            while (isIdentifierPart(peek())) token.text += text_[pos_++];
            tokens.push_back(token);
        } else {
            RcToken token = make(RcTokenType::Punct);
            // Only these four pairs become one token; another pair such as << comes out as two
            // separate tokens.
            std::string two = {c, peek(1)};
            if (two == "&&" || two == "||" || two == "==" || two == "!=") {
                token.text = two;
                pos_ += 2;
            } else {
                token.text = std::string(1, c);
                ++pos_;
            }
            tokens.push_back(token);
        }
    }

    bool afterInclude(const std::vector<RcToken>& tokens) const {
        // Without this test a '<' in an #if expression would start a file name. The logical line
        // must match too, so an #include with nothing after it cannot claim a '<' on the next
        // line.
        std::size_t n = tokens.size();
        return n >= 2 && tokens[n - 1].text == "include" && tokens[n - 2].text == "#" &&
               tokens[n - 1].logicalLine == logicalLine_;
    }

    void lexAngleName(std::vector<RcToken>& tokens) {
        RcToken token = make(RcTokenType::String);
        token.angleInclude = true;
        ++pos_;
        while (pos_ < text_.size() && peek() != '>' && peek() != '\n') token.text += text_[pos_++];
        if (peek() != '>') {
            fail("unterminated <name> in #include");
            return;
        }
        ++pos_;
        tokens.push_back(token);
    }

    void lexNumber(std::vector<RcToken>& tokens) {
        RcToken token = make(RcTokenType::Number);
        int base = 10;
        if (peek() == '0' && (peek(1) == 'x' || peek(1) == 'X')) {
            base = 16;
            pos_ += 2;
        }
        std::string digits;
        // In base 10 the loop stops at a letter, so 12AB leaves A unread and the check after the
        // suffixes rejects it.
        while (std::isxdigit(static_cast<unsigned char>(peek())) &&
               (base == 16 || std::isdigit(static_cast<unsigned char>(peek())))) {
            digits += text_[pos_++];
        }
        while (peek() == 'L' || peek() == 'l' || peek() == 'U' || peek() == 'u') ++pos_;
        if (digits.empty() || isIdentifierPart(peek())) {
            fail("malformed number");
            return;
        }
        // Ten digits hold 4294967295, the largest 32-bit value, and even ten hex digits are only
        // 40 bits, so stoll below cannot overflow.
        if (digits.size() > 10) {
            fail("number too large: " + digits);
            return;
        }
        token.number = std::stoll(digits, nullptr, base);
        // The text has lost its prefix and suffix: 0x1FL gives text 1F and number 31.
        token.text = digits;
        tokens.push_back(token);
    }

    void lexString(std::vector<RcToken>& tokens) {
        RcToken token = make(RcTokenType::String);
        ++pos_;
        for (;;) {
            if (pos_ >= text_.size() || peek() == '\n') {
                fail("unterminated string");
                return;
            }
            char c = text_[pos_++];
            if (c == '"') {
                // A quote ends the string unless another follows at once: "a""b" is read as a"b.
                if (peek() != '"') break;
                token.text += '"';  // "" stands for one quote
                ++pos_;
            } else if (c == '\\') {
                // If the backslash is the last character, this reads the string's terminating '\0'
                // and the next turn of the loop reports an unterminated string.
                token.text += escaped(text_[pos_++]);
            } else {
                token.text += c;
            }
        }
        tokens.push_back(token);
    }

    static char escaped(char c) {
        switch (c) {
            case 'n': return '\n';
            case 'r': return '\r';
            case 't': return '\t';
            case 'a': return '\a';
            case '0': return '\0';
            default: return c;  // \\ and \" as themselves
        }
    }

    const std::string& text_;
    std::size_t pos_ = 0;
    int line_ = 1;
    int logicalLine_ = 1;
    std::string error_;
};

}  // namespace

RcLexResult lexRcText(const std::string& text) {
    return Lexer(text).run();
}
