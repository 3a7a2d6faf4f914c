#pragma once
// ArchiveStorageWriter: writes a "VexelFS" archive (ArchiveStorageHeader.h): the blocks of the data
// stream, then the block information with the node list, then the header.
//
//   ArchiveStorageWriter writer;
//   writer.Open("Bundles/level.bundle", true);                 // block information after the header
//   writer.BeginBlock(false, kCompressionLz4, 5, 128 * 1024);  // LZ4 chunks of 128 KiB
//   writer.AddData(bytes, size);                               // as often as needed
//   writer.AddNode("CAB-level", kNodeSerializedFile, 0, size);
//   uint32_t crc;
//   writer.Finalize(&crc);                                     // the archive appears at its path
//
// A non-streamed block is cut into chunks of the chunk size; each chunk is compressed on its own
// and becomes one block, stored plain (type 0) when the codec cannot make it smaller. A streamed
// block is written as it arrives and becomes one block per EndBlock (no codec here streams, so
// streamed blocks are stored plain). Whole chunks in the caller's bytes are compressed from there
// without a copy.
//
// Files: nothing is written to the archive's own path before the archive is complete. With the
// block information after the header the data goes to "<path>.tmp" first (it is copied behind the
// block information at the end); the archive itself is put together under "<path>.part" and
// renamed to the path by Finalize, so an archive that already exists there stays intact until the
// new one replaces it whole. After a failure the temporary files stay as they are.
//
// The CRC-32 of the data stream is kept only with the block information after the header; with it
// at the end Finalize reports 0.
//
// Not shared between threads.
#include <cstdint>
#include <map>
#include "Runtime/Archives/ArchiveFormat.h"
#include "Runtime/Archives/ArchiveStorageHeader.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/EngineString.h"

class ICompressor;

// Suffixes of the writer's temporary files: the data waiting behind the block information, and the
// archive being put together.
constexpr const char* kArchiveDataFileSuffix = ".tmp";
constexpr const char* kArchivePartialFileSuffix = ".part";
// The compression level the writer passes on unless a block asks for another.
constexpr int kArchiveDefaultCompressionLevel = 5;
// The uncompressed size of one non-streamed block unless a block asks for another.
constexpr uint32_t kArchiveDefaultChunkSize = 128 * 1024;
// The stored pieces a streamed block is compressed into, and the pieces of the final copy.
constexpr uint32_t kArchiveStreamOutputPiece = 0x20000;
constexpr uint32_t kArchiveCopyPiece = 32768;

class ArchiveStorageWriter
{
public:
    ArchiveStorageWriter();
    // Destroys the codec's stream state, then the codec; an unfinished archive is left as it is.
    ~ArchiveStorageWriter();
    ArchiveStorageWriter(const ArchiveStorageWriter&) = delete;
    ArchiveStorageWriter& operator=(const ArchiveStorageWriter&) = delete;

    // Starts a new archive at path. blocksInfoAfterHeader: the finished file is header, block
    // information, data (the data is gathered in "<path>.tmp" meanwhile); otherwise header, data,
    // block information (header flag 0x80). Logs "Unable to open archive file for writing: '%s'" or
    // "Unable to reserve header in the archive file: '%s'" on failure.
    bool Open(const char* path, bool blocksInfoAfterHeader);

    // Ends an open block, then opens a new one: streamed or cut into chunks of chunkSize bytes
    // (at least 1), compressed with type at level. False when the codec cannot be had or cannot
    // stream.
    bool BeginBlock(bool streamed, CompressionType type, int level, uint32_t chunkSize);
    // Adds bytes to the open block ("BeginBlock must be called before adding any data to the
    // archive '%s'!" without one).
    bool AddData(const void* bytes, uint64_t size);
    // Writes what the open block still holds (the last, shorter chunk; a streamed block's end). The
    // block stays open: more data continues with the same settings.
    bool EndBlock();

    // A node: a range of the data stream. Refused when the path exists ("Node '%s' already exists
    // in the archive") or the range overlaps another node's ("Node '%s' overlaps with existing node
    // '%s' in the archive"); ranges that only touch do not overlap. A refused node leaves its path free.
    bool AddNode(const char* path, uint32_t flags, uint64_t offset, uint64_t size);

    // Ends the open block, writes the block information and the header, checks the size and puts
    // the archive at its path. crc (may be null): the data stream's CRC-32 with the block
    // information after the header, else 0.
    bool Finalize(uint32_t* crc);

    const EngineString& GetPath() const { return m_Path; }
    const ArchiveStorageHeader& GetHeader() const { return m_Header; }
    const ArchiveBlocksInfo& GetBlocksInfo() const { return m_BlocksInfo; }
    const dynamic_array<ArchiveNode>& GetNodes() const { return m_Nodes; }
    uint64_t GetUncompressedTotal() const { return m_UncompressedTotal; }
    uint64_t GetStoredTotal() const { return m_StoredTotal; }
    // Where the data starts in the finished archive (header and block information before it).
    uint64_t GetDataOffset() const { return m_DataOffset; }

private:
    bool BlocksInfoAtEnd() const { return (m_Header.flags & kArchiveBlocksInfoAtEnd) != 0; }
    bool OpenOutput(const EngineString& path);
    bool ReserveHeader();
    // One non-streamed block from n bytes (n > 0).
    bool WriteChunk(const uint8_t* bytes, uint32_t n);
    bool WriteStreamData(const uint8_t* bytes, uint64_t n, bool finish);
    void AppendCurrentBlock();
    bool WriteDirectory();
    bool CopyDataFile();
    bool PutInPlace();
    void DestroyCompressor();

    EngineString m_Path{kMemFile};
    EngineString m_DataPath{kMemFile};    // "<path>.tmp" with the block information after the header
    EngineString m_PartialPath{kMemFile}; // "<path>.part"
    FileAccessor m_File;
    std::map<EngineString, size_t> m_NodeNames;
    ArchiveStorageHeader m_Header;
    ArchiveBlocksInfo m_BlocksInfo;
    dynamic_array<ArchiveNode> m_Nodes{kMemFile};
    uint64_t m_UncompressedTotal = 0;
    uint64_t m_StoredTotal = 0;
    uint64_t m_DataOffset = 0;
    uint32_t m_Crc = 0;
    int m_Level = kArchiveDefaultCompressionLevel;
    uint32_t m_ChunkSize = kArchiveDefaultChunkSize;
    ICompressor* m_Compressor = nullptr; // kMemFile
    void* m_StreamState = nullptr;
    dynamic_array<uint8_t> m_Pending{kMemDynamicArray}; // bytes of a chunk not yet written
    dynamic_array<uint8_t> m_Output{kMemDynamicArray};
    uint32_t m_BlockUncompressed = 0;
    uint32_t m_BlockStored = 0;
    uint16_t m_BlockFlags = 0;
    bool m_BlockOpen = false;
    bool m_Opened = false;
};

// One file for WriteArchiveFile: a node path and its bytes (not copied).
struct ArchiveFileSource
{
    const char* path;
    const void* bytes;
    uint64_t size;
    uint32_t flags; // ArchiveNodeFlags, kNodeSerializedFile for a serialized file
};

struct ArchiveWriteOptions
{
    CompressionType compression = kCompressionLz4;
    uint32_t chunkSize = kArchiveDefaultChunkSize;
    bool blocksInfoAtEnd = false;
    int level = kArchiveDefaultCompressionLevel;
};

// Writes an archive at path holding the files: their bytes one after another as the data stream
// (in chunks of options.chunkSize, compressed with options.compression; kCompressionNone writes one
// plain streamed block), one node per file. crc (may be null) as for Finalize.
bool WriteArchiveFile(const char* path, const ArchiveFileSource* files, size_t count,
                      const ArchiveWriteOptions& options = {}, uint32_t* crc = nullptr);
