// Reads arbitrary bytes as an archive: the header, block information and nodes, then the data
// stream front to back and at scattered positions, and every node through the archive file system.
// Seeds: Fuzz/Seeds/ArchiveReaderFuzzer, one archive per codec and layout. Reads stop at 1 MiB of
// data per input, so a header claiming huge streams costs time only up to there.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>
#include "Runtime/Archives/ArchiveFileSystem.h"
#include "Runtime/Archives/ArchiveStorageReader.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/MemoryFile.h"
#include "Runtime/Memory/Memory.h"

namespace
{
constexpr uint64_t kMaxBytesRead = 1 << 20;
constexpr uint64_t kPiece = 4096;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void ReadDataStream(ArchiveStorageReader* reader, std::vector<uint8_t>& buffer)
{
    const uint64_t length = reader->GetDataLength();
    uint64_t total = 0;
    for (uint64_t at = 0; at < length && total < kMaxBytesRead; at += kPiece)
    {
        uint64_t read = 0;
        if (!reader->Read(at, kPiece, buffer.data(), &read))
            break;
        Check(read <= kPiece);
        total += read;
        if (read == 0)
            break;
    }
    // Scattered positions: backwards through streamed blocks, across block edges.
    for (uint64_t step = 1; step <= 4 && length > 0; ++step)
    {
        uint64_t read = 0;
        if (reader->Read(length - 1 - (length - 1) / step, 100, buffer.data(), &read))
            Check(read <= 100);
    }
}

void ReadNodes(ArchiveStorageReader* reader, std::vector<uint8_t>& buffer)
{
    if (!reader->AreNodesKnown())
        return;
    ArchiveFileSystem archives("fuzz:");
    archives.AddArchive(reader);
    uint64_t total = 0;
    for (const ArchiveNode& node : reader->GetNodes())
    {
        FileEntryData entry;
        if (!entry.AssignPath(node.path.c_str()))
            continue;
        archives.AttachEntry(entry);
        FileAccessor file;
        if (!file.Open(entry, kReadMode, 0))
            continue;
        // Paths that differ only by the mount point or a leading '/' share a key, and the last node
        // of a key is served: the size is that of one of the archive's nodes.
        bool known = false;
        for (const ArchiveNode& other : reader->GetNodes())
            known = known || other.size == file.Size();
        Check(known);
        uint64_t read = 0;
        while (total < kMaxBytesRead && file.Read(kPiece, buffer.data(), &read) && read > 0)
        {
            Check(read <= kPiece);
            total += read;
        }
        file.Seek(1, kSeekEnd);
        file.Close();
    }
    archives.RemoveArchive(reader);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FileEntryData entry;
    MakeMemoryFileEntry(entry, kMemFile, kReadMode, const_cast<uint8_t*>(data), size, false);
    ArchiveStorageReader* reader = SK_NEW(ArchiveStorageReader, kMemFile)();
    if (reader->Initialize(entry, 0) == 0)
    {
        std::vector<uint8_t> buffer(kPiece);
        ReadDataStream(reader, buffer);
        ReadNodes(reader, buffer);
        reader->CloseFile();
    }
    reader->Release();
    return 0;
}
