// The streamed transfer of a 10,000-element array of a small struct against copying the same bytes
// with memcpy into a std::vector, in the same run: written through StreamedWriter into memory and
// read back through StreamedReader (one block for a raw-readable struct, field by field otherwise,
// and byte-reversed by SwappedStreamedReader).
#include <benchmark/benchmark.h>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/Serialize.h"
#include "Benchmarks/BenchmarkEngine.h"

namespace
{
constexpr int kCount = 10000;

// Raw-readable: its memory bytes are its stream bytes.
struct PackedPoint
{
    float x, y, z;
    int32_t id;
    static const char* GetTypeString() { return "PackedPoint"; }
    static constexpr bool AllowTransferOptimization() { return true; }
    static constexpr bool MightContainPPtr() { return false; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(id, "id");
    }
};

// The same fields, transferred one by one.
struct FieldPoint
{
    float x, y, z;
    int32_t id;
    static const char* GetTypeString() { return "FieldPoint"; }
    static constexpr bool MightContainPPtr() { return false; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(id, "id");
    }
};

template <class Point> dynamic_array<Point> MakePoints()
{
    dynamic_array<Point> points(kMemTempAlloc);
    for (int i = 0; i < kCount; ++i)
        points.push_back(Point{float(i), float(i) * 0.5f, -float(i), i});
    return points;
}

// Every field and the count are 4 bytes wide: the other byte order reverses each 4-byte word.
void SwapWords(dynamic_array<uint8_t>& bytes)
{
    for (size_t i = 0; i + 4 <= bytes.size(); i += 4)
        std::swap(bytes[i], bytes[i + 3]), std::swap(bytes[i + 1], bytes[i + 2]);
}

template <class Point, class Reader> void StreamWriteRead(benchmark::State& state)
{
    constexpr bool kSwapped = std::is_same_v<Reader, SwappedStreamedReader>;
    dynamic_array<Point> points = MakePoints<Point>();
    // The swapped reader reads a copy of the stream in the other byte order, made beforehand.
    dynamic_array<uint8_t> otherOrder(kMemTempAlloc);
    if (kSwapped)
    {
        MemoryCacheWriter memory(otherOrder);
        StreamedWriter writer(0, kMemTempAlloc);
        writer.GetCachedWriter().InitWrite(memory);
        writer.Transfer(points, "points");
        writer.CompleteWriting();
        SwapWords(otherOrder);
    }
    for (auto _ : state)
    {
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        MemoryCacheWriter memory(bytes);
        StreamedWriter writer(0, kMemTempAlloc);
        writer.GetCachedWriter().InitWrite(memory);
        writer.Transfer(points, "points");
        writer.CompleteWriting();

        dynamic_array<Point> back(kMemTempAlloc);
        MemoryCacheReader source(kSwapped ? otherOrder : bytes);
        Reader reader(0, kMemTempAlloc);
        reader.GetCachedReader().InitRead(source, 0, bytes.size());
        reader.Transfer(back, "points");
        reader.GetCachedReader().End();
        benchmark::DoNotOptimize(back.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kCount * int64_t(sizeof(Point)));
}

void StreamWriteReadPacked(benchmark::State& state)
{
    StreamWriteRead<PackedPoint, StreamedReader>(state);
}
void StreamWriteReadFieldByField(benchmark::State& state)
{
    StreamWriteRead<FieldPoint, StreamedReader>(state);
}
void StreamWriteSwappedRead(benchmark::State& state)
{
    StreamWriteRead<PackedPoint, SwappedStreamedReader>(state);
}

// The obvious alternative: count and bytes memcpy'd into a byte vector, then back into a vector.
void MemcpyIntoStdVector(benchmark::State& state)
{
    dynamic_array<PackedPoint> points = MakePoints<PackedPoint>();
    for (auto _ : state)
    {
        std::vector<uint8_t> bytes(4 + kCount * sizeof(PackedPoint));
        const int32_t count = kCount;
        std::memcpy(bytes.data(), &count, 4);
        std::memcpy(bytes.data() + 4, points.data(), kCount * sizeof(PackedPoint));

        int32_t readCount;
        std::memcpy(&readCount, bytes.data(), 4);
        std::vector<PackedPoint> back(static_cast<size_t>(readCount));
        std::memcpy(back.data(), bytes.data() + 4, back.size() * sizeof(PackedPoint));
        benchmark::DoNotOptimize(back.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kCount * int64_t(sizeof(PackedPoint)));
}
} // namespace

BENCHMARK(StreamWriteReadPacked);
BENCHMARK(StreamWriteReadFieldByField);
BENCHMARK(StreamWriteSwappedRead);
BENCHMARK(MemcpyIntoStdVector);
SK_ENGINE_BENCHMARK_MAIN(kEngineLevelFoundation)
