/*
 * Checks the byte layout BlobWrite produces: aligned fields, pointers stored as offsets from their
 * own position, and pointees placed after the structure that points to them. Small structures go
 * through the writer into a dynamic_array, and Read and OffsetAt take values back out at positions
 * worked out by hand. The offset width (4 or 8 bytes) follows the target and the byte order
 * follows the swap flag. Further cases start from a blob that already holds bytes, or call
 * WriteOffsetPtr directly inside a pushed block.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "Runtime/Serialize/BlobWrite.h"

namespace
{
struct Leaf
{
    uint32_t m_A = 0;
    float m_B = 0;
    static const char* GetTypeString() { return "Leaf"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_A, "m_A");
        transfer.Transfer(m_B, "m_B");
    }
};

// A byte, a 4-byte value that must be aligned after it, two pointers, a null pointer and an array.
struct Node
{
    uint8_t m_Tag = 0;
    uint32_t m_Value = 0;
    OffsetPtr<Leaf> m_First;
    OffsetPtr<Leaf> m_Second;
    OffsetPtr<Leaf> m_Null;
    uint32_t m_Count = 0;
    OffsetPtr<uint32_t> m_Values;
    static const char* GetTypeString() { return "Node"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Tag, "m_Tag");
        transfer.Transfer(m_Value, "m_Value");
        TransferOffsetPtr(transfer, m_First, "m_First");
        TransferOffsetPtr(transfer, m_Second, "m_Second");
        TransferOffsetPtr(transfer, m_Null, "m_Null");
        // One call transfers both the count and the pointer, so the count lies straight before the
        // pointer in the blob.
        TransferOffsetPtrArray(transfer, m_Count, m_Values, "m_Values");
    }
};

// The node points into this same object, so the fixture must stay alive while it is written.
// m_Null is left unset to exercise the null case.
struct Fixture
{
    Leaf first{11, 1.5f};
    Leaf second{22, -2.0f};
    uint32_t values[3] = {7, 8, 9};
    Node node;
    Fixture()
    {
        node.m_Tag = 0xAB;
        // Four different bytes, so a value written in the wrong byte order cannot compare equal.
        node.m_Value = 0x01020304;
        node.m_First.Set(&first);
        node.m_Second.Set(&second);
        node.m_Count = 3;
        node.m_Values.Set(values);
    }
};

template <class T> T Read(const dynamic_array<uint8_t>& blob, size_t position, bool swap)
{
    T value;
    // Copied rather than read through a cast pointer: a position need not be aligned for T, as
    // with an 8-byte offset at 36.
    std::memcpy(&value, blob.data() + position, sizeof(T));
    if (swap)
    {
        auto* bytes = reinterpret_cast<uint8_t*>(&value);
        std::reverse(bytes, bytes + sizeof(T));
    }
    return value;
}

// Follows an offset pointer at `position` of the blob.
int64_t OffsetAt(const dynamic_array<uint8_t>& blob, size_t position, bool wide, bool swap)
{
    // A 4-byte offset is widened to 64 bits with its sign, so callers compare both widths alike.
    return wide ? Read<int64_t>(blob, position, swap) : Read<int32_t>(blob, position, swap);
}
} // namespace

namespace
{
// With an 8-byte pointer the fields take 8 + 4 + 4 = 16 bytes, so the pointee starts exactly 16
// after the pointer at 0.
struct Holder
{
    OffsetPtr<Leaf> m_Leaf;
    uint32_t m_A = 5;
    uint32_t m_B = 6;
    static const char* GetTypeString() { return "Holder"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferOffsetPtr(transfer, m_Leaf, "m_Leaf");
        transfer.Transfer(m_A, "m_A");
        transfer.Transfer(m_B, "m_B");
    }
};
} // namespace

TEST(BlobWrite, LaysOutStructuresWithRelativeOffsetsForEveryPointerWidthAndByteOrder)
{
    struct Case
    {
        int32_t target;
        bool swap;
    };
    for (const Case c : {Case{kBlobTargetRunningPlatform, false}, Case{kBlobTargetRunningPlatform, true},
                         Case{24, false}, Case{24, true}, Case{19, false}})
    {
        SCOPED_TRACE(testing::Message() << "target " << c.target << (c.swap ? " swapped" : ""));
        const bool wide = BlobTargetHasWideOffsets(c.target);
        const size_t pointer = wide ? 8 : 4;
        Fixture fixture;
        dynamic_array<uint8_t> blob(kMemTest);
        BlobWrite writer(blob, c.swap ? uint32_t(kSwapEndianess) : 0u, c.target);
        writer.Transfer(fixture.node, "Base");

        // The node: tag at 0, value aligned to 4, three pointers, the count aligned, the array
        // pointer.
        const size_t firstPointer = 8, secondPointer = 8 + pointer, nullPointer = 8 + 2 * pointer;
        // With 4-byte offsets the count is at 20, the array pointer at 24 and the node ends at 28;
        // with 8-byte ones 32, 36 and 44. An 8-byte offset at 36 shows that wide offsets are
        // aligned to 4 here, not 8.
        const size_t countAt = 8 + 3 * pointer, valuesPointer = countAt + 4;
        const size_t nodeSize = valuesPointer + pointer;
        // The size covers the node alone, without its pointees.
        EXPECT_EQ(BlobSize::Of(fixture.node, wide), nodeSize);
        EXPECT_EQ(blob[0], 0xAB);
        EXPECT_EQ(Read<uint32_t>(blob, 4, c.swap), 0x01020304u);
        EXPECT_EQ(Read<uint32_t>(blob, countAt, c.swap), 3u);

        // Pointees follow the node, each aligned to 4, in transfer order.
        const size_t firstLeaf = (nodeSize + 3) & ~size_t(3);
        // A leaf takes 8 bytes. The pointees thus start at 28, 36 and 44 with narrow offsets, at
        // 44, 52 and 60 with wide ones.
        const size_t secondLeaf = firstLeaf + 8;
        const size_t valuesAt = secondLeaf + 8;
        // Offsets count from the pointer, not from the start of the blob: 28 - 8 = 20 narrow, 44 -
        // 8 = 36 wide.
        EXPECT_EQ(OffsetAt(blob, firstPointer, wide, c.swap), int64_t(firstLeaf - firstPointer));
        EXPECT_EQ(OffsetAt(blob, secondPointer, wide, c.swap), int64_t(secondLeaf - secondPointer));
        EXPECT_EQ(OffsetAt(blob, nullPointer, wide, c.swap), 0);
        EXPECT_EQ(OffsetAt(blob, valuesPointer, wide, c.swap), int64_t(valuesAt - valuesPointer));
        EXPECT_EQ(Read<uint32_t>(blob, firstLeaf, c.swap), 11u);
        EXPECT_EQ(Read<float>(blob, firstLeaf + 4, c.swap), 1.5f);
        EXPECT_EQ(Read<uint32_t>(blob, secondLeaf, c.swap), 22u);
        for (uint32_t i = 0; i < 3; ++i)
            EXPECT_EQ(Read<uint32_t>(blob, valuesAt + 4 * i, c.swap), 7 + i);
        // The blob ends with the three array values, with no padding after them: 56 bytes narrow,
        // 72 wide.
        EXPECT_EQ(blob.size(), valuesAt + 12);
    }
}

TEST(BlobWrite, WideOffsetOfSixteenInTheOtherByteOrderIsBigEndian)
{
    // A structure whose first field is a pointer: the pointee lands 16 bytes after it.
    Leaf leaf{1, 2};
    Holder holder;
    holder.m_Leaf.Set(&leaf);
    dynamic_array<uint8_t> blob(kMemTest);
    BlobWrite writer(blob, kSwapEndianess, 24);
    writer.Transfer(holder, "Base");
    const uint8_t expected[8] = {0, 0, 0, 0, 0, 0, 0, 0x10};
    // Stops the test on a short blob, before memcmp would read past its end.
    ASSERT_GE(blob.size(), 8u);
    EXPECT_EQ(std::memcmp(blob.data(), expected, 8), 0);
}

TEST(BlobWrite, TheRootStartsAtAMultipleOfSixteen)
{
    Fixture fixture;
    dynamic_array<uint8_t> blob(kMemTest);
    // Five bytes already in the blob push the root to 16, and the gap from 5 to 15 must be zeros
    // rather than stale data.
    blob.resize_initialized(5, 0xEE);
    BlobWrite writer(blob);
    writer.Transfer(fixture.node, "Base");
    EXPECT_EQ(blob[16], 0xAB);
    for (size_t i = 5; i < 16; ++i)
        EXPECT_EQ(blob[i], 0) << i;
    // The first pointer still reaches the first leaf.
    const size_t firstPointer = 16 + 8;
    // The offset is relative, so it is added to the pointer's own position, which already includes
    // the shift of 16.
    const int32_t offset = Read<int32_t>(blob, firstPointer, false);
    EXPECT_EQ(Read<uint32_t>(blob, firstPointer + size_t(offset), false), 11u);
}

TEST(BlobWrite, WriteOffsetPtrReportsWhereThePointerAndItsPointeeGo)
{
    dynamic_array<uint8_t> blob(kMemTest);
    BlobWrite writer(blob);
    // A 10-byte block is open, so the pointer goes at 0 and its pointee at 10 rounded up to 4,
    // which is 12.
    writer.PushBlock(10, nullptr, 4);
    BlobOffsetRecord record{};
    writer.WriteOffsetPtr(true, &record, 4);
    EXPECT_EQ(record.pointerPosition, 0u);
    EXPECT_EQ(record.targetPosition, 12u);
    EXPECT_EQ(record.lengthBefore, 10u);
    writer.WriteOffsetPtr(false, &record, 4);
    // A null pointer is marked by 0xfffff, since 0 is a real position, as the first record shows.
    // Its stored offset is 0.
    EXPECT_EQ(record.pointerPosition, 0xfffffu);
    EXPECT_EQ(Read<int32_t>(blob, 0, false), 12);
    EXPECT_EQ(Read<int32_t>(blob, 4, false), 0);
    writer.PopBlock();
}
