// Reading a 64 MiB LZ4 archive (blocks of 128 KiB, written with the engine's archive writers)
// through the archive file system, against LZ4_decompress_safe over the same blocks in the same
// run: once from stored blocks already in memory (the decoding alone) and once reading each block
// from the file first (what a reader of the file does by hand). Every side writes the 64 MiB of
// data into one destination buffer.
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
#include "Runtime/Archives/ArchiveFileSystem.h"
#include "Runtime/Archives/ArchiveStorageHeader.h"
#include "Runtime/Archives/Lz4Codec.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Memory/Memory.h"

namespace
{
constexpr size_t kDataSize = size_t(64) << 20;
constexpr uint32_t kChunkSize = 128 * 1024;
constexpr uint64_t kReadPiece = 1 << 20;

struct Fixture
{
    std::string folder;
    std::string path;
    std::vector<ArchiveBlock> blocks;
    std::vector<std::vector<char>> stored; // each block's stored bytes, for the in-memory peer
    uint64_t dataOffset = 0;
    std::vector<char> destination;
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

void WriteArchive(Fixture& fixture)
{
    const std::vector<char> data = MakeData();
    Lz4Compressor compressor;
    ArchiveBlocksInfo info;
    for (size_t at = 0; at < data.size(); at += kChunkSize)
    {
        const uint32_t size = uint32_t(std::min<size_t>(kChunkSize, data.size() - at));
        std::vector<char> out(compressor.GetMaxCompressedSize(size));
        uint32_t storedSize = uint32_t(out.size());
        if (!compressor.Compress(data.data() + at, size, out.data(), &storedSize, 0))
            std::abort();
        out.resize(storedSize);
        ArchiveBlock block;
        block.uncompressedSize = size;
        block.compressedSize = storedSize;
        block.flags = kCompressionLz4;
        info.blocks.push_back(block);
        fixture.blocks.push_back(block);
        fixture.stored.push_back(std::move(out));
    }
    dynamic_array<ArchiveNode> nodes(kMemFile);
    nodes.resize(1);
    nodes[0].size = data.size();
    nodes[0].flags = kNodeSerializedFile;
    nodes[0].path = "level0";

    ArchiveStorageHeader header;
    header.flags = kArchiveNodesInBlocksInfo;
    header.compressedBlocksInfoSize = header.uncompressedBlocksInfoSize =
        uint32_t(GetArchiveBlocksInfoSize(info, &nodes));
    fixture.dataOffset = header.GetDataOffset();
    uint64_t storedTotal = 0;
    for (const std::vector<char>& stored : fixture.stored)
        storedTotal += stored.size();
    header.size = fixture.dataOffset + storedTotal;

    FileAccessor file;
    if (!file.OpenPath(fixture.path.c_str(), kWriteMode, 0) || !header.Write(file) ||
        !WriteArchiveBlocksInfo(file, info) || !WriteArchiveNodes(file, nodes))
        std::abort();
    for (const std::vector<char>& stored : fixture.stored)
    {
        uint64_t written = 0;
        if (!file.Write(stored.size(), stored.data(), &written) || written != stored.size())
            std::abort();
    }
    file.Close();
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
    char folder[] = "/tmp/skarrow-archive-benchmark-XXXXXX";
    if (mkdtemp(folder) == nullptr)
        std::abort();
    gFixture->folder = folder;
    gFixture->path = gFixture->folder + "/data.vexel3d";
    WriteArchive(*gFixture);
    gFixture->destination.resize(kDataSize);
    std::atexit(&RemoveFixture);
    benchmark::AddCustomContext("archive", "64 MiB of text in LZ4 blocks of 128 KiB");
}

void ArchiveFileSystemRead(benchmark::State& state)
{
    Fixture& fixture = *gFixture;
    // Mounted outside the measured loop; the handler goes before the engine's file system does.
    ArchiveFileSystem* archives = SK_NEW(ArchiveFileSystem, kMemFile)(fixture.folder.c_str());
    if (!archives->MountArchive(fixture.path.c_str(), nullptr))
        std::abort();
    FileEntryData entry;
    entry.AssignPath((fixture.folder + "/level0").c_str());
    archives->AttachEntry(entry);
    for (auto _ : state)
    {
        FileAccessor file;
        if (!file.Open(entry, kReadMode, 0))
            state.SkipWithError("the node does not open");
        uint64_t total = 0, read = 0;
        while (total < kDataSize && file.Read(kReadPiece, fixture.destination.data() + total, &read) &&
               read > 0)
            total += read;
        if (total != kDataSize)
            state.SkipWithError("short read");
        benchmark::DoNotOptimize(fixture.destination.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kDataSize));
    entry = FileEntryData();
    SK_DELETE(archives, kMemFile);
}

void Lz4DecompressSafeInMemory(benchmark::State& state)
{
    Fixture& fixture = *gFixture;
    for (auto _ : state)
    {
        char* out = fixture.destination.data();
        for (size_t i = 0; i < fixture.blocks.size(); ++i)
        {
            const int produced =
                LZ4_decompress_safe(fixture.stored[i].data(), out, int(fixture.stored[i].size()),
                                    int(fixture.blocks[i].uncompressedSize));
            if (produced != int(fixture.blocks[i].uncompressedSize))
                state.SkipWithError("decoding failed");
            out += produced;
        }
        benchmark::DoNotOptimize(fixture.destination.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kDataSize));
}

void Lz4DecompressSafeFromFile(benchmark::State& state)
{
    Fixture& fixture = *gFixture;
    std::vector<char> stored(LZ4_compressBound(int(kChunkSize)));
    for (auto _ : state)
    {
        const int fd = open(fixture.path.c_str(), O_RDONLY);
        char* out = fixture.destination.data();
        off_t position = off_t(fixture.dataOffset);
        for (const ArchiveBlock& block : fixture.blocks)
        {
            if (pread(fd, stored.data(), block.compressedSize, position) != ssize_t(block.compressedSize))
                state.SkipWithError("short read");
            position += block.compressedSize;
            const int produced = LZ4_decompress_safe(stored.data(), out, int(block.compressedSize),
                                                     int(block.uncompressedSize));
            if (produced != int(block.uncompressedSize))
                state.SkipWithError("decoding failed");
            out += produced;
        }
        close(fd);
        benchmark::DoNotOptimize(fixture.destination.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kDataSize));
}
} // namespace

BENCHMARK(ArchiveFileSystemRead)->Unit(benchmark::kMillisecond);
BENCHMARK(Lz4DecompressSafeInMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(Lz4DecompressSafeFromFile)->Unit(benchmark::kMillisecond);
SK_ENGINE_BENCHMARK_MAIN(kEngineLevelFoundation, nullptr, &Prepare)
