#pragma once
// The byte and text layouts of the saved profile's enumeration-keyed maps, without the script
// runtime: the profile's binary encodings (32-bit little-endian integers; strings as a 7-bit
// varint count of UTF-8 bytes, then the bytes), the binary maps (a 32-bit count, then per entry
// the key's member name and its value) and the packed texts ("Name,True,Other,False",
// "Name,3,Other,12", "Name-1,2,3;Other-7"). The managed readers, writers, parsers and formatters
// (EnumMaps.decl) and the fuzz target call these.
//
// Every read is bounded by the input: a count is checked against the bytes left before anything is
// stored, a string's length against the stream, so a corrupt stream never makes a large
// allocation. Keys are positions in a MemberTable, the members of one enumeration in the
// platform's order (ascending by unsigned value, declaration order among equal values).
//
// Thread rules: none of its own; a MemberTable is read-only once built.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace enummaps
{
// Ordinal comparison ignoring the letter case of ASCII and Latin-1 letters.
bool EqualsIgnoreCase(std::u16string_view a, std::u16string_view b);

// One enumeration's members; the names are views of storage the builder keeps alive.
struct MemberTable
{
    std::vector<std::u16string_view> names;
    std::vector<int64_t> values;

    int32_t Count() const { return int32_t(names.size()); }
    // The member spelled exactly so, else -1.
    int32_t ExactIndex(std::u16string_view name) const;
    // The first member whose name matches ignoring letter case, else -1.
    int32_t IgnoreCaseIndex(std::u16string_view name) const;
    // The first member with the value, else -1 (the value has no name).
    int32_t IndexOfValue(int64_t value) const;
};

// Puts members given in declaration order into the platform's order: the permutation of
// positions, ascending by the values as unsigned numbers of `underlyingBytes` bytes, stable.
std::vector<int32_t> PlatformOrder(const std::vector<int64_t>& values, size_t underlyingBytes);

// --- The profile's binary encodings ---------------------------------------------------------------

enum class ReadResult
{
    kOk,
    kEnd,       // fewer bytes left than the item needs
    kBadFormat, // a length prefix longer than 5 bytes or above the largest 32-bit integer
};

// Reads the profile's encodings from a byte range it does not own.
class ByteReader
{
public:
    ByteReader(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    ReadResult ReadInt32(int32_t& value);
    // Invalid UTF-8 becomes U+FFFD, as the platform's decoder does; nothing is consumed on failure.
    ReadResult ReadString(std::u16string& value);
    size_t Position() const { return m_Position; }
    size_t Remaining() const { return m_Size - m_Position; }
    void SetPosition(size_t position) { m_Position = position <= m_Size ? position : m_Size; }
    void SkipToEnd() { m_Position = m_Size; }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Position = 0;
};

void AppendInt32(std::vector<uint8_t>& out, int32_t value);
// UTF-8 of the text (a lone surrogate becomes U+FFFD) behind its 7-bit length prefix.
void AppendString(std::vector<uint8_t>& out, std::u16string_view text);
void AppendLengthPrefix(std::vector<uint8_t>& out, uint32_t length);
// UTF-8 of the text, a lone surrogate as U+FFFD.
std::string ToUtf8(std::u16string_view text);

// --- Binary maps ----------------------------------------------------------------------------------

struct IntEntry
{
    int32_t member;
    int32_t value;
};
struct TextEntry
{
    int32_t member;
    std::u16string value;
};

enum class MapRead
{
    kOk,
    kCorrupt,     // a count that the bytes left cannot hold, a cut or malformed entry
    kUnknownName, // the int map's name that no member has (ignoring case)
};

// The fewest bytes one entry takes: an empty name (1 byte) and its value.
constexpr size_t kMinIntEntryBytes = 1 + 4;
constexpr size_t kMinTextEntryBytes = 1 + 1;

// A count, then (name, 32-bit value) entries; names match members ignoring letter case. On
// kCorrupt `error` says why and `entries` is empty; on kUnknownName `unknownName` holds the name.
// Either way the reader is left where reading stopped.
// With `skipped`, an entry whose name is no member is skipped instead (its name appended there).
MapRead ReadIntEntries(ByteReader& reader, const MemberTable& members, std::vector<IntEntry>& entries,
                       std::u16string& unknownName, std::string& error,
                       std::vector<std::u16string>* skipped = nullptr);
// A count, then (name, text) entries; an entry whose name is not spelled exactly as a member's is
// skipped (both strings consumed), the key is the member matching ignoring letter case.
MapRead ReadTextEntries(ByteReader& reader, const MemberTable& members, std::vector<TextEntry>& entries,
                        std::string& error);

// --- Packed texts ---------------------------------------------------------------------------------

struct BoolEntry
{
    int32_t member;
    bool value;
};
struct ArrayEntry
{
    int32_t member;
    std::vector<int32_t> values;
};

// The platform's 32-bit integer text parse (leading and trailing white space, one leading sign,
// decimal digits, overflow refused) and boolean text parse ("True" or "False" in any letter case,
// white space and NUL characters around them ignored).
bool ParseInt32(std::u16string_view text, int32_t& value);
bool ParseBool(std::u16string_view text, bool& value);

// The number of parts a split at `separator` gives (one more than the separators).
size_t CountParts(std::u16string_view text, char16_t separator);

// "Name,value,Name,value…": pairs whose name is spelled exactly as a member's and whose value
// parses are added in order; a value that does not parse adds one to `badValues`. A last unpaired
// item is ignored. Keys are the members matching ignoring letter case.
void ParseBoolEntries(std::u16string_view text, const MemberTable& members, std::vector<BoolEntry>& entries,
                      int32_t& badValues);
void ParseIntEntries(std::u16string_view text, const MemberTable& members, std::vector<IntEntry>& entries,
                     int32_t& badValues);
// "Name-1,2,3;Other-7": empty entries and entries that do not split into exactly two parts at
// "-" are dropped, so are names not spelled exactly as a member's; a value that does not parse
// stays 0 and adds one to `badValues`.
void ParseIntArrayEntries(std::u16string_view text, const MemberTable& members,
                          std::vector<ArrayEntry>& entries, int32_t& badValues);

// Decimal text with a leading minus sign for negative values.
void AppendDecimal(std::u16string& out, int64_t value);
} // namespace enummaps
