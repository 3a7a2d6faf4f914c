/*
 * Reads and writes the parts of an archive that follow its header: signatures, the block table and
 * the node list. The read and write paths end in ReadExactly and WriteExactly, which turn a
 * partial transfer into a failure, with the big-endian templates above them. ReadArchiveBlocksInfo
 * must leave the file exactly behind the last block, because a node list may start there for
 * ReadArchiveNodes. Counts are compared with the bytes left in the file before a list is resized.
 * The writers and GetArchiveBlocksInfoSize follow the same field order and record sizes, so a
 * change to one needs the others changed too.
 */
#include "Runtime/Archives/ArchiveFormat.h"
#include <algorithm>
#include <cstring>
#include <string_view>
#include "Runtime/Archives/ArchiveStorageHeader.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/PathNameUtility.h"

namespace
{
// Bytes a string read looks at per file read; the file is put back behind the 0 byte.
constexpr uint64_t kStringReadPiece = 128;
// The smallest legacy node: an empty path's 0 byte, offset and size.
constexpr uint64_t kLegacyNodeRecordSize = 9;

// A size of 0 succeeds without touching the file. Otherwise the count read is compared too, since
// a read may succeed with fewer bytes than asked for.
bool ReadExactly(FileAccessor& file, void* buffer, uint64_t size)
{
    uint64_t read = 0;
    return size == 0 || (file.Read(size, buffer, &read) && read == size);
}

bool WriteExactly(FileAccessor& file, const void* data, uint64_t size)
{
    uint64_t written = 0;
    return size == 0 || (file.Write(size, data, &written) && written == size);
}

// Shifts the earlier bytes up and adds the next one, so the result does not depend on the
// machine's byte order: 0x01 0x02 gives 0x0102, which is 258.
template <class T> T BigEndianAt(const uint8_t* bytes)
{
    T result = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        result = T((result << 8) | bytes[i]);
    return result;
}

template <class T> bool ReadBigEndian(FileAccessor& file, T& value)
{
    uint8_t bytes[sizeof(T)];
    if (!ReadExactly(file, bytes, sizeof(T)))
        return false;
    value = BigEndianAt<T>(bytes);
    return true;
}

template <class T> bool WriteBigEndian(FileAccessor& file, T value)
{
    uint8_t bytes[sizeof(T)];
    // Fills the array from its end because the lowest byte is split off first: 258 stores 0x02 in
    // the last byte, then 0x01 before it.
    for (size_t i = sizeof(T); i > 0; --i)
    {
        bytes[i - 1] = uint8_t(value & 0xFF);
        value = T(value >> 8);
    }
    return WriteExactly(file, bytes, sizeof(T));
}

// Resizes nodes for count records of at least recordSize bytes each, when the file still holds them.
ArchiveReadResult SizeNodeList(FileAccessor& file, uint32_t count, uint64_t recordSize,
                               dynamic_array<ArchiveNode>& nodes)
{
    // The product is taken in 64 bits so that a large count cannot wrap. With 100 bytes left, 5
    // records of 21 bytes need 105 and are refused before any memory is requested.
    if (uint64_t(count) * recordSize > RemainingBytes(file))
        return kArchiveReadShort;
    nodes.clear();
    if (!nodes.resize(count))
        return kArchiveReadInvalid;
    return kArchiveReadDone;
}

ArchiveReadResult ReadFSNodes(FileAccessor& file, dynamic_array<ArchiveNode>& nodes)
{
    uint32_t count;
    if (!ReadBigEndianUInt32(file, count))
        return kArchiveReadShort;
    const ArchiveReadResult sized = SizeNodeList(file, count, kArchiveNodeRecordSize, nodes);
    if (sized != kArchiveReadDone)
        return sized;
    for (ArchiveNode& node : nodes)
    {
        // The size check covered empty paths only, so longer paths can still run past the end of
        // the file here. The list is then partly filled and must not be used.
        if (!ReadBigEndianUInt64(file, node.offset) || !ReadBigEndianUInt64(file, node.size) ||
            !ReadBigEndianUInt32(file, node.flags) || !ReadNullTerminatedString(file, node.path))
            return kArchiveReadShort;
    }
    return kArchiveReadDone;
}

ArchiveReadResult ReadLegacyNodes(FileAccessor& file, dynamic_array<ArchiveNode>& nodes)
{
    uint32_t count;
    if (!ReadBigEndianUInt32(file, count))
        return kArchiveReadShort;
    const ArchiveReadResult sized = SizeNodeList(file, count, kLegacyNodeRecordSize, nodes);
    if (sized != kArchiveReadDone)
        return sized;
    for (ArchiveNode& node : nodes)
    {
        uint32_t offset, size;
        if (!ReadNullTerminatedString(file, node.path) || !ReadBigEndianUInt32(file, offset) ||
            !ReadBigEndianUInt32(file, size))
            return kArchiveReadShort;
        // The legacy form stores 32-bit offsets and sizes, widened here to the node's 64-bit
        // fields. It stores no flags, so they are derived from the path that has just been read.
        node.offset = offset;
        node.size = size;
        node.flags = GetLegacyNodeFlags(node.path);
    }
    return kArchiveReadDone;
}
} // namespace

bool ReadBigEndianUInt16(FileAccessor& file, uint16_t& value)
{
    return ReadBigEndian(file, value);
}

bool ReadBigEndianUInt32(FileAccessor& file, uint32_t& value)
{
    return ReadBigEndian(file, value);
}

bool ReadBigEndianUInt64(FileAccessor& file, uint64_t& value)
{
    return ReadBigEndian(file, value);
}

// Reads ahead in pieces of 128 bytes and then seeks back over what lies behind the 0 byte. For
// "VexelFS" in a full piece, length is 7 and over is 120, so the file ends up 8 bytes after the
// start. The failure paths do not seek back.
bool ReadNullTerminatedString(FileAccessor& file, EngineString& text, size_t maxLength)
{
    text.clear();
    char piece[kStringReadPiece];
    for (;;)
    {
        uint64_t read = 0;
        if (!file.Read(sizeof(piece), piece, &read) || read == 0)
            return false;
        const void* end = std::memchr(piece, 0, size_t(read));
        const size_t length = end != nullptr ? size_t(static_cast<const char*>(end) - piece) : size_t(read);
        text.append(piece, length);
        if (end != nullptr)
        {
            // Put the file back behind the 0 byte: a position inside what was just read.
            const uint64_t over = read - (length + 1);
            return over == 0 || file.Seek(int64_t(file.Position() - over), kSeekBegin);
        }
        if (text.size() > maxLength)
            return false;
    }
}

// Serves fields from the buffer and refills it when fewer bytes are left than the field needs.
// With 10-byte block records, 819 of them use 8190 of the 8192 buffered bytes; the next 4-byte
// size finds 2 bytes, moves them to the front and fetches up to 8190 more behind them.
template <class T> bool ArchiveTableReader::Read(T& value)
{
    if (m_End - m_At < sizeof(T))
    {
        // Keep the bytes of a field cut at the piece's end, and fetch the next piece behind them.
        const size_t kept = m_End - m_At;
        std::memmove(m_Buffer, m_Buffer + m_At, kept);
        // Limiting the fetch to the table's unread bytes keeps the file position from passing the
        // table's end, where the next item begins.
        const uint64_t fetch = std::min<uint64_t>(m_Unread, sizeof(m_Buffer) - kept);
        if (kept + fetch < sizeof(T) || !ReadExactly(m_File, m_Buffer + kept, fetch))
            return false;
        m_Unread -= fetch;
        m_At = 0;
        m_End = kept + size_t(fetch);
    }
    value = BigEndianAt<T>(m_Buffer + m_At);
    m_At += sizeof(T);
    return true;
}

// The template's body is in this source file, so the field types used elsewhere have to be
// instantiated here; another type would fail to link.
template bool ArchiveTableReader::Read(uint16_t& value);
template bool ArchiveTableReader::Read(uint32_t& value);
template bool ArchiveTableReader::Read(uint64_t& value);

uint64_t RemainingBytes(FileAccessor& file)
{
    const uint64_t size = file.Size();
    const uint64_t position = file.Position();
    return size > position ? size - position : 0;
}

// Moves the file position, so a caller that wants to parse the archive afterwards has to return to
// its start.
bool IsArchiveFile(FileAccessor& file)
{
    EngineString signature(kMemTempAlloc);
    if (!ReadNullTerminatedString(file, signature, kMaxArchiveSignatureLength))
        return false;
    return signature == kArchiveSignatureFS || signature == kArchiveSignatureWeb ||
           signature == kArchiveSignatureRaw || signature == kArchiveSignatureArchive;
}

bool BeginsWithArchiveSignature(const void* bytes, size_t length)
{
    if (bytes == nullptr)
        return false;
    const char* text = static_cast<const char*>(bytes);
    // Looks at no more than 13 bytes: the longest signature's 12 characters and its 0 byte. The
    // whole text before the 0 byte has to match, so a longer word that merely starts with a
    // signature is refused.
    const size_t limit = length < kMaxArchiveSignatureLength + 1 ? length : kMaxArchiveSignatureLength + 1;
    const void* end = std::memchr(text, 0, limit);
    if (end == nullptr)
        return false;
    const std::string_view signature(text, size_t(static_cast<const char*>(end) - text));
    return signature == kArchiveSignatureFS || signature == kArchiveSignatureWeb ||
           signature == kArchiveSignatureRaw || signature == kArchiveSignatureArchive;
}

ArchiveReadResult ReadArchiveBlocksInfo(FileAccessor& file, ArchiveBlocksInfo& info)
{
    uint32_t count;
    if (!ReadExactly(file, info.hash, sizeof(info.hash)) || !ReadBigEndianUInt32(file, count))
        return kArchiveReadShort;
    // Unlike a node, a block record has a fixed size, so this test is exact: 3 blocks need 30
    // bytes. A count of 0 passes and gives an empty list.
    if (uint64_t(count) * kArchiveBlockRecordSize > RemainingBytes(file))
        return kArchiveReadShort;
    info.blocks.clear();
    if (!info.blocks.resize(count))
        return kArchiveReadInvalid;
    ArchiveTableReader table(file, uint64_t(count) * kArchiveBlockRecordSize);
    for (ArchiveBlock& block : info.blocks)
    {
        if (!table.Read(block.uncompressedSize) || !table.Read(block.compressedSize) ||
            !table.Read(block.flags))
            return kArchiveReadShort;
    }
    return kArchiveReadDone;
}

ArchiveReadResult ReadArchiveNodes(FileAccessor& file, const ArchiveStorageHeader& header,
                                   dynamic_array<ArchiveNode>& nodes)
{
    if (header.IsFS())
        return ReadFSNodes(file, nodes);
    if (header.IsWeb() || header.IsRaw())
        return ReadLegacyNodes(file, nodes);
    return kArchiveReadInvalid;
}

// A path such as "data/level0" has no extension and gets kNodeSerializedFile, as does "a.assets";
// "a.resource" gets 0.
uint32_t GetLegacyNodeFlags(const EngineString& path)
{
    const EngineString extension = GetPathNameExtension(path);
    return extension.empty() || extension == "assets" || extension == "sharedAssets"
               ? uint32_t(kNodeSerializedFile)
               : 0u;
}

bool WriteBigEndianUInt16(FileAccessor& file, uint16_t value)
{
    return WriteBigEndian(file, value);
}

bool WriteBigEndianUInt32(FileAccessor& file, uint32_t value)
{
    return WriteBigEndian(file, value);
}

bool WriteBigEndianUInt64(FileAccessor& file, uint64_t value)
{
    return WriteBigEndian(file, value);
}

bool WriteNullTerminatedString(FileAccessor& file, const EngineString& text)
{
    // The extra byte is the terminator that c_str() guarantees. A 0 byte inside the text would end
    // the string early when it is read back.
    return WriteExactly(file, text.c_str(), text.size() + 1);
}

bool WriteArchiveBlocksInfo(FileAccessor& file, const ArchiveBlocksInfo& info)
{
    if (!WriteExactly(file, info.hash, sizeof(info.hash)) ||
        !WriteBigEndianUInt32(file, uint32_t(info.blocks.size())))
        return false;
    for (const ArchiveBlock& block : info.blocks)
    {
        // The field order and widths, 4 + 4 + 2 bytes, have to match ReadArchiveBlocksInfo and
        // kArchiveBlockRecordSize.
        if (!WriteBigEndianUInt32(file, block.uncompressedSize) ||
            !WriteBigEndianUInt32(file, block.compressedSize) || !WriteBigEndianUInt16(file, block.flags))
            return false;
    }
    return true;
}

// Writes the form that ReadFSNodes reads, with 64-bit offsets and stored flags; the legacy form
// has no writer here.
bool WriteArchiveNodes(FileAccessor& file, const dynamic_array<ArchiveNode>& nodes)
{
    if (!WriteBigEndianUInt32(file, uint32_t(nodes.size())))
        return false;
    for (const ArchiveNode& node : nodes)
    {
        if (!WriteBigEndianUInt64(file, node.offset) || !WriteBigEndianUInt64(file, node.size) ||
            !WriteBigEndianUInt32(file, node.flags) || !WriteNullTerminatedString(file, node.path))
            return false;
    }
    return true;
}

uint64_t GetArchiveBlocksInfoSize(const ArchiveBlocksInfo& info, const dynamic_array<ArchiveNode>* nodes)
{
    // Two blocks give 16 + 4 + 20 = 40 bytes. A node list holding one node with a 5-character path
    // adds 4 + 21 + 5, making 70. An empty list still adds its 4-byte count, while a null one adds
    // nothing.
    uint64_t size = kArchiveBlocksInfoHashSize + 4 + uint64_t(kArchiveBlockRecordSize) * info.blocks.size();
    if (nodes != nullptr)
    {
        size += 4;
        for (const ArchiveNode& node : *nodes)
            size += kArchiveNodeRecordSize + node.path.size();
    }
    return size;
}
