// Feeds arbitrary bytes to the procedural result cache reader as one "%u.cache" file. An accepted
// file must have passed every header check: exactly C + 20 bytes, U the mip-chain size of its
// header, and U bytes decoded; the pixels it hands out are U bytes that can be read and freed.
#include <cstdint>
#include <cstring>
#include "Fuzz/ObjectTransferFuzzing.h"
#include "Runtime/Procedural/ProceduralCache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SubstanceOutput output;
    if (!ParseCacheFile(data, size, output))
    {
        fuzzing::Check(output.pixels == nullptr);
        return 0;
    }
    uint32_t compressed = 0, uncompressed = 0;
    std::memcpy(&compressed, data + 12, 4);
    std::memcpy(&uncompressed, data + 16, 4);
    fuzzing::Check(size == size_t(compressed) + kProceduralCacheHeaderSize);
    fuzzing::Check(output.pixels != nullptr && output.mipCount != 0);
    fuzzing::Check(SubstanceOutputByteSize(output) == int64_t(uncompressed));
    volatile uint8_t sum = 0;
    for (uint32_t i = 0; i < uncompressed; ++i)
        sum = uint8_t(sum + output.pixels[i]);
    FreeSubstanceOutput(output);
    return 0;
}
