/*
 * Checks the byte layout of a sub-program, how reads replace or keep its lists, and the rules for
 * adding channels and parameters. The layout tests write an object and look at fixed offsets,
 * while the reading tests start from objects that already hold entries, so that replaced and kept
 * lists can be told apart. Adding parameters depends on call order: once a constant buffer exists,
 * vectors and matrices go into the latest one. No engine is started, as nothing here registers
 * keywords or tags.
 */
#include <gtest/gtest.h>
#include <cstring>
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Shaders/SerializedSubProgram.h"
#include "TestSupport/TransferRoundTrip.h"

namespace
{
// Copies the word out, so the offset need not be aligned. The caller must make sure that at + 4
// lies within the bytes, which is why the tests assert the size first.
uint32_t WordAt(const dynamic_array<uint8_t>& bytes, size_t at)
{
    uint32_t word;
    std::memcpy(&word, bytes.data() + at, 4);
    return word;
}

// Puts at least one entry in each list and gives the scalar fields values other than their
// defaults, so a field missing from a transfer shows up in the round trip.
SerializedSubProgram MakeFilledSubProgram()
{
    SerializedSubProgram program;
    program.m_BlobIndex = 7;
    // A null error list is passed because both pairs, 0 to 0 and 3 to 3, are valid and there is
    // nothing to report.
    program.AddChannelBinding(0, 0, true, nullptr);
    program.AddChannelBinding(3, 3, true, nullptr);
    program.m_KeywordIndices.push_back(4);
    program.m_KeywordIndices.push_back(1);
    program.m_ShaderHardwareTier = -1;
    program.m_GpuProgramType = 23;
    // The names are empty because a sub-program streams name indices and not the names; a
    // non-empty name would be lost in the round trip and break the comparison.
    program.AddVectorParam("", 16, 0, 0, 4);
    program.AddMatrixParam("", 32, 2, 0, 4);
    program.AddTextureParam("", 0, -1, 2);
    program.AddBufferParam("", 3);
    program.AddUAVParam("", 1, 5);
    program.AddConstantBufferBinding("", 2);
    // From here on vectors and matrices go into this buffer, so the two calls above fill the
    // sub-program's own lists and the three below fill the buffer's.
    program.AddConstantBuffer("", 96);
    program.AddVectorParam("", 0, 0, 0, 3);
    program.AddMatrixParam("", 16, 0, 0, 4);
    program.AddMatrixParam("", 80, 0, 1, 3);
    return program;
}

// SerializedSubProgram without m_UAVParams: data of an older layout for the converting reader.
struct SubProgramWithoutUAVs
{
    SerializedSubProgram program;
    static const char* GetTypeString() { return "SerializedSubProgram"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(program.m_BlobIndex, "m_BlobIndex");
        transfer.Transfer(program.m_Channels, "m_Channels");
        transfer.Transfer(program.m_KeywordIndices, "m_KeywordIndices");
        // Fixed values, not taken from program. They differ from the defaults 3 and 0, so the test
        // can tell that they were read.
        int8_t tier = 1, type = 4;
        transfer.Transfer(tier, "m_ShaderHardwareTier");
        transfer.Transfer(type, "m_GpuProgramType");
        // Pads after the two single bytes, so the list counts that follow begin on a 4-byte
        // boundary.
        transfer.Align();
        transfer.Transfer(program.m_VectorParams, "m_VectorParams");
        transfer.Transfer(program.m_MatrixParams, "m_MatrixParams");
        transfer.Transfer(program.m_TextureParams, "m_TextureParams");
        transfer.Transfer(program.m_BufferParams, "m_BufferParams");
        transfer.Transfer(program.m_ConstantBuffers, "m_ConstantBuffers");
        transfer.Transfer(program.m_ConstantBufferBindings, "m_ConstantBufferBindings");
    }
};
} // namespace

TEST(SerializedSubProgramTests, AFreshSubProgramStreamsIn48Bytes)
{
    SerializedSubProgram program;
    EXPECT_EQ(program.m_BlobIndex, 0xFFFFFFFFu);
    EXPECT_EQ(program.m_ShaderHardwareTier, 3);
    EXPECT_EQ(program.m_GpuProgramType, 0);
    // Room is reserved up front, while the lists themselves are empty, as the zero counts below
    // show.
    EXPECT_GE(program.m_VectorParams.capacity(), 8u);
    EXPECT_GE(program.m_MatrixParams.capacity(), 4u);
    EXPECT_GE(program.m_TextureParams.capacity(), 4u);
    const dynamic_array<uint8_t> bytes = TransferTest::WriteToBytes(program);
    // Four words, two single bytes, two padding bytes and seven empty lists of 4 bytes each: 16 +
    // 2 + 2 + 28 = 48.
    ASSERT_EQ(bytes.size(), 48u);
    EXPECT_EQ(WordAt(bytes, 0), 0xFFFFFFFFu) << "blob index";
    EXPECT_EQ(WordAt(bytes, 4), 0u) << "channel count";
    EXPECT_EQ(WordAt(bytes, 8), 0u) << "source map";
    EXPECT_EQ(WordAt(bytes, 12), 0u) << "keyword count";
    EXPECT_EQ(bytes[16], 3u) << "tier";
    EXPECT_EQ(bytes[17], 0u) << "program type";
    EXPECT_EQ(bytes[18] | bytes[19], 0) << "padding";
    for (size_t at = 20; at < 48; at += 4)
        EXPECT_EQ(WordAt(bytes, at), 0u) << "parameter count at " << at;
}

TEST(SerializedSubProgramTests, TierAndTypeFollowTheKeywordIndicesAndPadAfterTheType)
{
    SerializedSubProgram program;
    program.m_KeywordIndices.push_back(0x1234);
    program.m_ShaderHardwareTier = -1;
    program.m_GpuProgramType = 4;
    const dynamic_array<uint8_t> bytes = TransferTest::WriteToBytes(program);
    // The 2-byte index moves tier and type from 16 and 17 to 18 and 19. They now end at 20, a
    // multiple of 4, so the size is the same as without a keyword.
    ASSERT_EQ(bytes.size(), 48u) << "the index takes the place of the padding";
    EXPECT_EQ(WordAt(bytes, 12), 1u);
    // The low byte comes first: 0x34 at 16 and 0x12 at 17.
    EXPECT_EQ(bytes[16] | (bytes[17] << 8), 0x1234);
    EXPECT_EQ(bytes[18], 0xFFu) << "-1 is written as its low byte";
    EXPECT_EQ(bytes[19], 4u);
    EXPECT_EQ(bytes[20] | bytes[21] | bytes[22] | bytes[23], 0) << "no padding: the vector count follows";

    SerializedSubProgram read;
    TransferTest::ReadFromBytes(read, bytes, false);
    EXPECT_EQ(read.m_ShaderHardwareTier, -1) << "a stored 0xFF reads back as -1";
    EXPECT_EQ(read.m_GpuProgramType, 4);
}

TEST(SerializedSubProgramTests, FilledSubProgramsRoundTripThroughEveryFunctor)
{
    EXPECT_TRUE(TransferRoundTrips(MakeFilledSubProgram()));
    SerializedProgram program;
    program.m_SubPrograms.push_back(MakeFilledSubProgram());
    // A default sub-program after a filled one shows that the second starts at the right place and
    // takes over nothing from the first.
    program.m_SubPrograms.push_back(SerializedSubProgram());
    EXPECT_TRUE(TransferRoundTrips(program));
}

TEST(SerializedSubProgramTests, ReadersResizeListsToTheStoredCounts)
{
    SerializedSubProgram stored;
    stored.AddVectorParam("", 1, 0, 0, 4);
    const dynamic_array<uint8_t> bytes = TransferTest::WriteToBytes(stored);
    // Starts with filled lists, so stored counts of zero have something to remove.
    SerializedSubProgram read = MakeFilledSubProgram();
    read.AddVectorParam("", 2, 0, 0, 2);
    bool outOfBounds = true;
    EXPECT_EQ(TransferTest::ReadFromBytes(read, bytes, false, &outOfBounds), bytes.size());
    EXPECT_FALSE(outOfBounds);
    ASSERT_EQ(read.m_VectorParams.size(), 1u) << "the longer in-memory list shrinks";
    // The filled object had 16 in this place, so the 1 comes from the data.
    EXPECT_EQ(read.m_VectorParams[0].m_Index, 1);
    // A stored count of 0 empties a list. This differs from the converting read below, where a
    // list missing from the data is left alone.
    EXPECT_TRUE(read.m_UAVParams.empty());
    EXPECT_TRUE(read.m_ConstantBuffers.empty());
}

TEST(SerializedSubProgramTests, AConvertingReadOfDataWithoutUAVsKeepsTheInMemoryList)
{
    SubProgramWithoutUAVs old;
    old.program.m_BlobIndex = 3;
    TypeTree tree(kMemTest);
    TransferTest::GenerateTypeTree(old, tree);
    const dynamic_array<uint8_t> bytes = TransferTest::WriteToBytes(old);

    SerializedSubProgram read;
    // The stored layout has no such list, so this entry shows whether the reader touches it.
    read.AddUAVParam("kept", 9, 9);
    bool outOfBounds = true;
    TransferTest::ReadConvertingFromBytes(read, tree, bytes, 0, &outOfBounds);
    EXPECT_FALSE(outOfBounds);
    EXPECT_EQ(read.m_BlobIndex, 3u);
    EXPECT_EQ(read.m_ShaderHardwareTier, 1);
    EXPECT_EQ(read.m_GpuProgramType, 4);
    ASSERT_EQ(read.m_UAVParams.size(), 1u);
    EXPECT_STREQ(read.m_UAVParams[0].m_Name.c_str(), "kept");

    // The same bytes read into a new object leave the list empty: what remains depends on the
    // target and not on the data.
    SerializedSubProgram fresh;
    TransferTest::ReadConvertingFromBytes(fresh, tree, bytes, 0, &outOfBounds);
    EXPECT_TRUE(fresh.m_UAVParams.empty());
}

TEST(SerializedSubProgramTests, ChannelBindingsAreCheckedReplacedByTargetAndMarkTheirSource)
{
    struct Case
    {
        int32_t source;
        int32_t target;
        bool valid;
    };
    // Validity belongs to the pair, not to either number alone: source 3 may go to 3 or 12 but not
    // to 2, and target 3 takes source 3 but not 1 or 8. Target -1 is accepted, and 27 passes where
    // 28 fails for the same source.
    const Case cases[] = {
        {0, 0, true},  {1, 2, true},  {2, 1, true},  {1, 3, false}, {3, 3, true},   {7, 11, true},
        {7, 12, true}, {8, 3, false}, {3, 12, true}, {2, 27, true}, {2, 28, false}, {5, -1, true},
        {0, 1, false}, {2, 2, false}, {3, 2, false}, {1, 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidChannelBinding(c.source, c.target), c.valid) << c.source << " to " << c.target;

    SerializedSubProgram program;
    ShaderErrors errors;
    program.AddChannelBinding(1, 2, true, &errors);
    // Refused twice with the same text. The pair adds no channel, and the second report equals the
    // first, so one error remains.
    program.AddChannelBinding(1, 3, true, &errors);
    program.AddChannelBinding(1, 3, true, &errors);
    ASSERT_EQ(errors.size(), 1u) << "an identical report is kept once";
    EXPECT_EQ(errors.begin()->message, "Invalid channel binding (1 to 3)");
    EXPECT_EQ(errors.begin()->line, -1);
    EXPECT_EQ(program.m_Channels.m_SourceMap, 1u << 1) << "the refused pair marks nothing";

    program.AddChannelBinding(4, 15, true, &errors);
    program.AddChannelBinding(5, 15, true, &errors); // same target: replaces the source
    program.AddChannelBinding(6, -1, true, &errors); // no target: only marks the source
    // The list now holds 1 to 2 and 5 to 15. Replacing a target's source overwrites the entry in
    // place, and target -1 adds none.
    ASSERT_EQ(program.m_Channels.m_Channels.size(), 2u);
    EXPECT_EQ(program.m_Channels.m_Channels[1], (ShaderBindChannel{5, 15}));
    // Source 4 stays marked although 5 took over its target: bits are added and not taken back.
    EXPECT_EQ(program.m_Channels.m_SourceMap, (1u << 1) | (1u << 4) | (1u << 5) | (1u << 6));
    program.AddChannelBinding(40, 16, false, nullptr);
    EXPECT_EQ(program.m_Channels.m_Channels.size(), 3u) << "unchecked pairs are taken as given";
    // The constant covers bits 7 to 31. Shifting a 32-bit value by 40 is undefined in C++ and on
    // some processors wraps to bit 8, which this check would catch.
    EXPECT_EQ(program.m_Channels.m_SourceMap & 0xFFFFFF80u, 0u) << "sources past 31 mark no bit";
}

TEST(SerializedSubProgramTests, ParametersOfAConstantBufferGoToTheLastBuffer)
{
    SerializedSubProgram program;
    // Added before there is a buffer, so it stays in the sub-program's own list, which still has
    // one entry at the end.
    program.AddVectorParam("_Color", 0, 0, 0, 4);
    program.AddConstantBuffer("First", 16);
    program.AddConstantBuffer("Second", 80);
    program.AddVectorParam("_Tint", 0, 0, 0, 4);
    program.AddMatrixParam("_Matrix", 16, 0, 0, 4);
    EXPECT_EQ(program.m_VectorParams.size(), 1u);
    EXPECT_TRUE(program.m_MatrixParams.empty());
    EXPECT_TRUE(program.m_ConstantBuffers[0].m_VectorParams.empty());
    ASSERT_EQ(program.m_ConstantBuffers[1].m_VectorParams.size(), 1u);
    EXPECT_STREQ(program.m_ConstantBuffers[1].m_VectorParams[0].m_Name.c_str(), "_Tint");
    EXPECT_EQ(program.m_ConstantBuffers[1].m_MatrixParams[0].m_RowCount, 4);
    // Adding by name leaves the index at -1; numbers are given out when the pass is packed.
    EXPECT_EQ(program.m_ConstantBuffers[1].m_NameIndex, -1);
    EXPECT_EQ(program.m_ConstantBuffers[1].m_MatrixParams[0].m_NameIndex, -1);
}
