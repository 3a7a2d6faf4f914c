/*
 * Checks the binary form of compiled shader entries by building an entry in memory, writing it to
 * bytes and reading it back, often after cutting or altering the bytes. A well-formed entry has to
 * come back field by field, while a malformed one has to give null rather than a partly filled
 * result. The shared sample entry fills each section, so cutting it at different places reaches
 * different parts of the reader. The last test covers the outer container, whose table locates
 * several entries in one block of bytes.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <memory>
#include "Runtime/Memory/Memory.h"
#include "Runtime/Shaders/SerializedSubProgram.h"
#include "Runtime/Shaders/ShaderKeyword.h"
#include "Runtime/Shaders/SubProgramBlob.h"
#include "TestSupport/TestRuntime.h"

namespace
{
struct SubProgramDeleter
{
    // The caller owns what the reader returns. A refused entry gives null, for which unique_ptr
    // does not call the deleter.
    void operator()(SerializedSubProgram* program) const { SK_DELETE(program, kMemNewDelete); }
};
using SubProgramPtr = std::unique_ptr<SerializedSubProgram, SubProgramDeleter>;

// Takes the size apart from the array so that a test can offer just the first bytes of an entry
// without copying it.
SubProgramPtr Read(const dynamic_array<uint8_t>& bytes, size_t size)
{
    return SubProgramPtr(ReadSubProgramBlob(bytes.data(), size));
}

class SubProgramBlobTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel)); }
    void TearDown() override { StopTestEngine(); }

    static SubProgramBlobEntry MakeEntry()
    {
        SubProgramBlobEntry entry;
        entry.programType = 4;
        entry.keywords.push_back(EngineString("FOG_LINEAR"));
        entry.keywords.push_back(EngineString("_MY_KEYWORD"));
        const char code[] = "void main() {}";
        // The literal occupies 15 bytes with its terminator; 14 leaves the terminator out, as the
        // code is stored by length.
        entry.code.assign(reinterpret_cast<const uint8_t*>(code),
                          reinterpret_cast<const uint8_t*>(code) + 14);
        // Bit 7 belongs to no binding source below, so it survives in the result only if the
        // reader merges the stored mask with the sources instead of replacing it.
        entry.sourceMap = 1u << 7;
        // Each pair is a source followed by a target.
        entry.bindings.push_back({0, 0});
        entry.bindings.push_back({3, 3});
        entry.bindings.push_back({4, 3}); // same target: replaces the source
        SubProgramBlobEntry::Buffer& buffer = entry.constantBuffers.emplace_back();
        buffer.name = "VexelPerMaterial";
        buffer.size = 80;
        // Row and column counts are left at their defaults, and the reader later reports a
        // dimension of 4 for this vector.
        SubProgramBlobEntry::Member& color = buffer.members.emplace_back();
        color.name = "_Color";
        color.index = 0;
        SubProgramBlobEntry::Member& matrix = buffer.members.emplace_back();
        matrix.name = "_Matrix";
        matrix.rowCount = 4;
        matrix.isMatrix = true;
        matrix.index = 16;
        // The arguments after the name are index, sampler and dimension; a sampler of -1 means
        // that the texture has none of its own.
        entry.AddTexture("_MainTex", 0, -1, 2);
        entry.AddTexture("_Ramp", 1, 3, 4);
        entry.AddBuffer("_Points", 2);
        entry.AddConstantBufferBinding("VexelPerMaterial", 1);
        entry.AddParameter("_Result", 3, 5, 6);
        // Kind 9 matches none of the known kinds. It lands in none of the lists checked below, and
        // the entry is still accepted.
        entry.AddParameter("_Unknown", 9, 0, 0);
        return entry;
    }
};
} // namespace

TEST_F(SubProgramBlobTest, AnEntryBecomesASubProgram)
{
    dynamic_array<uint8_t> bytes(kMemTest);
    WriteSubProgramBlob(MakeEntry(), bytes);
    EXPECT_EQ(PeekSubProgramBlobType(bytes.data(), bytes.size()), 4);
    SubProgramPtr program = Read(bytes, bytes.size());
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(program->m_GpuProgramType, 4);
    EXPECT_EQ(program->m_BlobIndex, 0xFFFFFFFFu);
    EXPECT_TRUE(program->m_KeywordSet.IsEnabled(kKeywordFogLinear));
    EXPECT_TRUE(program->m_KeywordSet.IsEnabled(ShaderKeyword::Create("_MY_KEYWORD")));
    EXPECT_EQ(program->m_KeywordSet.Count(), 2);
    EXPECT_EQ(std::string(program->m_ProgramCode.begin(), program->m_ProgramCode.end()), "void main() {}");

    ASSERT_EQ(program->m_Channels.m_Channels.size(), 2u);
    // Three bindings leave two channels: {4, 3} takes the place of {3, 3} at the same position.
    EXPECT_EQ(program->m_Channels.m_Channels[1], (ShaderBindChannel{4, 3}));
    // The mask is 1 + 8 + 16 + 128 = 0x99. Source 3 keeps its bit although its binding was
    // replaced.
    EXPECT_EQ(program->m_Channels.m_SourceMap, (1u << 0) | (1u << 3) | (1u << 4) | (1u << 7));

    ASSERT_EQ(program->m_ConstantBuffers.size(), 1u);
    const ConstantBuffer& buffer = program->m_ConstantBuffers[0];
    EXPECT_STREQ(buffer.m_Name.c_str(), "VexelPerMaterial");
    EXPECT_EQ(buffer.m_Size, 80);
    ASSERT_EQ(buffer.m_VectorParams.size(), 1u);
    EXPECT_STREQ(buffer.m_VectorParams[0].m_Name.c_str(), "_Color");
    EXPECT_EQ(buffer.m_VectorParams[0].m_Dim, 4) << "the column count";
    ASSERT_EQ(buffer.m_MatrixParams.size(), 1u);
    EXPECT_EQ(buffer.m_MatrixParams[0].m_Index, 16);
    EXPECT_EQ(buffer.m_MatrixParams[0].m_RowCount, 4);
    // Members of a constant buffer stay with that buffer and are not repeated in the program's own
    // list.
    EXPECT_TRUE(program->m_VectorParams.empty());

    ASSERT_EQ(program->m_TextureParams.size(), 2u);
    EXPECT_STREQ(program->m_TextureParams[0].m_Name.c_str(), "_MainTex");
    EXPECT_EQ(program->m_TextureParams[0].m_SamplerIndex, -1);
    EXPECT_EQ(program->m_TextureParams[0].m_Dim, 2);
    EXPECT_EQ(program->m_TextureParams[1].m_Index, 1);
    EXPECT_EQ(program->m_TextureParams[1].m_SamplerIndex, 3);
    EXPECT_EQ(program->m_TextureParams[1].m_Dim, 4);
    ASSERT_EQ(program->m_BufferParams.size(), 1u);
    EXPECT_EQ(program->m_BufferParams[0].m_Index, 2);
    ASSERT_EQ(program->m_ConstantBufferBindings.size(), 1u);
    EXPECT_EQ(program->m_ConstantBufferBindings[0].m_Index, 1);
    ASSERT_EQ(program->m_UAVParams.size(), 1u);
    EXPECT_EQ(program->m_UAVParams[0].m_OriginalIndex, 6);
    EXPECT_EQ(program->m_UAVParams[0].m_NameIndex, -1);
}

// Each binding searches the list for its target: targets outside the channels would let one
// entry grow the list (80,000 distinct targets in 640 KB) and the reading cost with its square.
TEST_F(SubProgramBlobTest, BindingTargetsOutsideTheChannelsAreRefusedSoTheBindingListStaysBounded)
{
    SubProgramBlobEntry many = MakeEntry();
    many.bindings.clear();
    // Targets run from -1 up to the last channel and start over. -1 is accepted but yields no
    // channel, which is why the list ends with exactly the channel count. Sources stay within 0 to
    // 31, one for each bit of the source mask.
    for (int32_t i = 0; i < 80000; ++i)
        many.bindings.push_back({i % 32, i % (kShaderChannelTargetCount + 1) - 1});
    dynamic_array<uint8_t> bytes(kMemTest);
    WriteSubProgramBlob(many, bytes);
    SubProgramPtr program = Read(bytes, bytes.size());
    ASSERT_NE(program, nullptr);
    const dynamic_array<ShaderBindChannel>& channels = program->m_Channels.m_Channels;
    ASSERT_EQ(channels.size(), size_t(kShaderChannelTargetCount));
    // In order of first appearance, each with the source of its last binding.
    for (int32_t target = 0; target < kShaderChannelTargetCount; ++target)
    {
        // Finds the expected source the slow way: the last index that produced this target,
        // reduced modulo 32.
        int32_t last = -1;
        for (int32_t i = 0; i < 80000; ++i)
            if (i % (kShaderChannelTargetCount + 1) - 1 == target)
                last = i;
        EXPECT_EQ(channels[size_t(target)], (ShaderBindChannel{last % 32, target})) << target;
    }

    SubProgramBlobEntry distinct = MakeEntry();
    distinct.bindings.clear();
    // Starts at the first target past the channels, so each of these bindings is out of range.
    for (int32_t i = 0; i < 80000; ++i)
        distinct.bindings.push_back({0, kShaderChannelTargetCount + i});
    bytes.clear();
    WriteSubProgramBlob(distinct, bytes);
    // A binding takes two 4-byte words, so 80,000 of them fill 640,000 bytes before the other
    // sections are added.
    EXPECT_GT(bytes.size(), 640000u);
    EXPECT_EQ(Read(bytes, bytes.size()), nullptr);

    // The nearest refused values on both sides, as -1 is still allowed, and the two ends of the
    // integer range. One such binding after three valid ones is enough to refuse the whole entry.
    for (int32_t target : {kShaderChannelTargetCount, -2, INT32_MIN, INT32_MAX})
    {
        SubProgramBlobEntry entry = MakeEntry();
        entry.bindings.push_back({1, target});
        bytes.clear();
        WriteSubProgramBlob(entry, bytes);
        EXPECT_EQ(Read(bytes, bytes.size()), nullptr) << target;
    }
}

TEST_F(SubProgramBlobTest, EveryShortenedEntryIsRefused)
{
    dynamic_array<uint8_t> bytes(kMemTest);
    WriteSubProgramBlob(MakeEntry(), bytes);
    for (size_t size = 0; size < bytes.size(); ++size)
        EXPECT_EQ(Read(bytes, size), nullptr)
            << "an entry cut to " << size << " of " << bytes.size() << " bytes";
    // Shows that the refusals above come from the missing bytes and not from the entry itself.
    EXPECT_NE(Read(bytes, bytes.size()), nullptr);
}

TEST_F(SubProgramBlobTest, ShortEntriesAndWrongMagicsGiveNullAndType0)
{
    dynamic_array<uint8_t> bytes(kMemTest);
    WriteSubProgramBlob(MakeEntry(), bytes);
    EXPECT_EQ(PeekSubProgramBlobType(bytes.data(), 3), 0);
    // The type is the word after the 4-byte magic, so 8 bytes are the least that can answer.
    EXPECT_EQ(PeekSubProgramBlobType(bytes.data(), 7), 0) << "the magic alone is not enough";
    EXPECT_EQ(PeekSubProgramBlobType(bytes.data(), 8), 4);
    EXPECT_EQ(Read(bytes, 3), nullptr);
    // Flipping a single bit of the magic must make both the peek and the full read give up.
    bytes[0] ^= 1;
    EXPECT_EQ(PeekSubProgramBlobType(bytes.data(), bytes.size()), 0);
    EXPECT_EQ(Read(bytes, bytes.size()), nullptr);
    EXPECT_EQ(ReadSubProgramBlob(nullptr, 100), nullptr);
}

TEST_F(SubProgramBlobTest, StringsAndCodeTakeTheirPadding)
{
    // A 5-byte code block takes 8 bytes: the source map follows at the next word.
    SubProgramBlobEntry entry;
    entry.code.assign(reinterpret_cast<const uint8_t*>("abcde"),
                      reinterpret_cast<const uint8_t*>("abcde") + 5);
    entry.sourceMap = 0x5A;
    dynamic_array<uint8_t> bytes(kMemTest);
    WriteSubProgramBlob(entry, bytes);
    // Without keywords, seven words come before the code length, which puts it at byte 28. The
    // code takes bytes 32 to 39, five of content and three of padding, and the source map follows
    // at byte 40.
    const size_t codeAt = 7 * 4;
    uint32_t word;
    std::memcpy(&word, bytes.data() + codeAt, 4);
    // The stored length is the real one; the padding has to be worked out by the reader.
    EXPECT_EQ(word, 5u);
    std::memcpy(&word, bytes.data() + codeAt + 4 + 8, 4);
    EXPECT_EQ(word, 0x5Au) << "the source map after 8 bytes of code";
    SubProgramPtr program = Read(bytes, bytes.size());
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(program->m_ProgramCode.size(), 5u);
    EXPECT_EQ(program->m_Channels.m_SourceMap, 0x5Au);

    // A keyword string whose padded length runs past the end.
    dynamic_array<uint8_t> shortString(kMemTest);
    // A length word and three characters make 7 bytes, while the padded form needs 4 + 4 = 8. The
    // read has to fail although all the characters are present.
    const uint32_t three = 3;
    shortString.resize_uninitialized(4);
    std::memcpy(shortString.data(), &three, 4);
    shortString.push_back('x');
    shortString.push_back('y');
    shortString.push_back('z'); // 3 bytes, but no padding byte
    EngineString out;
    const uint8_t* cursor = shortString.data();
    EXPECT_FALSE(ReadBlobString(cursor, shortString.data() + shortString.size(), out));
    // A failed read leaves the cursor where it was.
    EXPECT_EQ(cursor, shortString.data());
    shortString.push_back(0);
    EXPECT_TRUE(ReadBlobString(cursor, shortString.data() + shortString.size(), out));
    EXPECT_STREQ(out.c_str(), "xyz");
    EXPECT_EQ(cursor, shortString.data() + 8);

    SubProgramBlobEntry withKeyword;
    withKeyword.keywords.push_back(EngineString("SPOT"));
    bytes.clear();
    WriteSubProgramBlob(withKeyword, bytes);
    // With one keyword, byte 28 holds that keyword's length instead of the code length. This value
    // is the largest signed 32-bit number, so rounding it up to a multiple of 4 would overflow a
    // signed word.
    const uint32_t tooLong = 0x7FFFFFFF;
    std::memcpy(bytes.data() + 7 * 4, &tooLong, 4);
    EXPECT_EQ(Read(bytes, bytes.size()), nullptr) << "a keyword running past the end";
}

TEST_F(SubProgramBlobTest, TextureParametersEncodeSamplerAndDimension)
{
    struct Case
    {
        uint32_t b;
        int32_t sampler;
        int32_t dimension;
    };
    // The low byte is the dimension and the upper 24 bits are the sampler: 3 * 256 + 4 gives
    // sampler 3 and dimension 4. Only an upper part of all ones becomes -1, so 0xFFFFFEFF keeps
    // the sampler 0xFFFFFE.
    const Case cases[] = {
        {0xFFFFFF02u, -1, 2},
        {0xFFFFFF00u, -1, 0},
        {3 * 256 + 4, 3, 4},
        {0xFFFFFEFFu, 0xFFFFFE, 0xFF},
        {0, 0, 0},
    };
    for (const Case& c : cases)
    {
        SubProgramBlobEntry entry;
        // Kind 0 is a texture, 6 its index, and the last argument the packed word.
        entry.AddParameter("_T", 0, 6, c.b);
        dynamic_array<uint8_t> bytes(kMemTest);
        WriteSubProgramBlob(entry, bytes);
        SubProgramPtr program = Read(bytes, bytes.size());
        ASSERT_NE(program, nullptr);
        ASSERT_EQ(program->m_TextureParams.size(), 1u);
        EXPECT_EQ(program->m_TextureParams[0].m_Index, 6);
        EXPECT_EQ(program->m_TextureParams[0].m_SamplerIndex, c.sampler) << std::hex << c.b;
        EXPECT_EQ(program->m_TextureParams[0].m_Dim, c.dimension) << std::hex << c.b;
    }
}

TEST_F(SubProgramBlobTest, AnEntryEndingAfterItsConstantBuffersIsRefused)
{
    SubProgramBlobEntry entry;
    entry.constantBuffers.emplace_back().name = "Globals";
    dynamic_array<uint8_t> bytes(kMemTest);
    WriteSubProgramBlob(entry, bytes);
    ASSERT_NE(Read(bytes, bytes.size()), nullptr);
    // Without parameters the entry ends in their count, which is 0 but still has to be there.
    // Dropping its 4 bytes must not be read as an empty list.
    EXPECT_EQ(Read(bytes, bytes.size() - 4), nullptr) << "no parameter count";
}

TEST_F(SubProgramBlobTest, ProgramBlobEntriesMustLieInsideTheBlob)
{
    dynamic_array<dynamic_array<uint8_t>> entries(kMemTest);
    entries.emplace_back(kMemTest).push_back(1);
    dynamic_array<uint8_t>& second = entries.emplace_back(kMemTest);
    second.push_back(2);
    second.push_back(3);
    dynamic_array<uint8_t> blob(kMemTest);
    WriteProgramBlob(entries, blob);
    // A count word, two 8-byte table records and the 1 + 2 payload bytes, which are packed without
    // padding.
    ASSERT_EQ(blob.size(), 4u + 16u + 3u);
    EXPECT_EQ(GetProgramBlobEntryCount(blob.data(), blob.size()), 2u);
    const uint8_t* entry = nullptr;
    size_t size = 0;
    ASSERT_TRUE(GetProgramBlobEntry(blob.data(), blob.size(), 1, entry, size));
    EXPECT_EQ(size, 2u);
    EXPECT_EQ(entry[1], 3u);
    // Two entries make index 2 the first one out of range.
    EXPECT_FALSE(GetProgramBlobEntry(blob.data(), blob.size(), 2, entry, size));

    // An entry's range past the end, a table longer than the blob.
    dynamic_array<uint8_t> broken = blob;
    const uint32_t length = 0xFFFFFFF0u;
    // Record 1 starts at 4 + 8 = 12 and its length is the second word. Added in 32 bits to a start
    // of 21, this length would wrap to 5 and seem to fit.
    std::memcpy(broken.data() + 12 + 4, &length, 4);
    EXPECT_FALSE(GetProgramBlobEntry(broken.data(), broken.size(), 1, entry, size));
    // Ranges are checked entry by entry, so a bad neighbour does not block entry 0.
    EXPECT_TRUE(GetProgramBlobEntry(broken.data(), broken.size(), 0, entry, size));
    // Times 8 bytes a record this is 2^33, which becomes 0 in 32 bits. The table size has to be
    // compared without that wrap, and a table that does not fit counts as no entries.
    const uint32_t count = 0x40000000u;
    std::memcpy(broken.data(), &count, 4);
    EXPECT_EQ(GetProgramBlobEntryCount(broken.data(), broken.size()), 0u);
    // Three bytes cannot hold the count word, so the answer is 0 again.
    EXPECT_EQ(GetProgramBlobEntryCount(blob.data(), 3), 0u);
}
