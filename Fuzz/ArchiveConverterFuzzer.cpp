// Feeds arbitrary bytes to the archive converter as an archive arriving in pieces, then checks what
// it wrote: a copy against the input's first archive-size bytes, a re-encoding read back through the
// reader against the input's data stream. The first byte chooses the run:
// bit 0 the conversion thread, bit 1 the target (LZ4 or stored), bits 4-7 the piece size (2 to
// that power bytes). Seeds:
// Fuzz/Seeds/ArchiveReaderFuzzer with a leading choice byte. Archives whose data stream exceeds
// 4 MiB are refused when their header is read, so a small input cannot ask for a huge output.
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>
#include "Runtime/Archives/ArchiveStorageConverter.h"
#include "Runtime/Archives/ArchiveStorageReader.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/MemoryFile.h"
#include "Runtime/Memory/Memory.h"

namespace
{
constexpr uint64_t kMaxDataLength = 4 << 20;
constexpr const char* kOutputPath = "mem:/converted";

// Reports the failed comparison's line before stopping, so a crash names what went wrong.
#define Check(condition) CheckAt((condition), __LINE__)
void CheckAt(bool condition, int line)
{
    if (!condition)
    {
        std::fprintf(stderr, "check failed at line %d\n", line);
        std::abort();
    }
}

class Listener : public IArchiveStorageConverterListener
{
public:
    explicit Listener(CompressionType target) : m_Target(target) {}
    bool OnHeaderRead(ArchiveStorageConverter& converter, ArchiveStorageReader& reader) override
    {
        return reader.GetDataLength() <= kMaxDataLength &&
               converter.BeginOutput(kOutputPath, m_Target, 65536);
    }
    bool OnDirectoryRead(ArchiveStorageConverter&, ArchiveStorageReader&) override { return true; }

private:
    CompressionType m_Target;
};

// Where a reader's data stops being read: the end of its last node once the node list is known
// (nothing past it belongs to a file, and compressed blocks are not decoded there), else the end
// of its data stream.
uint64_t ReadableLength(const ArchiveStorageReader* reader)
{
    uint64_t length = reader->GetDataLength();
    if (reader->AreNodesKnown())
    {
        uint64_t last = 0;
        for (const ArchiveNode& node : reader->GetNodes())
            last = std::max(last, node.size > UINT64_MAX - node.offset ? UINT64_MAX : node.offset + node.size);
        length = std::min(length, last);
    }
    return length;
}

// The first `length` bytes of a reader's data stream, or false when they cannot be read.
bool ReadData(ArchiveStorageReader* reader, uint64_t length, std::vector<uint8_t>& data)
{
    data.resize(length);
    uint64_t at = 0;
    while (at < data.size())
    {
        uint64_t read = 0;
        if (!reader->Read(at, data.size() - at, data.data() + at, &read) || read == 0)
            return false;
        at += read;
    }
    return true;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    CreateFileSystem();
    GetFileSystem()->AcquireMemoryFileSystem();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t choice = data[0];
    const bool useThread = (choice & 1) != 0;
    const CompressionType target = (choice & 2) != 0 ? kCompressionLz4 : kCompressionNone;
    const size_t piece = size_t(1) << (choice >> 4 & 0xF);
    ++data;
    --size;

    bool converted, reencoded = false;
    uint64_t archiveSize = 0;
    {
        Listener listener(target);
        ArchiveStorageConverter converter(&listener, useThread);
        bool fed = true;
        for (size_t at = 0; at < size && fed; at += piece)
            fed = converter.AddData(data + at, std::min(piece, size - at)) >= 0;
        converted = fed && converter.End(nullptr);
        reencoded = converter.IsReencoding();
        archiveSize = converter.GetArchiveSize();
    }
    if (converted && !reencoded)
    {
        // A copy holds exactly the archive size's first bytes of the input.
        FileAccessor output;
        Check(output.OpenPath(kOutputPath, kReadMode, 0));
        Check(archiveSize <= size && output.Size() == archiveSize);
        std::vector<uint8_t> copied(archiveSize);
        uint64_t read = 0;
        Check(archiveSize == 0 || (output.Read(archiveSize, copied.data(), &read) && read == archiveSize));
        Check(std::memcmp(copied.data(), data, archiveSize) == 0);
    }
    else if (converted)
    {
        // A re-encoding reads back as the data stream of the input.
        FileEntryData input;
        MakeMemoryFileEntry(input, kMemFile, kReadMode, const_cast<uint8_t*>(data), size, false);
        ArchiveStorageReader* original = SK_NEW(ArchiveStorageReader, kMemFile)();
        ArchiveStorageReader* result = SK_NEW(ArchiveStorageReader, kMemFile)();
        Check(result->Initialize(kOutputPath, 0) == 0);
        std::vector<uint8_t> expected, actual;
        if (original->Initialize(input, 0) == 0)
        {
            const uint64_t length = std::min(ReadableLength(original), ReadableLength(result));
            if (ReadData(original, length, expected))
            {
                Check(ReadData(result, length, actual));
                Check(actual == expected);
            }
        }
        original->CloseFile();
        original->Release();
        result->CloseFile();
        result->Release();
    }
    FileEntryData output(kOutputPath);
    output.Delete();
    return 0;
}
