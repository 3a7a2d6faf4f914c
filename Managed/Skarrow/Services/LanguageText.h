#pragma once
// The text of a language resource (Strings.decl) and its entries "[" key "]" value:
//
// - DecodeLanguageText: UTF-8 up to the first zero byte; every byte that does not begin or
//   continue a well-formed sequence becomes U+FFFD, so a bad byte never cuts the text short.
// - ReadEntry: from a position, the first "[" not directly after a backslash, the first such "]"
//   after it, the key between them and the value up to the next such "[" (or the end), both
//   trimmed of white space at their ends; false when either bracket is missing.
// - ReadEntries: every entry in order; reading ends at the first entry without brackets or when
//   a value runs to the end of the text.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace SkarrowText
{
std::u16string DecodeLanguageText(const char* bytes, size_t count);

// The index of the first `character` at or after `start` not directly preceded by a backslash,
// or npos.
size_t IndexOfUnescaped(std::u16string_view text, size_t start, char16_t character);

// The text without the white space at its two ends (the characters of System.Char.IsWhiteSpace).
std::u16string_view Trim(std::u16string_view text);

bool ReadEntry(std::u16string_view text, size_t start, std::u16string_view& key, std::u16string_view& value,
               size_t& next);

void ReadEntries(std::u16string_view text,
                 const std::function<void(std::u16string_view key, std::u16string_view value)>& entry);
} // namespace SkarrowText
