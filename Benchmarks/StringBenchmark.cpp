// Managed strings (the core library's System.String bodies, on a started script runtime) against
// std::u16string, the obvious alternative, on the system allocator: concatenation of two
// strings, equality of equal strings, and comparison of strings that differ in their last unit
// (ordinal, and the culture's order), over short (16 units) and longer (256 units) text. Compare medians of
// interleaved repetitions: --benchmark_repetitions=15 --benchmark_enable_random_interleaving=true.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include "Benchmarks/BenchmarkEngine.h"
#include "Libraries/libqorv/gc/GarbageCollector.h"
#include "Libraries/libqorv/vm/Runtime.h"
#include "Libraries/libqorv/vm/String.h"
#include "mscorlib/String.h"

void QorvRegisterProgram();

namespace
{

// Mixed-case text with units beyond Latin-1, so no path can assume ASCII.
std::u16string MakeText(size_t length, char16_t last)
{
    std::u16string text(length, u'a');
    for (size_t i = 0; i < length; ++i)
        text[i] = static_cast<char16_t>(i % 5 == 4 ? 0x0100 + i % 64 : (i % 2 ? u'A' : u'a') + i % 26);
    text.back() = last;
    return text;
}

QorvString* Managed(const std::u16string& text)
{
    return qorv::vm::String::NewUtf16(text.data(), static_cast<int32_t>(text.size()));
}

void BM_ManagedConcat(benchmark::State& state)
{
    QorvString* a = Managed(MakeText(size_t(state.range(0)), u'x'));
    QorvString* b = Managed(MakeText(size_t(state.range(0)), u'y'));
    const int64_t collections = qorv::gc::GarbageCollector::GetCollectionCount();
    for (auto _ : state)
        benchmark::DoNotOptimize(System_String_Concat_String_String(a, b, nullptr));
    // Collections the joined strings' garbage caused, per million joins.
    state.counters["collections_per_M"] =
        benchmark::Counter(double(qorv::gc::GarbageCollector::GetCollectionCount() - collections) * 1e6 /
                           double(state.iterations()));
}

void BM_U16StringConcat(benchmark::State& state)
{
    const std::u16string a = MakeText(size_t(state.range(0)), u'x');
    const std::u16string b = MakeText(size_t(state.range(0)), u'y');
    for (auto _ : state)
    {
        std::u16string joined = a + b;
        benchmark::DoNotOptimize(joined.data());
    }
}

// The allocation alone, which dominates the longer joins: a managed string of the joined length
// (its garbage collected by the heap) against a malloc and free of the same bytes.
void BM_ManagedStringAllocate(benchmark::State& state)
{
    const auto count = static_cast<int32_t>(2 * state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(qorv::vm::String::NewSize(count));
}

void BM_MallocStringBytes(benchmark::State& state)
{
    const size_t bytes = size_t(qorv::vm::String::GetAllocationSize(2 * state.range(0)));
    for (auto _ : state)
    {
        void* block = std::malloc(bytes);
        benchmark::DoNotOptimize(block);
        std::free(block);
    }
}

void BM_ManagedEquals(benchmark::State& state)
{
    QorvString* a = Managed(MakeText(size_t(state.range(0)), u'x'));
    QorvString* b = Managed(MakeText(size_t(state.range(0)), u'x')); // equal, another object
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(System_String_op_Equality(a, b, nullptr));
    }
}

void BM_U16StringEquals(benchmark::State& state)
{
    const std::u16string a = MakeText(size_t(state.range(0)), u'x');
    const std::u16string b = MakeText(size_t(state.range(0)), u'x');
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(a.data());
        benchmark::DoNotOptimize(a == b);
    }
}

void BM_ManagedCompareOrdinal(benchmark::State& state)
{
    QorvString* a = Managed(MakeText(size_t(state.range(0)), u'x'));
    QorvString* b = Managed(MakeText(size_t(state.range(0)), u'y'));
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(System_String_CompareOrdinal(a, b, nullptr));
    }
}

// The invariant culture's order (case-insensitive first, then lower case first), which has no
// std::u16string counterpart; it is set against the same ordinal peer.
void BM_ManagedCompareCulture(benchmark::State& state)
{
    QorvString* a = Managed(MakeText(size_t(state.range(0)), u'x'));
    QorvString* b = Managed(MakeText(size_t(state.range(0)), u'y'));
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(System_String_Compare_String_String(a, b, nullptr));
    }
}

void BM_U16StringCompare(benchmark::State& state)
{
    const std::u16string a = MakeText(size_t(state.range(0)), u'x');
    const std::u16string b = MakeText(size_t(state.range(0)), u'y');
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(a.data());
        benchmark::DoNotOptimize(a.compare(b));
    }
}

void StartRuntime()
{
    // The metadata lies at "<generated folder>/Metadata/global-metadata.dat".
    const std::filesystem::path metadata(MSCORLIB_METADATA);
    qorv::vm::Runtime::SetDataDir(metadata.parent_path().parent_path().string().c_str());
    QorvRegisterProgram();
    if (!qorv::vm::Runtime::Init("QORV Root Domain"))
    {
        std::fprintf(stderr, "The script runtime failed to start.\n");
        std::exit(1);
    }
}

} // namespace

BENCHMARK(BM_ManagedConcat)->Arg(16)->Arg(256);
BENCHMARK(BM_U16StringConcat)->Arg(16)->Arg(256);
BENCHMARK(BM_ManagedStringAllocate)->Arg(16)->Arg(256);
BENCHMARK(BM_MallocStringBytes)->Arg(16)->Arg(256);
BENCHMARK(BM_ManagedEquals)->Arg(16)->Arg(256);
BENCHMARK(BM_U16StringEquals)->Arg(16)->Arg(256);
BENCHMARK(BM_ManagedCompareOrdinal)->Arg(16)->Arg(256);
BENCHMARK(BM_ManagedCompareCulture)->Arg(16)->Arg(256);
BENCHMARK(BM_U16StringCompare)->Arg(16)->Arg(256);

SK_ENGINE_BENCHMARK_MAIN(kEngineLevelFoundation, nullptr, &StartRuntime)
