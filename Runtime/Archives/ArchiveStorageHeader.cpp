/*
 * Parses the start of an archive, in any of four signature variants, into one set of header
 * fields, derives positions from those fields, and writes the header back out. ReadSignature goes
 * first: the signature it stores decides which header reader accepts the file, and that reader
 * goes on from the file position it left. The older formats are translated into the block list and
 * sizes that the current one uses, so the position getters need few special cases. Counts taken
 * from the file are compared with the bytes left in it before lists are allocated from them.
 */
#include "Runtime/Archives/ArchiveStorageHeader.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Logging/Check.h"

namespace
{
// Stands for a block-information position that cannot be computed. GetRequiredHeaderBytes turns it
// into 0, and SeekTo refuses it because it lies above INT64_MAX.
constexpr uint64_t kUnknownOffset = ~uint64_t(0);
// The low flag bits a legacy signature replaces, and what "VexelArchive" and "VexelRaw" put there.
constexpr uint32_t kLegacyFlagsMask = 0x7F;
constexpr uint32_t kLegacyFlags = kArchiveNodesInBlocksInfo;
// Behind "VexelWeb" and "VexelRaw" the header starts after their 9 signature bytes.
constexpr uint64_t kWebBlocksInfoOffset = 9;
// A "VexelWeb" stream is LZMA, a "VexelRaw" one stored plain; both are one streamed block.
constexpr uint16_t kWebBlockFlags = uint16_t(kBlockStreamed) | uint16_t(kCompressionLzma);
constexpr uint16_t kRawBlockFlags = uint16_t(kBlockStreamed) | uint16_t(kCompressionNone);
// The "VexelArchive" directory's stored positions: u64 position, u32 type, u32 streamed bit.
constexpr uint64_t kLegacyStoredPositionSize = 16;
// One entry of each of the two position tables: 8 bytes of decoded position and 16 of stored
// position, 24 together.
constexpr uint64_t kLegacyPositionsPerBlock = 8 + kLegacyStoredPositionSize;

// Seek takes a signed position, so a value above INT64_MAX is refused here instead of turning
// negative in the cast.
bool SeekTo(FileAccessor& file, uint64_t position)
{
    return position <= uint64_t(INT64_MAX) && file.Seek(int64_t(position), kSeekBegin);
}

// Moves forward without reading. The count is compared with the room left below INT64_MAX before
// the addition, so a large count cannot wrap around to an earlier position.
bool Skip(FileAccessor& file, uint64_t count)
{
    const uint64_t position = file.Position();
    return count <= uint64_t(INT64_MAX) - position && SeekTo(file, position + count);
}

// Follows two links: a u64 behind the signature leads to the header, and a distance in the header
// leads to the directory with the data offset, the nodes and both position tables. With
// archiveStart 100, header position 50 and distance 30, the header is read at 150 and the
// directory at 180. The tables hold running positions, so a block's size is the difference of two
// neighbours.
ArchiveReadResult ReadLegacyArchive(FileAccessor& file, uint64_t archiveStart, ArchiveStorageHeader& header,
                                    ArchiveBlocksInfo& info, dynamic_array<ArchiveNode>& nodes)
{
    uint64_t headerPosition;
    // The limit is tested by subtraction, because the sum with archiveStart could wrap.
    if (!ReadBigEndianUInt64(file, headerPosition) || headerPosition > UINT64_MAX - archiveStart ||
        !SeekTo(file, archiveStart + headerPosition))
        return kArchiveReadShort;
    if (!ReadBigEndianUInt32(file, header.version))
        return kArchiveReadShort;
    SK_REFUSE_IF(header.version != kArchiveLegacyArchiveVersion, kArchiveReadInvalid,
                 "Archive version %u is not supported behind the signature \"%s\" (expected %u)",
                 header.version, kArchiveSignatureArchive, kArchiveLegacyArchiveVersion);
    uint32_t ignored, directoryDistance, dataOffset;
    // The hash and the two ignored values are passed over only to reach the directory distance
    // behind them.
    if (!ReadNullTerminatedString(file, header.playerVersion) ||
        !ReadNullTerminatedString(file, header.engineVersion) || !Skip(file, kArchiveBlocksInfoHashSize) ||
        !ReadBigEndianUInt32(file, ignored) || !ReadBigEndianUInt32(file, ignored) ||
        !ReadBigEndianUInt32(file, directoryDistance))
        return kArchiveReadShort;
    const uint64_t directory = archiveStart + headerPosition + directoryDistance;
    // A directory below the header position means that the addition wrapped.
    if (directory < archiveStart + headerPosition || !SeekTo(file, directory) ||
        !ReadBigEndianUInt32(file, dataOffset))
        return kArchiveReadShort;
    header.legacyDataOffset = dataOffset;
    header.compressedBlocksInfoSize = header.uncompressedBlocksInfoSize = dataOffset;

    uint32_t nodeCount;
    if (!ReadBigEndianUInt32(file, nodeCount))
        return kArchiveReadShort;
    // A node takes at least this many bytes, so a count that the rest of the file cannot hold is
    // turned away before the list is allocated. The product is formed in 64 bits and cannot wrap.
    if (uint64_t(nodeCount) * kArchiveNodeRecordSize > RemainingBytes(file))
        return kArchiveReadShort;
    nodes.clear();
    if (!nodes.resize(nodeCount))
        return kArchiveReadInvalid;
    for (ArchiveNode& node : nodes)
    {
        if (!ReadBigEndianUInt64(file, node.offset) || !ReadBigEndianUInt64(file, node.size) ||
            !ReadBigEndianUInt32(file, node.flags) || !ReadNullTerminatedString(file, node.path))
            return kArchiveReadShort;
    }

    uint32_t blockCount;
    if (!ReadBigEndianUInt32(file, blockCount))
        return kArchiveReadShort;
    info.blocks.clear();
    // Replaces the whole flag word, not just the low seven bits as ReadSignature does. It stands
    // before the early return so that an archive without blocks gets it too.
    header.flags = kLegacyFlags;
    if (blockCount == 0)
        return kArchiveReadDone;
    // Both position tables hold blockCount + 1 entries; nothing is allocated before the file is
    // known to hold them.
    if ((uint64_t(blockCount) + 1) * kLegacyPositionsPerBlock > RemainingBytes(file))
        return kArchiveReadShort;
    if (!info.blocks.resize(blockCount))
        return kArchiveReadInvalid;
    // A table for n blocks has n + 1 entries: positions 0, 100 and 250 describe two blocks of 100
    // and 150 decoded bytes.
    ArchiveTableReader positions(file, (uint64_t(blockCount) + 1) * 8);
    uint64_t previous;
    if (!positions.Read(previous))
        return kArchiveReadShort;
    for (ArchiveBlock& block : info.blocks)
    {
        uint64_t next;
        if (!positions.Read(next))
            return kArchiveReadShort;
        // Equal positions pass and give an empty block. A falling pair would wrap to a huge size,
        // and a difference above UINT32_MAX would lose its upper bits in the cast.
        SK_REFUSE_IF(next < previous || next - previous > UINT32_MAX, kArchiveReadInvalid,
                     "Archive block positions %llu and %llu do not give a block size",
                     (unsigned long long)previous, (unsigned long long)next);
        block.uncompressedSize = uint32_t(next - previous);
        previous = next;
    }
    ArchiveTableReader stored(file, (uint64_t(blockCount) + 1) * kLegacyStoredPositionSize);
    uint32_t type = 0, streamed = 0;
    if (!stored.Read(previous) || !stored.Read(type) || !stored.Read(streamed))
        return kArchiveReadShort;
    for (ArchiveBlock& block : info.blocks)
    {
        // Type and streamed bit belong to the block that begins at the same entry, so they are
        // used before the next entry overwrites them. The last entry just closes the final block;
        // its type and bit are read but not used.
        block.flags = uint16_t((type & kCompressionTypeMask) | ((streamed & 1) != 0 ? kBlockStreamed : 0));
        uint64_t next;
        if (!stored.Read(next) || !stored.Read(type) || !stored.Read(streamed))
            return kArchiveReadShort;
        SK_REFUSE_IF(next < previous || next - previous > UINT32_MAX, kArchiveReadInvalid,
                     "Archive stored positions %llu and %llu do not give a block size",
                     (unsigned long long)previous, (unsigned long long)next);
        block.compressedSize = uint32_t(next - previous);
        previous = next;
    }
    return kArchiveReadDone;
}
} // namespace

ArchiveStorageHeader::ArchiveStorageHeader()
    : signature(kArchiveSignatureFS, kMemFile), version(kArchiveFormatVersion),
      playerVersion("5.x.x", kMemFile), engineVersion("5.5.1v1", kMemFile)
{
}

ArchiveReadResult ArchiveStorageHeader::ReadSignature(FileAccessor& file)
{
    // The read fails for two reasons. A string longer than the limit cannot be a known signature;
    // a shorter one means that the file ended before the terminator.
    if (!ReadNullTerminatedString(file, signature, kMaxArchiveSignatureLength))
        return signature.size() > kMaxArchiveSignatureLength ? kArchiveReadInvalid : kArchiveReadShort;
    if (IsFS())
        return kArchiveReadDone;
    if (IsLegacyArchive() || IsRaw())
    {
        flags = (flags & ~kLegacyFlagsMask) | kLegacyFlags;
        return kArchiveReadDone;
    }
    if (IsWeb())
    {
        // The version is only peeked at. The position is put back whichever format it turns out to
        // be, so the header reader that follows finds the version in its place.
        const uint64_t behindSignature = file.Position();
        uint32_t peeked;
        if (!ReadBigEndianUInt32(file, peeked) || !SeekTo(file, behindSignature))
            return kArchiveReadShort;
        flags &= ~kLegacyFlagsMask;
        if (peeked == kArchiveFormatVersion)
        {
            // From here on IsFS answers true and IsWeb false, which sends the caller to
            // ReadFSHeader.
            signature = kArchiveSignatureFS;
            flags |= kArchiveWebSignatureHeader;
        }
        return kArchiveReadDone;
    }
    return kArchiveReadInvalid;
}

ArchiveReadResult ArchiveStorageHeader::ReadFSHeader(FileAccessor& file)
{
    if (!IsFS())
        return kArchiveReadInvalid;
    if (!ReadBigEndianUInt32(file, version))
        return kArchiveReadShort;
    // Tested before the remaining fields are read, so none of them is interpreted under an unknown
    // layout. Lower versions pass and are read in the same field order.
    SK_REFUSE_IF(version > kArchiveFormatVersion, kArchiveReadInvalid,
                 "Archive format version %u is newer than the newest this engine reads (%u)", version,
                 kArchiveFormatVersion);
    if (!ReadNullTerminatedString(file, playerVersion) || !ReadNullTerminatedString(file, engineVersion) ||
        !ReadBigEndianUInt64(file, size) || !ReadBigEndianUInt32(file, compressedBlocksInfoSize) ||
        !ReadBigEndianUInt32(file, uncompressedBlocksInfoSize) || !ReadBigEndianUInt32(file, flags))
        return kArchiveReadShort;
    SK_REFUSE_IF(compressedBlocksInfoSize > uncompressedBlocksInfoSize, kArchiveReadInvalid,
                 "Archive block information is stored in %u bytes but decodes to only %u",
                 compressedBlocksInfoSize, uncompressedBlocksInfoSize);
    // The decode buffer is allocated from this size, so the limit bounds that allocation. Together
    // with the check above it bounds the stored size as well.
    SK_REFUSE_IF(uncompressedBlocksInfoSize > kMaxArchiveBlocksInfoSize, kArchiveReadInvalid,
                 "Archive block information of %u bytes is larger than the %u bytes allowed",
                 uncompressedBlocksInfoSize, kMaxArchiveBlocksInfoSize);
    return kArchiveReadDone;
}

// Reads the header of a single-stream archive, whose fields depend on the version: the hash and
// one more number exist from version 4, the archive size from 2, and a further number behind it
// from 3. The data stream becomes a block list of one entry, so block code can treat it like the
// newer formats.
ArchiveReadResult ArchiveStorageHeader::ReadWebHeader(FileAccessor& file, ArchiveBlocksInfo& info)
{
    if (!IsWeb() && !IsRaw())
        return kArchiveReadInvalid;
    uint32_t ignored, headerSize, countA, countB;
    if (!ReadBigEndianUInt32(file, version) || !ReadNullTerminatedString(file, playerVersion) ||
        !ReadNullTerminatedString(file, engineVersion))
        return kArchiveReadShort;
    if (version >= 4 && (!Skip(file, kArchiveBlocksInfoHashSize) || !ReadBigEndianUInt32(file, ignored)))
        return kArchiveReadShort;
    if (!ReadBigEndianUInt32(file, ignored) || !ReadBigEndianUInt32(file, headerSize) ||
        !ReadBigEndianUInt32(file, countA) || !ReadBigEndianUInt32(file, countB))
        return kArchiveReadShort;
    if (countA > countB)
        return kArchiveReadShort;
    // Only the last size pair counts: the others are stepped over, not read one by one.
    uint32_t compressed = 0, uncompressed = 0;
    if (countB > 0)
    {
        // With countB 3, two pairs (16 bytes) are stepped over and the third is read. At least one
        // byte must be left behind the skipped pairs, or the file counts as short.
        if ((uint64_t(countB) - 1) * 8 >= RemainingBytes(file) || !Skip(file, (uint64_t(countB) - 1) * 8) ||
            !ReadBigEndianUInt32(file, compressed) || !ReadBigEndianUInt32(file, uncompressed))
            return kArchiveReadShort;
    }
    // Below version 2 the header holds no archive size, and 0 stands for unknown.
    size = 0;
    if (version >= 2)
    {
        uint32_t archiveSize;
        if (!ReadBigEndianUInt32(file, archiveSize))
            return kArchiveReadShort;
        size = archiveSize;
    }
    if (version >= 3 && !ReadBigEndianUInt32(file, ignored))
        return kArchiveReadShort;

    // GetDataOffset and GetRequiredHeaderBytes answer with this value for both signatures. It
    // counts from the archive's first byte, so users add archiveStart to it.
    legacyDataOffset = headerSize;
    compressedBlocksInfoSize = uncompressedBlocksInfoSize = headerSize;
    flags = 0;
    info.blocks.clear();
    // With countB 0 the block is still added, with both sizes 0, so there is exactly one block
    // after success.
    ArchiveBlock block;
    block.compressedSize = compressed;
    block.uncompressedSize = uncompressed;
    block.flags = IsWeb() ? kWebBlockFlags : kRawBlockFlags;
    info.blocks.push_back(block);
    return kArchiveReadDone;
}

// A "VexelRaw" node list lies unencoded at the data offset and can be read at once. That of a
// "VexelWeb" archive is inside its LZMA stream, so that signature is turned away here and needs
// ReadWebHeader.
ArchiveReadResult ArchiveStorageHeader::ReadLegacyHeader(FileAccessor& file, uint64_t archiveStart,
                                                         ArchiveBlocksInfo& info,
                                                         dynamic_array<ArchiveNode>& nodes)
{
    if (IsRaw())
    {
        const ArchiveReadResult result = ReadWebHeader(file, info);
        if (result != kArchiveReadDone)
            return result;
        if (legacyDataOffset > UINT64_MAX - archiveStart || !SeekTo(file, archiveStart + legacyDataOffset))
            return kArchiveReadShort;
        return ReadArchiveNodes(file, *this, nodes);
    }
    if (IsLegacyArchive())
        return ReadLegacyArchive(file, archiveStart, *this, info, nodes);
    return kArchiveReadInvalid;
}

// The 27 is made up of three string terminators and 24 bytes of numbers (4 + 8 + 4 + 4 + 4),
// matching what Write puts out. A default header takes 7 + 27 + 5 + 7 = 46 bytes.
uint64_t ArchiveStorageHeader::GetHeaderSize() const
{
    const uint64_t versions = playerVersion.size() + engineVersion.size();
    if ((flags & kArchiveWebSignatureHeader) != 0)
        return 36 + versions;
    return signature.size() + 27 + versions;
}

uint64_t ArchiveStorageHeader::GetBlocksInfoOffset() const
{
    if (IsWeb() || IsRaw())
        return kWebBlocksInfoOffset;
    // An archive of 1000 bytes with 60 stored bytes of block information has it at 940. A size
    // below the stored bytes would wrap the subtraction, so it gives the unknown offset, as size 0
    // does.
    if ((flags & kArchiveBlocksInfoAtEnd) != 0)
        return size == 0 || size < compressedBlocksInfoSize ? kUnknownOffset
                                                            : size - compressedBlocksInfoSize;
    return GetHeaderSize();
}

// With a header of 46 bytes and 60 stored bytes of block information, the blocks start at 106, or
// at 46 when the information lies at the end.
uint64_t ArchiveStorageHeader::GetDataOffset() const
{
    if (!IsFS())
        return legacyDataOffset;
    const uint64_t header = GetHeaderSize();
    return (flags & kArchiveBlocksInfoAtEnd) != 0 ? header : header + compressedBlocksInfoSize;
}

uint64_t ArchiveStorageHeader::GetRequiredHeaderBytes() const
{
    if (IsWeb() || IsRaw())
        return legacyDataOffset;
    if ((flags & kArchiveBlocksInfoAtEnd) != 0 && size == 0)
        return 0;
    // For block information at the end this comes to the whole archive: offset 940 plus 60 stored
    // bytes is 1000.
    const uint64_t offset = GetBlocksInfoOffset();
    return offset == kUnknownOffset ? 0 : offset + compressedBlocksInfoSize;
}

// The order must stay that of ReadSignature and ReadFSHeader, and a change in the fields also
// changes the constants in GetHeaderSize. The chain stops at the first failed write, which can
// leave part of a header in the file.
bool ArchiveStorageHeader::Write(FileAccessor& file) const
{
    return WriteNullTerminatedString(file, signature) && WriteBigEndianUInt32(file, version) &&
           WriteNullTerminatedString(file, playerVersion) && WriteNullTerminatedString(file, engineVersion) &&
           WriteBigEndianUInt64(file, size) && WriteBigEndianUInt32(file, compressedBlocksInfoSize) &&
           WriteBigEndianUInt32(file, uncompressedBlocksInfoSize) && WriteBigEndianUInt32(file, flags);
}
