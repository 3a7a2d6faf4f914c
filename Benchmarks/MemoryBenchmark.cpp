// Allocate/free through the memory manager against the allocators a user would pick instead, in
// the same run, on one thread and on four. Each benchmark thread keeps a ring of live blocks and
// replaces one per iteration (one release and one allocation: the time per iteration is the
// cost of one pair).
//
// Patterns: "Small" 16-255 bytes (uniform), "Mixed" 16 B to 64 KiB (uniform in log2), "Large"
// 128 KiB to 4 MiB (uniform in log2, one thread, a ring of 16).
// Allocators:
//   Engine           AllocateWithLabel/FreeWithLabel under kMemDefault
//   EngineNewDelete  the path of the engine's global operator new (label 8)
//   Glibc            malloc/free with glibc's default settings
//   GlibcTrimTuned   malloc/free with M_TRIM_THRESHOLD and M_MMAP_THRESHOLD raised, so that glibc
//                    neither gives its heap top back after each release nor maps large blocks
//   Mimalloc         mi_malloc/mi_free (loaded privately, so that it replaces nobody's malloc)
//
// "Run" makes kRunLength blocks of kRunBlockSize bytes (an object-sized block, as loading a file
// makes the objects of one class) and then frees them one by one in the order made, per
// iteration (the time per item is the cost of one block made and freed):
//   EngineRun        one AllocateRunWithLabel call under kMemDefault, FreeWithLabel for each block
//   Engine           AllocateWithLabel for each block
//   Glibc, Mimalloc  malloc (mi_malloc) for each block
//
// This binary is built without the engine's operator new: the peers and the benchmark framework
// run on the system allocator, the engine is reached only through its labelled functions.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <malloc.h>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>
#include "Runtime/Memory/Memory.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Benchmarks/BenchmarkEngine.h"

namespace
{
constexpr size_t kSizes = 4096;

struct Pattern
{
    const char* name;
    size_t ring;
    std::vector<size_t> sizes;
};

uint32_t NextRandom(uint32_t& seed)
{
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
}

// The same size sequence for every allocator.
std::vector<size_t> LogUniformSizes(unsigned fromShift, unsigned toShift, uint32_t seed)
{
    std::vector<size_t> s(kSizes);
    for (size_t& v : s)
    {
        unsigned shift = fromShift + NextRandom(seed) % (toShift - fromShift);
        v = (size_t(1) << shift) + (NextRandom(seed) & ((size_t(1) << shift) - 1));
    }
    return s;
}

const Pattern& SmallPattern()
{
    static const Pattern p = []
    {
        Pattern small{"Small", 256, std::vector<size_t>(kSizes)};
        uint32_t seed = 4242;
        for (size_t& v : small.sizes)
            v = 16 + NextRandom(seed) % 240;
        return small;
    }();
    return p;
}

const Pattern& MixedPattern()
{
    static const Pattern p{"Mixed", 256, LogUniformSizes(4, 16, 12345)};
    return p;
}

const Pattern& LargePattern()
{
    static const Pattern p{"Large", 16, LogUniformSizes(17, 22, 777)};
    return p;
}

// --- The allocators --------------------------------------------------------------------------

struct EngineHeap
{
    static void* Allocate(size_t size)
    {
        return AllocateWithLabel(size, 16, kMemDefault, 0, __FILE__, __LINE__);
    }
    static void Free(void* p) { FreeWithLabel(p, kMemDefault); }
};

// What the engine's operator new and delete call.
struct EngineNewDeleteHeap
{
    static void* Allocate(size_t size)
    {
        return GetMemoryManager().Allocate(size, 16, kMemNewDelete, 0, "Overloaded New", 0);
    }
    static void Free(void* p) { GetMemoryManager().Deallocate(p, kMemNewDelete); }
};

struct GlibcHeap
{
    static void* Allocate(size_t size) { return std::malloc(size); }
    static void Free(void* p) { std::free(p); }
};

using MallocFunction = void* (*)(size_t);
using FreeFunction = void (*)(void*);
MallocFunction g_MiMalloc = nullptr;
FreeFunction g_MiFree = nullptr;

struct MimallocHeap
{
    static void* Allocate(size_t size) { return g_MiMalloc(size); }
    static void Free(void* p) { g_MiFree(p); }
};

bool LoadMimalloc()
{
#ifdef SKARROW_MIMALLOC_LIBRARY
    if (g_MiMalloc != nullptr)
        return true;
    void* library = dlopen(SKARROW_MIMALLOC_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return false;
    g_MiMalloc = reinterpret_cast<MallocFunction>(dlsym(library, "mi_malloc"));
    g_MiFree = reinterpret_cast<FreeFunction>(dlsym(library, "mi_free"));
    return g_MiMalloc != nullptr && g_MiFree != nullptr;
#else
    return false;
#endif
}

// Settings that keep glibc's heap top and never map a block of these patterns. mallopt changes
// the whole process for good, so every tuned benchmark runs after all default ones.
void GlibcTrimTuned(const benchmark::State&)
{
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
}

// Benchmark threads are engine threads: each gets (and releases) its temporary stack. The main
// thread keeps the one main() gave it.
struct EngineThreadScope
{
    EngineThreadScope() { GetMemoryManager().ThreadInitialize(65536); }
    ~EngineThreadScope()
    {
        if (!CurrentThread::IsMainThread())
            GetMemoryManager().ThreadCleanup();
    }
};

template <class Heap> void RingAllocFree(benchmark::State& state, const Pattern& pattern)
{
    if (std::is_same_v<Heap, MimallocHeap> && g_MiMalloc == nullptr)
    {
        state.SkipWithError("mimalloc is not available");
        return;
    }
    EngineThreadScope engineThread;
    const std::vector<size_t>& sizes = pattern.sizes;
    std::vector<void*> ring(pattern.ring);
    size_t next = size_t(state.thread_index()) * 977;
    for (void*& p : ring)
    {
        p = Heap::Allocate(sizes[next++ % kSizes]);
        static_cast<char*>(p)[0] = 1;
    }
    size_t slot = 0;
    size_t bytes = 0;
    for (auto _ : state)
    {
        Heap::Free(ring[slot]);
        size_t size = sizes[next++ % kSizes];
        void* p = Heap::Allocate(size);
        static_cast<char*>(p)[0] = 1; // touch the block
        benchmark::DoNotOptimize(p);
        ring[slot] = p;
        if (++slot == ring.size())
            slot = 0;
        bytes += size;
    }
    for (void* p : ring)
        Heap::Free(p);
    state.SetItemsProcessed(int64_t(state.iterations()));
    state.SetBytesProcessed(int64_t(bytes));
}

constexpr size_t kRunLength = 64;
constexpr size_t kRunBlockSize = 64;

struct EngineRunHeap
{
    static void AllocateRun(void** blocks)
    {
        AllocateRunWithLabel(kRunBlockSize, 16, kMemDefault, kRunLength, blocks, 0, __FILE__, __LINE__);
    }
    static void Free(void* p) { FreeWithLabel(p, kMemDefault); }
};

// A heap without runs of its own makes the blocks of a run one at a time.
template <class Heap> struct OneAtATime
{
    static void AllocateRun(void** blocks)
    {
        for (size_t i = 0; i < kRunLength; ++i)
            blocks[i] = Heap::Allocate(kRunBlockSize);
    }
    static void Free(void* p) { Heap::Free(p); }
};

template <class Heap> void RunAllocFree(benchmark::State& state)
{
    if (std::is_same_v<Heap, OneAtATime<MimallocHeap>> && g_MiMalloc == nullptr)
    {
        state.SkipWithError("mimalloc is not available");
        return;
    }
    EngineThreadScope engineThread;
    void* blocks[kRunLength];
    for (auto _ : state)
    {
        Heap::AllocateRun(blocks);
        for (void* p : blocks)
            static_cast<char*>(p)[0] = 1; // touch each block, as a constructor does
        benchmark::DoNotOptimize(blocks);
        for (void* p : blocks)
            Heap::Free(p);
    }
    state.SetItemsProcessed(int64_t(state.iterations() * kRunLength));
}

template <class Heap> void RegisterRun(const char* heapName)
{
    benchmark::RegisterBenchmark((std::string("Run/") + heapName).c_str(), &RunAllocFree<Heap>);
}

template <class Heap>
void Register(const Pattern& pattern, const char* heapName, void (*setup)(const benchmark::State&),
              bool fourThreads)
{
    std::string name = std::string(pattern.name) + "/" + heapName;
    benchmark::internal::Benchmark* b = benchmark::RegisterBenchmark(
        name.c_str(), [&pattern](benchmark::State& state) { RingAllocFree<Heap>(state, pattern); });
    b->Threads(1);
    if (fourThreads)
        b->Threads(4);
    b->UseRealTime();
    if (setup != nullptr)
        b->Setup(setup);
}

void RegisterAll()
{
    for (const Pattern* pattern : {&SmallPattern(), &MixedPattern(), &LargePattern()})
    {
        const bool fourThreads = pattern != &LargePattern();
        Register<EngineHeap>(*pattern, "Engine", nullptr, fourThreads);
        Register<EngineNewDeleteHeap>(*pattern, "EngineNewDelete", nullptr, fourThreads);
        Register<GlibcHeap>(*pattern, "Glibc", nullptr, fourThreads);
        Register<MimallocHeap>(*pattern, "Mimalloc", nullptr, fourThreads);
    }
    RegisterRun<EngineRunHeap>("EngineRun");
    RegisterRun<OneAtATime<EngineHeap>>("Engine");
    RegisterRun<OneAtATime<GlibcHeap>>("Glibc");
    RegisterRun<OneAtATime<MimallocHeap>>("Mimalloc");
    for (const Pattern* pattern : {&SmallPattern(), &MixedPattern(), &LargePattern()})
        Register<GlibcHeap>(*pattern, "GlibcTrimTuned", GlibcTrimTuned, pattern != &LargePattern());
}
} // namespace

void PrepareMemoryBenchmarks()
{
    LoadMimalloc();
    RegisterAll();
}

SK_ENGINE_BENCHMARK_MAIN(kEngineLevelFoundation, nullptr, &PrepareMemoryBenchmarks)
