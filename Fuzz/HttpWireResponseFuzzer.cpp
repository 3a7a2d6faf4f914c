// The game's raw HTTP/1.x response reader (Managed/Skarrow/Http/HttpWireReader.h) on arbitrary bytes,
// with small bounds so that the limits are reached. Checks: a read that succeeds keeps every bound
// (header lines, body size, chunk count) and a chunked body is its chunks joined with the empty
// end marker last; any failure is a WireFailure, never a crash or an allocation of a forged size.
#include <cstdint>
#include <cstdlib>
#include <string>
#include "Managed/Skarrow/Http/HttpWireReader.h"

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
    SkarrowHttp::WireLimits limits;
    limits.maxLineBytes = 256;
    limits.maxHeaderLines = 16;
    limits.maxBodyBytes = 4096;
    limits.maxChunks = 64;
    for (const bool ignoreChecksum : {false, true})
    {
        SkarrowHttp::MemoryWireSource source(data, size);
        SkarrowHttp::WireResponse response;
        try
        {
            SkarrowHttp::ReadWireResponse(source, limits, ignoreChecksum, response);
        }
        catch (const SkarrowHttp::WireFailure&)
        {
            continue;
        }
        Check(response.headers.size() <= 2 * limits.maxHeaderLines);
        Check(int64_t(response.body.size()) <= limits.maxBodyBytes);
        if (response.chunked)
        {
            Check(!response.chunks.empty() && response.chunks.back().empty());
            Check(response.chunks.size() <= limits.maxChunks + 1);
            std::string joined;
            for (const std::string& chunk : response.chunks)
                joined += chunk;
            Check(joined == response.body);
        }
        Check(!response.checksumMismatch || ignoreChecksum);
    }
    return 0;
}
