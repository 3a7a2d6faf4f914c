/*
 * Each of the three archive builders joins the files into one data stream and writes it with a
 * header and a directory through a ByteWriter. For the current format and the block-based legacy
 * one, EncodeBlocks cuts and encodes that stream and leaves a table of Block rows in the order of
 * the stored bytes, while the web format handles the stream as a whole. Sizes and offsets not
 * known yet are written as zeros and patched later. Failing encoders and an output file that
 * cannot be opened throw std::runtime_error.
 */
#include "Runtime/Archives/Tests/ArchiveFixtures.h"
#include <cstdio>
#include <cstring>
#include <lz4.h>
#include <lz4hc.h>
#include <lzma.h>
#include <stdexcept>

namespace
{
// Appends integers high byte first, whatever the byte order of the machine: U32(0x01020304) adds
// 01 02 03 04. The wider writers split their value into halves and so end up in U8.
struct ByteWriter
{
    std::vector<uint8_t> bytes;

    void U8(uint8_t value) { bytes.push_back(value); }
    void U16(uint16_t value)
    {
        U8(uint8_t(value >> 8));
        U8(uint8_t(value));
    }
    void U32(uint32_t value)
    {
        U16(uint16_t(value >> 16));
        U16(uint16_t(value));
    }
    void U64(uint64_t value)
    {
        U32(uint32_t(value >> 32));
        U32(uint32_t(value));
    }
    void String(const std::string& text)
    {
        bytes.insert(bytes.end(), text.begin(), text.end());
        U8(0);
    }
    void Bytes(const std::vector<uint8_t>& more) { bytes.insert(bytes.end(), more.begin(), more.end()); }
    void Zeros(size_t count) { bytes.insert(bytes.end(), count, 0); }
    // Overwrites four bytes that must already be in the buffer. Callers keep an offset rather than
    // a pointer, since the vector may move as it grows.
    void PatchU32(size_t at, uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = uint8_t(value >> (24 - 8 * i));
    }
    void PatchU64(size_t at, uint64_t value)
    {
        PatchU32(at, uint32_t(value >> 32));
        PatchU32(at + 4, uint32_t(value));
    }
};

// One row of the block table. The low six bits of flags hold the number from TypeOf, and 0x40
// marks a streamed block.
struct Block
{
    uint32_t uncompressed;
    uint32_t compressed;
    uint16_t flags;
};

// The codec numbers as archives store them. They do not follow the order of the enum, where Lzma
// comes last but is stored as 1, so a cast cannot replace the switch.
uint16_t TypeOf(FixtureCodec codec)
{
    switch (codec)
    {
    case FixtureCodec::Plain:
        return 0;
    case FixtureCodec::Lzma:
        return 1;
    case FixtureCodec::Lz4:
        return 2;
    case FixtureCodec::Lz4HighCompression:
        return 3;
    }
    return 0;
}

std::vector<uint8_t> Encode(FixtureCodec codec, const uint8_t* data, size_t size)
{
    switch (codec)
    {
    case FixtureCodec::Plain:
        return std::vector<uint8_t>(data, data + size);
    case FixtureCodec::Lzma:
        // No size field here: the block table or the archive header already holds the decoded
        // size.
        return EncodeLzma(data, size);
    case FixtureCodec::Lz4:
        return EncodeLz4(data, size, false);
    case FixtureCodec::Lz4HighCompression:
        return EncodeLz4(data, size, true);
    }
    return {};
}

std::string DataStream(const std::vector<FixtureFile>& files)
{
    std::string data;
    for (const FixtureFile& file : files)
        data += file.bytes;
    return data;
}

// Cuts the data into blocks as the engine's writer does: a chunk that does not shrink is stored plain.
void EncodeBlocks(const std::string& data, FixtureCodec codec, bool streamed, uint32_t chunkSize,
                  std::vector<Block>& blocks, std::vector<uint8_t>& stored)
{
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(data.data());
    // A streamed block stays encoded even if it grew, and its flags name the codec: LZMA gives 1 |
    // 0x40 = 0x41. Empty data still yields one block here, but none in the loop below.
    if (streamed)
    {
        const std::vector<uint8_t> encoded = Encode(codec, bytes, data.size());
        blocks.push_back({uint32_t(data.size()), uint32_t(encoded.size()), uint16_t(TypeOf(codec) | 0x40)});
        stored.insert(stored.end(), encoded.begin(), encoded.end());
        return;
    }
    // chunkSize must be above zero, or the loop would not advance. 300 bytes with a chunkSize of
    // 128 give chunks of 128, 128 and 44 bytes.
    for (size_t at = 0; at < data.size(); at += chunkSize)
    {
        const size_t n = std::min<size_t>(chunkSize, data.size() - at);
        std::vector<uint8_t> encoded = Encode(codec, bytes + at, n);
        uint16_t type = TypeOf(codec);
        // An equal size counts as not shrunk, so Plain chunks pass through here too and keep type
        // 0. Bytes and type must change together, or a reader would try to decode raw data.
        if (encoded.size() >= n)
        {
            encoded.assign(bytes + at, bytes + at + n);
            type = 0;
        }
        blocks.push_back({uint32_t(n), uint32_t(encoded.size()), type});
        stored.insert(stored.end(), encoded.begin(), encoded.end());
    }
}
} // namespace

std::vector<uint8_t> EncodeLz4(const void* data, size_t size, bool highCompression)
{
    // The bound is the worst case, so data that grows still fits. Sizes must fit an int, as liblz4
    // takes them.
    std::vector<uint8_t> out(LZ4_compressBound(int(size)));
    const int produced =
        highCompression
            ? LZ4_compress_HC(static_cast<const char*>(data), reinterpret_cast<char*>(out.data()), int(size),
                              int(out.size()), LZ4HC_CLEVEL_DEFAULT)
            : LZ4_compress_default(static_cast<const char*>(data), reinterpret_cast<char*>(out.data()),
                                   int(size), int(out.size()));
    if (produced <= 0)
        throw std::runtime_error("LZ4 compression failed");
    // What remains is a bare LZ4 block without frame or length, so decoding needs the sizes kept
    // elsewhere.
    out.resize(size_t(produced));
    return out;
}

std::vector<uint8_t> EncodeLzma(const void* data, size_t size, bool sizeField)
{
    lzma_options_lzma options;
    lzma_lzma_preset(&options, 6);
    // Must be set before the properties are encoded, because they carry the dictionary size to the
    // decoder.
    options.dict_size = 1 << 20;
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    std::vector<uint8_t> out(5);
    if (lzma_properties_encode(&filters[0], out.data()) != LZMA_OK)
        throw std::runtime_error("LZMA properties");
    if (sizeField)
    {
        // Low byte first, unlike the archive's own fields: 300 becomes 2C 01 and six zero bytes.
        for (int i = 0; i < 8; ++i)
            out.push_back(uint8_t(uint64_t(size) >> (8 * i)));
    }
    lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma_raw_encoder(&stream, filters) != LZMA_OK)
        throw std::runtime_error("LZMA encoder");
    // The header is 5 or 13 bytes long. The buffer grows before next_out is taken, since a resize
    // could move it. 1000 input bytes get 1000 + 500 + 1024 = 2524 bytes of room, so that a single
    // LZMA_FINISH call can end the stream.
    const size_t header = out.size();
    out.resize(header + size + size / 2 + 1024);
    stream.next_in = static_cast<const uint8_t*>(data);
    stream.avail_in = size;
    stream.next_out = out.data() + header;
    stream.avail_out = out.size() - header;
    const lzma_ret result = lzma_code(&stream, LZMA_FINISH);
    out.resize(out.size() - stream.avail_out);
    // Comes before the check of the result, so that the encoder's memory is freed even when the
    // throw follows.
    lzma_end(&stream);
    if (result != LZMA_STREAM_END)
        throw std::runtime_error("LZMA encoding");
    return out;
}

std::vector<uint8_t> BuildFSArchive(const std::vector<FixtureFile>& files, const FixtureOptions& options)
{
    const std::string data = DataStream(files);
    std::vector<Block> blocks;
    std::vector<uint8_t> stored;
    EncodeBlocks(data, options.blocks, options.streamed, options.chunkSize, blocks, stored);

    ByteWriter info;
    // Two blocks take 16 + 4 + 2 * 10 = 40 bytes in front of the nodes.
    info.Zeros(16);
    info.U32(uint32_t(blocks.size()));
    for (const Block& block : blocks)
    {
        info.U32(block.uncompressed);
        info.U32(block.compressed);
        info.U16(block.flags);
    }
    if (options.nodesInBlocksInfo)
    {
        info.U32(uint32_t(files.size()));
        // Offsets run through the decoded data stream and ignore block borders: files of 5 and 300
        // bytes start at 0 and 5.
        uint64_t offset = 0;
        for (const FixtureFile& file : files)
        {
            info.U64(offset);
            info.U64(file.bytes.size());
            info.U32(file.flags);
            info.String(file.path);
            offset += file.bytes.size();
        }
    }
    // There is no fallback to plain as in EncodeBlocks, so the codec in the header flags holds
    // even when the encoded form is larger.
    std::vector<uint8_t> storedInfo = Encode(options.blocksInfo, info.bytes.data(), info.bytes.size());

    ByteWriter archive;
    archive.Zeros(options.leadingBytes);
    archive.String(options.webSignature ? "VexelWeb" : "VexelFS");
    archive.U32(options.version);
    archive.String("5.x.x");
    archive.String("5.5.1v1");
    const size_t sizeAt = archive.bytes.size();
    archive.U64(0);
    archive.U32(uint32_t(storedInfo.size()));
    archive.U32(uint32_t(info.bytes.size()));
    // LZ4 block information with nodes, placed at the end, gives 2 | 0x40 | 0x80 = 0xC2.
    uint32_t flags = TypeOf(options.blocksInfo);
    if (options.nodesInBlocksInfo)
        flags |= 0x40;
    if (options.blocksInfoAtEnd)
        flags |= 0x80;
    if (options.webSignature)
        flags |= 0x100;
    archive.U32(flags);
    if (options.webSignature)
        archive.Zeros(1);
    if (!options.blocksInfoAtEnd)
        archive.Bytes(storedInfo);
    archive.Bytes(stored);
    if (options.blocksInfoAtEnd)
        archive.Bytes(storedInfo);
    // The size counts from the signature on, so the leading bytes are left out.
    const uint64_t size = archive.bytes.size() - options.leadingBytes;
    archive.PatchU64(sizeAt, options.archiveSize == ~uint64_t(0) ? size : options.archiveSize);
    return archive.bytes;
}

std::vector<uint8_t> BuildWebArchive(const std::vector<FixtureFile>& files, bool web, uint32_t version)
{
    // The data stream: the legacy node list, then the files.
    ByteWriter list;
    list.U32(uint32_t(files.size()));
    // The list shares the stream with the files, so its length must be known before the first
    // offset is written. A single file named "a" needs 4 + 1 + 1 + 8 = 14 bytes and therefore
    // starts at 14.
    size_t listSize = 4;
    for (const FixtureFile& file : files)
        listSize += file.path.size() + 1 + 8;
    uint32_t offset = uint32_t(listSize);
    for (const FixtureFile& file : files)
    {
        list.String(file.path);
        list.U32(offset);
        list.U32(uint32_t(file.bytes.size()));
        offset += uint32_t(file.bytes.size());
    }
    std::string data(list.bytes.begin(), list.bytes.end());
    data += DataStream(files);
    const std::vector<uint8_t> stored =
        web ? EncodeLzma(data.data(), data.size(), true) : std::vector<uint8_t>(data.begin(), data.end());

    ByteWriter archive;
    archive.String(web ? "VexelWeb" : "VexelRaw");
    archive.U32(version);
    archive.String("fixture");
    archive.String("5.5.1v1");
    if (version >= 4)
    {
        archive.Zeros(16);
        archive.U32(0);
    }
    archive.U32(0);
    const size_t headerSizeAt = archive.bytes.size();
    archive.U32(0);
    archive.U32(1); // count A
    archive.U32(2); // count B: the last pair counts
    archive.U32(7);
    archive.U32(9);
    archive.U32(uint32_t(stored.size()));
    archive.U32(uint32_t(data.size()));
    const size_t sizeAt = archive.bytes.size();
    if (version >= 2)
        archive.U32(0);
    if (version >= 3)
        archive.U32(0);
    // Measured behind the fields that depend on the version, which makes it the offset of the
    // first stored byte.
    const uint32_t headerSize = uint32_t(archive.bytes.size());
    archive.PatchU32(headerSizeAt, headerSize);
    archive.Bytes(stored);
    // In version 1 sizeAt is already the first stored byte, so a patch would overwrite the stream.
    if (version >= 2)
        archive.PatchU32(sizeAt, uint32_t(archive.bytes.size()));
    return archive.bytes;
}

std::vector<uint8_t> BuildLegacyArchive(const std::vector<FixtureFile>& files, FixtureCodec codec,
                                        uint32_t chunkSize)
{
    const std::string data = DataStream(files);
    std::vector<Block> blocks;
    std::vector<uint8_t> stored;
    EncodeBlocks(data, codec, false, chunkSize, blocks, stored);

    ByteWriter archive;
    archive.String("VexelArchive");
    archive.U64(21); // the header right behind this field
    archive.U32(5);
    archive.String("5.x.x");
    archive.String("5.5.1v1");
    archive.Zeros(16);
    archive.U32(0);
    archive.U32(0);
    const size_t distanceAt = archive.bytes.size();
    archive.U32(0);
    const size_t directory = archive.bytes.size();
    // Counts from the header at 21 to the byte behind the distance field: 67 - 21 = 46.
    archive.PatchU32(distanceAt, uint32_t(directory - 21));
    const size_t dataOffsetAt = archive.bytes.size();
    archive.U32(0);
    archive.U32(uint32_t(files.size()));
    uint64_t offset = 0;
    for (const FixtureFile& file : files)
    {
        archive.U64(offset);
        archive.U64(file.bytes.size());
        archive.U32(file.flags);
        archive.String(file.path);
        offset += file.bytes.size();
    }
    archive.U32(uint32_t(blocks.size()));
    // Both tables have one entry more than there are blocks, so a block's size is the difference
    // between neighbours. Blocks of 128 and 44 bytes stored in 50 and 40 give 0, 128, 172 and then
    // 0, 50, 90. Without blocks only the zero count is written.
    if (!blocks.empty())
    {
        uint64_t position = 0;
        archive.U64(position);
        for (const Block& block : blocks)
            archive.U64(position += block.uncompressed);
        position = 0;
        for (size_t i = 0; i <= blocks.size(); ++i)
        {
            archive.U64(position);
            archive.U32(i < blocks.size() ? blocks[i].flags & 0x3F : 0);
            archive.U32(i < blocks.size() && (blocks[i].flags & 0x40) != 0 ? 1 : 0);
            if (i < blocks.size())
                position += blocks[i].compressed;
        }
    }
    // Unlike the distance above, this offset counts from the start of the file.
    archive.PatchU32(dataOffsetAt, uint32_t(archive.bytes.size()));
    archive.Bytes(stored);
    return archive.bytes;
}

std::string PatternBytes(size_t size, uint32_t seed)
{
    static const char* const kWords[] = {"vexel ", "archive ", "block ", "node ", "stream ", "lz4 ",
                                         "lzma ",  "skarrow ", "data ",  "run\n", "coin ",   "track "};
    std::string text;
    text.reserve(size);
    // Unsigned arithmetic wraps by definition, so a seed gives the same text on each run, and a
    // smaller size gives the beginning of the longer text.
    uint32_t state = seed * 2654435761u + 1;
    while (text.size() < size)
    {
        state = state * 1664525u + 1013904223u;
        text += kWords[(state >> 16) % 12];
        if ((state & 0xFF) < 16)
            text += char('0' + (state >> 8) % 10);
    }
    // The last word may run past the size and is cut.
    text.resize(size);
    return text;
}

std::string NoiseBytes(size_t size, uint32_t seed)
{
    std::string bytes(size, '\0');
    // Xorshift can never leave a zero state; the added 7 keeps seed 0 away from it.
    uint64_t state = seed * 0x9E3779B97F4A7C15ull + 7;
    for (char& byte : bytes)
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        byte = char(state);
    }
    return bytes;
}

void WriteBinaryFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        throw std::runtime_error("cannot write " + path);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

// A file that cannot be opened gives the same empty result as an empty file.
std::vector<uint8_t> ReadBinaryFile(const std::string& path)
{
    std::vector<uint8_t> bytes;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return bytes;
    uint8_t piece[65536];
    size_t n;
    while ((n = std::fread(piece, 1, sizeof(piece), file)) > 0)
        bytes.insert(bytes.end(), piece, piece + n);
    std::fclose(file);
    return bytes;
}
