// Reading a 64 MiB LZ4 archive (blocks of 128 KiB, written with the engine's archive writers)
// through the archive file system in reads of 1 MiB and of 64 KiB (half a block), against
// LZ4_decompress_safe over the same blocks in the same
// run: once from stored blocks already in memory (the decoding alone) and once reading each block
// from the file first (what a reader of the file does by hand). Every side writes the 64 MiB of
// data into one destination buffer.
//
// Hostile archives, whose cost must grow with their size and no faster:
// - OpenManyPlainBlocks/N: opening an archive whose block information (N blocks of one byte, one
//   node) is stored plain, against one pread of that block information and a loop that decodes
//   its records by hand. Up to 5 million blocks (50 MB of block information).
// - ReadPastTheLastNode/N: reading the data stream to its end, as the converter does, from an
//   archive whose one streamed LZMA block declares 4 GiB but whose node holds N bytes; the block's
//   LZMA stream (a few KB) decodes 64 MiB of zeros. Against a plain read of N bytes from a file.
#include <benchmark/benchmark.h>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <lz4.h>
#include <lzma.h>
#include <string>
#include <unistd.h>
#include <vector>
#include "Benchmarks/BenchmarkEngine.h"
#include "Runtime/Archives/ArchiveFileSystem.h"
#include "Runtime/Archives/ArchiveStorageHeader.h"
#include "Runtime/Archives/ArchiveStorageReader.h"
#include "Runtime/Archives/Lz4Codec.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Logging/Console.h"
#include "Runtime/Memory/Memory.h"

namespace
{
constexpr size_t kDataSize = size_t(64) << 20;
constexpr uint32_t kChunkSize = 128 * 1024;
// The reads of the hostile archives' nodes.
constexpr uint64_t kReadPiece = 1 << 20;

struct Fixture
{
    std::string folder;
    std::string path;
    std::vector<ArchiveBlock> blocks;
    std::vector<std::vector<char>> stored; // each block's stored bytes, for the in-memory peer
    uint64_t dataOffset = 0;
    std::vector<char> destination;
    std::vector<std::string> hostile; // the hostile archives' files, beside the archive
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
    for (const std::string& path : gFixture->hostile)
        std::remove(path.c_str());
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

// Argument: the bytes of each read.
void ArchiveFileSystemRead(benchmark::State& state)
{
    Fixture& fixture = *gFixture;
    const uint64_t piece = uint64_t(state.range(0));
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
        while (total < kDataSize && file.Read(piece, fixture.destination.data() + total, &read) && read > 0)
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

// --- Hostile archives ---

void PutBigEndian(std::vector<uint8_t>& bytes, uint64_t value, int size)
{
    for (int i = size - 1; i >= 0; --i)
        bytes.push_back(uint8_t(value >> (8 * i)));
}

// A "VexelFS" archive: header, plain block information with the blocks and one node "n" of the
// size, then the stored bytes.
std::vector<uint8_t> BuildArchive(const std::vector<ArchiveBlock>& blocks, uint64_t nodeSize,
                                  const std::vector<uint8_t>& stored)
{
    std::vector<uint8_t> info(kArchiveBlocksInfoHashSize, 0);
    PutBigEndian(info, blocks.size(), 4);
    for (const ArchiveBlock& block : blocks)
    {
        PutBigEndian(info, block.uncompressedSize, 4);
        PutBigEndian(info, block.compressedSize, 4);
        PutBigEndian(info, block.flags, 2);
    }
    PutBigEndian(info, 1, 4);
    PutBigEndian(info, 0, 8);
    PutBigEndian(info, nodeSize, 8);
    PutBigEndian(info, kNodeSerializedFile, 4);
    info.push_back('n');
    info.push_back(0);

    static const char kHead[] = "VexelFS\0\0\0\0\x06"
                                "5.x.x\0"
                                "5.5.1v1";
    std::vector<uint8_t> bytes(kHead, kHead + sizeof(kHead)); // the string's own 0 ends the version
    const uint64_t headerSize = bytes.size() + 8 + 12;
    PutBigEndian(bytes, headerSize + info.size() + stored.size(), 8);
    PutBigEndian(bytes, info.size(), 4);
    PutBigEndian(bytes, info.size(), 4);
    PutBigEndian(bytes, kArchiveNodesInBlocksInfo, 4);
    bytes.insert(bytes.end(), info.begin(), info.end());
    bytes.insert(bytes.end(), stored.begin(), stored.end());
    return bytes;
}

std::string WriteHostile(const std::string& name, const std::vector<uint8_t>& bytes)
{
    const std::string path = gFixture->folder + "/" + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
        std::abort();
    std::fclose(file);
    gFixture->hostile.push_back(path);
    return path;
}

bool SwallowConsole(int, const char*, va_list)
{
    return false;
}

// The 5 property bytes and a raw LZMA1 stream of the bytes, as archives store LZMA blocks.
std::vector<uint8_t> EncodeLzma(const std::vector<uint8_t>& data)
{
    lzma_options_lzma options;
    lzma_lzma_preset(&options, 6);
    lzma_filter filters[] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma_raw_encoder(&stream, filters) != LZMA_OK)
        std::abort();
    std::vector<uint8_t> out(5 + data.size() / 100 + 65536);
    out[0] = uint8_t((options.pb * 5 + options.lp) * 9 + options.lc);
    for (int i = 0; i < 4; ++i)
        out[1 + i] = uint8_t(options.dict_size >> (8 * i));
    stream.next_in = data.data();
    stream.avail_in = data.size();
    stream.next_out = out.data() + 5;
    stream.avail_out = out.size() - 5;
    if (lzma_code(&stream, LZMA_FINISH) != LZMA_STREAM_END)
        std::abort();
    out.resize(out.size() - stream.avail_out);
    lzma_end(&stream);
    return out;
}

const std::string& ManyPlainBlocksArchive(uint32_t count)
{
    static std::string paths[8];
    static uint32_t counts[8];
    for (int i = 0; i < 8; ++i)
    {
        if (counts[i] == count)
            return paths[i];
        if (counts[i] != 0)
            continue;
        std::vector<ArchiveBlock> blocks(count);
        for (ArchiveBlock& block : blocks)
            block.uncompressedSize = block.compressedSize = 1;
        counts[i] = count;
        paths[i] = WriteHostile("plain-" + std::to_string(count),
                                BuildArchive(blocks, count, std::vector<uint8_t>(count, 'x')));
        return paths[i];
    }
    std::abort();
}

void OpenManyPlainBlocks(benchmark::State& state)
{
    const uint32_t count = uint32_t(state.range(0));
    const std::string& path = ManyPlainBlocksArchive(count);
    for (auto _ : state)
    {
        ArchiveStorageReader* reader = SK_NEW(ArchiveStorageReader, kMemFile)();
        if (reader->Initialize(path.c_str(), 0) != 0 || reader->GetBlocksInfo().blocks.size() != count)
            state.SkipWithError("the archive does not open");
        reader->CloseFile();
        reader->Release();
    }
    state.SetComplexityN(state.range(0));
}

void PreadAndDecodeBlocksByHand(benchmark::State& state)
{
    const uint32_t count = uint32_t(state.range(0));
    const std::string& path = ManyPlainBlocksArchive(count);
    // The block information starts behind the 46-byte header: hash, count, records.
    const size_t size = 20 + size_t(count) * kArchiveBlockRecordSize;
    for (auto _ : state)
    {
        // Fresh buffers each time, as each opening of an archive has them.
        std::vector<uint8_t> info(size);
        std::vector<ArchiveBlock> blocks(count);
        const int fd = open(path.c_str(), O_RDONLY);
        if (pread(fd, info.data(), size, 46) != ssize_t(size))
            state.SkipWithError("short read");
        close(fd);
        const uint8_t* record = info.data() + 20;
        for (ArchiveBlock& block : blocks)
        {
            block.uncompressedSize = uint32_t(record[0] << 24 | record[1] << 16 | record[2] << 8 | record[3]);
            block.compressedSize = uint32_t(record[4] << 24 | record[5] << 16 | record[6] << 8 | record[7]);
            block.flags = uint16_t(record[8] << 8 | record[9]);
            record += kArchiveBlockRecordSize;
        }
        benchmark::DoNotOptimize(blocks.data());
    }
    state.SetComplexityN(state.range(0));
}

void ReadPastTheLastNode(benchmark::State& state)
{
    const uint64_t nodeSize = uint64_t(state.range(0));
    static std::vector<uint8_t> lzma;
    if (lzma.empty())
        lzma = EncodeLzma(std::vector<uint8_t>(size_t(64) << 20, 0));
    ArchiveBlock block;
    block.uncompressedSize = UINT32_MAX;
    block.compressedSize = uint32_t(lzma.size());
    block.flags = uint16_t(uint32_t(kBlockStreamed) | uint32_t(kCompressionLzma));
    const std::string path =
        WriteHostile("lzma-" + std::to_string(nodeSize), BuildArchive({block}, nodeSize, lzma));
    std::vector<char> buffer(kReadPiece);
    // The read at the node's end is refused with an error each time: keep it off the output.
    const ConsoleHook previous = GetConsoleHook();
    SetConsoleHook(&SwallowConsole);
    for (auto _ : state)
    {
        ArchiveStorageReader* reader = SK_NEW(ArchiveStorageReader, kMemFile)();
        if (reader->Initialize(path.c_str(), 0) != 0)
            state.SkipWithError("the archive does not open");
        uint64_t at = 0, read = 0;
        while (at < reader->GetDataLength() && reader->Read(at, kReadPiece, buffer.data(), &read) && read > 0)
            at += read;
        if (at < nodeSize)
            state.SkipWithError("the node does not read whole");
        reader->CloseFile();
        reader->Release();
    }
    SetConsoleHook(previous);
    state.SetComplexityN(state.range(0));
    state.counters["stored bytes"] = double(lzma.size());
}

void PreadTheNode(benchmark::State& state)
{
    const uint64_t nodeSize = uint64_t(state.range(0));
    const std::string path =
        WriteHostile("plain-node-" + std::to_string(nodeSize), std::vector<uint8_t>(nodeSize, 0));
    std::vector<char> buffer(kReadPiece);
    for (auto _ : state)
    {
        const int fd = open(path.c_str(), O_RDONLY);
        uint64_t at = 0;
        ssize_t n;
        while ((n = pread(fd, buffer.data(), kReadPiece, off_t(at))) > 0)
            at += uint64_t(n);
        close(fd);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetComplexityN(state.range(0));
}
} // namespace

BENCHMARK(ArchiveFileSystemRead)->ArgName("read")->Arg(1 << 20)->Arg(64 << 10)->Unit(benchmark::kMillisecond);
BENCHMARK(Lz4DecompressSafeInMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(Lz4DecompressSafeFromFile)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenManyPlainBlocks)
    ->RangeMultiplier(10)
    ->Range(50000, 5000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(PreadAndDecodeBlocksByHand)
    ->RangeMultiplier(10)
    ->Range(50000, 5000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(ReadPastTheLastNode)
    ->RangeMultiplier(4)
    ->Range(1 << 18, 1 << 24)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(PreadTheNode)
    ->RangeMultiplier(4)
    ->Range(1 << 18, 1 << 24)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
SK_ENGINE_BENCHMARK_MAIN(kEngineLevelFoundation, nullptr, &Prepare)
