/*
 * Runs the codec factories and the LZ4 and LZMA codecs over generated data, covering whole blocks,
 * damaged blocks and streams. Sizes travel both ways through pointers: the caller passes the bytes
 * available or the room, and the codec writes back what it used or produced, so they must be set
 * again before the next call. Whole-block decoding goes through DecodeWhole, which also watches
 * for writes past the given room. A stream state is created, fed by DecompressStream and
 * destroyed; creating it again on an existing state resets it.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>
#include "Runtime/Archives/Compression.h"
#include "Runtime/Archives/Lz4Codec.h"
#include "Runtime/Archives/LzmaDecompressor.h"
#include "Runtime/Archives/Tests/ArchiveFixtures.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Memory/MemoryManager.h"
#include "TestSupport/LogCapture.h"

namespace
{
// Gives a decoder back under kMemTest, the label the tests pass to the factory that made it. A
// std::unique_ptr holding null does not call its deleter, so a factory that returns nothing needs
// no special case.
struct DecoderDeleter
{
    void operator()(IDecompressor* decoder) const { SK_DELETE(decoder, kMemTest); }
};
struct EncoderDeleter
{
    void operator()(ICompressor* encoder) const { SK_DELETE(encoder, kMemTest); }
};
using DecoderPtr = std::unique_ptr<IDecompressor, DecoderDeleter>;
using EncoderPtr = std::unique_ptr<ICompressor, EncoderDeleter>;

// Decodes a whole block into room of `capacity` bytes followed by canary bytes that must stay.
bool DecodeWhole(const IDecompressor& decoder, const std::vector<uint8_t>& stored, uint32_t capacity,
                 std::string& out)
{
    // The 64 extra bytes are not mentioned to the decoder, which is told of `capacity` bytes. They
    // also keep the buffer non-empty when the capacity is 0.
    std::vector<uint8_t> room(capacity + 64, 0xA5);
    uint32_t consumed = uint32_t(stored.size()), produced = capacity;
    const bool ok = decoder.Decompress(stored.data(), &consumed, room.data(), &produced);
    // Checked after a failed decode too, since a decoder can write a good deal before it notices
    // the damage.
    for (size_t i = capacity; i < room.size(); ++i)
        EXPECT_EQ(room[i], 0xA5) << "written beyond the capacity at " << i;
    // After a failure `out` keeps its earlier content, so callers should look at it just when the
    // answer is true.
    if (ok)
        out.assign(reinterpret_cast<const char*>(room.data()), produced);
    return ok;
}

std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}
} // namespace

TEST(CompressionFactories, PickTheCodecOfEachTypeAndLogOnlyForUnsupportedOnes)
{
    struct Case
    {
        uint32_t type;
        bool hasCompressor;
        int decompressorType; // -1: none
        const char* message;  // logged by the factory that has no codec, "" for none
    };
    // The two directions differ: types 1 and 3 can be read but not written, and type 3 is read by
    // the decoder that reports type 2. Type 0 has no codec and is no error, so it must log
    // nothing.
    const Case cases[] = {
        {0, false, -1, ""},
        {1, false, 1, "Compressing this format (1) is not supported on this platform."},
        {2, true, 2, ""},
        {3, false, 2, "Compressing this format (3) is not supported on this platform."},
        {7, false, -1, "Decompressing this format (7) is not supported on this platform."},
    };
    for (const Case& c : cases)
    {
        // A new capture for each case, made before the factories run, keeps the messages of one
        // type from satisfying the check of the next.
        LogCapture log;
        EncoderPtr encoder(CreateCompressor(c.type, kMemTest));
        DecoderPtr decoder(CreateDecompressor(c.type, kMemTest));
        EXPECT_EQ(encoder != nullptr, c.hasCompressor) << "type " << c.type;
        if (encoder != nullptr)
        {
            EXPECT_EQ(encoder->GetCompressionType(), kCompressionLz4);
        }
        // Stops the test on a mismatch, while the checks around it let the remaining types run.
        ASSERT_EQ(decoder != nullptr, c.decompressorType >= 0) << "type " << c.type;
        if (decoder != nullptr)
        {
            EXPECT_EQ(int(decoder->GetCompressionType()), c.decompressorType) << "type " << c.type;
        }
        if (c.message[0] == '\0')
        {
            EXPECT_EQ(log.Count(kLogTypeError), 0u) << "type " << c.type;
        }
        else
        {
            EXPECT_TRUE(log.Contains(c.message)) << "type " << c.type;
        }
    }
    // Type 7 has neither: both factories log.
    LogCapture log;
    // The table has room for one message per type and holds the decompressor's for type 7, so the
    // compressor's is checked here.
    EXPECT_EQ(CreateCompressor(7, kMemTest), nullptr);
    EXPECT_TRUE(log.Contains("Compressing this format (7) is not supported on this platform."));
}

TEST(Lz4Codec, RoundTripsAndReadsTheHighCompressionVariant)
{
    Lz4Compressor encoder;
    Lz4Decompressor decoder;
    const std::string data = PatternBytes(200000, 1);
    // Sized for the worst case, so that compression cannot fail for lack of room.
    std::vector<uint8_t> stored(encoder.GetMaxCompressedSize(uint32_t(data.size())));
    uint32_t storedSize = uint32_t(stored.size());
    ASSERT_TRUE(encoder.Compress(data.data(), uint32_t(data.size()), stored.data(), &storedSize, 5));
    ASSERT_LT(storedSize, data.size());
    // DecodeWhole takes the vector's size as the length of the block, so the unused tail has to
    // go.
    stored.resize(storedSize);

    std::string out;
    ASSERT_TRUE(DecodeWhole(decoder, stored, uint32_t(data.size()), out));
    EXPECT_EQ(out, data);
    // The same decoder has to read both variants, with nothing telling it which one it gets.
    ASSERT_TRUE(DecodeWhole(decoder, EncodeLz4(data.data(), data.size(), true), uint32_t(data.size()), out));
    EXPECT_EQ(out, data);
}

TEST(Lz4Codec, AnEmptyBlockDecodesAsEmpty)
{
    Lz4Decompressor decoder;
    // What LZ4 writes for no input: a single token byte.
    const std::vector<uint8_t> empty = EncodeLz4("", 0);
    ASSERT_EQ(empty.size(), 1u);
    // Starts out non-empty, so the check below proves that the decode really replaced it.
    std::string out = "x";
    EXPECT_TRUE(DecodeWhole(decoder, empty, 0, out));
    EXPECT_TRUE(out.empty());
    // With 100 bytes of room the produced size has to come back as 0, not as the room that was
    // offered.
    EXPECT_TRUE(DecodeWhole(decoder, empty, 100, out));
    EXPECT_TRUE(out.empty());
    Lz4Compressor encoder;
    uint8_t stored[16];
    uint32_t storedSize = sizeof(stored);
    EXPECT_TRUE(encoder.Compress("", 0, stored, &storedSize, 0));
    EXPECT_EQ(storedSize, 1u);
}

TEST(Lz4Codec, RefusesWhatDoesNotFitAndDamagedBlocks)
{
    Lz4Compressor encoder;
    const std::string noise = NoiseBytes(4096, 2);
    // The room equals the input, 4,096 bytes, while the bound is 4096 + 16 + 16 = 4,128.
    std::vector<uint8_t> stored(noise.size());
    uint32_t capacity = uint32_t(noise.size());
    // Incompressible data whose bound exceeds the capacity: the writer then stores the chunk plain.
    EXPECT_FALSE(encoder.Compress(noise.data(), uint32_t(noise.size()), stored.data(), &capacity, 0));

    const std::string data = PatternBytes(50000, 3);
    std::vector<uint8_t> good = EncodeLz4(data.data(), data.size());
    Lz4Decompressor decoder;
    std::string out;
    // LZ4 fails outright when the room is too small; the LZMA decoder below returns the first
    // bytes instead.
    EXPECT_FALSE(DecodeWhole(decoder, good, uint32_t(data.size() - 1), out)) << "capacity one byte short";
    std::vector<uint8_t> cut(good.begin(), good.begin() + good.size() / 2);
    EXPECT_FALSE(DecodeWhole(decoder, cut, uint32_t(data.size()), out));
    std::vector<uint8_t> garbage = Bytes(NoiseBytes(3000, 4));
    DecodeWhole(decoder, garbage, 100000, out); // either answer; never beyond the capacity

    // The bound is the size plus one byte per 255 plus 16: 1,000 gives 1000 + 3 + 16 = 1,019. The
    // largest accepted input is 0x7E000000 bytes; one more gives 0, which callers must take as a
    // refusal and not as a size.
    EXPECT_EQ(encoder.GetMaxCompressedSize(1000), 1000u + 1000u / 255 + 16);
    EXPECT_EQ(encoder.GetMaxCompressedSize(0x7E000000), 0x7E000000u + 0x7E000000u / 255 + 16);
    EXPECT_EQ(encoder.GetMaxCompressedSize(0x7E000001), 0u);
    void* state = nullptr;
    // Neither LZ4 class offers streaming, whatever size is asked for.
    EXPECT_FALSE(encoder.CreateStreamState(&state, 0));
    EXPECT_FALSE(decoder.CreateStreamState(&state, 10));
}

TEST(LzmaDecompressor, DecodesWholeBlocksWithOrWithoutSpareRoom)
{
    LzmaDecompressor decoder;
    const std::string data = PatternBytes(300000, 5);
    const std::vector<uint8_t> stored = EncodeLzma(data.data(), data.size());
    std::string out;
    ASSERT_TRUE(DecodeWhole(decoder, stored, uint32_t(data.size()), out));
    EXPECT_EQ(out, data);
    // The 1,000 spare bytes must not show up in the result: the produced size is that of the data.
    ASSERT_TRUE(DecodeWhole(decoder, stored, uint32_t(data.size() + 1000), out));
    EXPECT_EQ(out, data);
    // Less room than the block: the first bytes, never more.
    ASSERT_TRUE(DecodeWhole(decoder, stored, 1000, out));
    EXPECT_EQ(out, data.substr(0, 1000));

    // An LZMA block starts with one property byte and four bytes of dictionary size, so four bytes
    // are too few to begin.
    std::vector<uint8_t> four(stored.begin(), stored.begin() + 4);
    EXPECT_FALSE(DecodeWhole(decoder, four, 100, out));
    std::vector<uint8_t> badProperties = stored;
    // The property byte is (pb * 5 + lp) * 9 + lc. With the highest values 4, 4 and 8 that makes
    // 224, so 225 is the first invalid one.
    badProperties[0] = 225; // beyond every lc/lp/pb combination
    EXPECT_FALSE(DecodeWhole(decoder, badProperties, uint32_t(data.size()), out));
}

TEST(LzmaDecompressor, CutsTheDictionaryToTheBlocksSize)
{
    const std::string data = PatternBytes(20000, 6);
    std::vector<uint8_t> stored = EncodeLzma(data.data(), data.size());
    // A header asking for a 3 GiB dictionary: the block holds 20,000 bytes, so no more is reserved.
    const uint32_t huge = 0xC0000000u;
    // Bytes 1 to 4 of the header hold the dictionary size, lowest byte first, which is what the
    // copy writes on a little-endian machine.
    std::memcpy(&stored[1], &huge, 4);
    LzmaDecompressor decoder;
    std::string out;
    // Cutting the dictionary loses nothing: a match cannot reach back further than the bytes
    // already decoded, at most 20,000 here.
    ASSERT_TRUE(DecodeWhole(decoder, stored, uint32_t(data.size()), out));
    EXPECT_EQ(out, data);

    // The decoder's memory is counted under kMemFile, so the growth from this point shows what a
    // stream state holds.
    const int64_t before = GetMemoryManager().GetLabelStatistics(kMemFile).bytes;
    void* state = nullptr;
    ASSERT_TRUE(decoder.CreateStreamState(&state, uint32_t(data.size())));
    std::vector<uint8_t> window(data.size());
    uint32_t consumed = uint32_t(stored.size()), produced = uint32_t(window.size());
    ASSERT_TRUE(decoder.DecompressStream(state, stored.data(), &consumed, window.data(), &produced, true));
    EXPECT_EQ(std::string(window.begin(), window.begin() + produced), data);
    // The stream state keeps its decoder: what it holds is the cut dictionary and tables.
    EXPECT_LT(GetMemoryManager().GetLabelStatistics(kMemFile).bytes - before, int64_t(1) << 20);
    // Freed before the next state is made, so that the second measurement covers the large one
    // alone.
    decoder.DestroyStreamState(state);

    // A streamed block claiming 3 GiB as well: the dictionary stops at the fixed ceiling.
    void* large = nullptr;
    // Header and stated size both claim 3 GiB now, so the size no longer cuts the dictionary and
    // kMaxLzmaDictionarySize has to.
    ASSERT_TRUE(decoder.CreateStreamState(&large, huge));
    consumed = uint32_t(stored.size());
    produced = uint32_t(window.size());
    ASSERT_TRUE(decoder.DecompressStream(large, stored.data(), &consumed, window.data(), &produced, true));
    EXPECT_EQ(std::string(window.begin(), window.begin() + produced), data);
    EXPECT_LE(GetMemoryManager().GetLabelStatistics(kMemFile).bytes - before,
              int64_t(kMaxLzmaDictionarySize) + (int64_t(1) << 20));
    decoder.DestroyStreamState(large);
}

TEST(LzmaDecompressor, StreamsPieceByPieceAndStartsAfreshAfterAReset)
{
    LzmaDecompressor decoder;
    void* state = nullptr;
    uint8_t out[64];
    uint32_t consumed = 4, produced = sizeof(out);
    const std::string first = PatternBytes(150000, 7);
    const std::vector<uint8_t> stored = EncodeLzma(first.data(), first.size());
    EXPECT_FALSE(decoder.DecompressStream(nullptr, stored.data(), &consumed, out, &produced, false));

    // Without a known size the end of the data comes from the last argument of DecompressStream.
    ASSERT_TRUE(decoder.CreateStreamState(&state, kUnknownStreamSize));
    consumed = 4;
    EXPECT_FALSE(decoder.DecompressStream(state, stored.data(), &consumed, out, &produced, false))
        << "4 bytes cannot hold the properties";
    // The refused call must leave the state usable: the same state now takes the five header bytes
    // and produces nothing yet.
    consumed = 5;
    produced = sizeof(out);
    ASSERT_TRUE(decoder.DecompressStream(state, stored.data(), &consumed, out, &produced, false));
    EXPECT_EQ(consumed, 5u);
    EXPECT_EQ(produced, 0u);

    // The rest in pieces of 777 stored bytes into windows of 4,096.
    std::string decoded;
    size_t at = 5;
    std::vector<uint8_t> window(4096);
    while (decoded.size() < first.size())
    {
        // Becomes 0 once all input has been taken while output is still waiting; the call then
        // gets a null pointer and a size of 0.
        const uint32_t piece = uint32_t(std::min<size_t>(777, stored.size() - at));
        consumed = piece;
        // Asking for no more than is missing makes the loop end exactly at the size of the data.
        produced = uint32_t(std::min<size_t>(window.size(), first.size() - decoded.size()));
        ASSERT_TRUE(decoder.DecompressStream(state, piece != 0 ? stored.data() + at : nullptr, &consumed,
                                             window.data(), &produced, at + piece == stored.size()));
        // Without this a decoder that stands still would keep the loop running forever.
        ASSERT_TRUE(consumed != 0 || produced != 0) << "no progress at " << at;
        // Moves on by what was used, not by what was offered; the rest of the piece is offered
        // again next time.
        at += consumed;
        decoded.append(reinterpret_cast<const char*>(window.data()), produced);
    }
    EXPECT_EQ(decoded, first);

    // A reset reads properties again: a second stream decodes through the same state.
    const std::string second = PatternBytes(40000, 8);
    const std::vector<uint8_t> stored2 = EncodeLzma(second.data(), second.size());
    void* same = state;
    // Passing a state that exists resets it in place, so the pointer stays the same and the new
    // size replaces the unknown one.
    ASSERT_TRUE(decoder.CreateStreamState(&state, uint32_t(second.size())));
    EXPECT_EQ(state, same);
    std::vector<uint8_t> all(second.size());
    consumed = uint32_t(stored2.size());
    produced = uint32_t(all.size());
    ASSERT_TRUE(decoder.DecompressStream(state, stored2.data(), &consumed, all.data(), &produced, true));
    EXPECT_EQ(std::string(all.begin(), all.end()), second);
    decoder.DestroyStreamState(state);
    // Destroying a null state has to be accepted.
    decoder.DestroyStreamState(nullptr);
}
