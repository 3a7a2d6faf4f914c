#pragma once
// The text formats of the toolkit's localization tables, as plain functions over UTF-8 bytes:
// comma-separated records (quoted fields may hold commas, doubled quotes and line breaks) and
// key/value lines. The managed Localization class and its fuzz target use them; nothing here
// touches the script runtime.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace SkarrowLocalization
{
// "\n" written as two characters in a table stands for a line break.
inline constexpr char16_t kEscapedLineBreak[] = u"\\n";
// Key/value lines starting with this are comments.
inline constexpr char16_t kCommentPrefix[] = u"//";

// Reads lines and records forward from a byte range it does not own; there is no rewind.
class RecordReader
{
public:
    RecordReader(const uint8_t* data, size_t size) : m_Data(data), m_Size(data != nullptr ? size : 0) {}

    bool CanRead() const { return m_Position < m_Size; }
    // The next line (without its line break), decoded from UTF-8 (a malformed sequence becomes
    // U+FFFD). With skipControl, bytes below 32 before it are passed over first, so empty lines
    // are skipped. False at the end of the data.
    bool ReadLine(bool skipControl, std::u16string& line);
    // The fields of the next logical record. A quoted field that runs to the end of the data
    // without its closing quote ends the reading: false, as at the end of the data.
    bool ReadRecord(std::vector<std::u16string>& fields);
    // Every remaining "key = value" line, trimmed, in file order; comment lines and lines without
    // a non-empty key and value are skipped. A later key replaces an earlier one.
    std::vector<std::pair<std::u16string, std::u16string>> ReadKeyValues();

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Position = 0;
};

// A multi-language table's text: the language names of the header (its first field, the key
// column's title, dropped) and the rows after it, up to the first empty record.
struct TableText
{
    std::vector<std::u16string> languages;
    std::vector<std::vector<std::u16string>> rows;
};

// False for no data or a header of fewer than two fields.
bool ReadTable(const uint8_t* data, size_t size, TableText& table);

// Replaces every escaped line break in the text by a line break.
void UnescapeLineBreaks(std::u16string& text);
} // namespace SkarrowLocalization
