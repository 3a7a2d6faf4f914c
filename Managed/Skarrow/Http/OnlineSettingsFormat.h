#pragma once
// The byte and text rules of the online settings (OnlineSettings.decl) as plain functions, also
// linked by their fuzz target without the script runtime:
// - the cache block: int32 version 1, int32 count, then count pairs of key and value, each a 7-bit
//   length prefix and UTF-8 bytes (the profile's string encoding, EnumMapFormat.h);
// - the signed settings text: a signature line of 40 hexadecimal digits ended by the first line
//   feed or carriage return, then the body; the signature is the SHA-1 of the UTF-8 of the body
//   trimmed of white space followed by the build's secret suffix, compared without regard to case
//   and in time independent of where the texts differ;
// - the percent-encoding of the download address's query values.
// Pure functions: safe from any thread.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace settingsformat
{
constexpr int32_t kCacheVersion = 1;
// The bytes of an empty cache block: version and count.
constexpr size_t kCacheHeaderSize = 8;
// The hexadecimal digits of a SHA-1 digest.
constexpr size_t kSignatureDigits = 40;

using Entry = std::pair<std::u16string, std::u16string>;

std::vector<uint8_t> EncodeCache(const std::vector<Entry>& entries);
// The entries in file order (a repeated key appears again; its reader keeps the last). False for a
// block cut short, a negative count or a bad length prefix; entries then holds what was read.
bool DecodeCache(const uint8_t* data, size_t size, std::vector<Entry>& entries);

// The invariant culture's white space (System.Char.IsWhiteSpace).
bool IsWhiteSpace(char16_t c);
std::u16string_view Trim(std::u16string_view text);

// The position of the first line feed or carriage return; npos when there is none.
size_t SignatureLineEnd(std::u16string_view text);
// The signature line of a downloaded text: the text before its first line break when that break
// is not the first character; false when there is none.
bool SignatureLine(std::u16string_view text, std::u16string& signature);
// The 40 upper-case hexadecimal digits of SHA-1(UTF-8 of the trimmed body + suffix).
std::string BodyDigest(std::u16string_view body, std::string_view suffix);
// Equal lengths and the same digits without regard to letter case; the time taken depends only on
// the lengths.
bool SameDigestText(std::u16string_view signature, std::string_view digest);
// The whole check of a downloaded text: a non-empty signature line whose digits are the digest of
// the body (everything after the first line break) with the suffix.
bool VerifySignedText(std::u16string_view text, std::string_view suffix);

// UTF-8 of the value with every byte outside the unreserved set (letters, digits, "-", ".", "_",
// "~") written as "%XX" with upper-case digits.
std::string PercentEncode(std::u16string_view value);
} // namespace settingsformat
