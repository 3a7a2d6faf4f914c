// The record files of the game's HTTP response cache (Managed/Skarrow/Http/HttpCacheFiles.h) on
// arbitrary bytes, as a lookup reads a record from disk. Checks: a damaged record is refused, never
// a crash or an allocation of a forged size; a record that reads, written again, reads back the
// same and writes the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include "Managed/Skarrow/Http/HttpCacheFiles.h"

namespace
{
void Check(bool condition)
{
    if (!condition)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    SkarrowHttp::CacheRecord record;
    std::string error;
    if (!SkarrowHttp::ReadCacheRecord(bytes, record, error))
    {
        Check(!error.empty());
        return 0;
    }
    const std::string written = SkarrowHttp::WriteCacheRecord(record);
    SkarrowHttp::CacheRecord again;
    Check(SkarrowHttp::ReadCacheRecord(written, again, error));
    Check(again.storedSeconds == record.storedSeconds);
    Check(again.response.size() == record.response.size() && again.request.size() == record.request.size());
    Check(SkarrowHttp::WriteCacheRecord(again) == written);
    return 0;
}
