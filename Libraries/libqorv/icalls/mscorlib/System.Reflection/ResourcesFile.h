#pragma once
// The table of an image's resources file ("<image>-resources.dat"), little-endian:
//   0      4  table size H: bytes from offset 4 up to the data area
//   4      4  entry count N
//   8      N entries: 4-byte data size, 4-byte name length L, L name bytes (no terminator)
//   4 + H     data area: the entries' data one after another, in entry order
// Every entry and every entry's data must lie inside the file; a file claiming more is refused.
//
// Thread rules: pure functions of their arguments.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qorv::icalls
{

struct ResourceRecord
{
    std::string_view name; // points into the file's bytes
    uint32_t offset;       // of the data, from the start of the file
    uint32_t size;
};

// The records of the file's entries, in file order. False (records cleared, `error` set to why)
// when the header or an entry reaches past `length`.
bool ReadResourceTable(const uint8_t* data, size_t length, std::vector<ResourceRecord>* records,
                       std::string* error);

// The first record whose name equals `name` byte for byte; null when none.
const ResourceRecord* FindResource(const std::vector<ResourceRecord>& records, std::string_view name);

} // namespace qorv::icalls
