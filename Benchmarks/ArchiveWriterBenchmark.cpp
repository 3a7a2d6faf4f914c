// Writing a 64 MiB archive of LZ4 blocks of 128 KiB with the engine's archive writer, against
// LZ4_compress_default over the same chunks in the same run: once written to a file with write()
// (what a tool packing blocks by hand does) and once kept in memory (the compression alone). The
// writer runs in both layouts: block information at the end (the data goes straight to the file)
// and after the header (the data is gathered in a side file and copied behind the block
// information).
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <lz4.h>
#include <string>
#include <unistd.h>
#include <vector>
#include "Benchmarks/BenchmarkEngine.h"
#include "Runtime/Archives/ArchiveStorageWriter.h"

namespace
{
constexpr size_t kDataSize = size_t(64) << 20;
constexpr uint32_t kChunkSize = 128 * 1024;

struct Fixture
{
    std::string folder;
    std::string path;
    std::vector<char> data;
    std::vector<char> stored; // room for every chunk's worst case, for the in-memory peer
};

Fixture* gFixture = nullptr;

// Compressible text: words from a small vocabulary in a pseudo-random order, about 3:1 for LZ4.
std::vector<char> MakeData()
{
    static const char* const kWords[] = {"vexel ", "archive ", "block ", "node ", "stream ", "coin ",
                                         "track ", "skarrow ", "data ",  "run\n", "lane ",   "jump "};
    std::vector<char> data;
    data.reserve(kDataSize);
    uint32_t state = 12345;
    while (data.size() < kDataSize)
    {
        state = state * 1664525u + 1013904223u;
        const char* word = kWords[(state >> 16) % 12];
        data.insert(data.end(), word, word + std::strlen(word));
        if ((state & 0xFF) < 32)
            data.push_back(char('0' + (state >> 8) % 10));
    }
    data.resize(kDataSize);
    return data;
}

void RemoveFixture()
{
    if (gFixture == nullptr)
        return;
    std::remove(gFixture->path.c_str());
    rmdir(gFixture->folder.c_str());
    delete gFixture;
    gFixture = nullptr;
}

void Prepare()
{
    gFixture = new Fixture;
    char folder[] = "/tmp/skarrow-archive-writer-benchmark-XXXXXX";
    if (mkdtemp(folder) == nullptr)
        std::abort();
    gFixture->folder = folder;
    gFixture->path = gFixture->folder + "/bundle.vexel";
    gFixture->data = MakeData();
    gFixture->stored.resize(size_t(LZ4_compressBound(int(kChunkSize))) * (kDataSize / kChunkSize + 1));
    std::atexit(&RemoveFixture);
    benchmark::AddCustomContext("archive", "64 MiB of text in LZ4 chunks of 128 KiB");
}

void WriteWithArchiveWriter(benchmark::State& state, bool blocksInfoAfterHeader)
{
    Fixture& fixture = *gFixture;
    for (auto _ : state)
    {
        ArchiveStorageWriter writer;
        if (!writer.Open(fixture.path.c_str(), blocksInfoAfterHeader) ||
            !writer.BeginBlock(false, kCompressionLz4, 1, kChunkSize) ||
            !writer.AddData(fixture.data.data(), fixture.data.size()) ||
            !writer.AddNode("CAB-level", 4, 0, fixture.data.size()) || !writer.Finalize(nullptr))
            state.SkipWithError("the archive was not written");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kDataSize));
}

void ArchiveWriterBlocksInfoAtEnd(benchmark::State& state)
{
    WriteWithArchiveWriter(state, false);
}

void ArchiveWriterBlocksInfoAfterHeader(benchmark::State& state)
{
    WriteWithArchiveWriter(state, true);
}

void Lz4CompressDefaultToFile(benchmark::State& state)
{
    Fixture& fixture = *gFixture;
    std::vector<char> out(static_cast<size_t>(LZ4_compressBound(static_cast<int>(kChunkSize))));
    for (auto _ : state)
    {
        const int fd = open(fixture.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        for (size_t at = 0; at < kDataSize; at += kChunkSize)
        {
            const int size = int(std::min<size_t>(kChunkSize, kDataSize - at));
            const int produced =
                LZ4_compress_default(fixture.data.data() + at, out.data(), size, int(out.size()));
            if (produced <= 0 || write(fd, out.data(), size_t(produced)) != produced)
                state.SkipWithError("compressing or writing failed");
        }
        close(fd);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kDataSize));
}

void Lz4CompressDefaultInMemory(benchmark::State& state)
{
    Fixture& fixture = *gFixture;
    const int bound = LZ4_compressBound(int(kChunkSize));
    for (auto _ : state)
    {
        char* out = fixture.stored.data();
        for (size_t at = 0; at < kDataSize; at += kChunkSize)
        {
            const int size = int(std::min<size_t>(kChunkSize, kDataSize - at));
            const int produced = LZ4_compress_default(fixture.data.data() + at, out, size, bound);
            if (produced <= 0)
                state.SkipWithError("compressing failed");
            out += produced;
        }
        benchmark::DoNotOptimize(fixture.stored.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kDataSize));
}
} // namespace

BENCHMARK(ArchiveWriterBlocksInfoAtEnd)->Unit(benchmark::kMillisecond);
BENCHMARK(ArchiveWriterBlocksInfoAfterHeader)->Unit(benchmark::kMillisecond);
BENCHMARK(Lz4CompressDefaultToFile)->Unit(benchmark::kMillisecond);
BENCHMARK(Lz4CompressDefaultInMemory)->Unit(benchmark::kMillisecond);
SK_ENGINE_BENCHMARK_MAIN(kEngineLevelFoundation, nullptr, &Prepare)
