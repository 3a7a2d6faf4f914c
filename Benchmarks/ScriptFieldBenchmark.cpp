// Writing and reading a script object through its command lists against the native transfer of a
// C++ class with the same fields, in the same run. The script class (Managed/MixedFields.decl)
// has 200 fields of mixed kinds (50 int, 50 float, 40 bool, 30 Vector3, 20 short, 10 string) and a
// 100,000-element float array; the C++ class has the same fields in the same order, each
// transferred by name, and the array as a dynamic_array. Both are written with StreamedWriter into
// one reused memory block and read back with StreamedReader; the streams are the same bytes.
#include <benchmark/benchmark.h>
#include <cstring>
#include <string>
#include <vector>
#include "Benchmarks/BenchmarkEngine.h"
#include "Benchmarks/ScriptFieldBenchmarkSupport.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Serialize/EngineSerializeTraits.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/StreamedReader.h"
#include "Runtime/Serialize/StreamedWriter.h"

namespace
{
// These counts size the C++ arrays and the name lists alike, and the names must exist in the
// script class: FieldOf ends the program on one that is missing.
constexpr int kInts = 50, kFloats = 50, kBools = 40, kVectors = 30, kShorts = 20, kStrings = 10;
// At four bytes a float this is 400,000 bytes of array data, so bytes per second mostly reflects
// the bulk array, while the 200 single fields show up in the time per iteration.
constexpr int kSamples = 100000;

struct FieldNames
{
    std::vector<std::string> i, f, b, v, h, s;
    FieldNames()
    {
        auto make = [](std::vector<std::string>& names, const char* prefix, int count)
        {
            // With prefix "i" and a count of 50 this gives "i0" to "i49".
            for (int k = 0; k < count; ++k)
                names.push_back(prefix + std::to_string(k));
        };
        make(i, "i", kInts), make(f, "f", kFloats), make(b, "b", kBools), make(v, "v", kVectors);
        make(h, "h", kShorts), make(s, "s", kStrings);
    }
};
// Built on the first call, which Prepare makes, and kept until exit. The c_str() pointers passed
// to Transfer therefore stay valid, and no name is put together inside a timed loop.
const FieldNames& Names()
{
    static const FieldNames names;
    return names;
}

// The C++ class with the script's fields: 1- and 2-byte values are followed by alignment, as the
// engine's classes transfer them.
struct NativeMixedFields
{
    int32_t i[kInts];
    float f[kFloats];
    bool b[kBools];
    Vector3f v[kVectors];
    int16_t h[kShorts];
    EngineString s[kStrings];
    dynamic_array<float> samples{kMemDefault};

    // One body serves both directions: StreamedWriter takes the values out of the members,
    // StreamedReader puts them in. The order of the calls is the stream's layout, so moving one
    // makes the comparison in Prepare fail.
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        const FieldNames& names = Names();
        for (int k = 0; k < kInts; ++k)
            transfer.Transfer(i[k], names.i[size_t(k)].c_str());
        for (int k = 0; k < kFloats; ++k)
            transfer.Transfer(f[k], names.f[size_t(k)].c_str());
        for (int k = 0; k < kBools; ++k)
        {
            transfer.Transfer(b[k], names.b[size_t(k)].c_str());
            // Runs after each bool, not once after the loop, because in the script's stream every
            // bool is a field with its own alignment.
            transfer.Align();
        }
        for (int k = 0; k < kVectors; ++k)
            transfer.Transfer(v[k], names.v[size_t(k)].c_str());
        for (int k = 0; k < kShorts; ++k)
        {
            transfer.Transfer(h[k], names.h[size_t(k)].c_str());
            transfer.Align();
        }
        for (int k = 0; k < kStrings; ++k)
            transfer.Transfer(s[k], names.s[size_t(k)].c_str());
        transfer.Transfer(samples, "samples");
    }
};

// Filled by Prepare and kept until exit. The read benchmark overwrites it with the values it
// already holds, so the write benchmark gives the same bytes whichever runs first.
NativeMixedFields* s_Native = nullptr;
scriptbenchmark::ScriptObject s_Script;
// Recorded once by Prepare and then only read, so a read benchmark doesn't depend on a write
// benchmark having run.
dynamic_array<uint8_t>* s_ScriptStream = nullptr;
dynamic_array<uint8_t>* s_NativeStream = nullptr;

void WriteScript(dynamic_array<uint8_t>& bytes)
{
    // Callers pass the same array every time and take its size afterwards as the length of one
    // stream, so the previous contents must go first.
    bytes.clear();
    MemoryCacheWriter memory(bytes);
    StreamedWriter writer;
    writer.GetCachedWriter().InitWrite(memory);
    // The object is looked up through its GC handle on each call, so that small cost is part of
    // the measured time.
    TransferScriptObject(writer, s_Script.Get(), s_Script.klass, s_Script.cache);
    // The callers look at the array's data and size only after the writer has been completed.
    writer.CompleteWriting();
}

void WriteNative(dynamic_array<uint8_t>& bytes)
{
    bytes.clear();
    MemoryCacheWriter memory(bytes);
    StreamedWriter writer;
    writer.GetCachedWriter().InitWrite(memory);
    s_Native->Transfer(writer);
    writer.CompleteWriting();
}

void BM_WriteScriptObject(benchmark::State& state)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    for (auto _ : state)
    {
        WriteScript(bytes);
        benchmark::DoNotOptimize(bytes.data());
    }
    // The size is that of the last stream. Every iteration writes the same values, so multiplying
    // by the iteration count gives the total.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

void BM_WriteNativeObject(benchmark::State& state)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    for (auto _ : state)
    {
        WriteNative(bytes);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

// Reading into the same object each time: its float array has the stored length and is refilled.
void BM_ReadScriptObject(benchmark::State& state)
{
    const dynamic_array<uint8_t>& bytes = *s_ScriptStream;
    for (auto _ : state)
    {
        // The memory view and the reader are made anew for each iteration, so every read starts at
        // offset 0 and covers the whole stream.
        MemoryCacheReader memory(bytes.data(), bytes.size());
        StreamedReader reader(0, kMemTempAlloc);
        reader.GetCachedReader().InitRead(memory, 0, bytes.size());
        TransferScriptObject(reader, s_Script.Get(), s_Script.klass, s_Script.cache);
        // The call to End is inside this argument, so removing the line would also remove the end
        // of the read.
        benchmark::DoNotOptimize(reader.GetCachedReader().End());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

void BM_ReadNativeObject(benchmark::State& state)
{
    const dynamic_array<uint8_t>& bytes = *s_NativeStream;
    for (auto _ : state)
    {
        MemoryCacheReader memory(bytes.data(), bytes.size());
        StreamedReader reader(0, kMemDefault);
        reader.GetCachedReader().InitRead(memory, 0, bytes.size());
        s_Native->Transfer(reader);
        benchmark::DoNotOptimize(reader.GetCachedReader().End());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

// Must run before any benchmark, since they dereference the pointers set here. It fills both
// objects, records their streams and ends the program if these differ, so timings are never
// reported for unequal work.
void Prepare()
{
    s_Script = scriptbenchmark::Start("ScriptFieldBenchmark", "MixedFields");
    QorvObject* object = s_Script.Get();
    s_Native = new NativeMixedFields();

    // The same values on both sides.
    const FieldNames& fieldNames = Names();
    // The assignment runs from right to left: k = 3 stores 3000 in the script field, and the C++
    // member then takes it from there.
    for (int k = 0; k < kInts; ++k)
        s_Native->i[k] = scriptbenchmark::FieldOf<int32_t>(object, fieldNames.i[size_t(k)]) = k * 1000;
    for (int k = 0; k < kFloats; ++k)
        s_Native->f[k] = scriptbenchmark::FieldOf<float>(object, fieldNames.f[size_t(k)]) = float(k) * 0.5f;
    // The script's bool is accessed as one byte holding 0 or 1. For k = 3 the byte is 1 and the
    // C++ member becomes true.
    for (int k = 0; k < kBools; ++k)
        s_Native->b[k] =
            (scriptbenchmark::FieldOf<uint8_t>(object, fieldNames.b[size_t(k)]) = uint8_t(k & 1)) != 0;
    for (int k = 0; k < kVectors; ++k)
        s_Native->v[k] = scriptbenchmark::FieldOf<Vector3f>(object, fieldNames.v[size_t(k)]) =
            Vector3f(float(k), 1, 2);
    for (int k = 0; k < kShorts; ++k)
        s_Native->h[k] = scriptbenchmark::FieldOf<int16_t>(object, fieldNames.h[size_t(k)]) = int16_t(k);
    for (int k = 0; k < kStrings; ++k)
    {
        const std::string text = "text number " + std::to_string(k);
        s_Native->s[k].assign(text.c_str());
        scriptbenchmark::FieldOf<QorvString*>(object, fieldNames.s[size_t(k)]) =
            Scripting::NewStringFromUTF8(text.c_str());
    }
    QorvArray* samples = scriptbenchmark::NewArrayIn(object, "samples", kSamples);
    // The elements are left unset here; the loop below writes every one of them.
    s_Native->samples.resize_uninitialized(kSamples);
    // Whole numbers up to 99,999 are exact in a float, so both arrays hold identical bits.
    for (int k = 0; k < kSamples; ++k)
        s_Native->samples[size_t(k)] =
            static_cast<float*>(Scripting::GetArrayElementAddress(samples, k, sizeof(float)))[0] = float(k);

    s_ScriptStream = new dynamic_array<uint8_t>(kMemDefault);
    s_NativeStream = new dynamic_array<uint8_t>(kMemDefault);
    WriteScript(*s_ScriptStream);
    WriteNative(*s_NativeStream);
    // The sizes are compared first, so memcmp runs only on streams of equal length and stays
    // within both.
    if (s_ScriptStream->size() != s_NativeStream->size() ||
        std::memcmp(s_ScriptStream->data(), s_NativeStream->data(), s_ScriptStream->size()) != 0)
        scriptbenchmark::Fail("The script object and the C++ class do not write the same stream.");
    benchmark::AddCustomContext("stream bytes", std::to_string(s_ScriptStream->size()));
}
} // namespace

BENCHMARK(BM_WriteScriptObject);
BENCHMARK(BM_WriteNativeObject);
BENCHMARK(BM_ReadScriptObject);
BENCHMARK(BM_ReadNativeObject);

SK_ENGINE_BENCHMARK_MAIN(kEngineLevelObjectModel, nullptr, &Prepare)
