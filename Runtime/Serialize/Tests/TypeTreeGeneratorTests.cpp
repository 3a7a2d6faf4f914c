/*
 * Checks the type trees that the generator builds by running the Transfer function of an object.
 * The first two tests compare the whole table for LayoutProbe, node by node, and the place of its
 * fields in memory. Most others open a root by hand, transfer a few values and look at one rule at
 * a time, such as indexes, flags or alignment. Nodes are appended in the order the fields are
 * transferred, each followed by its children, so the node numbers used here depend on the field
 * order of the test types.
 */
#include <gtest/gtest.h>
#include <cstddef>
#include <utility>
#include "Runtime/Math/BitField.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Serialize/CommonStringTable.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Serialize/Tests/TransferTestTypes.h"
#include "Runtime/Serialize/TypeTree.h"
#include "TestSupport/TransferRoundTrip.h"

using namespace TransferTestTypes;

namespace
{
// Builds a reference as a node stores it: the offset into the common table with the marker bit
// set. Common(55) is 0x80000037, which is negative as an int32_t.
constexpr int32_t Common(uint32_t offset)
{
    return int32_t(offset | TypeTree::kCommonStringBit);
}
// Cannot be mistaken for a common reference, since those have the marker bit set.
constexpr int32_t kOwn = 0; // the text is in the tree's buffer (checked by name below)

struct ExpectedNode
{
    uint8_t depth;
    const char* name;
    int32_t nameReference; // Common(offset) or kOwn
    const char* type;
    int32_t typeReference;
    int32_t byteSize;
    uint8_t isArray;
    uint32_t metaFlags;
};
} // namespace

TEST(TypeTreeGenerator, NodeTableOfALayoutWithEveryKindOfField)
{
    LayoutProbe probe;
    TypeTree tree(kMemTest);
    TransferTest::GenerateTypeTree(probe, tree);

    // A row's parent is the nearest earlier row with a smaller depth. A size of -1 means that the
    // content varies, and it passes upwards: m_Name has it because of its array, and the root
    // because of m_Name and m_Values. Fixed sizes add up, as in 4 + 8 = 12 for the PPtr and 3 x 4
    // = 12 for the vector. In the same way an aligned node marks its ancestors with
    // kMetaChildAligned.
    const ExpectedNode expected[] = {
        {0, "Base", Common(55), "LayoutProbe", kOwn, -1, 0, kMetaChildAligned},
        {1, "m_Int", kOwn, "int", Common(222), 4, 0, 0},
        {1, "m_Flag", kOwn, "bool", Common(76), 1, 0, kMetaAlignAfter},
        {1, "m_Name", Common(427), "string", Common(840), -1, 0, kMetaChildAligned},
        {2, "Array", Common(49), "Array", Common(49), -1, 1, kMetaHidden | kMetaAlignAfter},
        {3, "size", Common(795), "int", Common(222), 4, 0, kMetaHidden},
        {3, "data", Common(106), "char", Common(81), 1, 0, kMetaHidden},
        {1, "m_Values", kOwn, "vector", Common(981), -1, 0, 0},
        {2, "Array", Common(49), "Array", Common(49), -1, 1, 0},
        {3, "size", Common(795), "int", Common(222), 4, 0, 0},
        {3, "data", Common(106), "float", Common(161), 4, 0, 0},
        {1, "m_GameObject", Common(374), "PPtr<GameObject>", Common(564), 12, 0, 0},
        {2, "m_FileID", kOwn, "int", Common(222), 4, 0, kMetaHidden},
        {2, "m_PathID", kOwn, "SInt64", Common(814), 8, 0, kMetaHidden},
        {1, "m_Position", kOwn, "Vector3f", Common(997), 12, 0, 0},
        {2, "x", kOwn, "float", Common(161), 4, 0, 0},
        {2, "y", kOwn, "float", Common(161), 4, 0, 0},
        {2, "z", kOwn, "float", Common(161), 4, 0, 0},
    };
    // Must stop the test on a mismatch, because the loop below uses the positions of the expected
    // rows to index the tree.
    ASSERT_EQ(tree.GetNodeCount(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i)
    {
        const ExpectedNode& e = expected[i];
        const TypeTreeNode& node = tree.GetNode(i);
        SCOPED_TRACE(testing::Message() << "node " << i << " " << e.name);
        EXPECT_EQ(node.m_Depth, e.depth);
        EXPECT_STREQ(tree.GetName(i), e.name);
        EXPECT_STREQ(tree.GetTypeName(i), e.type);
        // Texts of the common table are referenced there (bit 31), the others in the buffer.
        EXPECT_EQ(node.m_NameOffset,
                  e.nameReference != kOwn ? e.nameReference : node.m_NameOffset & 0x7FFFFFFF);
        EXPECT_EQ(node.m_TypeNameOffset,
                  e.typeReference != kOwn ? e.typeReference : node.m_TypeNameOffset & 0x7FFFFFFF);
        EXPECT_EQ(node.m_ByteSize, e.byteSize);
        EXPECT_EQ(node.m_IsArray, e.isArray);
        EXPECT_EQ(node.m_MetaFlags, e.metaFlags);
        EXPECT_EQ(node.m_Index, int32_t(i));
        EXPECT_EQ(node.m_Version, 1);
    }
    // Only the texts that are not common strings are in the buffer, each once.
    const char buffer[] = "LayoutProbe\0m_Int\0m_Flag\0m_Values\0m_FileID\0m_PathID\0m_Position\0x\0y\0z";
    // sizeof counts the terminator that the compiler adds after "z", which matches the last
    // terminator in the tree's buffer.
    ASSERT_EQ(tree.GetStringBuffer().size(), sizeof(buffer));
    // memcmp is needed because a string comparison would stop at the first terminator, after
    // "LayoutProbe".
    EXPECT_EQ(std::memcmp(tree.GetStringBuffer().data(), buffer, sizeof(buffer)), 0);
}

TEST(TypeTreeGenerator, RecordsWhereEachFieldLivesInTheObject)
{
    LayoutProbe probe;
    TypeTree tree(kMemTest);
    TransferTest::GenerateTypeTree(probe, tree);
    // The node numbers are the row numbers of the table in the previous test.
    EXPECT_EQ(tree.GetByteOffset(0), 0);
    EXPECT_EQ(tree.GetByteOffset(1), int32_t(offsetof(LayoutProbe, m_Int)));
    EXPECT_EQ(tree.GetByteOffset(2), int32_t(offsetof(LayoutProbe, m_Flag)));
    EXPECT_EQ(tree.GetByteOffset(3), int32_t(offsetof(LayoutProbe, m_Name)));
    // Array nodes, counts and the sample element are not inside the object.
    for (size_t i : {4u, 5u, 6u, 8u, 9u, 10u})
        EXPECT_EQ(tree.GetByteOffset(i), -1) << i;
    EXPECT_EQ(tree.GetByteOffset(7), int32_t(offsetof(LayoutProbe, m_Values)));
    EXPECT_EQ(tree.GetByteOffset(14), int32_t(offsetof(LayoutProbe, m_Position)));
    // Node 16 is y, one float behind the start of m_Position.
    EXPECT_EQ(tree.GetByteOffset(16), int32_t(offsetof(LayoutProbe, m_Position) + sizeof(float)));
}

TEST(TypeTreeGenerator, OffsetsIntoScriptDataCarryBit31)
{
    float scriptData[4] = {};
    TypeTree tree(kMemTest);
    // There is no object here, only a block of script data, so an offset can come only from the
    // script range.
    TypeTreeGenerator generator(0, tree, nullptr, 0, scriptData, sizeof(scriptData));
    generator.BeginTransfer("Base", "Generic Cil", nullptr);
    generator.Transfer(scriptData[2], "speed");
    generator.EndTransfer();
    // scriptData[2] lies 2 x 4 = 8 bytes into the block. The extra bit keeps this 8 apart from an
    // offset of 8 inside an object.
    EXPECT_EQ(uint32_t(tree.GetByteOffset(1)), 8u | TypeTree::kScriptDataOffsetBit);
    EXPECT_EQ(tree.GetNode(0).m_TypeNameOffset, Common(183));
}

TEST(TypeTreeGenerator, UnindexedNodesGetNoIndexOnlyUnderTheTransferFlag)
{
    for (uint32_t flags : {0u, uint32_t(kNoIndexForUnindexedNodes)})
    {
        TypeTree tree(kMemTest);
        TypeTreeGenerator generator(flags, tree);
        int a = 0, b = 0, c = 0;
        generator.BeginTransfer("Base", "Probe", nullptr);
        generator.Transfer(a, "a");
        // Asks for no index in both passes, but the request counts only when the generator has
        // kNoIndexForUnindexedNodes.
        generator.Transfer(b, "b", kMetaNoIndex);
        generator.Transfer(c, "c");
        generator.EndTransfer();
        const bool skip = flags != 0;
        // With the flag the nodes Base, a, b and c get 0, 1, -1 and 2; without it 0, 1, 2 and 3.
        EXPECT_EQ(tree.GetNode(2).m_Index, skip ? -1 : 2);
        // The counter does not advance for a node without index.
        EXPECT_EQ(tree.GetNode(3).m_Index, skip ? 2 : 3);
    }
}

TEST(TypeTreeGenerator, MetaFlagsFlowDownwardsWithoutTheChildAlignedBit)
{
    TypeTree tree(kMemTest);
    TypeTreeGenerator generator(0, tree);
    NestedRecord record;
    generator.BeginTransfer("Base", "Probe", nullptr, 0);
    generator.Transfer(record, "m_Record", kMetaDependency | kMetaChildAligned);
    generator.EndTransfer();
    // m_Record is the only child of the root, so every node behind it belongs to it and the loop
    // may run to the end of the tree.
    TypeTreeIterator recordNode = tree.Root().FindChild("m_Record");
    ASSERT_TRUE(recordNode);
    // The string inside sets kMetaChildAligned on the record from below; its own children never
    // inherit that bit, while kMetaDependency reaches every descendant.
    for (size_t i = recordNode.GetIndex() + 1; i < tree.GetNodeCount(); ++i)
        EXPECT_TRUE(tree.GetNode(i).m_MetaFlags & kMetaDependency) << tree.GetName(i);
    EXPECT_FALSE(tree.Root().FindChild("m_Record.m_Id").GetNode().m_MetaFlags & kMetaChildAligned);
    EXPECT_TRUE(recordNode.GetNode().m_MetaFlags & kMetaChildAligned);
    // The root was opened with no flags at all, so this bit has climbed from the string through
    // the record.
    EXPECT_TRUE(tree.GetNode(0).m_MetaFlags & kMetaChildAligned);
}

TEST(TypeTreeGenerator, AlignWithoutAnOpenNodeOrChildChangesNothing)
{
    TypeTree tree(kMemTest);
    TypeTreeGenerator generator(0, tree);
    // Align marks the last child of the open node. Before BeginTransfer no node is open, and after
    // it the open node has no child yet, so there is nothing to mark in either case.
    generator.Align();
    EXPECT_EQ(tree.GetNode(0).m_MetaFlags, 0u);
    generator.BeginTransfer("Base", "Probe", nullptr);
    generator.Align();
    EXPECT_EQ(tree.GetNode(0).m_MetaFlags, 0u);
    generator.EndTransfer();
}

TEST(TypeTreeGenerator, TypelessDataIsAnAlignedByteArray)
{
    TypeTree tree(kMemTest);
    TypeTreeGenerator generator(0, tree);
    // The size stays 0 and the data pointer is null: the generator describes the shape and needs
    // no bytes.
    uint32_t size = 0;
    generator.BeginTransfer("Base", "Probe", nullptr);
    generator.TransferTypeless(&size, "m_Data");
    generator.TransferTypelessData(size, nullptr);
    generator.EndTransfer();
    // The four nodes are the root, m_Data, its size and its data. Unlike a vector, m_Data is the
    // array itself, with no Array node in between.
    ASSERT_EQ(tree.GetNodeCount(), 4u);
    EXPECT_STREQ(tree.GetTypeName(1), "TypelessData");
    EXPECT_EQ(tree.GetNode(1).m_IsArray, 1);
    EXPECT_EQ(tree.GetNode(1).m_ByteSize, -1);
    EXPECT_EQ(tree.GetNode(1).m_MetaFlags, uint32_t(kMetaAlignAfter));
    EXPECT_STREQ(tree.GetName(3), "data");
    EXPECT_STREQ(tree.GetTypeName(3), "UInt8");
    EXPECT_EQ(tree.GetNode(3).m_ByteSize, 1);
    EXPECT_TRUE(tree.GetNode(0).m_MetaFlags & kMetaChildAligned);
}

TEST(TypeTreeGenerator, VersionAndFixedSizeOfAClass)
{
    EveryFieldRecord record;
    TypeTree tree(kMemTest);
    TransferTest::GenerateTypeTree(record, tree);
    // The version belongs to each class separately: the record has 2, while its child keeps the 1
    // that a node starts with.
    EXPECT_EQ(tree.GetNode(0).m_Version, 2);
    EXPECT_EQ(tree.Root().FindChild("m_Child").GetNode().m_Version, 1);
    Vector3f v;
    TypeTree vectorTree(kMemTest);
    TransferTest::GenerateTypeTree(v, vectorTree);
    EXPECT_EQ(vectorTree.GetNode(0).m_ByteSize, 12);
    EXPECT_STREQ(tree.Root().FindChild("m_Stream.path").Type(), "string");
    // A path names each level of the tree, so the elements of a container are reached through
    // Array and data.
    EXPECT_STREQ(tree.Root().FindChild("m_Anchors.Array.data.first").Type(), "string");
    EXPECT_STREQ(tree.Root().FindChild("m_Anchors.Array.data").Type(), "pair");
    EXPECT_STREQ(tree.Root().FindChild("m_Table").Type(), "map");
    EXPECT_STREQ(tree.Root().FindChild("m_Points").Type(), "vector");
    EXPECT_STREQ(tree.Root().FindChild("m_Tag").Type(), "string");
    EXPECT_TRUE(tree.Root().FindChild("m_Target").GetNode().m_MetaFlags & kMetaDependency);
}

TEST(TypeTreeGenerator, TheBitsOfABitFieldAndTheWordOfAByteColourCarryTheirOwnMetaFlags)
{
    struct Case
    {
        const char* member;
        uint32_t metaFlags;
    };
    BitField mask;
    TypeTree maskTree(kMemTest);
    TransferTest::GenerateTypeTree(mask, maskTree);
    ColorRGBA32 colour;
    TypeTree colourTree(kMemTest);
    TransferTest::GenerateTypeTree(colour, colourTree);
    // The pairs hold pointers to the two local trees, which have to outlive the loop. Each tree is
    // generated from the type alone, so the member is a direct child of the root.
    const std::pair<const TypeTree*, Case> cases[] = {{&maskTree, {"m_Bits", 0x400001u}},
                                                      {&colourTree, {"rgba", kMetaHidden}}};
    for (const auto& [tree, c] : cases)
    {
        EXPECT_EQ(tree->GetNode(0).m_Version, 2) << c.member;
        EXPECT_EQ(tree->Root().FindChild(c.member).GetNode().m_MetaFlags, c.metaFlags) << c.member;
    }
}
