#pragma once
// Text helpers shared by the runtime: conversion between managed UTF-16 and native UTF-8,
// lower-casing and case-insensitive comparison of UTF-8 names, formatted text, and copies
// made through the runtime's allocation table (release them with qorv::os::Memory::Free).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qorv::utils
{
class StringUtils
{
public:
    // Reads units up to a 0 unit, or exactly count units when count is not -1. A high
    // surrogate followed by a low one becomes one code point; any other unit (a lone
    // surrogate included) is encoded as its own code point, so no unit is lost.
    static std::string Utf16ToUtf8(const char16_t* text, int32_t count = -1);
    static std::string Utf16ToUtf8(std::u16string_view text);

    // Empty when any sequence of the input is invalid (see Utf8::Validate).
    static std::u16string Utf8ToUtf16(const char* bytes, size_t length);
    static std::u16string Utf8ToUtf16(std::string_view text) { return Utf8ToUtf16(text.data(), text.size()); }

    // Simple one-unit lower-casing: Latin, Greek, Coptic, Cyrillic, Armenian and Georgian
    // capitals, Roman numerals, circled and fullwidth capitals. Title-case digraphs and
    // everything else map to themselves; nothing expands to several units.
    static char16_t ToLower(char16_t unit);

    // Compares two zero-terminated UTF-8 texts unit by unit through ToLower.
    static bool CaseInsensitiveEquals(const char* a, const char* b);

    // printf-style formatting; a formatting error gives an empty string.
    static std::string Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

    // A zero-terminated copy from the allocation table, or null for null.
    static char* StringDuplicate(const char* text);
    // A copy of length units plus a terminating 0 unit, from the allocation table.
    static char16_t* StringNewUtf16(const char16_t* characters, size_t length);

    static bool EndsWith(std::string_view text, std::string_view suffix);
};
} // namespace qorv::utils
