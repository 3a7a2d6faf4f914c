#pragma once
// Comparisons and case rules of engine text. Case is folded for ASCII letters only: bytes 'A'..'Z'
// map to 'a'..'z'; every other byte, including bytes of 128 and above, compares as it is. All
// comparisons treat bytes as unsigned. Null texts are treated as empty.
#include <cstddef>

inline constexpr char ToLowerASCII(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c;
}
inline constexpr char ToUpperASCII(char c)
{
    return (c >= 'a' && c <= 'z') ? char(c - ('a' - 'A')) : c;
}

// Difference of the first differing bytes (as unsigned bytes); 0 when equal.
int StrCmp(const char* a, const char* b);
// As StrCmp after lower-casing both bytes; the result is the difference of the lower-cased bytes.
int StrICmp(const char* a, const char* b);
// As StrICmp over at most n bytes; stops early at a terminator in a.
int StrNICmp(const char* a, const char* b, size_t n);

// Prefix tests; an empty prefix always matches.
bool BeginsWith(const char* text, const char* prefix);
bool BeginsWithCaseInsensitive(const char* text, const char* prefix);
// Suffix tests over explicit lengths: false when the suffix is longer than the text.
bool EndsWith(const char* text, size_t length, const char* suffix, size_t suffixLength);
bool EndsWithCaseInsensitive(const char* text, size_t length, const char* suffix, size_t suffixLength);

// In-place ASCII case conversion of a zero-terminated text.
void ToLowerASCIIInPlace(char* text);
void ToUpperASCIIInPlace(char* text);
