#pragma once
// The bytes of an archive apart from its header (ArchiveStorageHeader.h): the block information
// (a hash and the list of blocks the data stream is cut into), the node list (the named files, each
// a range of the data stream), and the big-endian field readers and writers both use.
//
// Every integer of an archive is unsigned big-endian; a string is a run of bytes ended by a 0 byte.
// The readers work on a FileAccessor positioned where the item starts and leave it behind the item.
// Counts read from an archive are checked against the bytes that remain in the file before anything
// is allocated for them, so a damaged archive can never ask for more memory than its own size.
#include <cstddef>
#include <cstdint>
#include "Runtime/Archives/CompressionType.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/EngineString.h"

class FileAccessor;
class ArchiveStorageHeader;

// The archive header's flags word.
enum ArchiveFlags : uint32_t
{
    kArchiveCompressionTypeMask = kCompressionTypeMask, // how the block information is stored
    kArchiveNodesInBlocksInfo = 0x40,                   // the block information ends with the node list
    kArchiveBlocksInfoAtEnd = 0x80,                     // the block information is the archive's last part
    kArchiveWebSignatureHeader = 0x100,                 // written behind the "VexelWeb" signature
};

// A block's flags: its compression type in bits 0-5; other bits are carried unchanged.
enum ArchiveBlockFlags : uint16_t
{
    kBlockCompressionMask = kCompressionTypeMask,
    // Decoded front to back as a stream, a window of at most kArchiveStreamWindowSize bytes at a
    // time, so that its size costs no memory.
    kBlockStreamed = 0x40,
};

// A node's flags; other bits are carried unchanged.
enum ArchiveNodeFlags : uint32_t
{
    kNodeDirectory = 0x1,
    kNodeSerializedFile = 0x4,
};

// Fixed ceilings on sizes read from an archive, applied together with the archive's own size.
// The block information: both its stored and its decoded size.
constexpr uint32_t kMaxArchiveBlocksInfoSize = 64u << 20;
// A block decoded whole (not streamed) into one buffer.
constexpr uint32_t kMaxArchiveWholeBlockSize = 256u << 20;
// The decoded window of a streamed block, and the stored bytes fetched for it at a time.
constexpr uint32_t kArchiveStreamWindowSize = 65536;

// Bytes of the fixed parts: the hash and block count, one block, a node without its path.
constexpr uint32_t kArchiveBlocksInfoHashSize = 16;
constexpr uint32_t kArchiveBlockRecordSize = 10;
constexpr uint32_t kArchiveNodeRecordSize = 21; // with the path's 0 byte

struct ArchiveBlock
{
    uint32_t uncompressedSize = 0;
    uint32_t compressedSize = 0;
    uint16_t flags = 0;

    CompressionType GetCompressionType() const { return CompressionType(flags & kBlockCompressionMask); }
    bool IsStreamed() const { return (flags & kBlockStreamed) != 0; }
};

struct ArchiveNode
{
    uint64_t offset = 0; // in the data stream
    uint64_t size = 0;
    uint32_t flags = 0;
    EngineString path{kMemFile}; // relative, '/' between components
};

struct ArchiveBlocksInfo
{
    uint8_t hash[kArchiveBlocksInfoHashSize] = {}; // written as zeros, never checked
    dynamic_array<ArchiveBlock> blocks{kMemFile};
};

// Read results of the header and block-information readers.
enum ArchiveReadResult : int
{
    kArchiveReadInvalid = -1, // not a valid archive (logged where the reason is not obvious)
    kArchiveReadDone = 0,
    kArchiveReadShort = 1, // the file ended before the item: more bytes may still arrive
};

// Each succeeds only when every byte asked for was read.
bool ReadBigEndianUInt16(FileAccessor& file, uint16_t& value);
bool ReadBigEndianUInt32(FileAccessor& file, uint32_t& value);
bool ReadBigEndianUInt64(FileAccessor& file, uint64_t& value);
// Up to and without the 0 byte; false when the file ends before it, or when more than maxLength
// characters come first (text then holds more than maxLength characters).
bool ReadNullTerminatedString(FileAccessor& file, EngineString& text, size_t maxLength = EngineString::npos);
// The longest signature ("VexelArchive").
constexpr size_t kMaxArchiveSignatureLength = 12;
// The bytes behind the file's position (0 at or past its end).
uint64_t RemainingBytes(FileAccessor& file);
// Reads a string at the current position: whether it is one of the four archive signatures.
bool IsArchiveFile(FileAccessor& file);
// The same test on bytes in memory: whether they begin with one of the four signatures and its 0
// byte. Fewer bytes than that are no archive.
bool BeginsWithArchiveSignature(const void* bytes, size_t length);

// Reads a table of big-endian fields whose byte size is known: the bytes come from the file in
// pieces of up to kArchiveTableReadPiece, so a table of millions of fields costs a file read per
// piece instead of one per field. It reads exactly the table's size from the file over its life.
constexpr size_t kArchiveTableReadPiece = 8192;
class ArchiveTableReader
{
public:
    ArchiveTableReader(FileAccessor& file, uint64_t tableSize) : m_File(file), m_Unread(tableSize) {}
    ArchiveTableReader(const ArchiveTableReader&) = delete;
    ArchiveTableReader& operator=(const ArchiveTableReader&) = delete;
    // The next field (uint16_t, uint32_t or uint64_t); false when the table or the file ends first.
    template <class T> bool Read(T& value);

private:
    FileAccessor& m_File;
    uint64_t m_Unread; // table bytes not fetched from the file yet
    size_t m_At = 0;   // the next field in the buffer
    size_t m_End = 0;  // the end of the fetched bytes
    uint8_t m_Buffer[kArchiveTableReadPiece];
};

// Hash, block count and blocks. Short when the file ends first, which includes a block count the
// remaining bytes cannot hold.
ArchiveReadResult ReadArchiveBlocksInfo(FileAccessor& file, ArchiveBlocksInfo& info);
// The node list in the form the header's signature calls for: "VexelFS" (count, then offset u64,
// size u64, flags u32 and path per node) or the legacy one of "VexelWeb" and "VexelRaw" (count, then
// path, offset u32 and size u32; flags from the path's extension). Invalid for "VexelArchive" and
// other signatures.
ArchiveReadResult ReadArchiveNodes(FileAccessor& file, const ArchiveStorageHeader& header,
                                   dynamic_array<ArchiveNode>& nodes);
// The flags of a legacy node: kNodeSerializedFile when the extension of the path's last component is
// empty, "assets" or "sharedAssets"; else 0.
uint32_t GetLegacyNodeFlags(const EngineString& path);

// Each fails as soon as a write stores fewer bytes than given.
bool WriteBigEndianUInt16(FileAccessor& file, uint16_t value);
bool WriteBigEndianUInt32(FileAccessor& file, uint32_t value);
bool WriteBigEndianUInt64(FileAccessor& file, uint64_t value);
// The characters and the 0 byte.
bool WriteNullTerminatedString(FileAccessor& file, const EngineString& text);
bool WriteArchiveBlocksInfo(FileAccessor& file, const ArchiveBlocksInfo& info);
bool WriteArchiveNodes(FileAccessor& file, const dynamic_array<ArchiveNode>& nodes);
// The block information's size as written: 20 + 10 per block, and with the nodes 4 + 21 + the path
// length per node.
uint64_t GetArchiveBlocksInfoSize(const ArchiveBlocksInfo& info, const dynamic_array<ArchiveNode>* nodes);
