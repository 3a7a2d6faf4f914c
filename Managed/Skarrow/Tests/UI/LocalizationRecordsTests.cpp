// The localization tables' text formats (UI/LocalizationRecords.h) on byte fixtures: lines with
// and without skipping, key/value lines, comma-separated records with quoted fields.
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>
#include "Managed/Skarrow/UI/LocalizationRecords.h"

namespace
{
namespace lr = SkarrowLocalization;

// The pointer borrows the string's storage, so the string has to live as long as the reader made
// from it.
const uint8_t* Bytes(const std::string& text)
{
    return reinterpret_cast<const uint8_t*>(text.data());
}

// Replaces every unit from 0x80 up by one question mark, so the expectations show how many
// characters were decoded without depending on which.
std::string Narrow(const std::u16string& text)
{
    std::string out;
    for (char16_t c : text)
        out += c < 0x80 ? char(c) : '?';
    return out;
}

// Every line to the end, "<end>" closing the list.
std::vector<std::string> Lines(const std::string& data, bool skip)
{
    lr::RecordReader reader(Bytes(data), data.size());
    std::vector<std::string> lines;
    std::u16string line;
    while (reader.ReadLine(skip, line))
        lines.push_back(Narrow(line));
    lines.push_back("<end>");
    // The call that fails also empties the line, so no text of the last good one remains.
    EXPECT_TRUE(line.empty());
    EXPECT_FALSE(reader.CanRead());
    return lines;
}

TEST(LocalizationRecords, LinesWithAndWithoutSkipping)
{
    using L = std::vector<std::string>;
    const struct
    {
        std::string data;
        // Skipping drops characters below a space at the start of a line, line ends included, so
        // empty lines vanish. The space in " x" is kept.
        L skipping;
        // Without skipping, CR and LF each end a line, so "a\r\nb" has an empty line in the
        // middle. A line end at the very end of the data adds no further line.
        L plain;
    } cases[] = {
        {"a\r\nb", L{"a", "b", "<end>"}, L{"a", "", "b", "<end>"}},
        {"a\n\nb\n", L{"a", "b", "<end>"}, L{"a", "", "b", "<end>"}},
        {"\t\x01 x\r", L{" x", "<end>"}, L{"\t\x01 x", "<end>"}},
        {"", L{"<end>"}, L{"<end>"}},
        {"\n", L{"<end>"}, L{"", "<end>"}},
        {"\xC3\xA9\xFF", L{"??", "<end>"}, L{"??", "<end>"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.data));
        EXPECT_EQ(Lines(c.data, true), c.skipping);
        EXPECT_EQ(Lines(c.data, false), c.plain);
    }
    // A null pointer counts as no data, whatever the size says.
    lr::RecordReader none(nullptr, 12);
    std::u16string line;
    EXPECT_FALSE(none.CanRead());
    EXPECT_FALSE(none.ReadLine(false, line));
}

TEST(LocalizationRecords, KeyValueLines)
{
    using E = std::vector<std::pair<std::string, std::string>>;
    const struct
    {
        std::string data;
        // Lines without '=', comment lines and lines with an empty key or an empty value give no
        // entry. A repeated key keeps its last value, so a is 3. Backslash and n in the text
        // become a real line break.
        E entries;
    } cases[] = {
        // The rest after the first '=' is the value, a second '=' included; both sides trimmed.
        {" key = one = two \n", E{{"key", "one = two"}}},
        {"plain line\n// a = comment\nk=v\r\n", E{{"k", "v"}}},
        {"=value\nkey=\n", E{}},
        {"a=1\nb=2\na=3\n", E{{"a", "3"}, {"b", "2"}}},
        {"text = first\\nsecond", E{{"text", "first\nsecond"}}},
        {"", E{}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.data));
        lr::RecordReader reader(Bytes(c.data), c.data.size());
        E entries;
        for (const auto& [key, value] : reader.ReadKeyValues())
            entries.emplace_back(Narrow(key), Narrow(value));
        EXPECT_EQ(entries, c.entries);
        EXPECT_FALSE(reader.CanRead());
        // The first call has used up the data, so another one gives an empty result instead of the
        // same entries.
        EXPECT_TRUE(reader.ReadKeyValues().empty());
    }
}

// Every record to the end; an unclosed quoted field ends the reading like the end of the data.
std::vector<std::vector<std::string>> Records(const std::string& data)
{
    lr::RecordReader reader(Bytes(data), data.size());
    std::vector<std::vector<std::string>> records;
    std::vector<std::u16string> fields;
    while (reader.ReadRecord(fields))
    {
        std::vector<std::string>& record = records.emplace_back();
        for (const std::u16string& field : fields)
            record.push_back(Narrow(field));
        // A guard against a reader that stops advancing: a record uses up at least one byte, so
        // more records than bytes would mean an endless loop.
        if (records.size() > data.size() + 1)
        {
            ADD_FAILURE() << "more records than lines";
            break;
        }
    }
    // Holds after an unclosed quote too: the rest of the data is consumed although it gave no
    // record.
    EXPECT_FALSE(reader.CanRead());
    return records;
}

TEST(LocalizationRecords, CommaSeparatedRecords)
{
    using R = std::vector<std::vector<std::string>>;
    const struct
    {
        std::string data;
        // Doubled quotes inside a quoted field stand for one. An empty last field is kept when
        // quoted (k,"") but not after a bare comma (a,b,). An empty line between records gives
        // none. An unclosed quote loses its own record, while those before it stay.
        R records;
    } cases[] = {
        {"a,\"b,c\",d\n", R{{"a", "b,c", "d"}}},
        {"\"say \"\"hi\"\"\",x", R{{"say \"hi\"", "x"}}},
        {"\"two\nlines\",z\nnext", R{{"two\nlines", "z"}, {"next"}}},
        // Inside a quoted field empty lines count.
        {"\"a\n\nb\"", R{{"a\n\nb"}}},
        {"k,\"\"\n", R{{"k", ""}}},
        {"a,b,\n\nc", R{{"a", "b"}, {"c"}}},
        {"one\\ntwo,x", R{{"one\ntwo", "x"}}},
        {"\"open\nnever closed\n", R{}},
        {"first\n\"open", R{{"first"}}},
        {"", R{}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.data));
        EXPECT_EQ(Records(c.data), c.records);
    }
}
} // namespace
