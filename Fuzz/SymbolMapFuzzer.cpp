// Feeds arbitrary bytes to the symbol map reader as the mapped "SymbolMap-32" file: the record
// count must never reach past the bytes, whatever the file claims.
#include <cstddef>
#include <cstdint>
#include <vector>
#include "Libraries/libqorv/vm/SymbolMap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exact-size copy, so that a read past the end is caught.
    std::vector<uint8_t> bytes(data, data + size);
    const qorv::vm::SymbolMap map(bytes.data(), bytes.size());
    uint64_t start = 0;
    for (int32_t i = 0; i < map.GetCount(); ++i)
    {
        map.FindMethodStart(map.GetStart(i), &start);
        map.FindMethodStart(map.GetStart(i) + map.GetLength(i), &start);
    }
    map.FindMethodStart(0, &start);
    map.FindMethodStart(~uint64_t(0), &start);
    return 0;
}
