#pragma once
// The social manager's friend cache file as plain values: one record per friend key (a social
// network id or a Game Center player id) with the count of things acknowledged and two send times.
//
// Layout, little-endian:
//   version   1 byte   2 when written; 1 and 2 are read
//   count     int32    number of entries
//   per entry:
//     key                 the byte length in 7-bit groups (low group first, high bit on all but
//                         the last), then the UTF-8 bytes
//     acknowledged count  int32
//     last send time      int64, binary date form (below)
//     alternate send time int64, binary date form; version 2 only
//
// Binary date form: bits 0 to 61 the ticks (100 ns since 1 January of year 1), bits 62 and 63
// the kind: 0 unspecified (the zero date is 0), bit 62 universal time, bit 63 local time.
//
// The bytes are outside input: every length is checked against the bytes left before anything
// is allocated, and a refused file leaves no entries.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace SkarrowFriendCacheFile
{
constexpr uint8_t kWrittenVersion = 2;
// The smallest entry: a one-byte empty key, the count and one time (version 1).
constexpr size_t kSmallestEntryV1 = 1 + 4 + 8;
constexpr size_t kSmallestEntryV2 = kSmallestEntryV1 + 8;
constexpr uint64_t kUniversalBit = uint64_t(1) << 62;
constexpr uint64_t kLocalBit = uint64_t(1) << 63;
constexpr uint64_t kTicksMask = kUniversalBit - 1;

struct Entry
{
    std::string key;
    int32_t acknowledgedCount = 0;
    // Binary date forms.
    int64_t lastSendTime = 0;
    int64_t lastAlternateSendTime = 0;
};

// The entries of the bytes in file order (also those with an empty key); false with the reason
// and no entries for an unknown version, a count larger than the bytes left can hold, a key
// longer than the bytes left, or bytes that end inside an entry. Bytes after the last entry are
// ignored.
bool ReadCache(const uint8_t* bytes, size_t size, std::vector<Entry>& entries, uint8_t& version,
               std::string& error);
// Version 2 bytes of the entries in their order.
std::string WriteCache(const std::vector<Entry>& entries);

// The binary date form of a date: kind 0 unspecified, 1 universal, 2 local (ticks then are those
// of the same moment in universal time).
int64_t ToBinaryDate(int64_t ticks, int32_t kind);
// The ticks and kind of a binary date form (for kind 2 the universal ticks of the moment).
void FromBinaryDate(int64_t binary, int64_t& ticks, int32_t& kind);
} // namespace SkarrowFriendCacheFile
