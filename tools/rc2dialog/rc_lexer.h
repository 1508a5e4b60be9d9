// Splits resource-script text into tokens, dropping comments. Keeps each
// token's line and logical line (a backslash-newline continues a logical
// line) so the preprocessor can find its directives.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class RcTokenType { Identifier, Number, String, Punct };

struct RcToken {
    RcTokenType type;
    std::string text;     // identifier, punctuation, or the string's decoded value
    std::int64_t number;  // for Number
    int line;
    int logicalLine;
    std::size_t offset;   // where the token starts in the text
    bool angleInclude;    // for a <name> after #include, kept as one String token
};

struct RcLexResult {
    std::vector<RcToken> tokens;
    std::string error;  // "line N: message" when the text cannot be split
};

RcLexResult lexRcText(const std::string& text);
