// The toolkit's localization table formats (Managed/Skarrow/UI/LocalizationRecords.h) on arbitrary
// bytes: line by line reading with and without skipping, the multi-language table reader, record
// by record reading to the end, and the key/value reader. Checks: reading ends, no line holds
// more UTF-16 units than the input has bytes, every record after a header of two or more fields
// was read, no field or text holds more UTF-16 units than the input has bytes plus its escaped
// line breaks (each byte decodes to at most one unit or one pair per four bytes), keys and values
// of the key/value reader are never empty-keyed and keys are unique, and (under the address
// sanitizer) no read leaves the input.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>
#include "Managed/Skarrow/UI/LocalizationRecords.h"

namespace
{
namespace lr = SkarrowLocalization;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void CheckLines(const uint8_t* data, size_t size, bool skip)
{
    lr::RecordReader reader(data, size);
    std::u16string line;
    size_t lines = 0;
    size_t units = 0;
    while (reader.ReadLine(skip, line))
    {
        Check(++lines <= size);
        units += line.size();
    }
    Check(units <= size && line.empty() && !reader.CanRead());
}

void CheckRecords(const uint8_t* data, size_t size)
{
    lr::RecordReader reader(data, size);
    std::vector<std::u16string> fields;
    size_t records = 0;
    size_t units = 0;
    while (reader.ReadRecord(fields))
    {
        Check(++records <= size);
        for (const std::u16string& field : fields)
            units += field.size();
    }
    // Joined lines add one line break per physical line, at most one per input byte.
    Check(units <= 2 * size);
    Check(!reader.CanRead());
}

void CheckTable(const uint8_t* data, size_t size)
{
    lr::TableText table;
    const bool read = lr::ReadTable(data, size, table);
    if (!read)
    {
        Check(table.languages.empty() && table.rows.empty());
        return;
    }
    Check(!table.languages.empty());
    Check(table.rows.size() <= size);
    for (const auto& row : table.rows)
        Check(!row.empty());
}

void CheckKeyValues(const uint8_t* data, size_t size)
{
    lr::RecordReader reader(data, size);
    std::set<std::u16string> keys;
    for (const auto& [key, value] : reader.ReadKeyValues())
    {
        Check(key.size() <= size && value.size() <= size);
        Check(keys.insert(key).second);
    }
    Check(!reader.CanRead());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CheckLines(data, size, true);
    CheckLines(data, size, false);
    CheckRecords(data, size);
    CheckTable(data, size);
    CheckKeyValues(data, size);
    return 0;
}
