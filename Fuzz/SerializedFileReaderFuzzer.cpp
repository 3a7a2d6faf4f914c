// Reads arbitrary bytes as a serialized file: header, metadata, type trees, object table, script
// references and externals, in either byte order and every format version. An accepted file must
// list only objects inside its data whose types exist, in ascending path id order; each object's
// data is then read through the converting reader with its stored type tree into a fixed record.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeConversions.h"
#include "Runtime/SerializedFile/SerializedFile.h"

namespace
{
// Fields of the kinds that engine objects have.
struct Record
{
    EngineString m_Name;
    int32_t m_Value = 0;
    int16_t m_Small = 0;
    dynamic_array<float> m_Values;
    std::vector<std::string> m_Words;
    int64_t m_Link = 0;
    static const char* GetTypeString() { return "Record"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(m_Value, "m_Value");
        transfer.Transfer(m_Small, "m_Small");
        transfer.Align();
        transfer.Transfer(m_Values, "m_Values");
        transfer.Transfer(m_Words, "m_Words");
        transfer.Transfer(m_Link, "m_PathID");
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool conversions = (RegisterBuiltinTypeTreeConversions(), true);
    (void)conversions;
    if (size < 1)
        return 0;
    const uint32_t flags = (data[0] & 1) ? uint32_t(kBuiltinResourceFile) : 0u;
    SerializedFile* file = SK_NEW(SerializedFile, kMemSerialization)();
    if (file->InitializeReadFromMemory(data + 1, size - 1, flags) == SerializedFile::kInitReady)
    {
        const dynamic_array<ObjectInfo>& objects = file->GetObjects();
        for (size_t i = 0; i < objects.size(); ++i)
        {
            const ObjectInfo& info = objects[i];
            if (uint64_t(info.byteStart) + info.byteSize > size - 1 ||
                size_t(info.typeIndex) >= file->GetTypes().size() ||
                (i != 0 && objects[i - 1].pathID >= info.pathID) || !file->IsAvailable(info.pathID))
                __builtin_trap();
            const SerializedType& type = file->GetTypes()[size_t(info.typeIndex)];
            if (type.tree == nullptr)
                continue;
            MemoryCacheReader source(data + 1, size - 1);
            TypeTreeConvertingReader reader(*type.tree, file->IsSwapped() ? uint32_t(kSwapEndianess) : 0u,
                                            kMemTempAlloc);
            reader.InitRead(source, info.byteStart, info.byteSize);
            Record record;
            reader.Transfer(record, "Base");
            reader.End();
        }
        file->GetHighestPathID();
        dynamic_array<int64_t> producible(kMemTempAlloc);
        file->ListProducibleObjects(producible);
    }
    file->Release();
    return 0;
}
