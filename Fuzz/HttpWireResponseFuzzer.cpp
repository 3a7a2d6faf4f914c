// The game's raw HTTP/1.x response reader (Managed/Skarrow/Http/HttpWireReader.h) on arbitrary bytes,
// with the bounds the game's responses are read with (WireLimits{}: 16 KiB lines, 256 header
// lines) and with small bounds, so that the limits are reached by small inputs too. An input may
// describe a large response (Fuzz/FuzzExpand.h: up to 8 MiB, enough for every header line at its
// longest), so that work growing faster than the input shows as a timeout. Checks: a read that
// succeeds keeps every bound (header lines, body size, chunk count) and a chunked body is its
// chunks joined with the empty end marker last; any failure is a WireFailure, never a crash or an
// allocation of a forged size.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include "Fuzz/FuzzExpand.h"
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
    const std::string input = fuzz_expand::Expand(data, size, 8 << 20);
    SkarrowHttp::WireLimits small;
    small.maxLineBytes = 256;
    small.maxHeaderLines = 16;
    small.maxBodyBytes = 4096;
    small.maxChunks = 64;
    for (const auto& [limits, ignoreChecksum] : {std::pair{SkarrowHttp::WireLimits{}, false},
                                                 std::pair{small, false}, std::pair{small, true}})
    {
        SkarrowHttp::MemoryWireSource source(reinterpret_cast<const uint8_t*>(input.data()), input.size());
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
