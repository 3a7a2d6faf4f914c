// The engine's hashes against std::hash<std::string_view> (the obvious alternative), and its CRC-32
// against zlib's, over a short key (64 bytes, typical of names and paths) and a block (4 KiB,
// typical of file data).
#include <benchmark/benchmark.h>
#include <functional>
#include <string_view>
#include <vector>
#include <zlib.h>
#include "Runtime/Utilities/CRC32.h"
#include "Runtime/Utilities/Lookup3.h"
#include "Runtime/Utilities/StringHash.h"
#include "Benchmarks/BenchmarkEngine.h"

namespace
{
std::vector<char> MakeInput(size_t size)
{
    std::vector<char> data(size);
    for (size_t i = 0; i < size; ++i)
        data[i] = char('a' + (i * 7 + i / 13) % 26); // no zero bytes: HashString stops at one
    return data;
}

template <class Hash> void RunHash(benchmark::State& state, Hash hash)
{
    const std::vector<char> data = MakeInput(size_t(state.range(0)));
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(data.data());
        benchmark::DoNotOptimize(hash(data.data(), data.size()));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void BM_HashString(benchmark::State& state)
{
    RunHash(state, [](const char* p, size_t n) { return HashString(p, n); });
}

void BM_CRC32(benchmark::State& state)
{
    RunHash(state, [](const char* p, size_t n) { return ComputeCRC32(p, n); });
}

// zlib's CRC-32, the library a user would call; the engine hands it runs of a kilobyte or more.
void BM_ZlibCRC32(benchmark::State& state)
{
    RunHash(state, [](const char* p, size_t n) { return uint32_t(crc32_z(0, reinterpret_cast<const Bytef*>(p), n)); });
}

void BM_Lookup3(benchmark::State& state)
{
    RunHash(state, [](const char* p, size_t n) { return HashLittle(p, n, 0); });
}

void BM_StdHashStringView(benchmark::State& state)
{
    RunHash(state,
            [](const char* p, size_t n) { return std::hash<std::string_view>()(std::string_view(p, n)); });
}
} // namespace

BENCHMARK(BM_HashString)->Arg(64)->Arg(4096);
BENCHMARK(BM_CRC32)->Arg(64)->Arg(4096);
BENCHMARK(BM_ZlibCRC32)->Arg(64)->Arg(4096);
BENCHMARK(BM_Lookup3)->Arg(64)->Arg(4096);
BENCHMARK(BM_StdHashStringView)->Arg(64)->Arg(4096);

SK_ENGINE_BENCHMARK_MAIN(kEngineLevelFoundation)
