#pragma once
// The friends cache file's formats as plain functions (FriendsCache.cpp writes and reads them; its
// fuzz target feeds them arbitrary bytes):
//   the binary record  count (32-bit little-endian, signed), then count (key, value) pairs, each a
//                      string of a 7-bit-per-byte variable-length byte count (lowest group first,
//                      at most five bytes) and that many UTF-8 bytes
//   an entry's value   "<display name>,<score>,<second number>,<origin kind name>"; the numbers are
//                      32-bit decimal integers, the origin kind "SocialNetwork" (0) or "GameCenter" (1)
//   the timestamp      "MM/dd/yyyy HH:mm:ss", the local wall time of the save
// Readers of the record and the value refuse what is not in these forms with the reason; they
// never read past the input and never allocate more than the input's size allows.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace SkarrowFriendsCache
{
struct Entry
{
    std::string key;
    std::string value;
};

// The record's bytes.
std::string WriteRecord(const std::vector<Entry>& entries);
// False (with `error` saying why, `entries` empty) for a truncated record, a negative count, a
// count the bytes cannot hold, a length of more than five bytes or beyond the record's end, bytes
// after the last pair, or text that is not UTF-8.
bool ReadRecord(const uint8_t* data, size_t size, std::vector<Entry>& entries, std::string& error);

enum Origin : int32_t
{
    kOriginSocialNetwork = 0,
    kOriginGameCenter = 1,
};
const char* OriginName(int32_t origin);

struct FriendValue
{
    std::string name;
    int32_t score = 0;
    int32_t second = 0;
    int32_t origin = kOriginSocialNetwork;
};
std::string WriteValue(const FriendValue& value);
// The last three comma-separated fields are the numbers and the origin; the name is all before
// them, commas included (a name with a comma reads back whole). False (with the reason) for fewer
// than four fields, a number that is not a whole 32-bit decimal, or an unknown origin name.
bool ReadValue(std::string_view text, FriendValue& value, std::string& error);

// Seconds of a wall-clock time counted as if it were UTC from 1970 (so that no time zone enters
// the arithmetic); the timestamp text of it and back. ReadTimestamp is false for any other text
// or an impossible date.
std::string WriteTimestamp(int64_t wallSeconds);
bool ReadTimestamp(std::string_view text, int64_t& wallSeconds);
} // namespace SkarrowFriendsCache
