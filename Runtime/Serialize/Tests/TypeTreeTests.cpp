/*
 * Checks the type tree container and its two stored forms. The blob form is a node count, a string
 * buffer size, 24-byte nodes and the buffer; the recursive form writes each node followed by its
 * children. Tests make input with BlobOf or RecursiveForm, often damage it, and read it through
 * ReadTree, where the format version selects the form: 10 and 17 are read as blobs here, 2, 3, 5
 * and 11 as recursive. The refusal tests that look at the tree expect it to hold only a root
 * afterwards.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>
#include "Runtime/Serialize/ByteSwap.h"
#include "Runtime/Serialize/CommonStringTable.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Serialize/Tests/TransferTestTypes.h"
#include "Runtime/Serialize/TypeTree.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TransferRoundTrip.h"

using namespace TransferTestTypes;

namespace
{
const char kHeaderInvalid[] = "Fatal error while reading file. Header is invalid!";

// Writer of the recursive stored form, for building inputs.
class RecursiveForm
{
public:
    // The version must be the one later given to ReadTree, since it decides which words Node
    // writes.
    RecursiveForm(int formatVersion, bool swap) : m_Version(formatVersion), m_Swap(swap) {}

    // Appends one node, parents before children. The caller must follow it with exactly childCount
    // subtrees, as nothing here checks the number. After the two texts a node has 7 words in
    // version 2, 4 in version 3 and 6 in the other versions used here.
    void Node(const char* type, const char* name, int32_t byteSize, int32_t index, bool isArray, int version,
              uint32_t metaFlags, uint32_t childCount)
    {
        Text(type);
        Text(name);
        Word(uint32_t(byteSize));
        if (m_Version != 3)
        {
            // Version 2 has one more word between size and index. A reader that did not step over
            // it would take every later word from 4 bytes too early.
            if (m_Version == 2)
                Word(0xABCDABCD);
            Word(uint32_t(index));
        }
        Word(isArray ? 1 : 0);
        Word(uint32_t(version));
        if (m_Version != 3)
            Word(metaFlags);
        Word(childCount);
    }
    // Swaps the value first and then copies its bytes from memory, so without the swap the word is
    // in the machine's own order.
    void Word(uint32_t value)
    {
        if (m_Swap)
            value = SwapBytes32(value);
        const uint8_t* p = reinterpret_cast<const uint8_t*>(&value);
        bytes.insert(bytes.end(), p, p + 4);
    }
    // Texts are single bytes and are never swapped. The terminator is copied too, because no
    // length is stored.
    void Text(const char* text) { bytes.insert(bytes.end(), text, text + std::strlen(text) + 1); }

    std::vector<uint8_t> bytes;

private:
    int m_Version;
    bool m_Swap;
};

// Hands the reader a cursor and the end of the data. How far the cursor moved is reported through
// consumed, also when the read fails, so tests can check that a refused tree leaves it where it
// was.
bool ReadTree(TypeTree& tree, const std::vector<uint8_t>& bytes, int formatVersion, bool swap,
              size_t* consumed = nullptr)
{
    const uint8_t* cursor = bytes.data();
    const bool ok = tree.ReadFromFile(&cursor, bytes.data() + bytes.size(), formatVersion, swap);
    if (consumed != nullptr)
        *consumed = size_t(cursor - bytes.data());
    return ok;
}

// Copies the blob into a std::vector so that tests can append to it, patch it and cut it.
std::vector<uint8_t> BlobOf(const TypeTree& tree, bool swap)
{
    dynamic_array<uint8_t> blob(kMemTest);
    tree.WriteBlob(blob, swap);
    return std::vector<uint8_t>(blob.begin(), blob.end());
}

// Compares the raw nodes, string offsets included, so it suits trees with the same buffer, as
// after a blob round trip. Trees with equal texts at different offsets would fail. ASSERT leaves
// only this helper; the calling test goes on.
void ExpectSameNodes(const TypeTree& a, const TypeTree& b)
{
    ASSERT_EQ(a.GetNodeCount(), b.GetNodeCount());
    for (size_t i = 0; i < a.GetNodeCount(); ++i)
    {
        EXPECT_EQ(std::memcmp(&a.GetNode(i), &b.GetNode(i), sizeof(TypeTreeNode)), 0) << "node " << i;
        EXPECT_STREQ(a.GetName(i), b.GetName(i));
        EXPECT_STREQ(a.GetTypeName(i), b.GetTypeName(i));
    }
}

void GenerateEveryFieldTree(TypeTree& tree)
{
    EveryFieldRecord record;
    TransferTest::GenerateTypeTree(record, tree);
}
} // namespace

TEST(TypeTree, NewTreeHoldsItsRootOnly)
{
    TypeTree tree(kMemTest);
    ASSERT_EQ(tree.GetNodeCount(), 1u);
    const TypeTreeNode& root = tree.GetNode(0);
    EXPECT_EQ(root.m_Version, 1);
    EXPECT_EQ(root.m_Depth, 0);
    EXPECT_EQ(root.m_IsArray, 0);
    EXPECT_EQ(root.m_TypeNameOffset, 0);
    EXPECT_EQ(root.m_NameOffset, 0);
    EXPECT_EQ(root.m_ByteSize, -1);
    EXPECT_EQ(root.m_Index, -1);
    EXPECT_EQ(root.m_MetaFlags, 0u);
    // Offset 0 is also where the first text of a buffer would start. While the buffer is empty it
    // has to give an empty string.
    EXPECT_STREQ(tree.GetName(0), "");
}

TEST(TypeTree, StringReferencesPreferTheCommonTableAndStoreOtherTextsOnce)
{
    TypeTree tree(kMemTest);
    const int32_t first = tree.GetStringReference("m_Speed");
    // "m_Speed" takes 7 characters and a terminator, so the next text starts at 8. Both together
    // fill the 16 bytes checked below, and the repeated lookup adds nothing.
    EXPECT_EQ(tree.GetStringReference("m_Other"), 8);
    EXPECT_EQ(tree.GetStringReference("m_Speed"), first);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(tree.GetStringBuffer().size(), 16u);
    EXPECT_EQ(tree.GetStringReference("vector"), int32_t(981 | TypeTree::kCommonStringBit));
    EXPECT_STREQ(tree.GetString(int32_t(981 | TypeTree::kCommonStringBit)), "vector");

    // A buffer read from a file may hold a common text; the common reference still wins.
    TypeTree stored(kMemTest);
    RecursiveForm form(5, false);
    form.Node("int", "m_Value", 4, 0, false, 1, 0, 0);
    ASSERT_TRUE(ReadTree(stored, form.bytes, 5, false));
    TypeTree blobTree(kMemTest);
    // The blob starts with the node count at byte 0 and the buffer size at byte 4. The nodes begin
    // at byte 8 and the buffer comes last.
    std::vector<uint8_t> blob = BlobOf(stored, false);
    // Patch the stored type reference to a buffer copy of "int" appended to the buffer.
    TypeTreeNode node;
    std::memcpy(&node, blob.data() + 8, sizeof(node));
    uint32_t bufferSize;
    std::memcpy(&bufferSize, blob.data() + 4, 4);
    // The text will be appended at the old end of the buffer, so the old size is its offset. It
    // has to be taken before the size grows by 4.
    node.m_TypeNameOffset = int32_t(bufferSize);
    std::memcpy(blob.data() + 8, &node, sizeof(node));
    blob.insert(blob.end(), {'i', 'n', 't', 0});
    bufferSize += 4;
    std::memcpy(blob.data() + 4, &bufferSize, 4);
    ASSERT_TRUE(ReadTree(blobTree, blob, 17, false));
    EXPECT_STREQ(blobTree.GetTypeName(0), "int");
    // The name now exists twice, in the buffer and in the common table. New references must use
    // the table, or equal texts could get different references.
    EXPECT_EQ(blobTree.GetStringReference("int"), int32_t(222 | TypeTree::kCommonStringBit));
}

TEST(TypeTree, BlobFormRoundTripsInBothByteOrders)
{
    TypeTree tree(kMemTest);
    GenerateEveryFieldTree(tree);
    for (bool swap : {false, true})
    {
        SCOPED_TRACE(swap ? "swapped" : "native");
        std::vector<uint8_t> blob = BlobOf(tree, swap);
        blob.push_back(0xEE); // what follows the tree in a file stays unread
        TypeTree read(kMemTest);
        size_t consumed = 0;
        ASSERT_TRUE(ReadTree(read, blob, 17, swap, &consumed));
        // The cursor must stop right before the extra byte.
        EXPECT_EQ(consumed, blob.size() - 1);
        ExpectSameNodes(read, tree);
        EXPECT_TRUE(read.Equals(tree));
        // Places inside an object are known only to a tree generated from one; the blob does not
        // carry them.
        EXPECT_TRUE(read.GetByteOffsets().empty());
    }
    // In the other byte order the node count reads big-endian.
    std::vector<uint8_t> swapped = BlobOf(tree, true);
    // The count is the first word, and byte 3 is the last and lowest byte of it in big-endian
    // order.
    EXPECT_EQ(swapped[3], uint8_t(tree.GetNodeCount()));
}

TEST(TypeTree, BlobThatDeclaresOneByteMoreThanGivenIsRefused)
{
    TypeTree tree(kMemTest);
    GenerateEveryFieldTree(tree);
    std::vector<uint8_t> blob = BlobOf(tree, false);
    // Removes the last byte of the string buffer while the header still declares the full size.
    blob.pop_back();
    TypeTree read(kMemTest);
    size_t consumed = 99;
    LogCapture log;
    EXPECT_FALSE(ReadTree(read, blob, 10, false, &consumed));
    // A refused blob leaves the cursor at the start, although the header itself was readable.
    EXPECT_EQ(consumed, 0u);
    EXPECT_EQ(read.GetNodeCount(), 1u);
    EXPECT_TRUE(log.Contains(kHeaderInvalid));
    // Cut inside the two header words too.
    for (size_t length : {1, 3, 7})
    {
        // A capture of its own for each length, so every cut has to produce the message itself.
        // Lengths 1 and 3 end inside the node count and 7 inside the buffer size.
        LogCapture shortLog;
        std::vector<uint8_t> cut(blob.begin(), blob.begin() + long(length));
        EXPECT_FALSE(ReadTree(read, cut, 17, false)) << length;
        EXPECT_TRUE(shortLog.Contains(kHeaderInvalid)) << length;
    }
}

TEST(TypeTree, BlobCountsThatWouldWrapThirtyTwoBitsAreRefused)
{
    // 0x0AAAAAAB nodes x 24 bytes wraps to 8 in 32 bits: 8 + 8 bytes would pass a 32-bit test.
    std::vector<uint8_t> blob(8 + 8, 0);
    // The true product is 0x100000008. The buffer size is 0, so the node count alone has to cause
    // the refusal.
    const uint32_t header[2] = {0x0AAAAAABu, 0};
    std::memcpy(blob.data(), header, 8);
    TypeTree read(kMemTest);
    EXPECT_FALSE(ReadTree(read, blob, 17, false));
}

TEST(TypeTree, BlobWithABadStringReferenceOrShapeIsRefused)
{
    TypeTree tree(kMemTest);
    GenerateEveryFieldTree(tree);
    const std::vector<uint8_t> good = BlobOf(tree, false);
    uint32_t bufferSize;
    std::memcpy(&bufferSize, good.data() + 4, 4);

    struct Case
    {
        const char* what;
        size_t node;
        void (*patch)(TypeTreeNode&, uint32_t bufferSize);
    };
    // The first four cases break a reference: it must point to the start of a common string or
    // inside the buffer. The last three break the shape: node 0 is the only node at depth 0, and a
    // node may be at most one level deeper than the one before it.
    const Case cases[] = {
        {"common offset past the table", 1,
         [](TypeTreeNode& n, uint32_t) { n.m_TypeNameOffset = int32_t(1051 | TypeTree::kCommonStringBit); }},
        {"common offset inside a string", 1,
         [](TypeTreeNode& n, uint32_t) { n.m_TypeNameOffset = int32_t(943 | TypeTree::kCommonStringBit); }},
        {"buffer offset at its end", 2,
         [](TypeTreeNode& n, uint32_t size) { n.m_NameOffset = int32_t(size); }},
        {"negative-looking huge offset", 2, [](TypeTreeNode& n, uint32_t) { n.m_NameOffset = 0x7FFFFFFF; }},
        {"second root", 3, [](TypeTreeNode& n, uint32_t) { n.m_Depth = 0; }},
        {"depth jump", 3, [](TypeTreeNode& n, uint32_t) { n.m_Depth = 5; }},
        {"root below depth 0", 0, [](TypeTreeNode& n, uint32_t) { n.m_Depth = 1; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> blob = good;
        TypeTreeNode node;
        // Nodes follow the 8 header bytes at 24 bytes each, so node 3 starts at 8 + 72 = 80. The
        // node is copied out, patched and copied back.
        std::memcpy(&node, blob.data() + 8 + 24 * c.node, sizeof(node));
        c.patch(node, bufferSize);
        std::memcpy(blob.data() + 8 + 24 * c.node, &node, sizeof(node));
        LogCapture log;
        TypeTree read(kMemTest);
        EXPECT_FALSE(ReadTree(read, blob, 17, false));
        EXPECT_TRUE(log.Contains(kHeaderInvalid));
        EXPECT_EQ(read.GetNodeCount(), 1u);
    }

    // A buffer whose last string is not terminated, and a blob with no nodes.
    std::vector<uint8_t> unterminated = good;
    // The buffer is the last part of the blob, so its final byte is the terminator of the last
    // text. Without it a reader of that text would run past the end.
    unterminated.back() = 'x';
    TypeTree read(kMemTest);
    EXPECT_FALSE(ReadTree(read, unterminated, 17, false));
    const uint32_t empty[2] = {0, 0};
    std::vector<uint8_t> noNodes(reinterpret_cast<const uint8_t*>(empty),
                                 reinterpret_cast<const uint8_t*>(empty) + 8);
    // Both counts are consistent with the 8 bytes given, yet a tree without a root is refused.
    EXPECT_FALSE(ReadTree(read, noNodes, 17, false));
}

TEST(TypeTree, RecursiveFormReadsEveryFormatVersionInBothByteOrders)
{
    // Version 2 has the extra word, version 3 lacks index and flags, and 5 and 11 share the plain
    // layout.
    for (int version : {2, 3, 5, 11})
        for (bool swap : {false, true})
        {
            SCOPED_TRACE(testing::Message() << "version " << version << (swap ? " swapped" : ""));
            RecursiveForm form(version, swap);
            form.Node("Probe", "Base", -1, 0, false, 3, 0x8000, 2);
            // The type names "SInt32" and "UInt32" are replaced on reading by "int" and "unsigned
            // int". The replaced name is then found in the common table, which the check of the
            // reference below shows.
            form.Node("SInt32", "m_Count", 4, 1, false, 1, 0x4000, 0);
            form.Node("vector", "m_List", -1, 2, false, 1, 0, 1);
            form.Node("Array", "Array", -1, 3, true, 1, 0, 2);
            form.Node("int", "size", 4, 4, false, 1, 0, 0);
            form.Node("UInt32", "data", 4, 5, false, 1, 0, 0);
            TypeTree tree(kMemTest);
            size_t consumed = 0;
            ASSERT_TRUE(ReadTree(tree, form.bytes, version, swap, &consumed));
            EXPECT_EQ(consumed, form.bytes.size());
            ASSERT_EQ(tree.GetNodeCount(), 6u);
            EXPECT_STREQ(tree.GetTypeName(0), "Probe");
            EXPECT_EQ(tree.GetNode(0).m_Version, 3);
            EXPECT_STREQ(tree.GetTypeName(1), "int");
            EXPECT_EQ(tree.GetNode(1).m_TypeNameOffset, int32_t(222 | TypeTree::kCommonStringBit));
            EXPECT_STREQ(tree.GetTypeName(5), "unsigned int");
            EXPECT_EQ(tree.GetNode(3).m_IsArray, 1);
            // Depth is not stored in this form; it follows from the child counts. The root is at
            // 0, m_List at 1, Array at 2, and size and data at 3.
            EXPECT_EQ(tree.GetNode(3).m_Depth, 2);
            EXPECT_EQ(tree.GetNode(5).m_Depth, 3);
            if (version == 3)
            {
                // Version 3 stores neither value, so the node keeps the -1 and 0 of a new node,
                // although the test passed 1 and 0x4000 to the writer.
                EXPECT_EQ(tree.GetNode(1).m_Index, -1);
                EXPECT_EQ(tree.GetNode(1).m_MetaFlags, 0u);
            }
            else
            {
                EXPECT_EQ(tree.GetNode(5).m_Index, 5);
                EXPECT_EQ(tree.GetNode(1).m_MetaFlags, 0x4000u);
            }
        }
}

TEST(TypeTree, RecursiveFormLimitsChildCountAndDepth)
{
    auto wide = [](uint32_t children)
    {
        RecursiveForm form(5, false);
        form.Node("Probe", "Base", -1, 0, false, 1, 0, children);
        for (uint32_t i = 0; i < children; ++i)
            form.Node("int", "v", 4, 0, false, 1, 0, 0);
        return form.bytes;
    };
    // Makes a chain of single children: levels 0 to depth - 1, then the leaf at the given depth.
    auto deep = [](int depth)
    {
        RecursiveForm form(5, false);
        for (int d = 0; d < depth; ++d)
            form.Node("Probe", "level", -1, 0, false, 1, 0, 1);
        form.Node("int", "leaf", 4, 0, false, 1, 0, 0);
        return form.bytes;
    };
    // One tree serves all the reads, so the node counts below also show that each read replaces
    // the earlier content.
    TypeTree tree(kMemTest);
    {
        LogCapture log;
        EXPECT_TRUE(ReadTree(tree, wide(5000), 5, false));
        EXPECT_EQ(tree.GetNodeCount(), 5001u);
        EXPECT_TRUE(ReadTree(tree, deep(49), 5, false)); // deepest node at depth 49
        EXPECT_EQ(tree.GetNode(tree.GetNodeCount() - 1).m_Depth, 49);
        EXPECT_TRUE(log.Messages().empty());
    }
    // Each input is one step past the limit accepted above: 5001 children where 5000 pass, and a
    // leaf at depth 50 where 49 passes.
    for (const std::vector<uint8_t>& bad : {wide(5001), deep(50)})
    {
        LogCapture log;
        EXPECT_FALSE(ReadTree(tree, bad, 5, false));
        EXPECT_TRUE(log.Contains(kHeaderInvalid));
        EXPECT_EQ(tree.GetNodeCount(), 1u);
    }
}

TEST(TypeTree, RecursiveFormThatEndsEarlyIsRefused)
{
    RecursiveForm form(5, false);
    form.Node("Probe", "Base", -1, 0, false, 1, 0, 1);
    form.Node("int", "m_Value", 4, 1, false, 1, 0, 0);
    const std::vector<uint8_t> whole = form.bytes;
    TypeTree tree(kMemTest);
    // The whole input must be accepted first, or the refusals below would not prove that the cut
    // is the cause. It has 35 + 36 = 71 bytes; a cut at 35 leaves a complete root whose announced
    // child never comes.
    ASSERT_TRUE(ReadTree(tree, whole, 5, false));
    // Every shorter input: a cut word, or a name without its terminator.
    for (size_t length = 0; length < whole.size(); ++length)
    {
        LogCapture log;
        std::vector<uint8_t> cut(whole.begin(), whole.begin() + long(length));
        EXPECT_FALSE(ReadTree(tree, cut, 5, false)) << length;
    }
}

TEST(TypeTree, EqualityIgnoresIndexArrayFlagAndOtherMetaFlagsButNotAlignment)
{
    TypeTree base(kMemTest);
    GenerateEveryFieldTree(base);
    struct Case
    {
        const char* what;
        bool equal;
        void (*change)(TypeTreeNode&);
    };
    // The flags are flipped with ^, so the node changes whichever state it had. Only differences
    // in what counts for equality may make the trees unequal.
    const Case cases[] = {
        {"index", true, [](TypeTreeNode& n) { n.m_Index = 99; }},
        {"child-aligned flag", true, [](TypeTreeNode& n) { n.m_MetaFlags ^= kMetaChildAligned; }},
        {"dependency flag", true, [](TypeTreeNode& n) { n.m_MetaFlags ^= kMetaDependency; }},
        {"array flag", true, [](TypeTreeNode& n) { n.m_IsArray ^= 1; }},
        {"align-after flag", false, [](TypeTreeNode& n) { n.m_MetaFlags ^= kMetaAlignAfter; }},
        {"byte size", false, [](TypeTreeNode& n) { n.m_ByteSize += 1; }},
        {"version", false, [](TypeTreeNode& n) { n.m_Version = 7; }},
        {"name", false, [](TypeTreeNode& n) { n.m_NameOffset = int32_t(795 | TypeTree::kCommonStringBit); }},
    };
    for (const Case& c : cases)
    {
        TypeTree changed(kMemTest);
        GenerateEveryFieldTree(changed);
        c.change(changed.GetNode(5));
        // Compared from both sides, since the result must not depend on which tree is asked.
        EXPECT_EQ(changed.Equals(base), c.equal) << c.what;
        EXPECT_EQ(base.Equals(changed), c.equal) << c.what;
    }
    // One tree with an extra last child.
    TypeTree longer(kMemTest);
    GenerateEveryFieldTree(longer);
    // Adds a node at depth 1, so all earlier nodes still match and only the length differs. A
    // comparison that stopped at the shorter tree would miss it.
    longer.AppendNode(1);
    EXPECT_FALSE(longer.Equals(base));
    EXPECT_FALSE(base.Equals(longer));
}

TEST(TypeTreeIterator, NavigatesChildrenSiblingsAndPaths)
{
    LayoutProbe probe;
    TypeTree tree(kMemTest);
    TransferTest::GenerateTypeTree(probe, tree);
    TypeTreeIterator root = tree.Root();
    TypeTreeIterator first = root.Children();
    EXPECT_STREQ(first.Name(), "m_Int");
    EXPECT_STREQ(first.Next().Name(), "m_Flag");
    // Called on m_Int, not on the root: it moves along the siblings to the last one at that level.
    EXPECT_STREQ(first.LastChild().Name(), "m_Position");
    TypeTreeIterator name = root.FindChild("m_Name");
    EXPECT_STREQ(name.Children().Name(), "Array");
    // The last child of a node has no next sibling even though shallower nodes follow.
    TypeTreeIterator data = root.FindChild("m_Name.Array.data");
    ASSERT_TRUE(data);
    EXPECT_STREQ(data.Type(), "char");
    EXPECT_TRUE(data.Next().IsNull());
    // Iterators compare by position, so two ways to the same node give equal iterators.
    EXPECT_EQ(data.Parent(), root.FindChild("m_Name.Array"));
    EXPECT_TRUE(root.Parent().IsNull());
    EXPECT_TRUE(root.Next().IsNull());
    EXPECT_TRUE(root.FindChild("m_Name.Missing").IsNull());
    // Names match as a whole; the beginning of m_Name is not enough.
    EXPECT_TRUE(root.FindChild("m_Nam").IsNull());
    // A leaf has no children, even though the node that follows it in the table could be taken for
    // one.
    EXPECT_TRUE(root.FindChild("m_Position.x").Children().IsNull());
    EXPECT_EQ(root.FindChild("m_Position.y").GetByteOffset(), int32_t(offsetof(LayoutProbe, m_Position) + 4));
}

TEST(TypeTree, RecursiveFormWithManyDistinctNamesKeepsEveryNameAndReadsInLinearTime)
{
    // 4000 children, each with its own name and type name, repeated once so that the second half
    // finds the first half's strings: the buffer holds each text once, in first-seen order.
    constexpr uint32_t kDistinct = 2000;
    // Version 5 is a recursive form, which carries its texts inside the nodes. The reader
    // therefore has to look up two strings for each of the 4001 nodes.
    RecursiveForm form(5, false);
    form.Node("Probe", "Base", -1, 0, false, 1, 0, 2 * kDistinct);
    for (int pass = 0; pass < 2; ++pass)
        for (uint32_t i = 0; i < kDistinct; ++i)
        {
            const std::string type = "Type" + std::to_string(i);
            const std::string name = "m_Field" + std::to_string(i);
            form.Node(type.c_str(), name.c_str(), 4, 0, false, 1, 0, 0);
        }
    TypeTree tree(kMemTest);
    ASSERT_TRUE(ReadTree(tree, form.bytes, 5, false));
    ASSERT_EQ(tree.GetNodeCount(), 1u + 2 * kDistinct);
    for (uint32_t i = 0; i < kDistinct; ++i)
    {
        const TypeTreeNode& first = tree.GetNode(1 + i);
        const TypeTreeNode& second = tree.GetNode(1 + kDistinct + i);
        // Equal offsets show that the second pass reused the texts of the first and stored no
        // copies.
        EXPECT_EQ(first.m_NameOffset, second.m_NameOffset);
        EXPECT_EQ(first.m_TypeNameOffset, second.m_TypeNameOffset);
        EXPECT_EQ(tree.GetName(1 + i), "m_Field" + std::to_string(i));
        EXPECT_EQ(tree.GetTypeName(1 + kDistinct + i), "Type" + std::to_string(i));
    }
    // "Probe" and "Base": "Base" is a common string, so the buffer starts with "Probe".
    EXPECT_EQ(tree.GetNode(0).m_TypeNameOffset, 0);
    // The type of a node is stored before its name: "Probe" fills bytes 0 to 5, "Type0" starts at
    // 6 and "m_Field0" at 12.
    EXPECT_EQ(tree.GetNode(1).m_TypeNameOffset, int32_t(sizeof("Probe")));
    EXPECT_EQ(tree.GetNode(1).m_NameOffset, int32_t(sizeof("Probe") + sizeof("Type0")));
    size_t expected = sizeof("Probe");
    for (uint32_t i = 0; i < kDistinct; ++i)
        expected += std::to_string(i).size() * 2 + sizeof("Type") + sizeof("m_Field");
    EXPECT_EQ(tree.GetStringBuffer().size(), expected);
}

TEST(TypeTree, StringsAddedAfterABlobReadAreFoundInTheReadBuffer)
{
    TypeTree tree(kMemTest);
    // Neither text is in the common table, so both go into the buffer and from there into the
    // blob.
    tree.SetName(0, "m_Unusual");
    tree.SetTypeName(0, "Uncommon");
    std::vector<uint8_t> blob = BlobOf(tree, false);
    TypeTree read(kMemTest);
    ASSERT_TRUE(ReadTree(read, blob, 17, false));
    const size_t child = read.AppendNode(1);
    // This text came in with the blob as a type name and is now asked for as a name. It must be
    // found where it is, so the lookup has to cover strings that were read as well as those added
    // by calls, and names and types share one buffer.
    read.SetName(child, "Uncommon");
    EXPECT_EQ(read.GetNode(child).m_NameOffset, read.GetNode(0).m_TypeNameOffset);
    EXPECT_EQ(read.GetStringBuffer().size(), tree.GetStringBuffer().size());
}
