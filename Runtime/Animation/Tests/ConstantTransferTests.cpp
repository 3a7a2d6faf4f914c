/*
 * Checks pointers that store a distance instead of an address, and the transfer of constants built
 * from them: writing to bytes, reading back through an allocator, and moving a whole block with
 * memcpy. A small root with a pointer, a counted array and a fixed vector stands for a real
 * constant, and its Transfer method fixes the field order that the writer, the readers and the
 * type tree share. The transfer context supplies the memory for pointer targets and records when
 * an allocation failed.
 */
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <cstring>
#include "Runtime/Animation/ConstantTransfer.h"
#include "Runtime/Animation/Runtime/Skeleton.h"
#include "Runtime/Animation/Tests/BlobTransferTestSupport.h"
#include "TestSupport/Animation/AnimationRigs.h"
#include "TestSupport/LogCapture.h"

namespace
{
struct TestLeaf
{
    // The default is not zero, so a leaf that was properly constructed can be told from zeroed
    // memory.
    int32_t m_Value = 7;
    static const char* GetTypeString() { return "TestLeaf"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Value, "m_Value");
    }
};

struct TestRoot
{
    OffsetPtr<TestLeaf> m_Leaf;
    // The length of m_Values. Both are transferred by one call, with the count in front of the
    // elements.
    uint32_t m_Count = 0;
    OffsetPtr<float> m_Values;
    // The capacity is fixed at 15, but the data carries its own length, which can be larger.
    int32_t m_Bones[15] = {};
    // Comes after the vector so that a read which stops at the wrong byte shows up as a wrong
    // number here.
    int32_t m_After = 0;

    static const char* GetTypeString() { return "TestRoot"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // This order is the byte layout. The inputs that tests append by hand follow it, so a
        // field that is moved or added means changing them and the expected size as well.
        motrix::TransferConstantPtr(transfer, m_Leaf, "m_Leaf");
        motrix::TransferConstantArray(transfer, m_Count, m_Values, "m_Values");
        motrix::TransferStaticVector(transfer, m_Bones, "m_Bones");
        transfer.Transfer(m_After, "m_After");
    }
};

TestRoot* NewRoot(motrix::memory::Allocator& allocator)
{
    // Placement new runs the member initializers on the raw memory. The object belongs to the
    // allocator, and callers do not delete it.
    return new (allocator.Allocate(sizeof(TestRoot), 16)) TestRoot();
}

// Hands out its allocations alternately from two arenas 8 GB apart (one reserved mapping, only the
// arenas' first pages usable): the parts of one constant lie as far apart as a sanitizer's or a
// large-block allocator's regions may place them.
class FarApartAllocator final : public motrix::memory::Allocator
{
public:
    static constexpr size_t kArenaSize = size_t(1) << 20;
    // A signed 32-bit offset reaches about 2 GB. Arenas 8 GB apart make a pointer that keeps a
    // narrower distance fail.
    static constexpr size_t kDistance = size_t(8) << 30;

    FarApartAllocator()
    {
        // Without access rights and with no reserve, the mapping takes address space but no memory
        // for the gap. Touching anything outside the two arenas faults at once.
        void* base = mmap(nullptr, kDistance + kArenaSize, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                          -1, 0);
        // The constructor has no return value to report failure with. Each early exit leaves
        // m_Ready false, so Allocate returns null and the test can ask IsReady first.
        if (base == MAP_FAILED)
            return;
        m_Base = static_cast<uint8_t*>(base);
        for (int arena = 0; arena < 2; ++arena)
        {
            if (mprotect(m_Base + arena * kDistance, kArenaSize, PROT_READ | PROT_WRITE) != 0)
                return;
            m_Used[arena] = 0;
        }
        m_Ready = true;
    }
    ~FarApartAllocator()
    {
        // The base is also set when mprotect failed later, so the mapping is released in that case
        // too.
        if (m_Base != nullptr)
            munmap(m_Base, kDistance + kArenaSize);
    }
    // A copy would unmap the same range a second time.
    FarApartAllocator(const FarApartAllocator&) = delete;
    FarApartAllocator& operator=(const FarApartAllocator&) = delete;

    bool IsReady() const { return m_Ready; }
    void* Allocate(size_t size, size_t alignment) override
    {
        // The lowest bit of the running count picks the arena: allocation 0 goes to the first, 1
        // to the second, 2 to the first again. A call that fails advances the count as well.
        const int arena = int(m_Count++ & 1);
        // Rounds up to the alignment, which must be a power of two: with 20 bytes used and
        // alignment 16 the block starts at 32. Both arenas begin on a page boundary, so aligning
        // the offset aligns the address for anything up to a page.
        const size_t start = (m_Used[arena] + alignment - 1) & ~(alignment - 1);
        // The start is checked before the subtraction, which could otherwise wrap below zero.
        // Comparing the size with what remains also avoids a sum that might overflow.
        if (!m_Ready || start > kArenaSize || size > kArenaSize - start)
            return nullptr;
        m_Used[arena] = start + size;
        return m_Base + arena * kDistance + start;
    }
    // Single blocks are not reused; their memory goes back with the whole mapping.
    void Deallocate(void*) override {}

private:
    uint8_t* m_Base = nullptr;
    size_t m_Used[2] = {0, 0};
    size_t m_Count = 0;
    bool m_Ready = false;
};

void AppendInt(dynamic_array<uint8_t>& bytes, int32_t value)
{
    // Copies the bytes in the machine's own order, so a test of the other order has to swap them
    // afterwards.
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&value);
    for (int i = 0; i < 4; ++i)
        bytes.push_back(p[i]);
}
} // namespace

TEST(OffsetPtr, HoldsTheDistanceToItsTarget)
{
    struct Forward
    {
        OffsetPtr<int32_t> pointer;
        int32_t target;
    } forward;
    forward.pointer.Set(&forward.target);
    // The distance counts from the pointer's own address. The target follows directly, so it
    // equals the size of the pointer.
    EXPECT_EQ(forward.pointer.GetOffset(), ptrdiff_t(sizeof(forward.pointer)));
    EXPECT_EQ(forward.pointer.Get(), &forward.target);

    struct Backward
    {
        int32_t target;
        OffsetPtr<int32_t> pointer;
    } backward;
    backward.pointer.Set(&backward.target);
    EXPECT_EQ(backward.pointer.GetOffset(),
              reinterpret_cast<char*>(&backward.target) - reinterpret_cast<char*>(&backward.pointer));
    EXPECT_LT(backward.pointer.GetOffset(), 0);
    // Distance 0 is reserved for null, which means that a pointer cannot refer to its own address.
    backward.pointer.Set(nullptr);
    EXPECT_EQ(backward.pointer.GetOffset(), 0);
    EXPECT_EQ(backward.pointer.Get(), nullptr);
}

TEST(OffsetPtr, ReachesATargetAtAnyDistance)
{
    OffsetPtr<int32_t> pointer;
    for (const intptr_t distance : {intptr_t(1) << 33, -(intptr_t(1) << 40), intptr_t(INT32_MAX) + 4})
    {
        // The address is only computed and never read, so no object has to exist there. Unsigned
        // addition wraps, which makes the negative distance work; the last distance lies just
        // beyond the signed 32-bit range.
        int32_t* target = reinterpret_cast<int32_t*>(reinterpret_cast<uintptr_t>(&pointer) + uintptr_t(distance));
        pointer.Set(target);
        EXPECT_EQ(pointer.GetOffset(), distance);
        EXPECT_EQ(pointer.Get(), target);
    }
}

// The parts of a constant may come from allocations any distance apart: a read through such an
// allocator keeps every part, and the constant reads and writes as one laid out in one block.
TEST(ConstantBlob, PartsFarApartReadBackWhole)
{
    FarApartAllocator far;
    ASSERT_TRUE(far.IsReady());

    motrix::memory::ChainedAllocator allocator;
    // Writing needs an allocator too, because the writer creates default targets for null
    // pointers.
    motrix::BlobTransferContext context{&allocator};
    TestRoot* root = NewRoot(allocator);
    root->m_Leaf.Set(new (allocator.Allocate(sizeof(TestLeaf), 4)) TestLeaf());
    root->m_Leaf->m_Value = 42;
    float* values = static_cast<float*>(allocator.Allocate(2 * sizeof(float), 4));
    values[0] = 0.5f;
    values[1] = -8.0f;
    root->m_Count = 2;
    root->m_Values.Set(values);
    const dynamic_array<uint8_t> bytes = BlobTest::Write(*root, context);

    motrix::BlobTransferContext farContext{&far};
    TestRoot* copy = NewRoot(far);
    BlobTest::Read(*copy, bytes, farContext, false);
    EXPECT_FALSE(farContext.allocationFailed);
    ASSERT_NE(copy->m_Leaf.Get(), nullptr);
    ASSERT_NE(copy->m_Values.Get(), nullptr);
    // The copy took the first allocation and the leaf the next one, so the leaf lies in the upper
    // arena and the difference is positive.
    EXPECT_GT(size_t(reinterpret_cast<uint8_t*>(copy->m_Leaf.Get()) - reinterpret_cast<uint8_t*>(copy)),
              size_t(INT32_MAX));
    EXPECT_EQ(copy->m_Leaf->m_Value, 42);
    EXPECT_EQ(copy->m_Values[1], -8.0f);
    // The bytes hold the targets themselves and no distances, so two different memory layouts must
    // write the same data.
    const dynamic_array<uint8_t> again = BlobTest::Write(*copy, farContext);
    ASSERT_EQ(again.size(), bytes.size());
    EXPECT_EQ(std::memcmp(again.data(), bytes.data(), bytes.size()), 0);

    // A skeleton: its node, identifier and axes arrays each in the other arena from the record.
    auto rig = AnimationTest::MakeGenericRig(40, 3);
    motrix::BlobTransferContext rigContext{&rig->allocator};
    const dynamic_array<uint8_t> skeletonBytes = BlobTest::Write(*rig->skeleton, rigContext);
    motrix::Skeleton* skeleton = new (far.Allocate(sizeof(motrix::Skeleton), 16)) motrix::Skeleton();
    BlobTest::Read(*skeleton, skeletonBytes, farContext, false);
    EXPECT_FALSE(farContext.allocationFailed);
    ASSERT_EQ(skeleton->m_Count, 40u);
    ASSERT_NE(skeleton->m_Node.Get(), nullptr);
    ASSERT_NE(skeleton->m_ID.Get(), nullptr);
    for (uint32_t i = 0; i < skeleton->m_Count; ++i)
    {
        EXPECT_EQ(skeleton->m_Node[i].m_ParentId, rig->skeleton->m_Node[i].m_ParentId);
        EXPECT_EQ(skeleton->m_ID[i], rig->skeleton->m_ID[i]);
    }
}

TEST(ConstantBlob, CopiedBlobResolvesToTheCopy)
{
    motrix::memory::ChainedAllocator allocator;
    // Root, leaf and values have to share one block. Their distances survive a memcpy only if all
    // of them move together.
    allocator.Reserve(256);
    TestRoot* root = NewRoot(allocator);
    TestLeaf* leaf = new (allocator.Allocate(sizeof(TestLeaf), 4)) TestLeaf();
    leaf->m_Value = 42;
    root->m_Leaf.Set(leaf);
    float* values = static_cast<float*>(allocator.Allocate(3 * sizeof(float), 4));
    values[0] = 1.0f;
    values[1] = 2.0f;
    values[2] = 3.0f;
    root->m_Count = 3;
    root->m_Values.Set(values);

    const uint8_t* begin = reinterpret_cast<const uint8_t*>(root);
    // From the root to the allocator's position covers all three parts and the padding between
    // them.
    const size_t size = size_t(allocator.GetPosition() - begin);
    alignas(16) uint8_t copy[256];
    std::memcpy(copy, begin, size);
    // With the original cleared, a pointer that still led to the old block would read 0 instead of
    // 42.
    std::memset(const_cast<uint8_t*>(begin), 0, size);

    const TestRoot* moved = reinterpret_cast<const TestRoot*>(copy);
    ASSERT_EQ(reinterpret_cast<const uint8_t*>(moved->m_Leaf.Get()),
              copy + (reinterpret_cast<uint8_t*>(leaf) - begin));
    EXPECT_EQ(moved->m_Leaf->m_Value, 42);
    EXPECT_EQ(moved->m_Values[2], 3.0f);
}

TEST(ConstantBlob, WriterGivesNullPointersDefaultTargetsAndEveryReaderReadsBack)
{
    motrix::memory::ChainedAllocator allocator;
    motrix::BlobTransferContext context{&allocator};
    TestRoot* root = NewRoot(allocator);
    float* values = static_cast<float*>(allocator.Allocate(2 * sizeof(float), 4));
    values[0] = 0.5f;
    values[1] = -8.0f;
    root->m_Count = 2;
    root->m_Values.Set(values);
    for (int i = 0; i < 15; ++i)
        root->m_Bones[i] = 100 + i;
    root->m_After = 99;

    dynamic_array<uint8_t> bytes = BlobTest::Write(*root, context);
    // Writing changed the root itself: the null leaf now has a target, with the 7 of its
    // initializer.
    ASSERT_NE(root->m_Leaf.Get(), nullptr);
    EXPECT_EQ(root->m_Leaf->m_Value, 7);
    // Leaf 4, count 4 + 8, static vector 4 + 60, after 4.
    EXPECT_EQ(bytes.size(), 84u);

    TypeTree tree(kMemTest);
    TransferTest::GenerateTypeTree(*root, tree);
    // Node 0 is the root, node 1 the leaf pointer and node 2 its target, which goes by the name
    // data.
    EXPECT_EQ(std::string(tree.GetTypeName(1)), "OffsetPtr");
    EXPECT_EQ(std::string(tree.GetName(2)), "data");
    const dynamic_array<uint8_t> swapped = BlobTest::Swapped(tree, bytes);

    // The low bit of the kind chooses swapped bytes, and 2 and 3 choose the converting reader.
    // Kind 1 is thus a direct read of swapped data, kind 2 a converting read of native data.
    for (int kind = 0; kind < 4; ++kind)
    {
        SCOPED_TRACE(kind);
        motrix::memory::ChainedAllocator readAllocator;
        motrix::BlobTransferContext readContext{&readAllocator};
        TestRoot* copy = NewRoot(readAllocator);
        // Starts as true so that a reader which never sets the flag fails the check.
        bool outOfBounds = true;
        const bool swap = (kind & 1) != 0;
        const size_t end =
            kind < 2 ? BlobTest::Read(*copy, swap ? swapped : bytes, readContext, swap, &outOfBounds)
                     : BlobTest::ReadConverting(*copy, tree, swap ? swapped : bytes, readContext, swap,
                                                &outOfBounds);
        EXPECT_FALSE(outOfBounds);
        EXPECT_EQ(end, bytes.size());
        EXPECT_FALSE(readContext.allocationFailed);
        ASSERT_NE(copy->m_Leaf.Get(), nullptr);
        EXPECT_EQ(copy->m_Leaf->m_Value, 7);
        ASSERT_EQ(copy->m_Count, 2u);
        EXPECT_EQ(copy->m_Values[1], -8.0f);
        EXPECT_EQ(copy->m_Bones[14], 114);
        EXPECT_EQ(copy->m_After, 99);
        // The copy is in native order whichever way it was read, so all four kinds are compared
        // with the unswapped bytes.
        dynamic_array<uint8_t> again = BlobTest::Write(*copy, readContext);
        EXPECT_EQ(again.size(), bytes.size());
        EXPECT_EQ(std::memcmp(again.data(), bytes.data(), bytes.size()), 0);
    }
}

TEST(ConstantBlob, StaticVectorKeepsItsCapacityAndReadsPastTheRest)
{
    dynamic_array<uint8_t> bytes(kMemTest);
    AppendInt(bytes, 3); // m_Leaf
    AppendInt(bytes, 0); // m_Values: empty
    // The length is five more than the capacity. Entries 15 to 19 must be passed over, or m_After
    // would read 15 instead of 12345.
    AppendInt(bytes, 20);
    for (int i = 0; i < 20; ++i)
        AppendInt(bytes, i);
    AppendInt(bytes, 12345);

    for (bool swapped : {false, true})
    {
        dynamic_array<uint8_t> data = bytes;
        // The data consists of four-byte integers only, so reversing each group of four gives the
        // same content in the other byte order.
        if (swapped)
            for (size_t i = 0; i < data.size(); i += 4)
                std::swap(data[i], data[i + 3]), std::swap(data[i + 1], data[i + 2]);
        motrix::memory::ChainedAllocator allocator;
        motrix::BlobTransferContext context{&allocator};
        TestRoot* root = NewRoot(allocator);
        const size_t end = BlobTest::Read(*root, data, context, swapped);
        EXPECT_EQ(end, data.size());
        EXPECT_EQ(root->m_Bones[0], 0);
        EXPECT_EQ(root->m_Bones[14], 14);
        EXPECT_EQ(root->m_After, 12345);
        EXPECT_EQ(root->m_Count, 0u);
        EXPECT_TRUE(root->m_Values.IsNull());
    }
}

TEST(ConstantBlob, CountBeyondTheDataIsRefusedWithoutAllocating)
{
    dynamic_array<uint8_t> bytes(kMemTest);
    AppendInt(bytes, 3);
    // This many floats take 2^32 bytes, a product that becomes 0 in 32 bits. The count must
    // therefore be refused before such a size is relied on.
    AppendInt(bytes, 0x40000000); // m_Values: a count the data cannot hold
    AppendInt(bytes, 1);
    motrix::memory::ChainedAllocator allocator;
    motrix::BlobTransferContext context{&allocator};
    TestRoot* root = NewRoot(allocator);
    // Taken after the root was allocated, so only a block added by the read itself could change
    // the number.
    const size_t blocks = allocator.GetBlockCount();
    LogCapture log;
    bool outOfBounds = false;
    BlobTest::Read(*root, bytes, context, false, &outOfBounds);
    EXPECT_TRUE(outOfBounds);
    EXPECT_EQ(root->m_Count, 0u);
    EXPECT_TRUE(root->m_Values.IsNull());
    EXPECT_EQ(allocator.GetBlockCount(), blocks);
}

TEST(ConstantBlob, ReadWithoutAnAllocatorRecordsTheFailureAndKeepsThePosition)
{
    motrix::memory::ChainedAllocator allocator;
    motrix::BlobTransferContext context{&allocator};
    TestRoot* root = NewRoot(allocator);
    dynamic_array<uint8_t> bytes = BlobTest::Write(*root, context);

    TestRoot copy;
    // Empty braces leave the context without an allocator, so the leaf has nowhere to go.
    motrix::BlobTransferContext noAllocator{};
    const size_t end = BlobTest::Read(copy, bytes, noAllocator, false);
    EXPECT_TRUE(noAllocator.allocationFailed);
    EXPECT_TRUE(copy.m_Leaf.IsNull());
    // The bytes of the missing target are still read past. Otherwise the fields after it would be
    // taken from the wrong place.
    EXPECT_EQ(end, bytes.size());
}
