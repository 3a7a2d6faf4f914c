#pragma once
// StreamedResource: a byte range of a file, such as the samples of a sound inside a resource
// file. Serialized as "m_Source" ("string", followed by alignment to 4 bytes), then "m_Offset"
// and "m_Size" ("UInt64").
#include <cstdint>
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Serialize/EngineSerializeTraits.h"
#include "Runtime/Serialize/SerializeTraits.h"

struct StreamedResource
{
    EngineString m_Source{kMemFile};
    uint64_t m_Offset = 0;
    uint64_t m_Size = 0;

    static const char* GetTypeString() { return "StreamedResource"; }
    static constexpr bool MightContainPPtr() { return false; }
    // An empty source (its 4-byte length) and the two 64-bit values.
    static constexpr size_t MinimumStreamSize() { return 4 + 8 + 8; }

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Source, "m_Source");
        transfer.Align();
        transfer.Transfer(m_Offset, "m_Offset");
        transfer.Transfer(m_Size, "m_Size");
    }

    friend bool operator==(const StreamedResource& a, const StreamedResource& b)
    {
        return a.m_Source == b.m_Source && a.m_Offset == b.m_Offset && a.m_Size == b.m_Size;
    }
};
