#pragma once
// Splits a declaration file into tokens: identifiers (keywords are identifiers the parser
// recognises by text), numbers, strings, characters and punctuation. Comments and white space
// are skipped. Bad characters and unterminated literals become error tokens with a message, so
// the parser reports them at their place.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>
#include "Tools/qorvgen/Diagnostic.h"

namespace qorv::gen
{

enum class TokenKind : uint8_t
{
    kEnd,
    kIdentifier,
    kInteger,
    kReal,
    kString,
    kChar,
    kPunctuation, // one character: { } ( ) [ ] < > , ; : . = ? * & | ~ - + ! ^ / %
    kError,
};

struct Token
{
    TokenKind kind = TokenKind::kEnd;
    // True when no white space or comment separates this token from the previous one (so "<" "<"
    // form a shift and ">" ">" close two generic argument lists).
    bool adjacent = false;
    // kInteger: suffixes; kReal: 'f' and 'm' suffixes.
    bool unsignedSuffix = false;
    bool longSuffix = false;
    bool floatSuffix = false;
    bool decimalSuffix = false;
    int32_t line = 0;
    int32_t column = 0;
    std::string_view text; // as written (for kError: the message; for kString: the decoded UTF-8 text)
    // kInteger: the value; kChar: the UTF-16 code unit.
    uint64_t integer = 0;
    // kReal: the value.
    double real = 0;

    bool Is(char c) const { return kind == TokenKind::kPunctuation && text.size() == 1 && text[0] == c; }
    bool IsWord(std::string_view word) const { return kind == TokenKind::kIdentifier && text == word; }
};

// Tokens of a whole file; the last is kEnd. Decoded strings and error messages are kept in the
// returned storage, which the tokens' `text` views point into.
struct TokenList
{
    std::vector<Token> tokens;
    std::vector<std::string> messages; // text of kError tokens, then decoded kString values
};

TokenList Tokenize(std::string_view source);

} // namespace qorv::gen
