/*
 * Opens an archive and answers reads at positions of its decoded data as if its blocks were one
 * continuous file. Initialize comes first and builds the running sums of block sizes that Read
 * searches. Plain blocks are read straight from the file; compressed ones go through cache entries
 * shared between threads, or directly into the destination when a whole block is wanted. Separate
 * locks guard the file, the cache list and the node search, while counters in an entry protect it
 * outside the lock. If the nodes are unknown after opening, Read looks for them in the data it
 * delivers.
 */
#include "Runtime/Archives/ArchiveStorageReader.h"
#include <algorithm>
#include <cfloat>
#include <cstring>
#include "Runtime/Archives/Compression.h"
#include "Runtime/Files/MemoryFile.h"
#include "Runtime/Files/MemoryFileData.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Utilities/SleepTenMilliseconds.h"

namespace
{
// ReadBlock and DecompressWholeBlock results besides 0 (done) and 1 (the stored bytes ran out).
constexpr int kDecodeFailed = -1;
constexpr int kFileReadFailed = -2;
// Positive on purpose: ReadFromBlock reports negative results as failure, but this one as a
// successful read that came out short.
constexpr int kEndOfStoredBytes = 1;

// The most bytes of a destination fetched for writing ahead of a block's decoding: more would push
// the block's own bytes out of the processor's second-level cache.
constexpr uint64_t kDestinationPrefetch = 256 * 1024;

// Rounds the start down to a 64-byte line and asks for the lines up to the end: address 100 with
// 60 bytes touches the lines at 64 and 128. The arguments 1 and 3 request write access and strong
// locality. A prefetch is a hint and changes no data.
void PrefetchForWrite(const uint8_t* destination, size_t size)
{
    const uintptr_t first = reinterpret_cast<uintptr_t>(destination) & ~uintptr_t(63);
    const uintptr_t end = reinterpret_cast<uintptr_t>(destination) + size;
    for (uintptr_t line = first; line < end; line += 64)
        __builtin_prefetch(reinterpret_cast<const void*>(line), 1, 3);
}

// The largest-buffer estimate starts from this stored size.
constexpr double kSmallestBufferEstimate = 65536;
// "VexelWeb": the LZMA properties lie in front of an 8-byte size field the decoder does not read.
constexpr uint64_t kWebPropertiesSize = 5;
constexpr uint64_t kWebSizeFieldSize = 8;
// A node list at the start of the data is looked for in at most this many bytes.
constexpr uint64_t kMaxNodeAccumulation = kMaxArchiveBlocksInfoSize;

// Refuses positions that a signed seek cannot express, among them the all-ones offset that
// GetBlocksInfoOffset gives for an unknown position.
bool SeekTo(FileAccessor& file, uint64_t position)
{
    return position <= uint64_t(INT64_MAX) && file.Seek(int64_t(position), kSeekBegin);
}

// Parses a node list from the start of the bytes (not copied).
bool ParseNodes(MemoryFileData* data, const ArchiveStorageHeader& header, dynamic_array<ArchiveNode>& nodes)
{
    MemoryFile* file = SK_NEW(MemoryFile, kMemTempAlloc)(kMemTempAlloc, data, kReadMode);
    FileEntryData entry(file, kMemTempAlloc, true);
    FileAccessor accessor;
    // A list that is cut short and bytes that are no list both come out as false, so a caller that
    // expects more data can simply try again with more.
    return accessor.Open(entry, kReadMode, 0) &&
           ReadArchiveNodes(accessor, header, nodes) == kArchiveReadDone;
}
} // namespace

// Holds one decoded block, or for a streamed block the current window of it plus the decoder's
// state and the input not yet consumed. users keeps the entry from being reused, while busy gives
// a single thread the right to change its contents. Whoever takes an entry for another block must
// hold busy and find users at 0.
struct ArchiveStorageReader::CachedBlock
{
    int blockIndex = -1;        // -1: none (new, or its decoding failed)
    uint32_t windowStart = ~0u; // position inside the block of the buffer's first byte
    dynamic_array<uint8_t> buffer{kMemDynamicArray};
    std::atomic<int> users{0}; // readers holding the entry: it is never reused while they do
    std::atomic<int> busy{0};  // held while decoding; for a streamed block by its reader throughout
    // Order of last use: TakeCacheEntry reuses the free entry with the smallest stamp.
    int stamp = 0;
    // Has to be destroyed by a decoder of streamStateType; the entry does not free it by itself.
    void* streamState = nullptr;
    uint32_t streamStateType = kCompressionNone; // the decoder that made streamState
    dynamic_array<uint8_t> input{kMemDynamicArray};
    uint32_t inputPosition = 0; // input bytes consumed
    uint32_t inputFetched = 0;  // stored bytes of the block fetched so far

    // Claims the entry without waiting. When several threads try at once, one of them changes 0 to
    // 1 and gets true; the others get false and must leave the contents alone.
    bool TakeBusy()
    {
        int expected = 0;
        return busy.compare_exchange_strong(expected, 1);
    }
};

ArchiveStorageReader::ArchiveStorageReader() = default;

ArchiveStorageReader::~ArchiveStorageReader()
{
    if (m_NodeAccumulation != nullptr)
        m_NodeAccumulation->Release();
    // Comes before the decoders are deleted, because freeing the entries calls on them to destroy
    // the stream states.
    FreeCachedBlocks();
    for (IDecompressor*& decoder : m_Decoders)
        SK_DELETE(decoder, kMemFile);
    m_File.Close();
}

// --- Opening ---

int ArchiveStorageReader::Initialize(const char* path, uint64_t archiveStart)
{
    FileEntryData entry(path);
    return Initialize(entry, archiveStart);
}

int ArchiveStorageReader::Initialize(const FileEntryData& entry, uint64_t archiveStart)
{
    m_Entry = entry;
    // OpenFile raises the open count even when opening fails, so one CloseFile balances it for
    // every result but done. After success the count stays raised and the file stays open.
    const int result = OpenFile() ? ReadArchive(archiveStart) : kArchiveReadInvalid;
    if (result != kArchiveReadDone)
        CloseFile();
    return result;
}

// Logs invalid contents but passes a short result on silently, since that may just mean that the
// file does not hold the whole archive yet.
int ArchiveStorageReader::ReadArchive(uint64_t archiveStart)
{
    const int result = ReadHeader(archiveStart);
    SK_REFUSE_IF(result == kArchiveReadInvalid, result, "Unable to read header from archive file: %s",
                 m_Entry.GetPath());
    return result == kArchiveReadDone ? PrepareBlocks() : result;
}

// Runs the header reader that fits the signature, fills the block and node lists, and then fixes
// where the stored data begins. Header positions count from the archive's first byte, so
// archiveStart is added before each seek: an archive at file position 4096 with data offset 106
// gets an m_DataOffset of 4202.
int ArchiveStorageReader::ReadHeader(uint64_t archiveStart)
{
    if (!SeekTo(m_File, archiveStart))
        return kArchiveReadShort;
    int result = m_Header.ReadSignature(m_File);
    if (result != kArchiveReadDone)
        return result;
    if (m_Header.IsLegacyArchive() || m_Header.IsRaw())
    {
        result = m_Header.ReadLegacyHeader(m_File, archiveStart, m_BlocksInfo, m_Nodes);
        PublishNodes(result == kArchiveReadDone);
    }
    else if (m_Header.IsWeb())
    {
        result = m_Header.ReadWebHeader(m_File, m_BlocksInfo);
        // The node list is inside the compressed stream, so it stays unknown until Read has
        // decoded the start of the data.
        PublishNodes(false);
    }
    else
    {
        result = m_Header.ReadFSHeader(m_File);
        if (result != kArchiveReadDone)
            return result;
        const uint64_t offset = m_Header.GetBlocksInfoOffset();
        if (offset > UINT64_MAX - archiveStart || !SeekTo(m_File, archiveStart + offset))
            return kArchiveReadShort;
        result = ReadBlocksInfo();
    }
    if (result != kArchiveReadDone)
        return result;

    const uint64_t dataOffset = m_Header.GetDataOffset();
    if (dataOffset > UINT64_MAX - archiveStart || !SeekTo(m_File, archiveStart + dataOffset))
        return kArchiveReadShort;
    m_DataOffset = archiveStart + dataOffset;
    // The stored size of a "VexelWeb" stream includes the size field that ReadFromFile steps over.
    // Taking it off here, before PrepareBlocks sums the sizes, makes stored positions count just
    // the bytes the decoder receives: 1000 becomes 992.
    if (m_Header.IsWeb() && !m_BlocksInfo.blocks.empty() &&
        m_BlocksInfo.blocks[0].compressedSize > kWebSizeFieldSize)
    {
        m_WebSkip = true;
        m_BlocksInfo.blocks[0].compressedSize -= uint32_t(kWebSizeFieldSize);
    }
    return kArchiveReadDone;
}

int ArchiveStorageReader::ReadBlocksInfo()
{
    // The block information comes in one read and is parsed from memory: parsed in place, each of
    // its fields would cost a read of the file.
    const bool plain = m_Header.GetBlocksInfoCompression() == kCompressionNone;
    const uint32_t size = m_Header.uncompressedBlocksInfoSize;
    const uint64_t remaining = RemainingBytes(m_File);
    // Stored plain, what the file holds of it is parsed (a file that ends inside it reads short).
    const uint32_t storedSize =
        plain ? uint32_t(std::min<uint64_t>(size, remaining)) : m_Header.compressedBlocksInfoSize;
    // The stored bytes must be in the file before a buffer is taken for them.
    if (storedSize > remaining)
        return kArchiveReadShort;
    IDecompressor* decoder = nullptr;
    if (!plain)
    {
        decoder = CreateDecompressor(m_Header.GetBlocksInfoCompression(), kMemTempAlloc);
        if (decoder == nullptr)
            return kArchiveReadInvalid;
    }
    dynamic_array<uint8_t> stored(kMemTempAlloc);
    dynamic_array<uint8_t> decoded(kMemTempAlloc);
    // Stays short unless the bytes were read in full and, when compressed, decoded to exactly the
    // declared size.
    int result = kArchiveReadShort;
    uint64_t read = 0;
    // With nothing stored the file read is skipped, and read, still 0, matches storedSize.
    if (stored.resize_uninitialized(storedSize) && (plain || decoded.resize_uninitialized(size)) &&
        (storedSize == 0 || m_File.Read(storedSize, stored.data(), &read)) && read == storedSize)
    {
        uint32_t consumed = storedSize, produced = size;
        if (plain ||
            (decoder->Decompress(stored.data(), &consumed, decoded.data(), &produced) && produced == size))
        {
            dynamic_array<uint8_t>& info = plain ? stored : decoded;
            FileEntryData entry;
            MakeMemoryFileEntry(entry, kMemTempAlloc, kReadMode, info.data(), info.size(), false);
            FileAccessor blocksInfo;
            result =
                blocksInfo.Open(entry, kReadMode, 0) ? ReadBlocksAndNodes(blocksInfo) : kArchiveReadShort;
        }
    }
    SK_DELETE(decoder, kMemTempAlloc);
    return result;
}

// Only the block table decides the result. A node list that is announced but cannot be read is
// published as unknown, and the archive still opens.
int ArchiveStorageReader::ReadBlocksAndNodes(FileAccessor& file)
{
    const ArchiveReadResult blocks = ReadArchiveBlocksInfo(file, m_BlocksInfo);
    if (blocks != kArchiveReadDone)
        return blocks;
    bool known = true;
    if ((m_Header.flags & kArchiveNodesInBlocksInfo) != 0)
        known = ReadArchiveNodes(file, m_Header, m_Nodes) == kArchiveReadDone;
    else
        m_Nodes.clear();
    PublishNodes(known);
    return kArchiveReadDone;
}

// Checks the block sizes and builds running sums with one entry more than there are blocks.
// Decoded sizes 100, 0 and 50 give the starts 0, 100, 100 and 150; the last entry is the total
// length, so a block's length is the difference of two neighbours.
int ArchiveStorageReader::PrepareBlocks()
{
    const dynamic_array<ArchiveBlock>& blocks = m_BlocksInfo.blocks;
    for (size_t i = 0; i < blocks.size(); ++i)
    {
        const ArchiveBlock& block = blocks[i];
        // Plain and streamed blocks are exempt from the limit, since they never need a buffer of
        // their full decoded size: the first are read directly, the second decoded window by
        // window.
        const bool decodedWhole = !block.IsStreamed() && block.GetCompressionType() != kCompressionNone &&
                                  block.compressedSize != block.uncompressedSize;
        SK_REFUSE_IF(decodedWhole && block.uncompressedSize > kMaxArchiveWholeBlockSize, kArchiveReadInvalid,
                     "Unable to read header from archive file: %s (block %u decodes to %u bytes, more "
                     "than the %u bytes a block may hold)",
                     m_Entry.GetPath(), unsigned(i), block.uncompressedSize, kMaxArchiveWholeBlockSize);
    }

    if (!m_UncompressedStarts.resize(blocks.size() + 1) || !m_StoredStarts.resize(blocks.size() + 1))
        return kArchiveReadInvalid;
    m_UncompressedStarts[0] = m_StoredStarts[0] = 0;
    double largestStored = kSmallestBufferEstimate;
    float bestRatio = FLT_MAX;
    for (size_t i = 0; i < blocks.size(); ++i)
    {
        const ArchiveBlock& block = blocks[i];
        m_UncompressedStarts[i + 1] = m_UncompressedStarts[i] + block.uncompressedSize;
        m_StoredStarts[i + 1] = m_StoredStarts[i] + block.compressedSize;
        if (!block.IsStreamed())
            largestStored = std::max(largestStored, double(block.compressedSize));
        // Empty blocks and blocks without stored bytes have no ratio (they would divide by zero).
        if (block.uncompressedSize != 0 && block.compressedSize != 0)
            bestRatio = std::min(bestRatio, float(block.compressedSize) / float(block.uncompressedSize));
    }
    // Divides the largest unstreamed stored size by the best compression ratio of any block.
    // Blocks of 100000 bytes for 200000 decoded (0.5) and 30000 for 120000 (0.25) give 100000 /
    // 0.25 = 400000. The clamp is needed because converting a double beyond the range of uint32_t
    // is undefined.
    double estimate = blocks.empty() ? 0.0 : largestStored / double(bestRatio);
    m_LargestBufferEstimate = estimate >= double(UINT32_MAX) ? UINT32_MAX : uint32_t(estimate);
    return kArchiveReadDone;
}

// Sets how far compressed blocks may be decoded. Known nodes put the limit at the highest node
// end: nodes of 100 bytes at 0 and 50 bytes at 100 give 150. Unknown nodes leave just the range
// searched for a list. A node end that would overflow counts as UINT64_MAX. m_Nodes must be
// complete before the call.
void ArchiveStorageReader::PublishNodes(bool known)
{
    uint64_t end = kMaxNodeAccumulation;
    if (known)
    {
        end = 0;
        for (const ArchiveNode& node : m_Nodes)
            end = std::max(end, node.size > UINT64_MAX - node.offset ? UINT64_MAX : node.offset + node.size);
    }
    m_DecodeLimit.store(end, std::memory_order_relaxed);
    // Stored last and with release order, so a thread that loads the flag with acquire order and
    // finds it set also sees the finished node list and the limit.
    m_NodesKnown.store(known, std::memory_order_release);
}

// The first opener opens the file; later ones raise the count and learn whether it is open. The
// count rises on failure too, so a CloseFile belongs to every call.
bool ArchiveStorageReader::OpenFile()
{
    Mutex::AutoLock lock(m_FileLock);
    if (m_OpenCount++ == 0)
        SK_REFUSE_UNLESS(m_File.Open(m_Entry, kReadMode, 0), false, "Unable to open archive file: %s",
                         m_Entry.GetPath());
    return m_File.IsOpen();
}

// The last closer also drops the cached blocks, so no read may be running then; a call at count 0
// does nothing. m_FileLock is held while m_CacheLock is taken, so code that holds m_CacheLock must
// not ask for m_FileLock, or two threads could block each other for good.
void ArchiveStorageReader::CloseFile()
{
    Mutex::AutoLock lock(m_FileLock);
    if (m_OpenCount == 0 || --m_OpenCount != 0)
        return;
    m_File.Close();
    FreeCachedBlocks();
}

// A true answer means that jumping backwards can be costly: once the window of a streamed block
// has moved on, earlier bytes need a decoding from the block's start.
bool ArchiveStorageReader::HasStreamedCompressedBlocks() const
{
    for (const ArchiveBlock& block : m_BlocksInfo.blocks)
    {
        if (block.IsStreamed() && block.GetCompressionType() != kCompressionNone)
            return true;
    }
    return false;
}

// --- Reading ---

bool ArchiveStorageReader::Read(uint64_t position, uint64_t size, void* destination, uint64_t* bytesRead)
{
    // Set before anything can fail, so a false answer leaves 0 here even if some blocks were
    // already copied to the destination.
    if (bytesRead != nullptr)
        *bytesRead = 0;
    const size_t count = m_BlocksInfo.blocks.size();
    if (count == 0)
        return false;
    const uint64_t* starts = m_UncompressedStarts.data();
    // Finds the last block that starts at or before the position. Starts 0, 100 and 100 with
    // position 100 give the third block and pass over the empty second one. The first start is 0,
    // so the subtraction cannot go below the first block.
    size_t first = size_t(std::upper_bound(starts, starts + count, position) - starts) - 1;
    // The search does not include the end of the last block, so positions behind the data land in
    // that block and are turned away here.
    if (first == count - 1 && position >= GetDataLength())
        return false;

    uint8_t* target = static_cast<uint8_t*>(destination);
    uint64_t done = 0;
    for (size_t block = first; block < count && done < size; ++block)
    {
        // Only the first block can be entered in its middle. With blocks of 100 bytes, 100 bytes
        // from position 150 are 50 from offset 50 of the second block and 50 from the start of the
        // third.
        const uint64_t offset = block == first ? position - starts[block] : 0;
        const uint64_t length = starts[block + 1] - starts[block];
        const uint64_t wanted = std::min(size - done, length - offset);
        if (wanted == 0)
            continue; // an empty block
        uint64_t read = 0;
        if (!ReadFromBlock(block, offset, wanted, target + done, read))
            return false;
        done += read;
        if (read < wanted)
            break; // the stored bytes end here
    }
    // While the nodes are unknown, a successful read also feeds the search for them, before the
    // caller gets its answer.
    if (done != 0 && !AreNodesKnown())
        ReadNodesFromData(position, target, done);
    if (bytesRead != nullptr)
        *bytesRead = done;
    return true;
}

// Serves the part of a read that falls into one block, in one of three ways: plain bytes from the
// file, a whole block decoded straight into the destination, or a copy out of a cache entry. A
// true answer with read below count means that the block had no more to give; false means that the
// request was refused or failed.
bool ArchiveStorageReader::ReadFromBlock(size_t index, uint64_t offset, uint64_t count, uint8_t* destination,
                                         uint64_t& read)
{
    read = 0;
    const ArchiveBlock& block = m_BlocksInfo.blocks[index];
    // An unstreamed block with equal sizes was stored as it is, whatever type its flags name.
    // PrepareBlocks and this line must agree on that.
    const bool plain = block.GetCompressionType() == kCompressionNone ||
                       (!block.IsStreamed() && block.compressedSize == block.uncompressedSize);
    if (plain)
    {
        // Never beyond the block's own stored bytes, whatever its decoded size claims.
        if (offset >= block.compressedSize)
            return true;
        return ReadFromFile(m_StoredStarts[index] + offset,
                            std::min<uint64_t>(count, block.compressedSize - offset), destination, read);
    }

    // Decoding costs time for every byte a block declares, however few bytes store it: nothing past
    // the last node is decoded, since no file of the archive lies there.
    const uint64_t start = m_UncompressedStarts[index] + offset;
    const uint64_t limit = m_DecodeLimit.load(std::memory_order_relaxed);
    SK_REFUSE_IF(start >= limit, false,
                 "Refused to decode archive %s from byte %llu: %s byte %llu, and block %u declares %u "
                 "decoded bytes",
                 m_Entry.GetPath(), (unsigned long long)start,
                 AreNodesKnown() ? "its last node ends at" : "its node list is not within its first",
                 (unsigned long long)limit, unsigned(index), block.uncompressedSize);
    // With a limit of 150, a request for 100 bytes from 120 is cut to 30. Read is then told of 30
    // bytes where it wanted more and stops there.
    count = std::min(count, limit - start);

    // A read of a whole block that no entry of the cache holds is decoded straight into the
    // destination: decoded into the cache, each of its bytes would be copied once more.
    if (offset == 0 && count >= block.uncompressedSize && !block.IsStreamed() && !IsBlockCached(index))
    {
        // Another reader may add the same block to the cache after the check above. That costs a
        // second decoding but does not change the bytes delivered.
        dynamic_array<uint8_t> input(kMemTempAlloc);
        m_DecodeCount.fetch_add(1, std::memory_order_relaxed);
        const int decoded = DecodeWholeBlock(index, input, nullptr, destination);
        if (decoded == 0)
            read = block.uncompressedSize;
        // If the stored bytes ended early the answer is still true, with read left at 0.
        return decoded >= 0;
    }

    // A block the cache does not hold is decoded into it first. Meanwhile the destination's lines
    // are fetched for writing, so that the copy out writes into the processor's cache and not into
    // memory: the decoding keeps the processor busy while the memory would be idle.
    if (!block.IsStreamed() && !IsBlockCached(index))
        PrefetchForWrite(destination, size_t(std::min<uint64_t>(count, kDestinationPrefetch)));

    int result = 0;
    CachedBlock* entry = GetBlock(index, offset, result);
    // No entry and a result of 1 means that the stored bytes ended: nothing was read, yet it is no
    // failure.
    if (entry == nullptr)
        return result >= 0;
    while (read < count)
    {
        // Moves the window of a streamed block forward until it covers the offset, dropping what
        // lies before. With windows of W bytes, offset 2W + 10 needs two more calls after the
        // first window. A whole block is completely in its buffer and skips this loop.
        while (offset >= uint64_t(entry->windowStart) + entry->buffer.size())
        {
            result = ReadBlock(*entry);
            // An empty window with result 0 means that the block has ended. Without this change of
            // the result the loop would run forever, because the window no longer moves.
            if (result == 0 && entry->buffer.empty())
                result = kEndOfStoredBytes;
            if (result != 0)
                break;
        }
        if (result != 0)
            break;
        const uint64_t inWindow = offset - entry->windowStart;
        const uint64_t piece = std::min(count - read, entry->buffer.size() - inWindow);
        std::memcpy(destination + read, entry->buffer.data() + inWindow, size_t(piece));
        read += piece;
        offset += piece;
    }
    ReleaseBlock(*entry);
    return result >= 0;
}

// Gives back an entry with users raised, which the caller must hand to ReleaseBlock, or null with
// the reason in result. It loops because an entry that another thread is decoding can turn out to
// have failed, and the search then has to start again.
ArchiveStorageReader::CachedBlock* ArchiveStorageReader::GetBlock(size_t block, uint64_t offset, int& result)
{
    result = 0;
    const bool streamed = m_BlocksInfo.blocks[block].IsStreamed();
    for (;;)
    {
        m_CacheLock.Lock();
        CachedBlock* entry = FindCachedBlock(block, offset);
        if (entry == nullptr)
        {
            // Still under the lock that found nothing: no other reader can start on this block
            // between the search and the new entry naming it.
            entry = TakeCacheEntry(block);
            m_CacheLock.Unlock();
            return AcquireBlock(*entry, result);
        }
        m_CacheLock.Unlock();
        // FindCachedBlock already took busy for this thread, so waiting below for it to become 0
        // would mean waiting for itself.
        if (streamed)
            return entry;
        // Another reader may still be decoding it: wait for it instead of decoding it twice.
        while (entry->busy.load() != 0)
            SleepTenMilliseconds();
        // AcquireBlock clears the index under this lock when decoding fails. The users count
        // raised by FindCachedBlock has kept the entry from being given to another block in the
        // meantime.
        Mutex::AutoLock lock(m_CacheLock);
        if (entry->blockIndex == int(block))
        {
            entry->stamp = NextStamp();
            return entry;
        }
        // Its decoding failed: look again, and decode it here when no one else does.
        entry->users.fetch_sub(1);
    }
}

// Needs m_CacheLock held. Readers share the entry of a whole block, but a streamed entry goes to
// one reader at a time, since reading moves its window. A second reader of the same streamed block
// therefore ends up with an entry of its own.
ArchiveStorageReader::CachedBlock* ArchiveStorageReader::FindCachedBlock(size_t block, uint64_t offset)
{
    const bool streamed = m_BlocksInfo.blocks[block].IsStreamed();
    for (CachedBlock* entry : m_Cache)
    {
        if (entry->blockIndex != int(block))
            continue;
        if (!streamed)
        {
            entry->users.fetch_add(1);
            return entry;
        }
        if (entry->TakeBusy())
        {
            // Any position from the window on: decoding on from there never costs more than
            // decoding again from the block's start.
            if (entry->windowStart <= offset)
            {
                entry->users.fetch_add(1);
                entry->stamp = NextStamp();
                return entry;
            }
            // The window has already passed the offset and cannot go back, so the entry is
            // returned and the search goes on.
            entry->busy.store(0);
        }
    }
    return nullptr;
}

// Needs m_CacheLock held. Among the entries nobody uses it picks the one with the smallest stamp,
// keeping busy on the best so far and giving it back when an older one turns up: stamps 7, 3 and 5
// end with 3. If none is free the list grows, so a reader does not wait for an entry and the list
// length follows the number held at once.
ArchiveStorageReader::CachedBlock* ArchiveStorageReader::TakeCacheEntry(size_t block)
{
    CachedBlock* entry = nullptr;
    for (CachedBlock* candidate : m_Cache)
    {
        if (!candidate->TakeBusy())
            continue;
        if (candidate->users.load() == 0 && (entry == nullptr || candidate->stamp < entry->stamp))
        {
            if (entry != nullptr)
                entry->busy.store(0);
            entry = candidate;
        }
        else
        {
            candidate->busy.store(0);
        }
    }
    if (entry == nullptr)
    {
        entry = SK_NEW(CachedBlock, kMemFile)();
        entry->busy.store(1);
        entry->stamp = NextStamp();
        m_Cache.push_back(entry);
    }
    // The entry names its new block while the lock is held and busy is set, so a reader that finds
    // it now waits in GetBlock until the decoding is over.
    ResetCachedBlock(*entry, block);
    entry->users.store(1);
    return entry;
}

// Does the first decoding of a new entry without holding m_CacheLock, so other blocks stay
// available meanwhile. A whole block gives up busy right afterwards, which lets the readers
// waiting in GetBlock go on; a streamed one keeps it until ReleaseBlock.
ArchiveStorageReader::CachedBlock* ArchiveStorageReader::AcquireBlock(CachedBlock& entry, int& result)
{
    const bool streamed = m_BlocksInfo.blocks[size_t(entry.blockIndex)].IsStreamed();
    m_DecodeCount.fetch_add(1, std::memory_order_relaxed);
    result = streamed ? ReadBlock(entry) : DecompressWholeBlock(entry);
    // A streamed block that ends early keeps its entry, because its window may hold bytes decoded
    // before the end.
    if (result == 0 || (streamed && result == kEndOfStoredBytes))
    {
        if (!streamed)
            entry.busy.store(0);
        return &entry;
    }
    Mutex::AutoLock lock(m_CacheLock);
    // The index is cleared before busy drops, so a waiting reader finds -1 and not a block that
    // looks finished. Only this thread's share of users is taken back; the waiting readers give up
    // their own.
    entry.blockIndex = -1;
    entry.users.fetch_sub(1);
    entry.busy.store(0);
    return nullptr;
}

// Turns an entry over to another block; the caller must hold busy with users at 0. The decoder
// state is kept when the new block is streamed with the same compression type; otherwise the
// decoder that made it destroys it first.
void ArchiveStorageReader::ResetCachedBlock(CachedBlock& entry, size_t index)
{
    const ArchiveBlock& block = m_BlocksInfo.blocks[index];
    const bool needsStream = block.IsStreamed() && block.GetCompressionType() != kCompressionNone;
    if (entry.streamState != nullptr && (!needsStream || entry.streamStateType != block.GetCompressionType()))
    {
        if (IDecompressor* old = GetDecoder(entry.streamStateType))
            old->DestroyStreamState(entry.streamState);
        entry.streamState = nullptr;
    }
    if (needsStream)
    {
        IDecompressor* decoder = GetDecoder(block.GetCompressionType());
        if (decoder != nullptr && decoder->CreateStreamState(&entry.streamState, block.uncompressedSize))
            entry.streamStateType = block.GetCompressionType();
    }
    entry.blockIndex = int(index);
    // ReadBlock starts its next window at the window start plus the buffer length, so 0 and an
    // empty buffer make it begin at the block's first byte.
    entry.windowStart = 0;
    entry.buffer.resize_uninitialized(0);
    entry.input.resize_uninitialized(0);
    entry.inputPosition = 0;
    entry.inputFetched = 0;
    entry.stamp = NextStamp();
}

int ArchiveStorageReader::DecompressWholeBlock(CachedBlock& entry)
{
    const int result = DecodeWholeBlock(size_t(entry.blockIndex), entry.input, &entry.buffer, nullptr);
    if (result == 0)
        entry.windowStart = 0;
    return result;
}

// Reads all stored bytes of a block and decodes them in one call. With a buffer given, it is
// resized and receives the result; otherwise output must have room for the block's full decoded
// size. The input array belongs to the caller, so a cache entry and a direct read can each bring
// their own.
int ArchiveStorageReader::DecodeWholeBlock(size_t index, dynamic_array<uint8_t>& input,
                                           dynamic_array<uint8_t>* buffer, uint8_t* output)
{
    const ArchiveBlock& block = m_BlocksInfo.blocks[index];
    const CompressionType type = block.GetCompressionType();
    // Blocks stored plain are read from the file directly (ReadFromBlock) and never come here.
    IDecompressor* decoder = GetDecoder(type);
    if (decoder == nullptr)
        return kDecodeFailed;
    // Nothing is allocated for stored bytes the file does not hold.
    if (!StoredBytesPresent(m_StoredStarts[index], block.compressedSize))
        return kEndOfStoredBytes;
    uint64_t read = 0;
    if (!input.resize_uninitialized(block.compressedSize))
        return kDecodeFailed;
    if (!ReadFromFile(m_StoredStarts[index], block.compressedSize, input.data(), read))
        return kFileReadFailed;
    if (read != block.compressedSize)
        return kEndOfStoredBytes;
    if (buffer != nullptr)
    {
        if (!buffer->resize_uninitialized(block.uncompressedSize))
            return kDecodeFailed;
        output = buffer->data();
    }
    uint32_t consumed = block.compressedSize, produced = block.uncompressedSize;
    // produced goes in as the room available and comes back as the bytes written. A decoder that
    // succeeds with fewer bytes still fails the block, because the rest of the output would be
    // uninitialized.
    if (!decoder->Decompress(input.data(), &consumed, output, &produced) ||
        produced != block.uncompressedSize)
        return kDecodeFailed;
    return 0;
}

// The answer can be outdated as soon as the lock is released, and it also counts entries still
// being decoded. Callers may use it just to choose the cheaper way, not to rely on the block being
// there.
bool ArchiveStorageReader::IsBlockCached(size_t index)
{
    Mutex::AutoLock lock(m_CacheLock);
    for (const CachedBlock* entry : m_Cache)
        if (entry->blockIndex == int(index))
            return true;
    return false;
}

// Replaces the window of a streamed block with the one behind it, fetching stored bytes in pieces
// as the decoder consumes them. The caller must hold busy. The decoder's state and any unread
// input carry over from call to call, so windows can only be produced in order.
int ArchiveStorageReader::ReadBlock(CachedBlock& entry)
{
    const size_t index = size_t(entry.blockIndex);
    const ArchiveBlock& block = m_BlocksInfo.blocks[index];
    const CompressionType type = block.GetCompressionType();
    IDecompressor* decoder = nullptr;
    if (type != kCompressionNone)
    {
        decoder = GetDecoder(type);
        if (decoder == nullptr)
            return kDecodeFailed;
    }

    // With windows of W bytes, a block of 2W + 100 has windows at 0, W and 2W, the last of 100
    // bytes. One more call finds nothing left and returns 0 with an empty buffer.
    entry.windowStart += uint32_t(entry.buffer.size());
    const uint32_t left = block.uncompressedSize - entry.windowStart;
    const uint32_t out = std::min(left, kArchiveStreamWindowSize);
    if (!entry.buffer.resize_uninitialized(out))
        return kDecodeFailed;
    if (out == 0)
        return 0;

    uint32_t produced = 0;
    int result = 0;
    for (;;)
    {
        // New bytes are fetched once the old input is used up, because the fetch overwrites it.
        // Input left when a window fills serves the next one.
        if (entry.inputPosition == entry.input.size() && entry.inputFetched < block.compressedSize)
        {
            const uint32_t fetch =
                std::min(block.compressedSize - entry.inputFetched, kArchiveStreamWindowSize);
            uint64_t read = 0;
            if (!entry.input.resize_uninitialized(fetch) ||
                !ReadFromFile(m_StoredStarts[index] + entry.inputFetched, fetch, entry.input.data(), read))
            {
                result = kFileReadFailed;
                break;
            }
            // A short read keeps just what arrived. If that is nothing, the check for missing
            // input below ends the loop.
            entry.input.resize_uninitialized(size_t(read));
            entry.inputFetched += uint32_t(read);
            entry.inputPosition = 0;
        }
        const uint32_t inputLeft = uint32_t(entry.input.size()) - entry.inputPosition;
        // True once all stored bytes are fetched and this is the block's last window. Only then
        // may the decoder run without input, since it can still hold output from bytes it consumed
        // earlier.
        const bool finish =
            entry.inputFetched == block.compressedSize && entry.windowStart + out == block.uncompressedSize;
        if (inputLeft == 0 && (decoder == nullptr || !finish))
        {
            result = kEndOfStoredBytes;
            break;
        }
        uint32_t consumed, made;
        if (decoder == nullptr)
        {
            consumed = made = std::min(inputLeft, out - produced);
            std::memcpy(entry.buffer.data() + produced, entry.input.data() + entry.inputPosition, made);
        }
        else
        {
            consumed = inputLeft;
            made = out - produced;
            const uint8_t* source = inputLeft != 0 ? entry.input.data() + entry.inputPosition : nullptr;
            if (!decoder->DecompressStream(entry.streamState, source, &consumed,
                                           entry.buffer.data() + produced, &made, finish))
            {
                result = kDecodeFailed;
                break;
            }
            // A call that neither takes input nor makes output would be repeated without end, so
            // it counts as the end of the stored bytes.
            if (consumed == 0 && made == 0)
            {
                result = kEndOfStoredBytes;
                break;
            }
        }
        entry.inputPosition += consumed;
        produced += made;
        if (produced == out)
            break;
    }
    // Cut to what was really decoded, also after an error, so the window shows no uninitialized
    // bytes and the next window start comes out right.
    entry.buffer.resize_uninitialized(produced);
    return result;
}

void ArchiveStorageReader::ReleaseBlock(CachedBlock& entry)
{
    entry.users.fetch_sub(1);
    if (m_BlocksInfo.blocks[size_t(entry.blockIndex)].IsStreamed())
        entry.busy.store(0);
}

// users is not looked at, so no reader may hold an entry: it would be deleted while in use. Stream
// states go first, since deleting the entry loses the pointer to them.
void ArchiveStorageReader::FreeCachedBlocks()
{
    Mutex::AutoLock lock(m_CacheLock);
    for (CachedBlock* entry : m_Cache)
    {
        if (entry->streamState != nullptr)
        {
            if (IDecompressor* decoder = GetDecoder(entry->streamStateType))
                decoder->DestroyStreamState(entry->streamState);
        }
        SK_DELETE(entry, kMemFile);
    }
    m_Cache.clear();
}

// Creates a decoder at the first request for its type and remembers a failed attempt, so later
// requests get null without another try. A decoder stays until the reader is destroyed.
// ResetCachedBlock and FreeCachedBlocks call this with m_CacheLock already held, so the lock has
// to be one that the same thread can take again.
IDecompressor* ArchiveStorageReader::GetDecoder(uint32_t type)
{
    if (type > kCompressionTypeMask)
        return nullptr;
    Mutex::AutoLock lock(m_CacheLock);
    if (!m_DecoderTried[type])
    {
        m_DecoderTried[type] = true;
        m_Decoders[type] = CreateDecompressor(type, kMemFile);
    }
    return m_Decoders[type];
}

// q counts stored bytes from the first block's beginning, not file positions. The lock covers the
// whole request, including one that takes two file reads.
bool ArchiveStorageReader::ReadFromFile(uint64_t q, uint64_t size, void* destination, uint64_t& read)
{
    read = 0;
    // An empty range needs no file access (and may come with no destination at all).
    if (size == 0)
        return true;
    Mutex::AutoLock lock(m_FileLock);
    if (!m_WebSkip)
        return m_File.ReadAt(m_DataOffset + q, size, destination, &read);
    uint8_t* target = static_cast<uint8_t*>(destination);
    // The size field lies between stored bytes 4 and 5. A request for 20 bytes from q 2 takes 3
    // bytes in front of the field, then 17 from m_DataOffset + 13.
    if (q < kWebPropertiesSize)
    {
        const uint64_t head = std::min(size, kWebPropertiesSize - q);
        if (!m_File.ReadAt(m_DataOffset + q, head, target, &read))
            return false;
        // Either the file ended inside the properties or the request did; in both cases nothing
        // has to be read behind the size field.
        if (read < head || head == size)
            return true;
        target += head;
        size -= head;
        q += head;
    }
    uint64_t rest = 0;
    const bool ok = m_File.ReadAt(m_DataOffset + q + kWebSizeFieldSize, size, target, &rest);
    read += rest;
    return ok;
}

// Compares the end of a stored range with the file size, so that a declared size the file cannot
// back is noticed before memory is taken for it. With the size field in the way, q 0 and 100 bytes
// need 108 bytes from m_DataOffset on.
bool ArchiveStorageReader::StoredBytesPresent(uint64_t q, uint64_t size)
{
    Mutex::AutoLock lock(m_FileLock);
    const uint64_t skip = m_WebSkip && q + size > kWebPropertiesSize ? kWebSizeFieldSize : 0;
    return m_DataOffset + q + size + skip <= m_File.Size();
}

// Looks for a node list at the very start of the decoded data. A first read from position 0 is
// parsed where it lies; if that fails, its bytes are collected and parsed again as further reads
// continue them. After 1000 bytes at 0, a read at 5000 is ignored and one at 1000 is appended.
void ArchiveStorageReader::ReadNodesFromData(uint64_t position, const void* bytes, uint64_t size)
{
    Mutex::AutoLock lock(m_NodesLock);
    // Read tested this without the lock, so another thread may have finished or given up the
    // search since then.
    if (AreNodesKnown() || m_NodeSearchAbandoned)
        return;
    // Parsing goes into a local list, so an incomplete one does not reach m_Nodes.
    dynamic_array<ArchiveNode> nodes(kMemFile);
    if (position == 0 && m_NodeAccumulation == nullptr)
    {
        MemoryFileData* direct = SK_NEW(SingleBlockMemoryFileData,
                                        kMemTempAlloc)(kMemTempAlloc, const_cast<void*>(bytes), size, false);
        const bool parsed = ParseNodes(direct, m_Header, nodes);
        direct->Release();
        if (parsed)
        {
            // The list is in place before PublishNodes sets the flag that tells other threads they
            // may use it.
            m_Nodes = std::move(nodes);
            PublishNodes(true);
            return;
        }
    }
    if (m_NodeAccumulation == nullptr)
        m_NodeAccumulation = SK_NEW(MultiBlocksMemoryFileData,
                                    kMemFile)(kMemFile, MultiBlocksMemoryFileData::kDefaultBlockSize);
    const uint64_t length = m_NodeAccumulation->Size();
    // A new accumulation has length 0, so collecting can only begin with a read from position 0
    // and leaves no gaps.
    if (position != length)
        return;
    if (length + size > kMaxNodeAccumulation)
    {
        // No node list is that long: the data does not start with one.
        m_NodeAccumulation->Release();
        m_NodeAccumulation = nullptr;
        // Keeps later reads from collecting the same bytes again and repeating the message.
        m_NodeSearchAbandoned = true;
        SK_REFUSE_VOID("No node list found in the first %llu bytes of the archive %s",
                       (unsigned long long)kMaxNodeAccumulation, m_Entry.GetPath());
    }
    m_NodeAccumulation->WriteAt(length, size, bytes);
    // Parsing starts over from the first byte for each added piece, since nothing of a failed
    // attempt is kept.
    if (ParseNodes(m_NodeAccumulation, m_Header, nodes))
    {
        m_Nodes = std::move(nodes);
        PublishNodes(true);
        m_NodeAccumulation->Release();
        m_NodeAccumulation = nullptr;
    }
}
