// Allocate/free of mixed sizes (16 B to 64 KiB, log-uniform) through the memory manager
// (AllocateWithLabel/FreeWithLabel under kMemDefault and kMemBaseObject) against glibc
// malloc/free, on one thread and on four, in the same run. Each benchmark keeps a ring of 256
// live blocks and replaces one per iteration (one free + one allocation).
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>
#include <vector>
#include "Runtime/Memory/Memory.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Benchmarks/BenchmarkEngine.h"

namespace
{
constexpr size_t kRing = 256;
constexpr size_t kSizes = 4096;

// Sizes from 16 B to 64 KiB, uniform in log2, the same sequence for every variant.
const std::vector<size_t>& MixedSizes()
{
    static const std::vector<size_t> sizes = []
    {
        std::vector<size_t> s(kSizes);
        uint32_t seed = 12345;
        for (size_t& v : s)
        {
            seed = seed * 1664525u + 1013904223u;
            unsigned shift = 4 + (seed >> 8) % 12; // 2^4 .. 2^15
            seed = seed * 1664525u + 1013904223u;
            v = (size_t(1) << shift) + ((seed >> 8) & ((size_t(1) << shift) - 1));
        }
        return s;
    }();
    return sizes;
}

struct SystemHeap
{
    static void* Allocate(size_t size, MemLabelId) { return std::malloc(size); }
    static void Free(void* p, MemLabelId) { std::free(p); }
};

struct EngineHeap
{
    static void* Allocate(size_t size, MemLabelId label)
    {
        return AllocateWithLabel(size, 16, label, 0, __FILE__, __LINE__);
    }
    static void Free(void* p, MemLabelId label) { FreeWithLabel(p, label); }
};

// Benchmark threads are engine threads: each gets (and releases) its temporary stack. The
// main thread keeps the one main() gave it.
struct EngineThreadScope
{
    EngineThreadScope() { GetMemoryManager().ThreadInitialize(65536); }
    ~EngineThreadScope()
    {
        if (!CurrentThread::IsMainThread())
            GetMemoryManager().ThreadCleanup();
    }
};

template <class Heap> void MixedAllocFree(benchmark::State& state, MemLabelId label)
{
    EngineThreadScope engineThread;
    const std::vector<size_t>& sizes = MixedSizes();
    void* ring[kRing];
    size_t next = size_t(state.thread_index()) * 977;
    for (void*& p : ring)
    {
        p = Heap::Allocate(sizes[next++ % kSizes], label);
        static_cast<char*>(p)[0] = 1;
    }
    size_t slot = 0;
    size_t bytes = 0;
    for (auto _ : state)
    {
        Heap::Free(ring[slot], label);
        size_t size = sizes[next++ % kSizes];
        void* p = Heap::Allocate(size, label);
        static_cast<char*>(p)[0] = 1; // touch the block
        benchmark::DoNotOptimize(p);
        ring[slot] = p;
        slot = (slot + 1) % kRing;
        bytes += size;
    }
    for (void* p : ring)
        Heap::Free(p, label);
    state.SetItemsProcessed(int64_t(state.iterations()));
    state.SetBytesProcessed(int64_t(bytes));
}

void BM_Malloc(benchmark::State& state)
{
    MixedAllocFree<SystemHeap>(state, kMemDefault);
}
void BM_EngineDefault(benchmark::State& state)
{
    MixedAllocFree<EngineHeap>(state, kMemDefault);
}
void BM_EngineBaseObject(benchmark::State& state)
{
    MixedAllocFree<EngineHeap>(state, kMemBaseObject);
}
} // namespace

BENCHMARK(BM_Malloc)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_EngineDefault)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_EngineBaseObject)->Threads(1)->Threads(4)->UseRealTime();

SK_ENGINE_BENCHMARK_MAIN(kEngineLevelFoundation)
