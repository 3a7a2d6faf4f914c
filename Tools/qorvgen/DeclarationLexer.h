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
    int32_t line = 0;
    int32_t column = 0;
    std::string_view text; // as written (for kError: the message)
    // kInteger: the value and its suffix; kChar: the UTF-16 code unit.
    uint64_t integer = 0;
    bool unsignedSuffix = false;
    bool longSuffix = false;
    // kReal: the value; floatSuffix for 'f', decimal for 'm'.
    double real = 0;
    bool floatSuffix = false;
    bool decimalSuffix = false;
    // kString: the decoded UTF-8 text.
    std::string value;
    // True when no white space or comment separates this token from the previous one (so "<" "<"
    // form a shift and ">" ">" close two generic argument lists).
    bool adjacent = false;

    bool Is(char c) const { return kind == TokenKind::kPunctuation && text.size() == 1 && text[0] == c; }
    bool IsWord(std::string_view word) const { return kind == TokenKind::kIdentifier && text == word; }
};

// Tokens of a whole file; the last is kEnd. Error messages are kept in the returned storage.
struct TokenList
{
    std::vector<Token> tokens;
    std::vector<std::string> messages; // text of kError tokens
};

TokenList Tokenize(std::string_view source);

} // namespace qorv::gen
