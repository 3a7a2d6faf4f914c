// Loading the precomputed GI data of 200 systems (six section files each, written by the fixture
// writer into a fresh temporary folder) through the data store and its paged stream, against
// reading the same files whole with fopen and fread into a buffer each, in the same run. The
// store also parses and keeps the sections, so the paged path does strictly more work.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include "Benchmarks/BenchmarkEngine.h"
#include "Runtime/GI/GIDataStore.h"
#include "Runtime/GI/GIFixtureWriter.h"

namespace
{
constexpr int kSystems = 200;
std::string g_Folder;
std::vector<Hash128> g_Hashes;
std::vector<std::string> g_Paths;

Hash128 SystemHash(int index)
{
    Hash128 hash;
    for (int i = 0; i < 16; ++i)
        hash.bytes[i] = uint8_t(index * 31 + i * 7);
    hash.bytes[0] = uint8_t(index);
    hash.bytes[1] = uint8_t(index >> 8);
    return hash;
}

void Prepare()
{
    char pattern[] = "/tmp/skarrow-gi-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        std::abort();
    g_Folder = pattern;
    const EngineString folder(g_Folder.c_str());
    const char* const extensions[] = {"iws.neo", "vis", "rsc.neo", "rgb", "ecm", "caw"};
    for (int i = 0; i < kSystems; ++i)
    {
        const Hash128 hash = SystemHash(i);
        if (!WriteFixtureSystem(folder, hash, 64, 32))
            std::abort();
        g_Hashes.push_back(hash);
        for (const char* extension : extensions)
            g_Paths.push_back(g_Folder + "/" + SectionPath(hash, extension).c_str());
    }
    std::atexit([] { std::filesystem::remove_all(g_Folder); });
}

void PagedStreamStore(benchmark::State& state)
{
    const EngineString folder(g_Folder.c_str());
    for (auto _ : state)
    {
        GIDataStore store;
        for (const Hash128& hash : g_Hashes)
            if (!store.LoadSystemData(hash, folder))
                state.SkipWithError("load failed");
        benchmark::DoNotOptimize(store.NewlyLoadedSystems().Size());
    }
}
BENCHMARK(PagedStreamStore)->Unit(benchmark::kMillisecond);

void FreadWholeFiles(benchmark::State& state)
{
    for (auto _ : state)
    {
        std::vector<std::vector<uint8_t>> contents;
        contents.reserve(g_Paths.size());
        for (const std::string& path : g_Paths)
        {
            FILE* file = std::fopen(path.c_str(), "rb");
            if (file == nullptr)
            {
                state.SkipWithError("open failed");
                break;
            }
            std::fseek(file, 0, SEEK_END);
            const long size = std::ftell(file);
            std::fseek(file, 0, SEEK_SET);
            contents.emplace_back(size_t(size));
            if (std::fread(contents.back().data(), 1, size_t(size), file) != size_t(size))
                state.SkipWithError("read failed");
            std::fclose(file);
        }
        benchmark::DoNotOptimize(contents.data());
    }
}
BENCHMARK(FreadWholeFiles)->Unit(benchmark::kMillisecond);
} // namespace

SK_ENGINE_BENCHMARK_MAIN(kEngineLevelServices, nullptr, &Prepare)
