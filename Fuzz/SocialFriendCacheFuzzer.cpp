// The social manager's friend cache file (Managed/Skarrow/Social/FriendCacheFile.h) on arbitrary
// bytes. Checks: a refused file says why and leaves no entries; a read file holds no more entries
// than its bytes can carry and no key longer than the input; written again (as version 2) it reads
// to the same keys, counts and send times; every binary date splits and joins back to itself; and
// (under the address sanitizer) no read leaves the input.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>
#include "Managed/Skarrow/Social/FriendCacheFile.h"

namespace
{
namespace cache = SkarrowFriendCacheFile;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void CheckDate(int64_t binary)
{
    int64_t ticks = 0;
    int32_t kind = 0;
    cache::FromBinaryDate(binary, ticks, kind);
    Check(kind >= 0 && kind <= 2);
    Check(ticks >= 0 && uint64_t(ticks) <= cache::kTicksMask);
    // Both top bits set read as local time and write back with bit 63 alone.
    const uint64_t top = uint64_t(binary) & ~cache::kTicksMask;
    if (top != (cache::kUniversalBit | cache::kLocalBit))
        Check(cache::ToBinaryDate(ticks, kind) == binary);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<cache::Entry> entries;
    uint8_t version = 0;
    std::string error;
    if (!cache::ReadCache(data, size, entries, version, error))
    {
        Check(!error.empty());
        Check(entries.empty());
        return 0;
    }
    Check(version == 1 || version == 2);
    Check(entries.size() <= size / cache::kSmallestEntryV1);
    for (const cache::Entry& entry : entries)
    {
        Check(entry.key.size() <= size);
        CheckDate(entry.lastSendTime);
        CheckDate(entry.lastAlternateSendTime);
        if (version == 1)
            Check(entry.lastAlternateSendTime == 0);
    }
    const std::string written = cache::WriteCache(entries);
    std::vector<cache::Entry> again;
    uint8_t writtenVersion = 0;
    Check(cache::ReadCache(reinterpret_cast<const uint8_t*>(written.data()), written.size(), again, writtenVersion,
                           error));
    Check(writtenVersion == cache::kWrittenVersion);
    Check(again.size() == entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        Check(again[i].key == entries[i].key && again[i].acknowledgedCount == entries[i].acknowledgedCount &&
              again[i].lastSendTime == entries[i].lastSendTime &&
              again[i].lastAlternateSendTime == entries[i].lastAlternateSendTime);
    return 0;
}
