#pragma once
// StreamingInfo: where a class keeps bulk data outside its own serialized bytes: "offset" and
// "size" (bytes, 32-bit) of the data inside the file named by "path". Transferred as an ordinary
// field: offset, size, the path as a string, then alignment.
#include <cstdint>
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Serialize/EngineSerializeTraits.h"
#include "Runtime/Serialize/SerializeTraits.h"

struct StreamingInfo
{
    uint32_t offset = 0;
    uint32_t size = 0;
    EngineString path;

    static const char* GetTypeString() { return "StreamingInfo"; }
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr size_t MinimumStreamSize() { return 12; }

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(offset, "offset");
        transfer.Transfer(size, "size");
        transfer.Transfer(path, "path");
        transfer.Align();
    }

    friend bool operator==(const StreamingInfo& a, const StreamingInfo& b)
    {
        return a.offset == b.offset && a.size == b.size && a.path == b.path;
    }
};
