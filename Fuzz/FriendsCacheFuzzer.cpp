// The friends cache file's formats (Managed/Skarrow/Presentation/FriendsCacheRecord.h) on
// arbitrary bytes: the binary record, each read entry's value, and the value and timestamp readers
// on the whole input. Checks: a refused record says why and leaves no entries; a read record holds
// no more entries than half its bytes and no string longer than the input, and written again it is
// no longer than the input (length prefixes take their shortest form) and reads to the same
// entries; a value read writes to a text that reads to the same value; a timestamp read writes to
// the same text; and (under the address sanitizer) no read leaves the input.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>
#include "Managed/Skarrow/Presentation/FriendsCacheRecord.h"

namespace
{
namespace record = SkarrowFriendsCache;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void CheckValue(const std::string& text)
{
    record::FriendValue value;
    std::string error;
    if (!record::ReadValue(text, value, error))
    {
        Check(!error.empty());
        return;
    }
    record::FriendValue again;
    Check(record::ReadValue(record::WriteValue(value), again, error));
    Check(again.name == value.name && again.score == value.score && again.second == value.second &&
          again.origin == value.origin);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<record::Entry> entries;
    std::string error;
    if (record::ReadRecord(data, size, entries, error))
    {
        Check(entries.size() * 2 <= size);
        for (const record::Entry& entry : entries)
        {
            Check(entry.key.size() <= size && entry.value.size() <= size);
            CheckValue(entry.value);
        }
        const std::string written = record::WriteRecord(entries);
        std::vector<record::Entry> again;
        Check(record::ReadRecord(reinterpret_cast<const uint8_t*>(written.data()), written.size(), again,
                                 error));
        Check(again.size() == entries.size());
        for (size_t i = 0; i < again.size(); ++i)
            Check(again[i].key == entries[i].key && again[i].value == entries[i].value);
        Check(written.size() <= size);
    }
    else
    {
        Check(!error.empty() && entries.empty());
    }
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckValue(std::string(text));
    int64_t seconds = 0;
    if (record::ReadTimestamp(text, seconds))
        Check(record::WriteTimestamp(seconds) == text);
    return 0;
}
