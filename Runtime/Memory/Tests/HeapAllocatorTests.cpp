/*
 * Tests the pointer registry, the system heap allocators, the pooled dynamic heap and the batch
 * allocator through their public counters and queries. Allocators are built over either
 * LowLevelAllocator or TestHeap, whose static switches let a test refuse requests, count calls and
 * run a hook at the moment of refusal. Because that state outlives a test, those tests call
 * TestHeap::Reset before building their allocator. A typical test allocates, checks ownership,
 * sizes and counters, releases, and then expects the counters to return to zero or to the memory
 * held for reuse.
 */
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>
#include "Runtime/Memory/BatchAllocator.h"
#include "Runtime/Memory/DynamicHeapAllocator.h"
#include "Runtime/Memory/PointerRegistry.h"
#include "Runtime/Memory/SystemHeapAllocator.h"
#include "Runtime/Memory/Tests/MemoryTestHelpers.h"

namespace
{
// A system heap that can be told to refuse requests of at least a given size, and counts calls.
struct TestHeap
{
    // The bound is inclusive and compares the size that reaches the system heap, which for a large
    // block includes its header and alignment slack. SIZE_MAX in effect refuses nothing.
    static inline std::atomic<size_t> refuseFrom{SIZE_MAX};
    static inline std::atomic<int> mallocs{0};
    // Requests above the small-block limit (the registry's nodes are smaller).
    static inline std::atomic<int> largeMallocs{0};
    // A plain function pointer, so a hook cannot capture anything and has to reach its data
    // through statics or globals.
    static inline void (*onRefuse)() = nullptr;
    static void* Malloc(size_t size)
    {
        // Counted before the refusal check, so refused requests count as well.
        ++mallocs;
        if (size > SmallBlocks::kMaxSize)
            ++largeMallocs;
        if (size >= refuseFrom)
        {
            // The hook runs before null is returned. It may change refuseFrom, and the caller's
            // next try then sees the new bound.
            if (onRefuse)
                onRefuse();
            return nullptr;
        }
        return std::malloc(size);
    }
    // Refuses by the same bound but neither counts nor calls the hook, so the counters show calls
    // of Malloc alone.
    static void* Realloc(void* p, size_t size)
    {
        if (size >= refuseFrom)
            return nullptr;
        return std::realloc(p, size);
    }
    static void Free(void* p) { std::free(p); }
    // Affects just the switches and counters. Blocks already handed out stay valid and can still
    // be freed afterwards.
    static void Reset()
    {
        refuseFrom = SIZE_MAX;
        mallocs = 0;
        largeMallocs = 0;
        onRefuse = nullptr;
    }
};

// Sizes above the small-block limit: these blocks carry the SystemHeapBlock header.
constexpr size_t kLarge = SmallBlocks::kMaxSize + 1;

// One pointer needs a single node of each level. With 8-byte pointers that is 1032 + 1032 + 1032 +
// 264 + 72 = 3432 bytes, and a second pointer in the same leaf adds nothing.
size_t RegistryBytesForOnePointer()
{
    return PointerRegistry::kTableBytes + PointerRegistry::kRootBytes + PointerRegistry::kLevel2Bytes +
           PointerRegistry::kLevel3Bytes + PointerRegistry::kLeafBytes;
}
} // namespace

TEST(PointerRegistry, NodeSizesAreWidenedToSixtyFourBits)
{
    // 129, 129, 33 and 17 words of 4 bytes on a 32-bit system. Here pointers and counts are 8
    // bytes; the leaf keeps 16 words of 32 bits.
    EXPECT_EQ(PointerRegistry::kRootBytes, 129u * sizeof(void*));
    EXPECT_EQ(PointerRegistry::kLevel2Bytes, 129u * sizeof(void*));
    EXPECT_EQ(PointerRegistry::kLevel3Bytes, 33u * sizeof(void*));
    // The 16 words give 512 bits, one per 16-byte granule, so a leaf covers 8 KiB. With 32 leaves
    // below a level 3 node and two levels of 128 above, one root covers 8 KiB * 32 * 128 * 128 = 4
    // GiB.
    EXPECT_EQ(PointerRegistry::kLeafBytes, 16u * 4u + sizeof(size_t));
    EXPECT_EQ(PointerRegistry::kTableBytes, 64u * 16u + sizeof(size_t));
}

TEST(PointerRegistry, RecordsGranuleAlignedAddressesAcrossTheWholeAddressSpace)
{
    // Declared before the registry, which holds its address, so that it is destroyed after the
    // registry.
    std::atomic<size_t> bookkeeping{0};
    PointerRegistry r(&std::malloc, &std::free, &bookkeeping);
    // The registry stores bits only, so any address can be used.
    const uintptr_t addresses[] = {
        0x10, 0x7fff0, 0x55550000a010, 0x7ffff7a00020, 0xffff800000000000, 0xfffffffffffffff0};
    for (uintptr_t a : addresses)
        EXPECT_TRUE(r.Add(reinterpret_cast<void*>(a))) << std::hex << a;
    for (uintptr_t a : addresses)
    {
        EXPECT_TRUE(r.Contains(reinterpret_cast<void*>(a))) << std::hex << a;
        // The next granule must be unknown. For 0x7fff0 it is 0x80000, which belongs to another
        // leaf; for the last address the sum wraps to null, which must be unknown too.
        EXPECT_FALSE(r.Contains(reinterpret_cast<void*>(a + 16))) << std::hex << a;
        // Not a multiple of 16. Rounding it down to its granule would wrongly find the registered
        // address.
        EXPECT_FALSE(r.Contains(reinterpret_cast<void*>(a + 8))) << std::hex << a;
        // Flipping bit 40 keeps the low 32 bits and changes the window, so this fails if the upper
        // half of the address is not compared.
        EXPECT_FALSE(r.Contains(reinterpret_cast<void*>(a ^ (uintptr_t(1) << 40)))) << std::hex << a;
    }
    // Misaligned and null pointers are refused at Add and must leave no node behind, which the
    // zero bookkeeping at the end confirms.
    EXPECT_FALSE(r.Add(reinterpret_cast<void*>(0x1008)));
    EXPECT_FALSE(r.Add(nullptr));
    for (uintptr_t a : addresses)
        EXPECT_TRUE(r.Remove(reinterpret_cast<void*>(a)));
    // A second removal reports false, which lets a caller detect a double release.
    for (uintptr_t a : addresses)
        EXPECT_FALSE(r.Remove(reinterpret_cast<void*>(a)));
    EXPECT_TRUE(r.IsEmpty());
    EXPECT_EQ(bookkeeping.load(), 0u);
}

TEST(PointerRegistry, HoldsSixtyFourWindowsOfFourGigabytesAndReusesFreedOnes)
{
    std::atomic<size_t> bookkeeping{0};
    PointerRegistry r(&std::malloc, &std::free, &bookkeeping);
    // Puts one address in each 4 GiB window, at the same place within it: window(1) is 0x100000100
    // and window(2) is 0x200000100. They differ in the upper 32 bits alone.
    auto window = [](uint64_t w) { return reinterpret_cast<void*>((w << 32) | 0x100); };
    for (uint64_t w = 1; w <= 64; ++w)
        ASSERT_TRUE(r.Add(window(w))) << w;
    // With 64 windows in use there is no entry left for another, so Add has to report failure and
    // not displace an existing window.
    EXPECT_FALSE(r.Add(window(65)));
    for (uint64_t w = 1; w <= 64; ++w)
        EXPECT_TRUE(r.Contains(window(w))) << w;
    // The address was the sole one in its window, so removing it empties the window and frees the
    // entry that window 65 then takes.
    EXPECT_TRUE(r.Remove(window(10)));
    EXPECT_TRUE(r.Add(window(65)));
    EXPECT_TRUE(r.Contains(window(65)));
    EXPECT_FALSE(r.Contains(window(10)));
    // Window 10 is already gone. Its removal returns false, which does not matter here.
    for (uint64_t w = 1; w <= 65; ++w)
        r.Remove(window(w));
    EXPECT_TRUE(r.IsEmpty());
    EXPECT_EQ(bookkeeping.load(), 0u);
}

TEST(PointerRegistry, NodesAreSharedAndFreedWhenEmpty)
{
    std::atomic<size_t> bookkeeping{0};
    PointerRegistry r(&std::malloc, &std::free, &bookkeeping);
    auto* a = reinterpret_cast<void*>(uintptr_t(0x7f0000001000));
    auto* b = reinterpret_cast<void*>(uintptr_t(0x7f0000001010)); // same leaf
    r.Add(a);
    EXPECT_EQ(bookkeeping.load(), RegistryBytesForOnePointer());
    r.Add(b);
    EXPECT_EQ(bookkeeping.load(), RegistryBytesForOnePointer());
    r.Add(a); // twice is harmless
    r.Remove(a);
    EXPECT_TRUE(r.Contains(b));
    EXPECT_EQ(bookkeeping.load(), RegistryBytesForOnePointer());
    r.Remove(b);
    // Had the repeated Add of a been counted twice, the leaf would still look occupied and its
    // nodes would not have been freed.
    EXPECT_EQ(bookkeeping.load(), 0u);
}

TEST(VexelDefaultAllocator, BlocksAreAlignedAndPaddingBytesRead0xAA)
{
    VexelDefaultAllocator<LowLevelAllocator> a("TEST_VEXEL");
    int withPadding = 0;
    std::vector<void*> blocks;
    // The mix of alignments and of 24 sizes in steps of 8 varies the addresses the system returns,
    // and with them the padding needed in front of the header.
    for (size_t alignment : {size_t(16), size_t(32), size_t(64), size_t(128), size_t(4096)})
    {
        for (int i = 0; i < 24; ++i)
        {
            void* p = a.Allocate(kLarge + 40 + size_t(i) * 8, alignment);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignment, 0u);
            EXPECT_EQ(a.GetPtrSize(p), kLarge + 40 + size_t(i) * 8);
            // Padding lies between the start of the system's block and the header. It is zero when
            // the pointer just behind the header is already aligned.
            size_t padding = SystemHeapBlock::GetPadding(p);
            EXPECT_LT(padding, alignment);
            if (padding != 0)
            {
                ++withPadding;
                const unsigned char* base = static_cast<const unsigned char*>(SystemHeapBlock::GetBase(p));
                // The last 8 padding bytes hold the padding's length, so the fill pattern stops
                // before them. With padding 48, bytes 0 to 39 read 0xAA, the word at 40 holds 48
                // and the header starts at 48.
                for (size_t k = 0; k + 8 < padding; ++k)
                {
                    ASSERT_EQ(base[k], 0xAA) << k;
                }
                EXPECT_EQ(*reinterpret_cast<const uint64_t*>(base + padding - 8), padding);
                EXPECT_EQ(base + padding + SystemHeapBlock::kHeaderSize, p);
            }
            blocks.push_back(p);
        }
    }
    // Makes sure the branch above was taken at least once; otherwise its checks would pass without
    // having run.
    EXPECT_GT(withPadding, 0);
    for (void* p : blocks)
        a.Deallocate(p);
    EXPECT_EQ(a.GetNumberOfAllocations(), 0u);
}

TEST(VexelDefaultAllocator, CountersAndBookkeepingFollowEachLargeBlock)
{
    VexelDefaultAllocator<LowLevelAllocator> a("TEST_VEXEL");
    EXPECT_EQ(a.GetBookkeepingMemorySize(), 0u);
    void* p = a.Allocate(kLarge + 1000, 16);
    // The header, plus the most that aligning to 16 can waste. This is reserved whether or not the
    // bytes are needed.
    const size_t overhead = SystemHeapBlock::kDefaultOverhead; // 16 + 16 - 1
    EXPECT_EQ(overhead, 31u);
    EXPECT_EQ(a.GetAllocatedMemorySize(), kLarge + 1000);
    EXPECT_EQ(a.GetReservedMemorySize(), kLarge + 1000 + overhead);
    // The per-block overhead counts as both reserved memory and bookkeeping, while the registry's
    // nodes appear in the bookkeeping alone.
    EXPECT_EQ(a.GetBookkeepingMemorySize(), overhead + RegistryBytesForOnePointer());
    EXPECT_EQ(a.GetNumberOfAllocations(), 1u);
    void* q = a.Allocate(kLarge + 500, 16);
    // Both blocks are live here: kLarge + 1000 and kLarge + 500. The peak must keep this value
    // after they are released and after the clean-up.
    EXPECT_EQ(a.GetPeakAllocatedMemorySize(), 2 * kLarge + 1500);
    a.Deallocate(p);
    a.Deallocate(q);
    EXPECT_EQ(a.GetAllocatedMemorySize(), 0u);
    // The released blocks are kept for reuse: reserved until the clean-up gives them back.
    EXPECT_EQ(a.GetReservedMemorySize(), a.GetKeptLargeBytes());
    if (VexelDefaultAllocator<LowLevelAllocator>::kKeepsLargeBlocks)
    {
        EXPECT_GE(a.GetKeptLargeBytes(), 2 * kLarge + 1500);
    }
    a.FrameMaintenance(true);
    EXPECT_EQ(a.GetReservedMemorySize(), 0u);
    EXPECT_EQ(a.GetBookkeepingMemorySize(), 0u);
    EXPECT_EQ(a.GetPeakAllocatedMemorySize(), 2 * kLarge + 1500);
}

TEST(VexelDefaultAllocator, AReleasedLargeBlockServesALaterRequestThatNeedsMoreThanHalfOfIt)
{
    if (!VexelDefaultAllocator<TestHeap>::kKeepsLargeBlocks)
        GTEST_SKIP() << "builds with the address sanitizer keep no released block";
    TestHeap::Reset();
    VexelDefaultAllocator<TestHeap> a("TEST_VEXEL");
    using Allocator = VexelDefaultAllocator<TestHeap>;
    const size_t size = 1024 * 1024;
    void* p = a.Allocate(size, 16);
    ASSERT_NE(p, nullptr);
    std::memset(p, 1, size);
    a.Deallocate(p);
    EXPECT_EQ(a.GetKeptLargeBlockCount(), 1u);
    // The large counter is used because registry nodes come from the same heap and would disturb
    // the plain count.
    const int mallocs = TestHeap::largeMallocs.load();

    // A little smaller, or the same with a larger alignment: the kept block, no system call.
    void* q = a.Allocate(size - 4096, 64);
    EXPECT_EQ(TestHeap::largeMallocs.load(), mallocs);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(q) % 64, 0u);
    EXPECT_EQ(a.GetPtrSize(q), size - 4096);
    EXPECT_EQ(a.GetKeptLargeBlockCount(), 0u);
    EXPECT_EQ(a.GetKeptLargeBytes(), 0u);
    a.Deallocate(q);

    // Less than half of it, or more than it holds: a new block.
    void* small = a.Allocate(size / 2 - 4096, 16);
    EXPECT_EQ(TestHeap::largeMallocs.load(), mallocs + 1);
    void* large = a.Allocate(2 * size, 16);
    EXPECT_EQ(TestHeap::largeMallocs.load(), mallocs + 2);
    EXPECT_EQ(a.GetKeptLargeBlockCount(), 1u);
    a.Deallocate(small);
    a.Deallocate(large);

    // At most kKeptLargeBlocks blocks and kKeptLargeBytes bytes are kept; the oldest go first.
    std::vector<void*> blocks;
    // The blocks are all live before any is released, so the releases offer four more than may be
    // kept.
    for (size_t i = 0; i < Allocator::kKeptLargeBlocks + 4; ++i)
        blocks.push_back(a.Allocate(kLarge + i * 4096, 16));
    for (void* b : blocks)
        a.Deallocate(b);
    EXPECT_EQ(a.GetKeptLargeBlockCount(), Allocator::kKeptLargeBlocks);
    // Only 64 KiB remain under the byte bound beside this block, so keeping it can require several
    // older blocks to go.
    void* huge = a.Allocate(Allocator::kKeptLargeBytes - 64 * 1024, 16);
    a.Deallocate(huge);
    EXPECT_LE(a.GetKeptLargeBytes(), Allocator::kKeptLargeBytes);
    void* tooLarge = a.Allocate(Allocator::kKeptLargeBytes + 1, 16);
    // Read after the allocation, since making a block may itself change what is kept. The
    // comparison then covers the release alone.
    const size_t keptBefore = a.GetKeptLargeBytes();
    a.Deallocate(tooLarge);
    EXPECT_EQ(a.GetKeptLargeBytes(), keptBefore) << "a block above the bound is not kept";

    a.FrameMaintenance(true);
    EXPECT_EQ(a.GetKeptLargeBlockCount(), 0u);
    // With no large block live or kept, what remains reserved belongs to the small-block heap.
    EXPECT_EQ(a.GetReservedMemorySize(), a.GetSmallBlockHeap().GetReservedBytes());
}

TEST(VexelDefaultAllocator, ARefusedRequestGivesTheKeptBlocksBackAndTriesAgain)
{
    if (!VexelDefaultAllocator<TestHeap>::kKeepsLargeBlocks)
        GTEST_SKIP() << "builds with the address sanitizer keep no released block";
    TestHeap::Reset();
    VexelDefaultAllocator<TestHeap> a("TEST_VEXEL");
    // Leaves one kept block of kLarge bytes, too small for the request below.
    a.Deallocate(a.Allocate(kLarge, 16));
    ASSERT_EQ(a.GetKeptLargeBlockCount(), 1u);
    // The system refuses the first try only.
    static int s_Refusals;
    s_Refusals = 0;
    TestHeap::refuseFrom = 4 * kLarge;
    // Lifting the bound during the first refusal lets the second try succeed. A count of one
    // therefore shows that exactly one refusal came before the success.
    TestHeap::onRefuse = []
    {
        ++s_Refusals;
        TestHeap::refuseFrom = SIZE_MAX;
    };
    void* p = a.Allocate(4 * kLarge, 16);
    EXPECT_NE(p, nullptr);
    EXPECT_EQ(s_Refusals, 1);
    EXPECT_EQ(a.GetKeptLargeBlockCount(), 0u);
    a.Deallocate(p);
    a.FrameMaintenance(true);
    TestHeap::Reset();
}

// Threads releasing and making large blocks at once never receive the same block: each fills its
// block with its own byte and finds it unchanged before releasing it.
TEST(VexelDefaultAllocator, KeptLargeBlocksGoToOneThreadAtATime)
{
    VexelDefaultAllocator<LowLevelAllocator> a("TEST_VEXEL");
    std::atomic<int> errors{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [&, t]
            {
                for (int i = 0; i < 300; ++i)
                {
                    // As 7 and 16 have no common factor, the sizes run through all 16 steps, from
                    // kLarge to kLarge + 245760. The threads are offset by one step, so a block
                    // released by one often suits another.
                    const size_t size = kLarge + size_t((i * 7 + t) % 16) * 16384;
                    auto* p = static_cast<unsigned char*>(a.Allocate(size, 16));
                    // The fill byte starts at 1, so zeroed memory cannot pass for a thread's own
                    // mark.
                    std::memset(p, t + 1, size);
                    // Gives the other threads a chance to run between the write and the check,
                    // where a block handed out twice would be overwritten.
                    std::this_thread::yield();
                    if (p[0] != t + 1 || p[size / 2] != t + 1 || p[size - 1] != t + 1)
                        ++errors;
                    a.Deallocate(p);
                }
            });
    for (std::thread& th : threads)
        th.join();
    EXPECT_EQ(errors.load(), 0);
    EXPECT_EQ(a.GetNumberOfAllocations(), 0u);
    EXPECT_LE(a.GetKeptLargeBlockCount(), VexelDefaultAllocator<LowLevelAllocator>::kKeptLargeBlocks);
}

TEST(VexelDefaultAllocator, CountersFollowEachSmallBlock)
{
    VexelDefaultAllocator<LowLevelAllocator> a("TEST_VEXEL");
    void* p = a.Allocate(1000, 16);
    void* q = a.Allocate(500, 16);
    // Small blocks are counted at the requested size, 1000 + 500, not at the size of the slot they
    // occupy.
    EXPECT_EQ(a.GetAllocatedMemorySize(), 1500u);
    EXPECT_EQ(a.GetNumberOfAllocations(), 2u);
    EXPECT_EQ(a.GetPtrSize(p), 1000u);
    EXPECT_EQ(a.GetPeakAllocatedMemorySize(), 1500u);
    // The small-block heap can be off, in which case the reserved and bookkeeping figures follow
    // other rules.
    if (a.GetSmallBlockHeap().IsEnabled())
    {
        // Pages are reserved; each live block has one state word of bookkeeping.
        EXPECT_GE(a.GetReservedMemorySize(), 1500u);
        EXPECT_EQ(a.GetBookkeepingMemorySize(), 2 * SmallBlocks::kStateBytes);
    }
    a.Deallocate(p);
    a.Deallocate(q);
    EXPECT_EQ(a.GetAllocatedMemorySize(), 0u);
    EXPECT_EQ(a.GetNumberOfAllocations(), 0u);
    EXPECT_EQ(a.GetBookkeepingMemorySize(), 0u);
    EXPECT_EQ(a.GetPeakAllocatedMemorySize(), 1500u);
    EXPECT_TRUE(a.CheckIntegrity());
}

TEST(VexelDefaultAllocator, ContainsIsExact)
{
    VexelDefaultAllocator<LowLevelAllocator> a("TEST_VEXEL");
    VexelDefaultAllocator<LowLevelAllocator> other("TEST_OTHER");
    char* p = static_cast<char*>(a.Allocate(256, 16));
    void* q = other.Allocate(256, 16);
    EXPECT_TRUE(a.Contains(p));
    // Inside the block and aligned to 16, so alignment alone cannot rule it out. Just the start of
    // a block counts as contained.
    EXPECT_FALSE(a.Contains(p + 16));
    EXPECT_FALSE(a.Contains(p + 1));
    EXPECT_FALSE(a.Contains(q));
    EXPECT_FALSE(a.Contains(nullptr));
    int local;
    EXPECT_FALSE(a.Contains(&local));
    // A refusal must leave the other allocator's block untouched, since that allocator still
    // releases it below.
    EXPECT_FALSE(a.TryDeallocate(q));
    EXPECT_FALSE(a.TryDeallocate(p + 16));
    EXPECT_TRUE(a.TryDeallocate(p));
    EXPECT_FALSE(a.Contains(p));
    other.Deallocate(q);
}

TEST(VexelDefaultAllocator, ReallocateKeepsContentsAndRegistration)
{
    VexelDefaultAllocator<LowLevelAllocator> a("TEST_VEXEL");
    unsigned char* p = static_cast<unsigned char*>(a.Allocate(100, 64));
    for (int i = 0; i < 100; ++i)
        p[i] = static_cast<unsigned char>(i);
    a.SetPtrLabel(p, 42);
    // Grows and shrinks in turn, so that both directions and a large change of size are covered.
    // The smallest size is 50, which is why just the first 50 bytes can be compared after each
    // step.
    for (size_t size : {size_t(5000), size_t(50), size_t(200000), size_t(70)})
    {
        unsigned char* q = static_cast<unsigned char*>(a.Reallocate(p, size, 64));
        ASSERT_NE(q, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(q) % 64, 0u);
        for (size_t i = 0; i < 50; ++i)
            ASSERT_EQ(q[i], static_cast<unsigned char>(i));
        EXPECT_TRUE(a.Contains(q));
        // The block may stay in place. If it moved, the old address must no longer be registered;
        // it is used here as a value and not read through.
        if (q != p)
        {
            EXPECT_FALSE(a.Contains(p));
        }
        EXPECT_EQ(a.GetPtrSize(q), size);
        EXPECT_EQ(a.GetPtrLabel(q), 42);
        // Exactly the new size: the old block's bytes have to leave the counter when the block is
        // replaced.
        EXPECT_EQ(a.GetAllocatedMemorySize(), size);
        p = q;
    }
    // A smaller alignment than the block was made with moves the block safely.
    unsigned char* big = static_cast<unsigned char*>(a.Allocate(64, 4096));
    std::memset(big, 7, 64);
    unsigned char* moved = static_cast<unsigned char*>(a.Reallocate(big, 64, 16));
    ASSERT_NE(moved, nullptr);
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(moved[i], 7);
    a.Deallocate(moved);
    a.Deallocate(p);
    EXPECT_EQ(a.GetNumberOfAllocations(), 0u);
    EXPECT_EQ(a.GetBookkeepingMemorySize(), 0u);
}

TEST(VexelDefaultAllocator, SystemRefusalsLeaveEverythingAsItWas)
{
    TestHeap::Reset();
    VexelDefaultAllocator<TestHeap> a("TEST_VEXEL");
    char* p = static_cast<char*>(a.Allocate(kLarge, 16));
    std::strcpy(p, "kept");
    // Stays above the registry's node sizes, so the refusals below hit the large blocks and not
    // the bookkeeping.
    TestHeap::refuseFrom = 2 * kLarge;
    EXPECT_EQ(a.Allocate(3 * kLarge, 16), nullptr);
    // As with realloc, a failure returns null and leaves the old block valid, with its contents,
    // registration and counters unchanged.
    EXPECT_EQ(a.Reallocate(p, 3 * kLarge, 16), nullptr);
    EXPECT_TRUE(a.Contains(p));
    EXPECT_STREQ(p, "kept");
    EXPECT_EQ(a.GetAllocatedMemorySize(), kLarge);
    EXPECT_EQ(a.GetNumberOfAllocations(), 1u);
    TestHeap::Reset();
    a.Deallocate(p);
    EXPECT_EQ(a.GetBookkeepingMemorySize(), 0u);
}

TEST(IphoneNewLabelAllocator, KnowsItsBlocksExactly)
{
    IphoneNewLabelAllocator a;
    EXPECT_STREQ(a.GetName(), "IOS new_delete");
    void* p = a.Allocate(10, 16);
    // Reading the pointer back through a volatile keeps the compiler from reasoning about this
    // block or removing the malloc and free pair.
    void* volatile opaque = std::malloc(64);
    void* foreign = opaque;
    EXPECT_TRUE(a.Contains(p));
    EXPECT_FALSE(a.Contains(foreign)); // never asks the system heap about a foreign pointer
    // The false result also means the foreign block was not freed, so std::free below is its first
    // release.
    EXPECT_FALSE(a.TryDeallocate(foreign));
    EXPECT_EQ(a.GetPtrSize(p), 10u);
    a.Deallocate(p);
    EXPECT_FALSE(a.Contains(p));
    std::free(foreign);
}

TEST(VexelDefaultAllocator, ManyThreadsShareOneAllocator)
{
    VexelDefaultAllocator<LowLevelAllocator> a("TEST_VEXEL");
    std::vector<std::thread> threads;
    std::atomic<int> errors{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [&, t]
            {
                std::vector<unsigned char*> mine;
                for (int i = 0; i < 5000; ++i)
                {
                    auto* p = static_cast<unsigned char*>(a.Allocate(16 + size_t(i % 700), 16));
                    p[0] = static_cast<unsigned char>(t);
                    mine.push_back(p);
                    if (mine.size() > 50)
                    {
                        // The vector holds 51 entries here and does not change before the erase,
                        // so both index expressions pick the same element. Releasing from varying
                        // positions mixes the order in which blocks return.
                        unsigned char* q = mine[size_t(i) % mine.size()];
                        // The lookup runs while other threads add and remove pointers, so it also
                        // tests reading the registry during changes.
                        if (q[0] != t || !a.Contains(q))
                            ++errors;
                        a.Deallocate(q);
                        mine.erase(mine.begin() + (i % long(mine.size())));
                    }
                }
                for (unsigned char* p : mine)
                    a.Deallocate(p);
            });
    for (std::thread& th : threads)
        th.join();
    EXPECT_EQ(errors.load(), 0);
    EXPECT_EQ(a.GetNumberOfAllocations(), 0u);
    EXPECT_EQ(a.GetBookkeepingMemorySize(), 0u);
}

TEST(DynamicHeapAllocator, AnEmptiedPoolIsKeptForReuseWithinTheLimit)
{
    TestHeap::Reset();
    const size_t block = 65536;
    DynamicHeapAllocator<TestHeap> heap(block, 0, true, "TEST_HEAP");
    void* p = heap.Allocate(100, 16);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(heap.GetPoolCount(), 1u);
    EXPECT_EQ(heap.GetReservedMemorySize(), block);
    EXPECT_TRUE(heap.Contains(p));
    // Pools round sizes up, so the usable size may exceed the request. The allocated counter
    // follows the rounded size, as the next check shows.
    EXPECT_GE(heap.GetPtrSize(p), 100u);
    EXPECT_EQ(heap.GetAllocatedMemorySize(), heap.GetPtrSize(p));
    EXPECT_TRUE(heap.CheckIntegrity());
    heap.Deallocate(p);
    EXPECT_EQ(heap.GetPoolCount(), 1u);
    EXPECT_EQ(heap.GetReservedMemorySize(), block);
    EXPECT_EQ(heap.GetAllocatedMemorySize(), 0u);
    EXPECT_FALSE(heap.Contains(p));
    EXPECT_TRUE(heap.CheckIntegrity());

    // An allocate-release cycle next to the empty heap asks the system for nothing.
    const int mallocs = TestHeap::mallocs.load();
    for (int i = 0; i < 1000; ++i)
    {
        void* q = heap.Allocate(64 + size_t(i % 7) * 16, 16);
        ASSERT_NE(q, nullptr);
        heap.Deallocate(q);
    }
    EXPECT_EQ(TestHeap::mallocs.load(), mallocs);

    // Only one emptied pool is kept: with two pools emptied, one goes back.
    std::vector<void*> blocks;
    // A 65536-byte pool holds at most eight blocks of 8000 bytes, so the loop ends once the first
    // two pools cannot serve another.
    while (heap.GetPoolCount() < 3)
        blocks.push_back(heap.Allocate(8000, 16));
    for (void* q : blocks)
        heap.Deallocate(q);
    EXPECT_EQ(heap.GetPoolCount(), DynamicHeapAllocator<TestHeap>::kKeptEmptyPools);
    EXPECT_EQ(heap.GetReservedMemorySize(), block);
    EXPECT_TRUE(heap.CheckIntegrity());
    // Clean-up maintenance gives the kept pool back.
    heap.FrameMaintenance(true);
    EXPECT_EQ(heap.GetPoolCount(), 0u);
    EXPECT_EQ(heap.GetReservedMemorySize(), 0u);
    EXPECT_TRUE(heap.CheckIntegrity());
}

TEST(DynamicHeapAllocator, InteriorPointersAreRefusedWhateverTheBytesBeforeThem)
{
    DynamicHeapAllocator<LowLevelAllocator> heap(1048576, 0, true, "TEST_HEAP");
    unsigned char* p = static_cast<unsigned char*>(heap.Allocate(256, 16));
    // Larger than the 1 MiB pool size, so it becomes a separate system block and both kinds of
    // block are covered.
    unsigned char* large = static_cast<unsigned char*>(heap.Allocate(2000000, 16));
    ASSERT_NE(p, nullptr);
    ASSERT_NE(large, nullptr);
    uint64_t ownHeader;
    std::memcpy(&ownHeader, p - 8, 8); // the pool's size word of the block
    uint64_t largeSize = SystemHeapBlock::SizeWord(large);
    uint64_t largeTag;
    std::memcpy(&largeTag, large - 16, 8); // label tag and check word
    // Words that look like block headers: a small used block of 32 bytes, the block's own
    // header, and the large block's header.
    const uint64_t planted[] = {32, 33, ownHeader, largeSize, largeTag};
    for (unsigned char* base : {p, large})
        for (size_t offset : {size_t(16), size_t(32), size_t(48), size_t(128)})
            for (uint64_t word : planted)
            {
                // Offsets start at 16, so the 16 bytes planted in front of inner stay within the
                // caller's own data and the real header is not touched.
                unsigned char* inner = base + offset;
                std::memcpy(inner - 8, &word, 8);
                std::memcpy(inner - 16, &largeTag, 8);
                EXPECT_FALSE(heap.Contains(inner)) << offset << " " << word;
                EXPECT_EQ(heap.GetPtrSize(inner), 0u) << offset << " " << word;
                EXPECT_FALSE(heap.TryDeallocate(inner)) << offset << " " << word;
                // Null here means refused. Treating the unknown pointer as a fresh request would
                // add an allocation, which the count of two below would reveal.
                EXPECT_EQ(heap.Reallocate(inner, 512, 16), nullptr) << offset << " " << word;
            }
    EXPECT_EQ(heap.GetPoolCount(), 1u);
    EXPECT_EQ(heap.GetNumberOfAllocations(), 2u);
    EXPECT_TRUE(heap.CheckIntegrity());
    EXPECT_TRUE(heap.Contains(p));
    heap.Deallocate(p);
    heap.Deallocate(large);
    EXPECT_EQ(heap.GetNumberOfAllocations(), 0u);
    EXPECT_TRUE(heap.CheckIntegrity());
}

TEST(DynamicHeapAllocator, CheckIntegrityNoticesDamagedBlocks)
{
    DynamicHeapAllocator<LowLevelAllocator> heap(1048576, 0, true, "TEST_HEAP");
    unsigned char* a = static_cast<unsigned char*>(heap.Allocate(256, 16));
    unsigned char* b = static_cast<unsigned char*>(heap.Allocate(256, 16));
    unsigned char* large = static_cast<unsigned char*>(heap.Allocate(2000000, 16));
    EXPECT_TRUE(heap.CheckIntegrity());
    // An overrun of a into b's size word.
    uint64_t saved;
    std::memcpy(&saved, b - 8, 8);
    // Flips one bit and so changes the stored word by 256. The word must be restored before b is
    // released, because the pool relies on it.
    const uint64_t damaged = saved ^ 0x100;
    std::memcpy(b - 8, &damaged, 8);
    EXPECT_FALSE(heap.CheckIntegrity());
    std::memcpy(b - 8, &saved, 8);
    EXPECT_TRUE(heap.CheckIntegrity());
    // An underrun of the large block into its header.
    SystemHeapBlock::CheckWord(large) = 0;
    EXPECT_FALSE(heap.CheckIntegrity());
    SystemHeapBlock::CheckWord(large) = SystemHeapBlock::kCheckWord;
    EXPECT_TRUE(heap.CheckIntegrity());
    heap.Deallocate(a);
    heap.Deallocate(b);
    heap.Deallocate(large);
}

TEST(VexelDefaultAllocator, InteriorPointersAreRefusedWhateverTheBytesBeforeThem)
{
    VexelDefaultAllocator<LowLevelAllocator> a("TEST_VEXEL");
    for (size_t size : {size_t(256), size_t(4000), kLarge + 256})
    {
        unsigned char* p = static_cast<unsigned char*>(a.Allocate(size, 16));
        ASSERT_NE(p, nullptr);
        std::memset(p, 0, 256);
        uint8_t header[16];
        // Must be copied before the loop, while the bytes in front of p are the allocator's own.
        std::memcpy(header, p - 16, 16); // a header-like copy: for large blocks the real header
        for (size_t offset : {size_t(16), size_t(32), size_t(48), size_t(128)})
        {
            unsigned char* inner = p + offset;
            std::memcpy(inner - 16, header, 16);
            const uint64_t sizeWord = uint64_t(32) << 1;
            // Replaces the second half of the copied header, so the candidate has a plausible
            // first half and a size word of 64.
            std::memcpy(inner - 8, &sizeWord, 8);
            EXPECT_FALSE(a.Contains(inner)) << size << " " << offset;
            EXPECT_FALSE(a.TryDeallocate(inner)) << size << " " << offset;
        }
        EXPECT_EQ(a.GetNumberOfAllocations(), 1u);
        EXPECT_TRUE(a.Contains(p));
        EXPECT_TRUE(a.TryDeallocate(p));
        // The pointer is no longer registered, so it is refused even if its memory is still held
        // for reuse.
        EXPECT_FALSE(a.TryDeallocate(p)); // a second release is refused
        EXPECT_EQ(a.GetNumberOfAllocations(), 0u);
    }
    EXPECT_TRUE(a.CheckIntegrity());
}

TEST(DynamicHeapAllocator, QuarterBlockRequestsNeverScanThePools)
{
    const size_t block = 65536;
    DynamicHeapAllocator<LowLevelAllocator> heap(block, 0, true, "TEST_HEAP");
    // No pool yet: a quarter-block request is a large allocation and makes no pool.
    void* large = heap.Allocate(block / 4, 16);
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(heap.GetPoolCount(), 0u);
    // Fill one pool with 12 KiB blocks until a second one is made.
    std::vector<void*> small;
    // 12288 bytes is below the quarter-block size of 16384, so these requests may create pools. At
    // most five fit in 65536 bytes, and the sixth leads to the second pool.
    while (heap.GetPoolCount() < 2)
        small.push_back(heap.Allocate(12 * 1024, 16));
    // The most recent pool has room for a quarter-block request: it is served there.
    void* fits = heap.Allocate(block / 4, 16);
    EXPECT_EQ(heap.GetPoolCount(), 2u);
    // Once the most recent pool is full, a quarter-block request becomes large even though a
    // smaller request would still make a new pool.
    std::vector<void*> more;
    while (true)
    {
        void* q = heap.Allocate(block / 4, 16);
        more.push_back(q);
        if (heap.GetReservedMemorySize() > 2 * block)
            break;
        if (more.size() > 10)
            break;
    }
    EXPECT_EQ(heap.GetPoolCount(), 2u);
    EXPECT_TRUE(heap.CheckIntegrity());
    for (void* q : more)
        heap.Deallocate(q);
    heap.Deallocate(fits);
    for (void* q : small)
        heap.Deallocate(q);
    heap.Deallocate(large);
    EXPECT_EQ(heap.GetNumberOfAllocations(), 0u);
    EXPECT_EQ(heap.GetAllocatedMemorySize(), 0u);
    EXPECT_LE(heap.GetReservedMemorySize(), block); // one emptied pool is kept
    EXPECT_TRUE(heap.CheckIntegrity());
}

TEST(DynamicHeapAllocator, ReallocateInPoolsAndAcrossToLargeBlocks)
{
    DynamicHeapAllocator<LowLevelAllocator> heap(1048576, 0, true, "TEST_HEAP");
    unsigned char* p = static_cast<unsigned char*>(heap.Allocate(64, 16));
    for (int i = 0; i < 64; ++i)
        p[i] = static_cast<unsigned char>(i);
    // The sizes move within a pool, then to 3000000, which exceeds the 1 MiB pool size, and back.
    // The smallest is 40, hence the comparison of 40 bytes.
    for (size_t size : {size_t(128), size_t(1000), size_t(40), size_t(600000), size_t(3000000), size_t(100)})
    {
        unsigned char* q = static_cast<unsigned char*>(heap.Reallocate(p, size, 16));
        ASSERT_NE(q, nullptr) << size;
        for (int i = 0; i < 40; ++i)
            ASSERT_EQ(q[i], static_cast<unsigned char>(i)) << size;
        EXPECT_TRUE(heap.Contains(q));
        EXPECT_GE(heap.GetPtrSize(q), size);
        EXPECT_EQ(heap.GetAllocatedMemorySize(), heap.GetPtrSize(q));
        p = q;
    }
    EXPECT_TRUE(heap.CheckIntegrity());
    // A size of zero releases the block and returns null, so this null is not a failure and p must
    // not be released again.
    EXPECT_EQ(heap.Reallocate(p, 0, 16), nullptr);
    EXPECT_EQ(heap.GetNumberOfAllocations(), 0u);
}

TEST(DynamicHeapAllocator, RoundingOverflowIsRefused)
{
    DynamicHeapAllocator<LowLevelAllocator> heap(1048576, 0, true, "TEST_HEAP");
    LogCapture capture;
    // Rounding up to a multiple of 16 would wrap: SIZE_MAX - 3 + 15 gives 11, which rounds down to
    // 0. Without the check, a huge request would turn into an empty one.
    EXPECT_EQ(heap.Allocate(SIZE_MAX - 3, 16), nullptr);
    EXPECT_LOGGED(capture, "Size overflow in allocator.", kLogModeErrorAndScript, 96);
    // This size, 2^63 on a 64-bit system, can be rounded without wrapping and still has to be
    // refused.
    EXPECT_EQ(heap.Allocate(SIZE_MAX / 2 + 1, 16), nullptr);
    EXPECT_EQ(heap.GetNumberOfAllocations(), 0u);
}

namespace
{
// The hook takes no arguments, so it finds the heap under test here. It has to be set before the
// hook is installed.
DynamicHeapAllocator<TestHeap>* g_ProbedHeap = nullptr;
std::atomic<int> g_LockFreeDuringProbe{0};
std::atomic<int> g_LockHeldDuringProbe{0};

// Called by the test heap inside each refused large request: another thread must be able to
// take the heap's mutex, i.e. the heap holds no lock while it asks and sleeps.
void CheckHeapUnlocked()
{
    std::thread other(
        []
        {
            // TryLock and not a blocking lock: the hook waits for this thread, so blocking on a
            // mutex held by the allocating thread would deadlock.
            if (g_ProbedHeap->GetMutex().TryLock())
            {
                g_ProbedHeap->GetMutex().Unlock();
                ++g_LockFreeDuringProbe;
            }
            else
                ++g_LockHeldDuringProbe;
        });
    // Joined inside the hook so that the result is counted before the heap goes on to its next
    // try.
    other.join();
}
} // namespace

TEST(DynamicHeapAllocator, LargeAllocationProbesFiveTimesWithoutHoldingTheLock)
{
    TestHeap::Reset();
    DynamicHeapAllocator<TestHeap> heap(65536, 0, true, "TEST_HEAP");
    g_ProbedHeap = &heap;
    g_LockFreeDuringProbe = 0;
    g_LockHeldDuringProbe = 0;
    // Refuses from 1 MiB, below the 2 MiB requested, so each try for the large block reaches the
    // hook.
    TestHeap::refuseFrom = 1u << 20;
    TestHeap::onRefuse = CheckHeapUnlocked;
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(heap.Allocate(2u << 20, 16), nullptr);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Clears the hook before the heap goes out of scope, so g_ProbedHeap is not followed later,
    // and lets the allocation at the end succeed.
    TestHeap::Reset();
    EXPECT_EQ(g_LockFreeDuringProbe.load(), 5);
    EXPECT_EQ(g_LockHeldDuringProbe.load(), 0);
    // Five tries have four pauses between them, adding up to 0.5 seconds. The lower bound leaves
    // some room for timer error, the upper one for a busy machine.
    EXPECT_GE(seconds, 0.45); // 0.05 + 0.1 + 0.15 + 0.2 seconds of sleep
    EXPECT_LT(seconds, 5.0);
    EXPECT_EQ(heap.GetNumberOfAllocations(), 0u);
    // The heap still works afterwards.
    void* p = heap.Allocate(100, 16);
    EXPECT_NE(p, nullptr);
    heap.Deallocate(p);
}

TEST(DynamicHeapAllocator, NewPoolsHalveUntilTheSystemGivesOne)
{
    TestHeap::Reset();
    DynamicHeapAllocator<TestHeap> heap(1048576, 0, true, "TEST_HEAP");
    // The bound lies between 262144 and 524288, so exactly two halvings are needed. The request of
    // 1000 bytes fits easily in the smaller pool.
    TestHeap::refuseFrom = 300000; // 1 MiB and 512 KiB refused, 256 KiB given
    void* p = heap.Allocate(1000, 16);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(heap.GetReservedMemorySize(), 262144u);
    TestHeap::Reset();
    heap.Deallocate(p);
}

TEST(DynamicHeapAllocator, ManyThreadsShareTheLockedHeap)
{
    DynamicHeapAllocator<LowLevelAllocator> heap(262144, 0, true, "TEST_HEAP");
    std::vector<std::thread> threads;
    std::atomic<int> errors{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [&, t]
            {
                std::vector<unsigned char*> mine;
                for (int i = 0; i < 3000; ++i)
                {
                    // Sizes range from 16 to 9015 bytes, far below a quarter of the pool size, so
                    // the threads compete for the pools and not for separate large blocks.
                    size_t size = 16 + size_t((i * 37 + t * 11) % 9000);
                    auto* p = static_cast<unsigned char*>(heap.Allocate(size, 16));
                    // Counted instead of asserted, since a fatal assertion in a thread's lambda
                    // would return from that lambda alone.
                    if (p == nullptr)
                    {
                        ++errors;
                        continue;
                    }
                    p[0] = static_cast<unsigned char>(t);
                    // Touches the far end too. In a block shorter than requested, this could
                    // damage the next block's size word, which CheckIntegrity looks at in the end.
                    p[size - 1] = static_cast<unsigned char>(t);
                    mine.push_back(p);
                    if (mine.size() > 40)
                    {
                        // Releases the oldest first, so frees trail the allocations by about 40
                        // blocks.
                        unsigned char* q = mine.front();
                        if (q[0] != t)
                            ++errors;
                        heap.Deallocate(q);
                        mine.erase(mine.begin());
                    }
                }
                for (unsigned char* p : mine)
                    heap.Deallocate(p);
            });
    for (std::thread& th : threads)
        th.join();
    EXPECT_EQ(errors.load(), 0);
    EXPECT_TRUE(heap.CheckIntegrity());
    EXPECT_EQ(heap.GetNumberOfAllocations(), 0u);
    EXPECT_LE(heap.GetPoolCount(), DynamicHeapAllocator<LowLevelAllocator>::kKeptEmptyPools);
    heap.FrameMaintenance(true);
    EXPECT_EQ(heap.GetReservedMemorySize(), 0u);
}

TEST(BatchAllocator, PlacesArraysInOneBlockAndFillsNestedPointers)
{
    struct Mesh
    {
        float* positions;
        int* indices;
    };
    Mesh* meshes = nullptr;
    uint16_t* flags = nullptr;
    BatchAllocator plan;
    EXPECT_EQ(plan.GetLargestAlignment(), 4u);
    // The plan keeps track of the pointer variable and fills it at Commit, so meshes must stay in
    // scope until then. The returned index names this array as parent of the nested ones.
    int meshEntry = plan.Add(meshes, 2);
    plan.Add(flags, 3);
    // Arrays whose addresses go into the mesh array (offsets of the pointer fields).
    plan.Add(reinterpret_cast<void*>(offsetof(Mesh, positions)), meshEntry, sizeof(float), 10, 64);
    // Skips one whole Mesh to reach the second element's indices: 16 + 8 = 24 with 8-byte
    // pointers. The two fields that are not planned are not read below.
    plan.Add(reinterpret_cast<void*>(sizeof(Mesh) + offsetof(Mesh, indices)), meshEntry, sizeof(int), 5, 16);
    EXPECT_EQ(plan.GetLargestAlignment(), 64u);
    MemoryLabelStatistics before = GetMemoryManager().GetLabelStatistics(kMemTest);
    void* block = plan.Commit(kMemTest);
    ASSERT_NE(block, nullptr);
    // The block must be aligned to the largest entry's alignment, since offsets within it are
    // aligned relative to its start.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 64, 0u);
    EXPECT_EQ(static_cast<void*>(meshes), block);
    auto* bytes = static_cast<unsigned char*>(block);
    EXPECT_EQ(reinterpret_cast<unsigned char*>(flags), bytes + 2 * sizeof(Mesh));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(meshes[0].positions) % 64, 0u);
    EXPECT_GE(reinterpret_cast<unsigned char*>(meshes[0].positions), bytes + 2 * sizeof(Mesh) + 6);
    // Positions take 10 * 4 = 40 bytes, and the next offset aligned to 16 is 48.
    EXPECT_EQ(reinterpret_cast<unsigned char*>(meshes[1].indices),
              reinterpret_cast<unsigned char*>(meshes[0].positions) + 48);
    // With 8-byte pointers, the meshes end at 32 and the flags at 38, positions start at 64 and
    // indices at 112, and the total is 112 + 20 = 132 bytes.
    EXPECT_EQ(plan.GetTotalSize(), size_t(reinterpret_cast<unsigned char*>(meshes[1].indices) + 20 - bytes));
    EXPECT_EQ(GetMemoryManager().GetLabelStatistics(kMemTest).allocations, before.allocations + 1);
    // One release covers all four arrays. They are parts of a single block and must not be freed
    // one by one.
    FreeWithLabel(block, kMemTest);
    EXPECT_EQ(GetMemoryManager().GetLabelStatistics(kMemTest).allocations, before.allocations);
}

TEST(BatchAllocator, AFullOrOverflowingPlanCommitsNothing)
{
    BatchAllocator plan;
    // One slot more than a plan can hold, so the last Add has a valid target and fails for lack of
    // room alone.
    void* slots[BatchAllocator::kMaxEntries + 1];
    for (int i = 0; i < BatchAllocator::kMaxEntries; ++i)
        EXPECT_EQ(plan.Add(&slots[i], -1, 8, 1, 8), i);
    EXPECT_EQ(plan.Add(&slots[BatchAllocator::kMaxEntries], -1, 8, 1, 8), -1);
    EXPECT_EQ(plan.GetEntryCount(), BatchAllocator::kMaxEntries);
    // A failed Add spoils the whole plan: Commit returns null although the earlier entries were
    // accepted, so a caller may check the result of Commit alone.
    EXPECT_EQ(plan.Commit(kMemTest), nullptr);

    BatchAllocator huge;
    void* p;
    // Three elements of SIZE_MAX / 2 bytes overflow size_t. The product has to be checked, or it
    // would wrap to a smaller size.
    EXPECT_EQ(huge.Add(&p, -1, SIZE_MAX / 2, 3, 16), -1);
    EXPECT_EQ(huge.Commit(kMemTest), nullptr);
    BatchAllocator badParent;
    // An empty plan has no entry 0 to act as parent. The value -1, used above, means no parent.
    EXPECT_EQ(badParent.Add(&p, 0, 4, 1, 4), -1);
}
