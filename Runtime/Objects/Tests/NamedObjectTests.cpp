/*
 * Checks what a named object writes, reads and allocates, with TestAsset as the example. Objects
 * are written to bytes and read back into fresh ones, or described as a type tree, and the results
 * are compared field by field. Two tests watch the allocation counters of memory labels to see
 * where the name text is stored, which differs between SetName and reading from data.
 */
#include <gtest/gtest.h>
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/Tests/ObjectTestClasses.h"
#include "TestSupport/ObjectTransferTest.h"

using namespace ObjectsTest;

using NamedObjects = ObjectModelTest;

TEST_F(NamedObjects, RoundTripThroughEveryTransferFunctor)
{
    TestAsset* source = Create<TestAsset>();
    TestAsset* target = Create<TestAsset>();
    source->SetName("Crate of spare parts");
    // Four different bytes make a wrong byte order visible: reversed, the value would read
    // 0x04030201.
    source->m_Value = 0x01020304;
    source->m_Target = target;
    TestAsset* copy = Create<TestAsset>();
    TestAsset* swapped = Create<TestAsset>();
    ASSERT_TRUE(ObjectTransferRoundTrips(*source, *copy, *swapped));
    for (TestAsset* read : {copy, swapped})
    {
        EXPECT_STREQ(read->GetName(), "Crate of spare parts");
        EXPECT_EQ(read->m_Value, 0x01020304);
        EXPECT_EQ(read->m_Target.Dereference(), target);
    }
    // An empty name round-trips too.
    source->SetName("");
    // The copies still hold the earlier name, so reading an empty one has to replace the old text.
    ASSERT_TRUE(ObjectTransferRoundTrips(*source, *copy, *swapped));
    EXPECT_STREQ(copy->GetName(), "");
}

TEST_F(NamedObjects, TheTypeTreeStartsWithTheNameOfTheNamedObject)
{
    TestAsset* asset = Create<TestAsset>();
    TypeTree tree(kMemTest);
    GenerateObjectTypeTree(*asset, tree);
    struct Node
    {
        int depth;
        const char* name;
        const char* type;
        uint32_t metaFlags;
    };
    // Nodes are listed depth first, parents before children. The name comes before m_Value and
    // m_Target because TestAsset::Transfer calls its base class first.
    const Node expected[] = {
        {0, "Base", "TestAsset", kMetaChildAligned},
        {1, "m_Name", "string", kMetaHidden | kMetaChildAligned},
        {2, "Array", "Array", kMetaHidden | kMetaAlignAfter},
        {3, "size", "int", kMetaHidden},
        {3, "data", "char", kMetaHidden},
        {1, "m_Value", "int", 0},
        {1, "m_Target", "PPtr<TestAsset>", 0},
        {2, "m_FileID", "int", kMetaHidden},
        {2, "m_PathID", "SInt64", kMetaHidden},
    };
    // Fatal, because the loop below uses the expected count to index the tree.
    ASSERT_EQ(tree.GetNodeCount(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i)
    {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(tree.GetNode(i).m_Depth, expected[i].depth);
        EXPECT_STREQ(tree.GetName(i), expected[i].name);
        EXPECT_STREQ(tree.GetTypeName(i), expected[i].type);
        EXPECT_EQ(tree.GetNode(i).m_MetaFlags, expected[i].metaFlags);
    }
}

TEST_F(NamedObjects, SetNameKeepsTheStoredTextWhenItIsUnchanged)
{
    TestAsset* asset = Create<TestAsset>(kMemTest);
    // Read after the object is created, so its own allocations are not counted.
    const int64_t before = GetMemoryManager().GetLabelStatistics(kMemTest).allocations;
    asset->SetName("Barrel");
    EXPECT_EQ(GetMemoryManager().GetLabelStatistics(kMemTest).allocations, before + 1); // the object's label
    const char* stored = asset->GetName();
    // A separate buffer with equal text shows that SetName compares characters, not addresses.
    char same[] = "Barrel";
    asset->SetName(same);
    // Compares pointers on purpose: the stored buffer itself must have stayed in place.
    EXPECT_EQ(asset->GetName(), stored);
    EXPECT_EQ(GetMemoryManager().GetLabelStatistics(kMemTest).allocations, before + 1);
    asset->SetName("Keg");
    EXPECT_STREQ(asset->GetName(), "Keg");
    asset->SetName(nullptr);
    EXPECT_STREQ(asset->GetName(), "");
}

// SetName allocates under the object's label, but reading from data adds one allocation under
// kMemString and none under the label of the object.
TEST_F(NamedObjects, ANameReadFromDataIsStoredUnderTheStringLabel)
{
    TestAsset* source = Create<TestAsset>();
    source->SetName("Read from the stream");
    const dynamic_array<uint8_t> bytes = WriteObject(*source);
    TestAsset* copy = Create<TestAsset>(kMemTest);
    const int64_t strings = GetMemoryManager().GetLabelStatistics(kMemString).allocations;
    const int64_t own = GetMemoryManager().GetLabelStatistics(kMemTest).allocations;
    ASSERT_TRUE(ReadObject(*copy, bytes, false));
    EXPECT_STREQ(copy->GetName(), "Read from the stream");
    EXPECT_EQ(GetMemoryManager().GetLabelStatistics(kMemString).allocations, strings + 1);
    EXPECT_EQ(GetMemoryManager().GetLabelStatistics(kMemTest).allocations, own);
}

TEST_F(NamedObjects, ATruncatedStreamLeavesTheReaderOutOfBoundsWithoutACrash)
{
    TestAsset* source = Create<TestAsset>();
    source->SetName("Truncated");
    dynamic_array<uint8_t> bytes = WriteObject(*source);
    // The last field written is the 8-byte m_PathID, so cutting 5 bytes ends the data inside it.
    // The name lies before the cut and is still read in full.
    bytes.resize_uninitialized(bytes.size() - 5);
    TestAsset* copy = Create<TestAsset>();
    LogCapture log;
    EXPECT_FALSE(ReadObject(*copy, bytes, false));
    EXPECT_TRUE(log.Contains("Position out of bounds!"));
    EXPECT_STREQ(copy->GetName(), "Truncated");
}
