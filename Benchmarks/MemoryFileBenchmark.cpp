// Memory files against the container a user would grow instead, in the same run: 16 MiB written
// in 4 KiB pieces to multi-block memory file data (blocks of 8192 bytes that never move) and to a
// std::vector<uint8_t> on the system allocator (which moves its bytes each time it grows), then
// read back.
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>
#include "Runtime/Files/MemoryFileData.h"
#include "Runtime/Memory/Memory.h"
#include "Benchmarks/BenchmarkEngine.h"

namespace
{
constexpr size_t kTotal = size_t(16) << 20;
constexpr size_t kPiece = 4096;

// The peer's storage comes from malloc, not from the engine's operator new.
template <class T> struct SystemAllocator
{
    using value_type = T;
    SystemAllocator() = default;
    template <class U> SystemAllocator(const SystemAllocator<U>&) {}
    T* allocate(size_t n)
    {
        if (void* p = std::malloc(n * sizeof(T)))
            return static_cast<T*>(p);
        throw std::bad_alloc();
    }
    void deallocate(T* p, size_t) { std::free(p); }
    template <class U> bool operator==(const SystemAllocator<U>&) const { return true; }
};

void MultiBlocksWriteThenRead(benchmark::State& state)
{
    std::vector<uint8_t> piece(kPiece, 0x5A);
    for (auto _ : state)
    {
        MultiBlocksMemoryFileData* data = SK_NEW(MultiBlocksMemoryFileData, kMemFile)(
            kMemFile, MultiBlocksMemoryFileData::kDefaultBlockSize);
        for (size_t at = 0; at < kTotal; at += kPiece)
            data->WriteAt(at, kPiece, piece.data());
        for (size_t at = 0; at < kTotal; at += kPiece)
            data->ReadAt(at, kPiece, piece.data());
        benchmark::DoNotOptimize(piece.data());
        data->Release();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kTotal) * 2);
}

void StdVectorWriteThenRead(benchmark::State& state)
{
    std::vector<uint8_t> piece(kPiece, 0x5A);
    for (auto _ : state)
    {
        std::vector<uint8_t, SystemAllocator<uint8_t>> data;
        for (size_t at = 0; at < kTotal; at += kPiece)
            data.insert(data.end(), piece.begin(), piece.end());
        for (size_t at = 0; at < kTotal; at += kPiece)
            std::memcpy(piece.data(), data.data() + at, kPiece);
        benchmark::DoNotOptimize(piece.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kTotal) * 2);
}
} // namespace

BENCHMARK(MultiBlocksWriteThenRead)->Unit(benchmark::kMillisecond);
BENCHMARK(StdVectorWriteThenRead)->Unit(benchmark::kMillisecond);
SK_ENGINE_BENCHMARK_MAIN(kEngineLevelFoundation)
