#pragma once
// Archives built byte by byte for the tests, independently of the engine's own writers: the current
// format with every codec and layout, and the three legacy formats. LZ4 comes from liblz4 (the
// high-compression variant from lz4hc), LZMA from liblzma's LZMA1 encoder.
#include <cstdint>
#include <string>
#include <vector>

struct FixtureFile
{
    std::string path;
    std::string bytes;
    uint32_t flags = 4; // kNodeSerializedFile
};

enum class FixtureCodec
{
    Plain,
    Lz4,
    Lz4HighCompression, // block type 3
    Lzma,
};

struct FixtureOptions
{
    FixtureCodec blocks = FixtureCodec::Lz4;
    // One streamed block holding the whole data stream (Plain or Lzma).
    bool streamed = false;
    uint32_t chunkSize = 128 * 1024;
    FixtureCodec blocksInfo = FixtureCodec::Plain;
    bool blocksInfoAtEnd = false;
    bool nodesInBlocksInfo = true;
    // Written behind "VexelWeb" with version 6: flag 0x100, the header taken as 36 bytes plus the
    // version strings, one byte longer than what is written, so one pad byte follows it.
    bool webSignature = false;
    uint32_t version = 6;
    // Archive size field; all ones means "the real size".
    uint64_t archiveSize = ~uint64_t(0);
    // Bytes in front of the archive in the file (an archive embedded at an offset).
    size_t leadingBytes = 0;
};

// The data stream: the files one after another; the node list names each.
std::vector<uint8_t> BuildFSArchive(const std::vector<FixtureFile>& files,
                                    const FixtureOptions& options = {});
// "VexelWeb" (an LZMA stream with its 8-byte size field) or "VexelRaw" (stored plain); the data
// stream starts with the legacy node list.
std::vector<uint8_t> BuildWebArchive(const std::vector<FixtureFile>& files, bool web, uint32_t version = 3);
// "VexelArchive" version 5 with blocks of chunkSize.
std::vector<uint8_t> BuildLegacyArchive(const std::vector<FixtureFile>& files, FixtureCodec codec,
                                        uint32_t chunkSize);

// The 5 property bytes and a raw LZMA1 stream (with end marker); sizeField puts the 8-byte
// little-endian size between them, as "VexelWeb" streams have it.
std::vector<uint8_t> EncodeLzma(const void* data, size_t size, bool sizeField = false);
std::vector<uint8_t> EncodeLz4(const void* data, size_t size, bool highCompression = false);

// Compressible text of the size, different per seed.
std::string PatternBytes(size_t size, uint32_t seed);
// Bytes that do not compress.
std::string NoiseBytes(size_t size, uint32_t seed);

void WriteBinaryFile(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadBinaryFile(const std::string& path);
