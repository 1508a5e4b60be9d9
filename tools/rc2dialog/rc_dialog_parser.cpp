/*
 * Walks the token list of a script once, front to back, and turns DIALOG and DIALOGEX statements
 * into RcDialog records with their controls, passing over other statements. The shared state is
 * one index, pos_: the helpers test the token it points at and move it past what they accept, so
 * each step relies on the one before having stopped exactly at the next unread token. A failure
 * travels up as false with its message left in error_, and the first one ends the walk. Numbers
 * and style terms go through RcEvaluator, so names from #define can stand there.
 */
#include "tools/rc2dialog/rc_dialog_parser.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "text/ascii_case.h"
#include "tools/rc2dialog/rc_expression.h"
#include "tools/rc2dialog/windows_constants.h"

namespace {

// The cast matters for bytes above 127: where char is signed they are negative, and std::toupper
// is undefined for negative values other than EOF.
std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Keeps a reference to the token list, so the script must outlive the parser. An instance serves
// one run, as pos_ is not set back to the start.
class DialogParser {
public:
    DialogParser(const std::vector<RcScriptToken>& tokens, const RcDefines& defines)
        : tokens_(tokens), evaluator_(defines, false) {}

    // A dialog's id stands before its keyword, so the loop looks one token ahead and calls
    // parseDialog with pos_ still on the id: at 101 DIALOG, that is the token 101. Blocks of other
    // statements are skipped whole, so that a word DIALOG inside one is not taken for a statement.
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
    // Blames the token at pos_, or the last token once pos_ has run off the end. The list cannot
    // be empty here, because run does not enter its loop without tokens.
    bool fail(const std::string& message) {
        const RcScriptToken& at = tokens_[std::min(pos_, tokens_.size() - 1)];
        error_ = rcErrorAt(at, message);
        return false;
    }

    // Answers false beyond the end, so callers may look ahead without checking the size. The token
    // must be an identifier: a quoted "END" does not close a block.
    bool isWord(std::size_t at, const char* word) const {
        return at < tokens_.size() && tokens_[at].lexed.type == RcTokenType::Identifier &&
               equalsIgnoringCase(tokens_[at].lexed.text, word);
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

    // Must be called with pos_ on the opening token. Depth counts nested blocks: BEGIN BEGIN END
    // END gives 1, 2, 1, 0, and the loop stops just past the END that matches the first BEGIN.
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
        // Signed and unsigned 32-bit spellings are both accepted and share one bit pattern: -1 and
        // 0xFFFFFFFF both end up as -1, while 0x100000000 is refused.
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
        // Terms apply from left to right, so order counts: starting from 0, 4 | NOT 4 gives 0 but
        // NOT 4 | 4 gives 4. The loop takes the '|' between terms itself, because each NOT covers
        // just the term after it.
        for (;;) {
            bool clear = isWord(pos_, "NOT");
            if (clear) ++pos_;
            std::int64_t term = 0;
            if (!evaluator_.evaluate(tokens_, pos_, term, true)) {
                error_ = evaluator_.error() + " (reading " + what + ")";
                return false;
            }
            // Keeps the low 32 bits of the 64-bit result, so ~0xF, which is -16 there, becomes the
            // mask 0xFFFFFFF0.
            std::uint32_t bits = static_cast<std::uint32_t>(term);
            value = clear ? value & ~bits : value | bits;
            if (!isPunct("|")) return true;
            ++pos_;
        }
    }

    // Commas are required between the values, but one after the last value is left unread. Callers
    // rely on that to see whether an optional field follows.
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
            // The evaluator may have moved pos_ before it failed; going back makes the message
            // point at the id itself. It also replaces the evaluator's own message.
            pos_ = namePos;
            return fail("dialog " + tokens_[namePos].lexed.text + " needs a numeric id");
        }
        bool extended = isWord(pos_, "DIALOGEX");
        ++pos_;
        std::string where = "dialog " + std::to_string(dialog.id);
        static const char* memoryFlags[] = {"DISCARDABLE", "MOVEABLE", "PURE", "PRELOAD",
                                            "LOADONCALL", "FIXED", "IMPURE"};
        // These words have no effect on the result, but they must be consumed here, or the first
        // would be read as the x position.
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
        // The style for a dialog without a STYLE statement. It has to be set before the options
        // are read, since STYLE replaces it.
        dialog.style = kWsPopup | kWsBorder | kWsSysMenu;
        dialog.fontPoints = 0;
        while (!isBlockStart()) {
            // At the end of the tokens isBlockStart is false as well, so this check is what ends
            // the loop when BEGIN is missing. It also guarantees parseDialogOption a token to
            // read.
            if (pos_ >= tokens_.size()) return fail(where + " has no BEGIN");
            if (!parseDialogOption(dialog, where)) return false;
        }
        ++pos_;
        while (!isBlockEnd()) {
            if (pos_ >= tokens_.size()) {
                pos_ = tokens_.size();
                // Names the line where the dialog starts, which helps more than the end of the
                // script, where the lack of END is noticed.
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
            // An explicit STYLE starts from nothing instead of adding to the defaults, so a bare
            // STYLE 0 leaves no bits set.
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
            // Read as a style list so that '|' and NOT are accepted, then dropped: RcDialog
            // receives nothing from these options.
            std::uint32_t bits = 0;
            return style(bits, option + " of " + where);
        }
        if (option == "LANGUAGE") return numbers({&ignored, &ignored}, "LANGUAGE of " + where);
        if (option == "MENU" || option == "CLASS") {
            if (pos_ >= tokens_.size()) return fail(option + " needs a name");
            ++pos_;
            return true;
        }
        // Steps back onto the option word, so that both the position and the quoted text in the
        // message refer to it.
        --pos_;
        return fail("unexpected " + describeNext() + " in " + where);
    }

    // Handles one control statement, with pos_ on its keyword. The short forms carry their kind
    // and default style in the table; CONTROL spells these out and has its own field order, so it
    // branches off before the lookup.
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
        // The defaults go in before optionalStyles runs, so the script's style list adds to them,
        // and a NOT term can take one away, such as the visible bit.
        control.style = kWsChild | kWsVisible | kind->style;
        // EDITTEXT has no text field: its first value is the id, so looking for a string would
        // reject it.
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
        return optionalExtendedStyle(extended, what);
    }

    // ", extended style" and, in a DIALOGEX, ", help id": read and left unused.
    bool optionalExtendedStyle(bool extended, const std::string& what) {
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

    // Here the class and style come between the id and the position, unlike in the short forms,
    // and the style is required. The kind is settled last, because it depends on the finished
    // style bits.
    bool parseGenericControl(RcControl& control, bool extended, const std::string& what) {
        if (!text(control.text, "the text of " + what)) return false;
        if (!expectComma("the text of " + what)) return false;
        if (!number(control.id, "the id of " + what)) return false;
        if (!expectComma("the id of " + what)) return false;
        if (pos_ >= tokens_.size()) return fail("expected the class of " + what);
        // The token's type is not checked, so the class may be written with or without quotes.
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
        if (!optionalExtendedStyle(extended, what)) return false;
        return classifyGeneric(control, className, what);
    }

    // Maps a class and its type bits to the kinds the short forms produce. A BUTTON without type
    // bits is a push button, as BS_PUSHBUTTON is 0. For STATIC, the comparison admits left,
    // centred and right text, values 0 to 2, and refuses icons and other types.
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
            // The whole statement has been read by now, so this puts the error on its last token
            // instead of on whatever follows.
            --pos_;
            return fail("the Linux dialogs cannot show this " + what + " (class " + className +
                        ")");
        }
        return true;
    }

    const std::vector<RcScriptToken>& tokens_;
    RcEvaluator evaluator_;
    std::size_t pos_ = 0;
    std::string error_;
};

}  // namespace

// Dialogs completed before a failure stay in the vector, so a caller must look at the result
// before using them. On success error is left untouched.
bool parseRcDialogs(const RcScript& script, std::vector<RcDialog>& dialogs, std::string& error) {
    DialogParser parser(script.tokens, script.defines);
    if (!parser.run(dialogs)) {
        error = parser.error();
        return false;
    }
    return true;
}
