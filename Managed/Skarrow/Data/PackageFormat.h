#pragma once
// The tagged package of the game's compressed data tables, all integers little-endian:
//
//   tag      binary text: the byte count in 7-bit groups (low group first, high bit = more),
//            then that many UTF-8 bytes
//   length   32-bit signed integer: the size of the data
//   body     the rest: the data as one raw DEFLATE stream (RFC 1951, no zlib or gzip header),
//            compressed at level 6
//
//   std::vector<uint8_t> package;
//   SkarrowPackages::Pack(data, size, "levels", package);
//   std::vector<uint8_t> back; std::string tag;
//   if (SkarrowPackages::Unpack(package.data(), package.size(), "levels", kMaxPackageLength, tag, back)
//       != SkarrowPackages::UnpackError::None) ...
//
// Unpacking trusts nothing in the package: a stored length that is negative or above the caller's
// limit is refused before anything is allocated, and a body that inflates to more or fewer bytes
// than the stored length is refused instead of being cut or padded with zeros.
//
// Pure functions: safe from any thread.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace SkarrowPackages
{
// The limit of a package's stored length that the game's unpacking accepts (64 MiB).
constexpr int32_t kMaxPackageLength = 64 << 20;

enum class UnpackError
{
    None,
    TruncatedHeader, // the tag or the length runs past the end
    BadTagText,      // the tag's byte count does not fit 31 bits
    WrongTag,        // an expected tag was given and the stored one differs (ordinal)
    BadLength,       // the stored length is negative or above the limit
    CorruptBody,     // the body is not a raw DEFLATE stream
    SizeMismatch,    // the body inflates to another size than the stored length
};

// The fixed text of each error.
const char* DescribeUnpackError(UnpackError error);

// Appends the package of the data to `out` (cleared first); false only when the compressor fails.
// `data` may be null when `size` is 0.
bool Pack(const uint8_t* data, size_t size, std::string_view tag, std::vector<uint8_t>& out);

// Reads a package. `tag` receives the stored tag as soon as it is read (also for WrongTag and the
// later errors); `data` receives the data only on success. An empty `expectedTag` accepts any tag.
UnpackError Unpack(const uint8_t* package, size_t size, std::string_view expectedTag, int32_t maxLength,
                   std::string& tag, std::vector<uint8_t>& data);
} // namespace SkarrowPackages
