#pragma once
// ArchiveStorageReader: one open archive (ArchiveStorageHeader.h): its header, blocks and nodes, and
// reads of any range of its data stream, decoding the blocks they touch. Decoded blocks are kept in
// a cache that every reading thread shares:
//
//   ArchiveStorageReader* reader = SK_NEW(ArchiveStorageReader, kMemFile)();
//   if (reader->Initialize("Data/data.vexel3d", 0) == 0) {      // the file stays open (count 1)
//       reader->Read(node.offset, node.size, buffer, &read);
//       reader->CloseFile();
//   }
//   reader->Release();                                          // the last release destroys it
//
// A block stored whole is decoded once into a cache entry and shared by every reader of it until the
// entry is reused; a second thread that needs a block another thread is decoding waits (polling
// every 10 ms) instead of decoding it again. A streamed block is decoded front to back in windows of
// 64 KiB from 64 KiB of stored bytes at a time, so its size costs no memory; its entry belongs to one
// reader at a time, and reading it backwards decodes it again from its start in another entry. The
// cache grows only when every entry is in use, so it holds as many entries as readers ever needed at
// once; entries keep their buffers until the file's open count returns to 0.
//
// Sizes read from the archive are checked before anything is allocated: stored bytes must lie in
// the file (else the read comes back short), a block decoded whole holds at most
// kMaxArchiveWholeBlockSize bytes and the block information at most kMaxArchiveBlocksInfoSize.
// Decoding is bounded by what the archive declares of its files, since a few stored bytes can
// declare gigabytes: no compressed block is decoded from a data position at or past the end of the
// last node (while a "VexelWeb" node list is not known yet, past the kMaxArchiveBlocksInfoSize bytes
// it is looked for in); such a read fails with a logged error, and a read that reaches that end
// stops there.
//
// Thread rules: Initialize, then any thread may Read. File reads are serialised by the file lock,
// the cache list by the cache lock, each entry by its atomic users and busy marks.
#include <atomic>
#include <cstdint>
#include "Runtime/Archives/ArchiveStorageHeader.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileEntryData.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/ThreadSharedObject.h"

class IDecompressor;
class MemoryFileData;

class ArchiveStorageReader : public ThreadSharedObject
{
public:
    ArchiveStorageReader();

    // Opens the archive that starts at archiveStart in the file and reads its header, blocks and
    // (when they are known by then) nodes. 0 on success, the file left open (open count 1) until the
    // owner's CloseFile; 1 when the file ended too early; -1 for a file that cannot be opened or is no
    // valid archive ("Unable to read header from archive file: %s" is logged for the latter).
    int Initialize(const FileEntryData& entry, uint64_t archiveStart);
    int Initialize(const char* path, uint64_t archiveStart);

    // Up to size bytes of the data stream from position; fewer at the end of the data. False when
    // the position is not inside the data (reading at its length fails, even for 0 bytes), a block
    // cannot be decoded, or the file cannot be read.
    bool Read(uint64_t position, uint64_t size, void* destination, uint64_t* bytesRead);

    // Raises the open count; the first raise opens the file, logging "Unable to open archive file: %s"
    // when that fails (the count is raised even then). Answers whether the file is open.
    bool OpenFile();
    // Lowers the open count; at 0 the file is closed and every cache entry freed.
    void CloseFile();

    // Whether a block is both compressed and streamed (such archives are re-encoded before use).
    bool HasStreamedCompressedBlocks() const;

    const ArchiveStorageHeader& GetHeader() const { return m_Header; }
    const ArchiveBlocksInfo& GetBlocksInfo() const { return m_BlocksInfo; }
    // Valid once AreNodesKnown: right after Initialize for every signature but "VexelWeb", whose node
    // list becomes known once the first bytes of its data have been read.
    const dynamic_array<ArchiveNode>& GetNodes() const { return m_Nodes; }
    bool AreNodesKnown() const { return m_NodesKnown.load(std::memory_order_acquire); }
    // Per block plus one: where each block starts in the data stream; the last entry is its length.
    const dynamic_array<uint64_t>& GetUncompressedStarts() const { return m_UncompressedStarts; }
    uint64_t GetDataLength() const { return m_UncompressedStarts.empty() ? 0 : m_UncompressedStarts.back(); }
    // About the largest buffer a block needs (the converter's ring sizing): the largest stored size of
    // a block decoded whole (at least 64 KiB) divided by the best compression ratio of any block; 0
    // without blocks.
    uint32_t GetLargestBufferEstimate() const { return m_LargestBufferEstimate; }
    // How often a block was decoded whole or a streamed block started from its beginning.
    uint64_t GetBlockDecodeCount() const { return m_DecodeCount.load(std::memory_order_relaxed); }
    // Put in front of every node path by the archive file system.
    const EngineString& GetMountPrefix() const { return m_MountPrefix; }
    void SetMountPrefix(const char* prefix) { m_MountPrefix = prefix != nullptr ? prefix : ""; }
    const FileEntryData& GetFileEntry() const { return m_Entry; }

    // Drops one reference; the last one destroys the reader (label kMemFile).
    void Release() const { ThreadSharedObject::Release(this, kMemFile); }

protected:
    ~ArchiveStorageReader() override;

private:
    struct CachedBlock;

    // The header, then PrepareBlocks; the file is open.
    int ReadArchive(uint64_t archiveStart);
    int ReadHeader(uint64_t archiveStart);
    int ReadBlocksAndNodes(FileAccessor& file);
    // "VexelFS": the block information (and node list) read whole, decoded when it is compressed.
    int ReadBlocksInfo();
    // Refuses blocks that would need a buffer above the fixed ceiling; builds the start tables and the
    // buffer estimate.
    int PrepareBlocks();

    bool ReadFromBlock(size_t block, uint64_t offset, uint64_t count, uint8_t* destination, uint64_t& read);
    // An entry holding the block (its window containing offset for a streamed block), decoded; null
    // when it cannot be had (result: negative for a failure, else the stored bytes ran out).
    CachedBlock* GetBlock(size_t block, uint64_t offset, int& result);
    // Under the cache lock: an entry of the block a reader can join (users raised; for a streamed block
    // busy taken too, and its window at or before offset), or null.
    CachedBlock* FindCachedBlock(size_t block, uint64_t offset);
    // Under the cache lock: the free entry used longest ago, or a new one, made ready for the block
    // with busy held and one user.
    CachedBlock* TakeCacheEntry(size_t block);
    // Decodes a taken entry's block (a streamed block's first window); null, the entry freed again,
    // when that fails.
    CachedBlock* AcquireBlock(CachedBlock& entry, int& result);
    void ResetCachedBlock(CachedBlock& entry, size_t block);
    int DecompressWholeBlock(CachedBlock& entry);
    // Reads a whole-decoded block's stored bytes into `input` and decodes them into `buffer`
    // (sized to the decoded bytes) or, when it is null, into `output`, which has room for them.
    int DecodeWholeBlock(size_t index, dynamic_array<uint8_t>& input, dynamic_array<uint8_t>* buffer,
                         uint8_t* output);
    // An entry of the cache holds the block (or is decoding it).
    bool IsBlockCached(size_t index);
    int ReadBlock(CachedBlock& entry);
    void ReleaseBlock(CachedBlock& entry);
    void FreeCachedBlocks();
    // Stored bytes from position q of the stored data (the "VexelWeb" size field stepped over).
    bool ReadFromFile(uint64_t q, uint64_t size, void* destination, uint64_t& read);
    // Whether the stored bytes [q, q + size) lie inside the file as it is now.
    bool StoredBytesPresent(uint64_t q, uint64_t size);
    void ReadNodesFromData(uint64_t position, const void* bytes, uint64_t size);
    // Sets the node list's state, and with it how far compressed blocks are decoded: to the end of
    // the last node once the list is known, else as far as a node list at the data's start is looked
    // for.
    void PublishNodes(bool known);
    IDecompressor* GetDecoder(uint32_t type);
    int NextStamp() { return ++m_StampCounter; }

    ArchiveStorageHeader m_Header;
    ArchiveBlocksInfo m_BlocksInfo;
    dynamic_array<ArchiveNode> m_Nodes{kMemFile};
    dynamic_array<uint64_t> m_UncompressedStarts{kMemFile};
    dynamic_array<uint64_t> m_StoredStarts{kMemFile};
    uint32_t m_LargestBufferEstimate = 0;
    std::atomic<bool> m_NodesKnown{false};
    // The data position no compressed block is decoded from (PublishNodes).
    std::atomic<uint64_t> m_DecodeLimit{kMaxArchiveBlocksInfoSize};
    EngineString m_MountPrefix{kMemFile};

    FileEntryData m_Entry;
    FileAccessor m_File;
    uint64_t m_DataOffset = 0; // file position of the first stored byte
    int m_OpenCount = 0;       // guarded by m_FileLock
    Mutex m_FileLock;
    bool m_WebSkip = false; // "VexelWeb": the 8-byte size field behind the LZMA properties is stepped over

    Mutex m_NodesLock; // guards the accumulation of a node list from the data
    // The first bytes of the data while a node list at its start cannot be parsed yet; null when
    // none are kept.
    MemoryFileData* m_NodeAccumulation = nullptr;
    bool m_NodeSearchAbandoned = false; // no node list in the first kMaxArchiveBlocksInfoSize bytes

    Mutex m_CacheLock; // guards m_Cache, the stamps and the decoders
    dynamic_array<CachedBlock*> m_Cache{kMemFile};
    int m_StampCounter = 0;
    std::atomic<uint64_t> m_DecodeCount{0};
    IDecompressor* m_Decoders[kCompressionTypeMask + 1] = {};
    bool m_DecoderTried[kCompressionTypeMask + 1] = {};
};
