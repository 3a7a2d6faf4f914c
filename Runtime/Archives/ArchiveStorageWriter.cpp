/*
 * Data flows from AddData into chunks or stream pieces, out through m_File, and leaves one entry
 * per stored block in m_BlocksInfo. The calls must run Open, BeginBlock, AddData, Finalize; nodes
 * can be added at any point between Open and Finalize, since they only describe ranges of the
 * uncompressed stream. The header flag kArchiveBlocksInfoAtEnd selects which file m_File writes
 * first and whether a CRC is kept. Finalize closes the layout: directory, copied data if it was
 * gathered separately, header, size check, rename. m_StoredTotal ties these steps together,
 * because the header size, the copy check and the final size check are all computed from it.
 */
#include "Runtime/Archives/ArchiveStorageWriter.h"
#include <algorithm>
#include <cstring>
#include "Runtime/Archives/Compression.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileSystemHandler.h"
#include "Runtime/Files/MemoryFile.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Logging/FormatBuffer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Utilities/CRC32.h"

namespace
{
// format holds one "%s", the path.
void LogPathError(const char* format, const EngineString& path)
{
    FormatBuffer text(format, path.c_str());
    SK_LOG_ERROR(text.Text());
}

// A short write counts as failure, so callers may add size to their totals once this returns true.
// A size of 0 succeeds without touching the file.
bool WriteAll(FileAccessor& file, const void* bytes, uint64_t size)
{
    uint64_t written = 0;
    return size == 0 || (file.Write(size, bytes, &written) && written == size);
}

bool DeletePath(const EngineString& path)
{
    FileEntryData entry;
    return entry.SetPath(path.c_str()) && entry.Delete();
}
} // namespace

ArchiveStorageWriter::ArchiveStorageWriter() = default;

ArchiveStorageWriter::~ArchiveStorageWriter()
{
    m_File.Close();
    DestroyCompressor();
}

// The stream state belongs to the codec that created it, so it has to go while that codec still
// exists. Both pointers end up null, which makes a second call harmless and lets BeginBlock create
// a new codec.
void ArchiveStorageWriter::DestroyCompressor()
{
    if (m_Compressor == nullptr)
        return;
    if (m_StreamState != nullptr)
        m_Compressor->DestroyStreamState(m_StreamState);
    m_StreamState = nullptr;
    SK_DELETE(m_Compressor, kMemFile);
    m_Compressor = nullptr;
}

bool ArchiveStorageWriter::OpenOutput(const EngineString& path)
{
    if (!m_File.OpenPath(path.c_str(), kWriteMode, 0))
    {
        LogPathError("Unable to open archive file for writing: '%s'", path);
        return false;
    }
    return true;
}

// Leaves the file position just behind the header's space, so whatever is written next lands after
// it. The header itself can only be filled in by Finalize, once the sizes are known.
bool ArchiveStorageWriter::ReserveHeader()
{
    const uint64_t headerSize = m_Header.GetHeaderSize();
    if (!m_File.SetLength(headerSize) || !m_File.Seek(int64_t(headerSize), kSeekBegin))
    {
        LogPathError("Unable to reserve header in the archive file: '%s'", m_Path);
        return false;
    }
    return true;
}

bool ArchiveStorageWriter::Open(const char* path, bool blocksInfoAfterHeader)
{
    m_File.Close();
    m_Path = path != nullptr ? path : "";
    m_PartialPath = m_Path;
    m_PartialPath.append(kArchivePartialFileSuffix);
    m_DataPath = m_Path;
    m_DataPath.append(kArchiveDataFileSuffix);
    m_NodeNames.clear();
    m_Nodes.clear();
    m_BlocksInfo = ArchiveBlocksInfo();
    m_Header = ArchiveStorageHeader();
    m_UncompressedTotal = 0;
    m_StoredTotal = 0;
    m_DataOffset = 0;
    m_Pending.clear();
    m_BlockUncompressed = 0;
    m_BlockStored = 0;
    m_BlockOpen = false;
    m_Opened = false;
    // The header was just reset, so the layout flag has to be set before BlocksInfoAtEnd is asked
    // below.
    if (blocksInfoAfterHeader)
        m_Header.flags &= ~uint32_t(kArchiveBlocksInfoAtEnd);
    else
        m_Header.flags |= kArchiveBlocksInfoAtEnd;
    m_Crc = BlocksInfoAtEnd() ? 0 : CRC32Begin();

    // With the block information at the end, data can go straight behind the reserved header in
    // the partial file. Otherwise the size of the block information in front of the data is still
    // unknown, so the data is gathered in its own file, without a header.
    if (!OpenOutput(BlocksInfoAtEnd() ? m_PartialPath : m_DataPath))
        return false;
    if (BlocksInfoAtEnd() && !ReserveHeader())
        return false;
    m_Opened = true;
    return true;
}

bool ArchiveStorageWriter::BeginBlock(bool streamed, CompressionType type, int level, uint32_t chunkSize)
{
    // Pending bytes must be written with the old codec, chunk size and flags, so this comes before
    // any of them change.
    if (m_BlockOpen && !EndBlock())
        return false;
    // A codec of the same type is kept for the next block. A change to kCompressionNone also ends
    // here and leaves no codec, which makes WriteChunk store plain bytes.
    if (m_Compressor != nullptr && m_Compressor->GetCompressionType() != type)
        DestroyCompressor();
    // A chunk size of 0 would keep the loop in AddData from ever advancing.
    m_ChunkSize = std::max<uint32_t>(chunkSize, 1);
    m_Level = level;
    if (type != kCompressionNone && m_Compressor == nullptr)
    {
        m_Compressor = CreateCompressor(type, kMemFile);
        if (m_Compressor == nullptr)
            return false;
    }
    if (streamed && m_Compressor != nullptr && m_StreamState == nullptr &&
        !m_Compressor->CreateStreamState(&m_StreamState, level))
    {
        m_StreamState = nullptr;
        return false;
    }
    m_BlockUncompressed = 0;
    m_BlockStored = 0;
    // These are the requested flags. The compression bits of a stored block may differ, as
    // WriteChunk and AppendCurrentBlock put in what was really used.
    m_BlockFlags = uint16_t((uint32_t(type) & kCompressionTypeMask) | (streamed ? kBlockStreamed : 0));
    m_BlockOpen = true;
    return true;
}

// For a non-streamed block m_Pending holds less than one chunk between calls. With a chunk size of
// 4, one pending byte and 10 new ones, 3 bytes complete the pending chunk, 4 are written directly
// from the caller's memory and the last 3 stay pending.
bool ArchiveStorageWriter::AddData(const void* bytes, uint64_t size)
{
    SK_REFUSE_UNLESS(m_BlockOpen, false,
                     "BeginBlock must be called before adding any data to the archive '%s'!", m_Path.c_str());
    const uint8_t* source = static_cast<const uint8_t*>(bytes);
    if ((m_BlockFlags & kBlockStreamed) != 0)
    {
        SK_REFUSE_UNLESS(m_Pending.empty(), false,
                         "Compression buffer must not be used for the streamed block!");
        return WriteStreamData(source, size, false);
    }

    while (size > 0)
    {
        // Whole chunks straight from the caller's bytes.
        if (m_Pending.empty() && size >= m_ChunkSize)
        {
            if (!WriteChunk(source, m_ChunkSize))
                return false;
            source += m_ChunkSize;
            size -= m_ChunkSize;
            continue;
        }
        // Takes no more than the pending chunk still lacks, so m_Pending never grows past
        // m_ChunkSize.
        const size_t take = size_t(std::min<uint64_t>(size, m_ChunkSize - m_Pending.size()));
        const size_t had = m_Pending.size();
        if (!m_Pending.resize_uninitialized(had + take))
            return false;
        std::memcpy(m_Pending.data() + had, source, take);
        source += take;
        size -= take;
        if (m_Pending.size() == m_ChunkSize)
        {
            if (!WriteChunk(m_Pending.data(), m_ChunkSize))
                return false;
            m_Pending.clear();
        }
    }
    return true;
}

bool ArchiveStorageWriter::WriteChunk(const uint8_t* bytes, uint32_t n)
{
    // The CRC covers the uncompressed bytes in stream order, so it does not depend on the codec or
    // on how the data is cut.
    if (!BlocksInfoAtEnd())
        m_Crc = CRC32Update(m_Crc, bytes, n);
    const void* stored = bytes;
    uint32_t storedSize = n;
    uint16_t type = kCompressionNone;
    if (m_Compressor != nullptr)
    {
        if (!m_Output.resize_uninitialized(n))
            return false;
        uint32_t produced = n;
        // produced goes in as the room in m_Output and comes back as the compressed size. The room
        // is only n bytes, and a codec that fails or does not save at least one byte is no error:
        // the chunk is stored plain. A chunk of 1000 bytes that compresses to 1000 stays plain,
        // one that reaches 999 is kept compressed.
        if (m_Compressor->Compress(bytes, n, m_Output.data(), &produced, m_Level) && produced < n)
        {
            stored = m_Output.data();
            storedSize = produced;
            type = uint16_t(m_Compressor->GetCompressionType());
        }
    }
    if (!WriteAll(m_File, stored, storedSize))
    {
        LogPathError("Failed to write compressed chunk to the archive '%s'!", m_Path);
        return false;
    }
    m_UncompressedTotal += n;
    m_StoredTotal += storedSize;
    ArchiveBlock block;
    block.uncompressedSize = n;
    block.compressedSize = storedSize;
    // The type bits are replaced by the one really used, chunk by chunk, so plain and compressed
    // blocks can alternate within one BeginBlock.
    block.flags = uint16_t((m_BlockFlags & ~kBlockCompressionMask) | type);
    m_BlocksInfo.blocks.push_back(block);
    m_BlockUncompressed = 0;
    m_BlockStored = 0;
    return true;
}

// Turns the running sizes of the streamed block into an entry and restarts them at 0. The entries
// must follow the order in which the bytes were written.
void ArchiveStorageWriter::AppendCurrentBlock()
{
    ArchiveBlock block;
    block.uncompressedSize = m_BlockUncompressed;
    block.compressedSize = m_BlockStored;
    // A streamed block without a codec is stored plain.
    block.flags = m_StreamState != nullptr ? m_BlockFlags : uint16_t(m_BlockFlags & ~kBlockCompressionMask);
    m_BlocksInfo.blocks.push_back(block);
    m_BlockUncompressed = 0;
    m_BlockStored = 0;
}

// Writes n bytes in pieces of at most kArchiveStreamOutputPiece; finish also drains the codec and
// records the block. A plain stream of 5 GiB gives a block of 4294967295 bytes and, at the end, a
// second one of 1073741825.
bool ArchiveStorageWriter::WriteStreamData(const uint8_t* bytes, uint64_t n, bool finish)
{
    while (n > 0)
    {
        // A block's sizes are 32-bit: a longer stream continues in a new block.
        uint64_t room = uint64_t(UINT32_MAX) - std::max(m_BlockUncompressed, m_BlockStored);
        if (room == 0)
        {
            AppendCurrentBlock();
            room = UINT32_MAX;
        }
        const uint32_t piece =
            uint32_t(std::min<uint64_t>(n, std::min<uint64_t>(room, kArchiveStreamOutputPiece)));
        if (!BlocksInfoAtEnd())
            m_Crc = CRC32Update(m_Crc, bytes, piece);
        uint32_t storedPiece = piece;
        if (m_StreamState == nullptr)
        {
            if (!WriteAll(m_File, bytes, piece))
            {
                LogPathError("Failed to write compressed stream to the archive '%s'!", m_Path);
                return false;
            }
        }
        else
        {
            // A streaming codec: its output in pieces until the input is used up.
            storedPiece = 0;
            if (!m_Output.resize_uninitialized(kArchiveStreamOutputPiece))
                return false;
            uint32_t offered = piece;
            const uint8_t* input = bytes;
            while (offered > 0)
            {
                uint32_t used = offered;
                uint32_t produced = kArchiveStreamOutputPiece;
                if (!m_Compressor->CompressStream(m_StreamState, input, &used, m_Output.data(), &produced,
                                                  false))
                {
                    LogPathError("Failed to compress stream when creating archive '%s'!", m_Path);
                    return false;
                }
                if (!WriteAll(m_File, m_Output.data(), produced))
                {
                    LogPathError("Failed to write compressed stream to the archive '%s'!", m_Path);
                    return false;
                }
                storedPiece += produced;
                input += used;
                offered -= used;
                // A codec that neither takes input nor gives output would loop here forever, so
                // this counts as failure.
                if (used == 0 && produced == 0)
                    return false;
            }
        }
        m_UncompressedTotal += piece;
        m_StoredTotal += storedPiece;
        m_BlockUncompressed += piece;
        m_BlockStored += storedPiece;
        bytes += piece;
        n -= piece;
    }
    if (finish && m_StreamState != nullptr)
    {
        if (!m_Output.resize_uninitialized(kArchiveStreamOutputPiece))
            return false;
        // The codec may hold back output, so it is called without input until it produces nothing
        // more. These bytes raise only the stored sizes, as their input was counted when it
        // arrived.
        for (;;)
        {
            uint32_t used = 0;
            uint32_t produced = kArchiveStreamOutputPiece;
            if (!m_Compressor->CompressStream(m_StreamState, nullptr, &used, m_Output.data(), &produced,
                                              true))
            {
                LogPathError("Failed to compress stream when creating archive '%s'!", m_Path);
                return false;
            }
            if (produced == 0)
                break;
            if (!WriteAll(m_File, m_Output.data(), produced))
            {
                LogPathError("Failed to write compressed stream to the archive '%s'!", m_Path);
                return false;
            }
            m_StoredTotal += produced;
            m_BlockStored += produced;
        }
    }
    // Ending a block that has received nothing since the last entry adds no empty entry, so
    // EndBlock can be called repeatedly.
    if (finish && (m_BlockUncompressed != 0 || m_BlockStored != 0))
        AppendCurrentBlock();
    return true;
}

bool ArchiveStorageWriter::EndBlock()
{
    SK_REFUSE_UNLESS(m_BlockOpen, false,
                     "BeginBlock must be called before adding any data to the archive '%s'!", m_Path.c_str());
    if ((m_BlockFlags & kBlockStreamed) != 0)
        return WriteStreamData(nullptr, 0, true);
    if (m_Pending.empty())
        return true;
    // The cast loses nothing: pending bytes are always fewer than the 32-bit chunk size.
    if (!WriteChunk(m_Pending.data(), uint32_t(m_Pending.size())))
        return false;
    m_Pending.clear();
    return true;
}

bool ArchiveStorageWriter::AddNode(const char* path, uint32_t flags, uint64_t offset, uint64_t size)
{
    const EngineString name(path != nullptr ? path : "", kMemFile);
    SK_REFUSE_IF(m_NodeNames.find(name) != m_NodeNames.end(), false,
                 "Node '%s' already exists in the archive", name.c_str());
    // The end is capped instead of wrapping around; a wrapped, small end would make the overlap
    // test below miss real overlaps.
    const uint64_t end = size > UINT64_MAX - offset ? UINT64_MAX : offset + size;
    for (const ArchiveNode& other : m_Nodes)
    {
        const uint64_t otherEnd =
            other.size > UINT64_MAX - other.offset ? UINT64_MAX : other.offset + other.size;
        // Ranges are half-open. Next to a node covering 0 to 100, a new node at offset 100 is
        // accepted and one at 99 with size 1 is refused. An empty node is refused strictly inside
        // another range but accepted at its edges.
        SK_REFUSE_IF(other.offset < end && offset < otherEnd, false,
                     "Node '%s' overlaps with existing node '%s' in the archive", name.c_str(),
                     other.path.c_str());
    }
    // Registered only once accepted: a refused node leaves nothing behind.
    m_NodeNames.emplace(name, m_Nodes.size());
    ArchiveNode& node = m_Nodes.emplace_back();
    node.path = name;
    node.flags = flags;
    node.offset = offset;
    node.size = size;
    return true;
}

// Builds the directory in memory and writes it at the current position of m_File, so the caller
// decides where it lands. It must run after the last block is recorded and before the header is
// written, because it fills in the header's flags and sizes.
bool ArchiveStorageWriter::WriteDirectory()
{
    const uint64_t size = GetArchiveBlocksInfoSize(m_BlocksInfo, &m_Nodes);
    if (size > kMaxArchiveBlocksInfoSize)
        return false;
    dynamic_array<uint8_t> buffer(kMemTempAlloc);
    if (!buffer.resize_uninitialized(size_t(size), true))
        return false;
    {
        FileEntryData entry;
        MakeMemoryFileEntry(entry, kMemTempAlloc, kReadWriteMode, buffer.data(), size, false);
        FileAccessor directory;
        // The position has to match the computed size exactly, otherwise the header would announce
        // a length the directory does not have.
        if (!directory.Open(entry, kReadWriteMode, 0) || !WriteArchiveBlocksInfo(directory, m_BlocksInfo) ||
            !WriteArchiveNodes(directory, m_Nodes) || directory.Position() != size)
            return false;
    }

    // Only the layout flag survives from before. Both directory sizes are equal because it is
    // stored uncompressed.
    m_Header.flags = (m_Header.flags & kArchiveBlocksInfoAtEnd) | kArchiveNodesInBlocksInfo;
    m_Header.compressedBlocksInfoSize = uint32_t(size);
    m_Header.uncompressedBlocksInfoSize = uint32_t(size);
    m_Header.size = size + m_Header.GetHeaderSize() + m_StoredTotal;
    return WriteAll(m_File, buffer.data(), size);
}

bool ArchiveStorageWriter::CopyDataFile()
{
    FileAccessor data;
    if (!data.OpenPath(m_DataPath.c_str(), kReadMode, 0))
    {
        LogPathError("Unable to open temporary archive file for reading: '%s'", m_DataPath);
        return false;
    }
    uint8_t* piece = static_cast<uint8_t*>(SK_MALLOC(kMemTempAlloc, kArchiveCopyPiece));
    uint64_t copied = 0;
    // A read error, a failed write and the end of the file all leave the loop the same way; the
    // comparison with m_StoredTotal tells them apart. For 70000 stored bytes the pieces are 32768,
    // 32768 and 4464.
    for (;;)
    {
        uint64_t read = 0;
        if (!data.Read(kArchiveCopyPiece, piece, &read) || read == 0)
            break;
        if (!WriteAll(m_File, piece, read))
            break;
        copied += read;
    }
    FreeWithLabel(piece, kMemTempAlloc);
    if (copied != m_StoredTotal)
    {
        LogPathError("Copying data failed when creating archive file: '%s'", m_Path);
        return false;
    }
    // The data file is deleted only after the full count was copied, and closed first. The result
    // of the deletion is ignored, since the archive no longer needs that file.
    data.Close();
    DeletePath(m_DataPath);
    return true;
}

bool ArchiveStorageWriter::PutInPlace()
{
    // The move is done by the file system itself, so both paths must resolve to the same one.
    FileEntryData from, to;
    if (!from.SetPath(m_PartialPath.c_str()) || !to.SetPath(m_Path.c_str()) || from.fileSystem == nullptr ||
        from.fileSystem != to.fileSystem || !from.fileSystem->Move(from, to))
    {
        FormatBuffer text("Unable to move the finished archive '%s' to '%s'", m_PartialPath.c_str(),
                          m_Path.c_str());
        SK_LOG_ERROR(text.Text());
        return false;
    }
    return true;
}

// Needs a block begun since Open, even for an archive without data, because EndBlock refuses
// otherwise. After success m_Opened is false, and another call fails until Open starts a new
// archive.
bool ArchiveStorageWriter::Finalize(uint32_t* crc)
{
    if (crc != nullptr)
        *crc = 0;
    if (!m_Opened || !EndBlock())
    {
        LogPathError("Unable to process final block of to archive file: '%s'", m_Path);
        return false;
    }
    uint32_t result = 0;
    if (!BlocksInfoAtEnd())
    {
        // The data file must be closed before m_File is reused for the partial file and before
        // CopyDataFile reads it back.
        if (!m_File.Close())
        {
            LogPathError("Failed to close temporary archive file: '%s'", m_DataPath);
            return false;
        }
        if (!m_File.OpenPath(m_PartialPath.c_str(), kWriteMode, 0))
        {
            FormatBuffer text("Unable to open final archive file for writing: %s", m_PartialPath.c_str());
            SK_LOG_ERROR(text.Text());
            return false;
        }
        if (!ReserveHeader())
            return false;
        result = CRC32End(m_Crc);
    }
    if (!WriteDirectory())
    {
        LogPathError("Unable to write directory to archive file: '%s'", m_Path);
        return false;
    }
    // The copy continues where WriteDirectory stopped, which puts the data directly behind the
    // directory.
    if (!BlocksInfoAtEnd() && !CopyDataFile())
        return false;
    // The header goes into the space reserved at the start, last of all, because WriteDirectory
    // has only now settled its fields.
    if (!m_File.Seek(0, kSeekBegin))
    {
        LogPathError("Unable to seek archive file: '%s'", m_Path);
        return false;
    }
    if (!m_Header.Write(m_File))
    {
        LogPathError("Unable to write header to archive file: '%s'", m_Path);
        return false;
    }
    // Checked before the rename, so a file of the wrong size never replaces an archive at the
    // final path. A directory of 300 bytes and 1000 stored bytes must give the header size plus
    // 1300.
    const uint64_t expected = m_StoredTotal + m_Header.GetHeaderSize() + m_Header.compressedBlocksInfoSize;
    const uint64_t actual = m_File.Size();
    if (actual != expected)
    {
        FormatBuffer text("Mismatching archive size: '%s'. Expected %llu, got %llu", m_Path.c_str(),
                          (unsigned long long)expected, (unsigned long long)actual);
        SK_LOG_ERROR(text.Text());
        return false;
    }
    if (!m_File.Close())
    {
        LogPathError("Failed to close archive file: '%s'", m_Path);
        return false;
    }
    if (!PutInPlace())
        return false;
    m_Opened = false;
    m_BlockOpen = false;
    m_DataOffset = m_Header.GetDataOffset();
    if (crc != nullptr)
        *crc = result;
    return true;
}

// Any failure returns at once, and the writer's destructor then closes the file. Two files with
// the same path make the whole call fail, even though the data of the second was already added.
bool WriteArchiveFile(const char* path, const ArchiveFileSource* files, size_t count,
                      const ArchiveWriteOptions& options, uint32_t* crc)
{
    ArchiveStorageWriter writer;
    const bool streamed = options.compression == kCompressionNone;
    if (!writer.Open(path, !options.blocksInfoAtEnd) ||
        !writer.BeginBlock(streamed, options.compression, options.level,
                           streamed ? UINT32_MAX : options.chunkSize))
        return false;
    // Offsets count uncompressed bytes, as nodes refer to the data stream and not to stored
    // blocks. Files of 100, 0 and 50 bytes get offsets 0, 100 and 100, which AddNode accepts
    // because these ranges only touch.
    uint64_t offset = 0;
    for (size_t i = 0; i < count; ++i)
    {
        if (!writer.AddData(files[i].bytes, files[i].size) ||
            !writer.AddNode(files[i].path, files[i].flags, offset, files[i].size))
            return false;
        offset += files[i].size;
    }
    return writer.Finalize(crc);
}
