// Reading a serialized file of 100,000 small named objects (written once by the serialized-file
// writer, little-endian, format version 17) against copying the same bytes with memcpy into a
// std::vector, in the same run. One iteration opens the file from memory (header, metadata, type
// trees, object table) and reads every object by path id into an engine object through its
// transfer function; the object is made once and reused, so the figure is the reader's alone.
#include <benchmark/benchmark.h>
#include <cstring>
#include <vector>
#include "Benchmarks/BenchmarkEngine.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/PersistentManager/SerializedFileWriter.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/SerializedFile/SerializedFile.h"

namespace
{
constexpr int kObjectCount = 100000;

class SmallAsset : public NamedObject
{
    SK_DECLARE_OBJECT_CLASS(SmallAsset, NamedObject)
public:
    SmallAsset(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    int32_t m_Value = 0;
    float m_Weight = 0.0f;
};

dynamic_array<uint8_t>& FileBytes()
{
    static dynamic_array<uint8_t> bytes(kMemTempAlloc);
    return bytes;
}

void WriteBenchmarkFile()
{
    dynamic_array<Object*> objects(kMemTempAlloc);
    SerializedFileWriter writer;
    for (int i = 0; i < kObjectCount; ++i)
    {
        auto* asset = static_cast<SmallAsset*>(
            Object::Produce(SmallAsset::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        asset->m_Value = i;
        asset->m_Weight = float(i) * 0.25f;
        asset->SetName("asset");
        writer.AddObject(*asset, i + 1);
        objects.push_back(asset);
    }
    FileBytes().resize_uninitialized(0);
    writer.WriteToMemory("benchmark.assets", FileBytes());
    for (Object* object : objects)
        Object::DeleteObjectInternal(object);
    benchmark::AddCustomContext("serialized file bytes", std::to_string(FileBytes().size()));
}

void BM_SerializedFileReadAllObjects(benchmark::State& state)
{
    const dynamic_array<uint8_t>& bytes = FileBytes();
    auto* target = static_cast<SmallAsset*>(
        Object::Produce(SmallAsset::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    int64_t sum = 0;
    for (auto _ : state)
    {
        SerializedFile* file = SK_NEW(SerializedFile, kMemSerialization)();
        if (file->InitializeReadFromMemory(bytes.data(), bytes.size(), 0) != SerializedFile::kInitReady)
        {
            state.SkipWithError("the written file does not open");
            file->Release();
            break;
        }
        for (const ObjectInfo& info : file->GetObjects())
        {
            file->ReadObject(info.pathID, 0, false, nullptr, nullptr, *target);
            sum += target->m_Value;
        }
        file->Release();
    }
    benchmark::DoNotOptimize(sum);
    Object::DeleteObjectInternal(target);
    state.SetItemsProcessed(state.iterations() * kObjectCount);
    state.SetBytesProcessed(state.iterations() * int64_t(bytes.size()));
}

void BM_MemcpyFileBytes(benchmark::State& state)
{
    const dynamic_array<uint8_t>& bytes = FileBytes();
    for (auto _ : state)
    {
        std::vector<uint8_t> copy(bytes.size());
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kObjectCount);
    state.SetBytesProcessed(state.iterations() * int64_t(bytes.size()));
}
} // namespace

template <class TransferFunction> void SmallAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Value, "m_Value");
    transfer.Transfer(m_Weight, "m_Weight");
}
SK_IMPLEMENT_OBJECT_SERIALIZE(SmallAsset)

BENCHMARK(BM_SerializedFileReadAllObjects)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyFileBytes)->Unit(benchmark::kMillisecond);

namespace
{
void RegisterBenchmarkClasses()
{
    RegisterObjectClass<SmallAsset>(ClassID::FirstTest);
}
} // namespace

SK_ENGINE_BENCHMARK_MAIN(kEngineLevelServices, &RegisterBenchmarkClasses, &WriteBenchmarkFile)
