#pragma once
// ArchiveStorageHeader: the header at the start of an archive, and the positions derived from it.
// Four signatures exist: "VexelFS" (the current format, versions up to 6, the only one written),
// "VexelWeb" and "VexelRaw" (older single-stream formats) and "VexelArchive" (an older multi-block
// format, version 5 only). All positions count from the archive's first byte, the archive start.
//
// "VexelFS" in file order: signature, version u32, player version, engine version, archive size
// u64, stored and decoded block-information sizes u32, flags u32 (ArchiveFlags); then the block
// information (ArchiveFormat.h), right behind the header or at the archive's end (flag 0x80), and
// the blocks. A "VexelWeb" signature followed by version 6 is a "VexelFS" archive written behind that
// signature: it reads as "VexelFS" with flag 0x100 (kArchiveWebSignatureHeader).
//
// Readers answer ArchiveReadResult: done, short (the file ended first) or invalid.
#include <cstdint>
#include "Runtime/Archives/ArchiveFormat.h"
#include "Runtime/Memory/EngineString.h"

class FileAccessor;

constexpr const char* kArchiveSignatureFS = "VexelFS";
constexpr const char* kArchiveSignatureWeb = "VexelWeb";
constexpr const char* kArchiveSignatureRaw = "VexelRaw";
constexpr const char* kArchiveSignatureArchive = "VexelArchive";
// The newest "VexelFS" version; a reader refuses later ones.
constexpr uint32_t kArchiveFormatVersion = 6;
// The only "VexelArchive" version.
constexpr uint32_t kArchiveLegacyArchiveVersion = 5;

class ArchiveStorageHeader
{
public:
    // "VexelFS", 6, "5.x.x", "5.5.1v1", size 0, block-information sizes 0, flags 0.
    ArchiveStorageHeader();

    bool IsFS() const { return signature == kArchiveSignatureFS; }
    bool IsWeb() const { return signature == kArchiveSignatureWeb; }
    bool IsRaw() const { return signature == kArchiveSignatureRaw; }
    bool IsLegacyArchive() const { return signature == kArchiveSignatureArchive; }
    CompressionType GetBlocksInfoCompression() const
    {
        return CompressionType(flags & kArchiveCompressionTypeMask);
    }

    // The signature at the file's position. "VexelFS" leaves the flags as they are; "VexelArchive"
    // and "VexelRaw" set the low seven bits to 0x40; "VexelWeb" clears them, and when the version
    // behind it is 6 the signature becomes "VexelFS", flag 0x100 is set and the file is put back
    // behind the signature, where ReadFSHeader goes on. Invalid for any other signature.
    ArchiveReadResult ReadSignature(FileAccessor& file);
    // The "VexelFS" header behind the signature. Invalid for another signature, a version above 6, a
    // stored block-information size above the decoded one, or a block-information size above
    // kMaxArchiveBlocksInfoSize.
    ArchiveReadResult ReadFSHeader(FileAccessor& file);
    // The "VexelWeb" / "VexelRaw" header behind the signature. Its one block (the whole data stream,
    // streamed; LZMA for "VexelWeb", stored plain for "VexelRaw") goes into info. Short when its
    // first pair count exceeds its second.
    ArchiveReadResult ReadWebHeader(FileAccessor& file, ArchiveBlocksInfo& info);
    // "VexelRaw": ReadWebHeader, then the node list at the data offset. "VexelArchive": its header,
    // blocks and nodes. Invalid for other signatures and a "VexelArchive" version other than 5.
    // archiveStart: the file position of the archive's first byte.
    ArchiveReadResult ReadLegacyHeader(FileAccessor& file, uint64_t archiveStart, ArchiveBlocksInfo& info,
                                       dynamic_array<ArchiveNode>& nodes);

    // Signature length + 27 + both version lengths (34 + the version lengths for "VexelFS"); with flag
    // 0x100, 36 + both version lengths.
    uint64_t GetHeaderSize() const;
    // With flag 0x80 the archive size minus the stored block-information size (all ones when the
    // archive size is 0 or smaller than that); otherwise the header size; 9 for "VexelWeb" and
    // "VexelRaw".
    uint64_t GetBlocksInfoOffset() const;
    // "VexelFS": the header size, plus the stored block-information size unless it lies at the end.
    // The legacy formats: the data offset of their own header.
    uint64_t GetDataOffset() const;
    // The bytes from the archive start needed before the header and block information can be read:
    // 0 when that is unknown (flag 0x80 with archive size 0); the stored header size for "VexelWeb"
    // and "VexelRaw"; otherwise the block-information offset plus its stored size.
    uint64_t GetRequiredHeaderBytes() const;

    // Signature, version, both versions, archive size, both block-information sizes and flags.
    bool Write(FileAccessor& file) const;

    EngineString signature{kMemFile};
    uint32_t version;
    EngineString playerVersion{kMemFile};
    EngineString engineVersion{kMemFile};
    uint64_t size = 0; // the whole archive, header included; 0 when unknown
    uint32_t compressedBlocksInfoSize = 0;
    uint32_t uncompressedBlocksInfoSize = 0;
    uint32_t flags = 0;
    // The data offset a legacy header stores ("VexelWeb", "VexelRaw": its header size; "VexelArchive":
    // the data offset of its directory).
    uint64_t legacyDataOffset = 0;
};
