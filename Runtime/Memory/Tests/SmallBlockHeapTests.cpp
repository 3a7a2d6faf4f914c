/*
 * Exercises SmallBlockHeap, which serves blocks from pages of fixed size classes and keeps each
 * block's requested size and label in state tables outside the block. A test builds its own heap,
 * gets blocks through Take, Allocate, TryAllocate or AllocateRun, returns them through Release,
 * Free or TryFree, and then compares the block count, the byte count and CheckIntegrity with what
 * it expects. Heaps share the arena and its page map, so some tests use two heaps, or destroy one
 * and build the next, to see that ownership stays apart. Where helper threads take part, the
 * heap's totals are read after they are joined, when no block is in flight.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <future>
#include <thread>
#include <vector>
#include "Runtime/Memory/SmallBlockHeap.h"

using namespace SmallBlocks;

namespace
{
// A null result is reported but does not end the test, because EXPECT_NE goes on; the caller still
// receives the null. Code that expects a refusal calls heap.Allocate directly instead.
void* Take(SmallBlockHeap& heap, size_t size, size_t alignment = 16, MemLabelId label = kMemTest)
{
    void* p = heap.Allocate(size, alignment, label);
    EXPECT_NE(p, nullptr) << size;
    return p;
}

// Returns the heap's own verdict without asserting on it, so the same helper serves releases that
// must succeed and those that must be refused. The released block's info is dropped; tests that
// need it call Free themselves.
bool Release(SmallBlockHeap& heap, void* p)
{
    ReleasedBlockInfo info;
    return heap.Free(p, info);
}
} // namespace

TEST(SmallBlockHeap, ClassesCoverEverySizeWithAtMostAQuarterOfRounding)
{
    size_t previous = 0;
    for (unsigned c = 0; c < kClassCount; ++c)
    {
        // Strictly rising sizes are what make "the class below is too small" a sufficient test for
        // the best fit further down.
        EXPECT_GT(ClassSize(c), previous);
        EXPECT_EQ(ClassSize(c) % 16, 0u);
        previous = ClassSize(c);
    }
    for (size_t size = 1; size <= kMaxSize; ++size)
    {
        // ASSERT is used in this loop so that an index out of range is never passed to ClassSize,
        // and a broken table gives one failure instead of one for each size.
        unsigned c = ClassOf(size);
        ASSERT_LT(c, kClassCount) << size;
        ASSERT_GE(ClassSize(c), size) << size;
        // The next smaller class must not fit, so the class chosen is the tightest. For 100 bytes
        // that is 112, since the class below ends at 96.
        ASSERT_TRUE(c == 0 || ClassSize(c - 1) < size) << size;
        // The 15 covers rounding up to a multiple of 16, which dominates at small sizes: size 1
        // may use 1 + 0 + 15 = 16 bytes, while size 100 may use up to 100 + 25 + 15 = 140 and gets
        // 112.
        ASSERT_LE(ClassSize(c), size + size / 4 + 15) << size;
    }
}

TEST(SmallBlockHeap, BlocksKnowTheirSizeAndLabelAndAreAlignedAsAsked)
{
    SmallBlockHeap heap(true);
    std::vector<std::pair<void*, size_t>> blocks;
    for (size_t size : {size_t(1), size_t(16), size_t(17), size_t(255), size_t(1000), size_t(8192),
                        size_t(8193), size_t(70000), kMaxSize})
    {
        // The label is derived from the size, so blocks mostly carry different labels and a mix-up
        // shows: size 17 has label 17, size 1000 has label 400.
        unsigned char* p = static_cast<unsigned char*>(Take(heap, size, 16, MemLabelId(size % 600)));
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
        std::memset(p, 0x5A, size);
        EXPECT_TRUE(heap.Contains(p));
        // The heap reports the size asked for, not the size of the class: 17 stays 17 although its
        // block is larger.
        EXPECT_EQ(heap.GetSize(p), size);
        EXPECT_EQ(heap.GetLabel(p), MemLabelId(size % 600));
        blocks.push_back({p, size});
    }
    for (size_t alignment : {size_t(32), size_t(64), size_t(256), size_t(4096), size_t(65536)})
    {
        // A strict alignment may need a much larger block than 24 bytes, yet the recorded size
        // must remain 24.
        void* p = Take(heap, 24, alignment);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignment, 0u) << alignment;
        EXPECT_EQ(heap.GetSize(p), 24u);
        blocks.push_back({p, 24});
    }
    // Two separate reasons for a refusal: a size one byte above the largest class, and an
    // alignment of 256 KiB on a size that would fit easily. Both give null and must leave the
    // counts below untouched.
    EXPECT_EQ(heap.Allocate(kMaxSize + 1, 16, kMemTest), nullptr);
    EXPECT_EQ(heap.Allocate(100, 262144, kMemTest), nullptr);
    heap.SetLabel(blocks[0].first, 7);
    EXPECT_EQ(heap.GetLabel(blocks[0].first), 7);
    EXPECT_EQ(heap.GetBlockCount(), blocks.size());
    EXPECT_TRUE(heap.CheckIntegrity());
    size_t bytes = 0;
    for (auto& [p, size] : blocks)
        bytes += size;
    // The byte count is the sum of requested sizes, so rounding to classes and alignment does not
    // enter into it.
    EXPECT_EQ(heap.GetAllocatedBytes(), bytes);
    for (auto& [p, size] : blocks)
    {
        ReleasedBlockInfo info;
        EXPECT_TRUE(heap.Free(p, info));
        // The size must still be reported by the release itself, since afterwards the block is no
        // longer live and cannot be asked.
        EXPECT_EQ(info.size, size);
    }
    EXPECT_EQ(heap.GetBlockCount(), 0u);
    EXPECT_EQ(heap.GetAllocatedBytes(), 0u);
}

TEST(SmallBlockHeap, OwnershipIsExactWhateverTheBytesAroundAPointer)
{
    SmallBlockHeap heap(true);
    SmallBlockHeap other(true);
    unsigned char* p = static_cast<unsigned char*>(Take(heap, 256));
    unsigned char* q = static_cast<unsigned char*>(Take(heap, 256));
    void* foreign = Take(other, 256);
    // Header-like words planted below pointers into the live block.
    for (size_t offset : {size_t(8), size_t(16), size_t(32), size_t(128)})
        for (uint64_t word : {uint64_t(32), uint64_t(0xFFFFFFFF), uint64_t(kLiveBit) | 31u})
        {
            // The word fills the eight bytes just below the tested pointer, for offset 128 the
            // bytes 120 to 127 of p. It stays inside p's own 256 bytes, so no neighbour is
            // damaged; a heap that looked for a header there would be fooled by it.
            std::memcpy(p + offset - 8, &word, 8);
            EXPECT_FALSE(heap.Contains(p + offset)) << offset;
            EXPECT_FALSE(Release(heap, p + offset)) << offset;
            EXPECT_EQ(heap.GetSize(p + offset), 0u);
        }
    EXPECT_FALSE(heap.Contains(foreign));
    EXPECT_FALSE(Release(heap, foreign));
    EXPECT_FALSE(heap.Contains(nullptr));
    int local = 0;
    EXPECT_FALSE(heap.Contains(&local));
    EXPECT_FALSE(Release(heap, &local));
    // Free and never-used blocks of the page are not live.
    EXPECT_FALSE(heap.Contains(q + 256));
    // This relies on q having been carved after p. Were the order reversed, q + 256 would be p
    // itself and therefore live.
    EXPECT_FALSE(Release(heap, q + 256));
    // None of the refused releases may have changed the count: p and q are still live, and the
    // foreign block is counted by its own heap.
    EXPECT_EQ(heap.GetBlockCount(), 2u);
    EXPECT_TRUE(Release(heap, q));
    EXPECT_FALSE(Release(heap, q)); // released twice
    EXPECT_FALSE(heap.Contains(q));
    EXPECT_EQ(heap.GetBlockCount(), 1u);
    EXPECT_TRUE(heap.CheckIntegrity());
    EXPECT_TRUE(Release(heap, p));
    EXPECT_TRUE(Release(other, foreign));
}

TEST(SmallBlockHeap, ResizesInPlaceWithinTheClassOnly)
{
    SmallBlockHeap heap(true);
    void* p = Take(heap, 100); // class of 112 bytes
    // The class of 112 bytes serves sizes 97 to 112, and the block can change its recorded size
    // within exactly that range.
    EXPECT_TRUE(heap.ResizeInPlace(p, 112, 16));
    EXPECT_EQ(heap.GetSize(p), 112u);
    EXPECT_TRUE(heap.ResizeInPlace(p, 97, 16));
    EXPECT_EQ(heap.GetSize(p), 97u);
    EXPECT_EQ(heap.GetAllocatedBytes(), 97u);
    EXPECT_FALSE(heap.ResizeInPlace(p, 113, 16));
    // Shrinking to 96 is refused although the bytes would fit, because 96 belongs to the class
    // below and the block would then sit in the wrong one. The pointer 16 bytes into the block is
    // refused for another reason: no block starts there.
    EXPECT_FALSE(heap.ResizeInPlace(p, 96, 16));
    EXPECT_FALSE(heap.ResizeInPlace(static_cast<char*>(p) + 16, 100, 16));
    // A refused resize leaves the size of the last successful one.
    EXPECT_EQ(heap.GetSize(p), 97u);
    EXPECT_TRUE(Release(heap, p));
}

TEST(SmallBlockHeap, AnAllocateReleaseCycleKeepsItsPage)
{
    SmallBlockHeap heap(true);
    void* first = Take(heap, 48);
    Release(heap, first);
    // Measured while the heap holds no live block, so a value above zero shows that the emptied
    // page was kept.
    const size_t reserved = heap.GetReservedBytes();
    EXPECT_GT(reserved, 0u);
    for (int i = 0; i < 100000; ++i)
    {
        void* p = heap.Allocate(48, 16, kMemTest);
        ASSERT_EQ(p, first); // the last released block comes back first
        Release(heap, p);
    }
    EXPECT_EQ(heap.GetReservedBytes(), reserved);
}

TEST(SmallBlockHeap, CheckIntegrityNoticesADamagedStateTable)
{
    SmallBlockHeap heap(true);
    unsigned char* p = static_cast<unsigned char*>(Take(heap, 64));
    EXPECT_TRUE(heap.CheckIntegrity());
    Segment* segment = SegmentOf(p);
    ASSERT_NE(segment, nullptr);
    // The page index is the block's distance from the segment's data start, shifted by the page
    // size. With 64 KiB pages an offset of 70,000 gives 70,000 >> 16 = 1, the second page.
    Page& page = segment->pages[size_t(p - segment->dataStart.load()) >> segment->pageShift.load()];
    // A state word beyond the page's blocks, as a stray write would leave it.
    const uint32_t slot = page.capacity.load() + 3;
    // The planted state looks like a live 16-byte block at an index where the page has no block.
    page.states[slot].store(MakeState(16, kMemTest));
    EXPECT_FALSE(heap.CheckIntegrity());
    // Clearing the word must make the check pass again, which shows that the planted word alone
    // caused the failure.
    page.states[slot].store(0);
    EXPECT_TRUE(heap.CheckIntegrity());
    // The page map entry of the block's granule naming no page, as a lost update would leave it.
    std::atomic<Page*>& entry = g_PageMap[(uintptr_t(p) - g_ArenaBase.load()) >> kGranuleShift];
    entry.store(&g_EmptyPage);
    EXPECT_FALSE(heap.CheckIntegrity());
    // The entry is restored before the block is released, so that the release and the heap's
    // destruction work on a consistent map.
    entry.store(&page);
    EXPECT_TRUE(heap.CheckIntegrity());
    Release(heap, p);
}

TEST(SmallBlockHeap, TheBlockStartTestOfTheIndexProductMatchesDivisionAtEveryOffset)
{
    // Every offset of a page of every class: the product's low bits say whether a block starts
    // there, its high bits which block it is.
    size_t wrong = 0;
    for (unsigned c = 0; c < kClassCount; ++c)
    {
        const uint64_t size = ClassSize(c);
        // Small classes live in 64 KiB pages and those from kFirstLargePageClass on in 512 KiB
        // pages; the offsets tested cover the whole page of the class.
        const uint64_t pageBytes = c < kFirstLargePageClass ? 65536 : 524288;
        // The reciprocal is rounded up, so size * reciprocal is 2^kReciprocalShift plus an excess
        // smaller than size. Rounded down, the product at a block start would fall just short of a
        // whole number and name the block before.
        const uint64_t reciprocal = ((uint64_t(1) << kReciprocalShift) + size - 1) / size;
        for (uint64_t offset = 0; offset < pageBytes; ++offset)
        {
            const uint64_t product = offset * reciprocal;
            // For size 48 and offset 96 the product is two whole units plus a tiny excess: block
            // 2, and a start. Offset 100 also gives block 2, but its fraction is about 4/48 of a
            // unit, far above the excess a true start can have.
            const bool start = (product & kFractionMask) < kExactLimit;
            // Mismatches are counted and compared once at the end, since an assertion at each
            // offset would be slow and could flood the output.
            if (start != (offset % size == 0) || (product >> kReciprocalShift) != offset / size)
                ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0u);
}

TEST(SmallBlockHeap, TheCallerKeptPathsRefuseWhatTheFullReleaseRefuses)
{
    SmallBlockHeap heap(true);
    SmallBlockHeap other(true);
    unsigned char* p = static_cast<unsigned char*>(Take(heap, 256));
    unsigned char* q = static_cast<unsigned char*>(Take(heap, 256));
    void* foreign = Take(other, 256);
    // Taken after this thread has allocated from the heap, so that it has a thread heap to be
    // found.
    ThreadHeap* mine = heap.CallerThreadHeap();
    ASSERT_NE(mine, nullptr);
    // A block of this heap on the page of a thread that is still running.
    void* theirs = nullptr;
    // The first promise publishes the pointer written by the other thread; the second keeps that
    // thread running until the refusals have been tried, because the pages of an ended thread can
    // be adopted by another. Until the join below, only EXPECT is used: an ASSERT would return
    // with the thread still joinable, which terminates the process.
    std::promise<void> made, tried;
    std::thread owner(
        [&]
        {
            theirs = Take(heap, 256);
            made.set_value();
            tried.get_future().wait();
        });
    made.get_future().wait();
    int local = 0;
    const void* refused[] = {p + 1,
                             p + 8,
                             p + 16,
                             p + 128,
                             p + 255, // inside a live block
                             q + 256, // a block never used
                             foreign,
                             theirs,
                             &local,
                             nullptr,
                             SegmentOf(p),                  // a segment's header
                             SegmentOf(p)->pages[0].states, // its state tables
                             &g_EmptyPage};
    // A refusal here means that the quick path declines, not that the pointer is invalid
    // everywhere: the block in theirs is live and is released through the full path later.
    for (const void* r : refused)
        EXPECT_FALSE(SmallBlockHeap::TryFree(mine, const_cast<void*>(r))) << r;
    // A thread heap of no heap has nothing to give and owns nothing.
    EXPECT_EQ(SmallBlockHeap::TryAllocate(&g_NoThreadHeap, 64, kMemTest), nullptr);
    EXPECT_FALSE(SmallBlockHeap::TryFree(&g_NoThreadHeap, p));
    tried.set_value();
    owner.join();
    // The three live blocks are p, q and theirs.
    EXPECT_EQ(heap.GetBlockCount(), 3u);

    EXPECT_TRUE(SmallBlockHeap::TryFree(mine, q));
    EXPECT_FALSE(SmallBlockHeap::TryFree(mine, q)); // released twice
    EXPECT_FALSE(heap.Contains(q));
    // From the current page of the class (the class of 256 bytes has one, q's block on top).
    void* r = SmallBlockHeap::TryAllocate(mine, 250, kMemTest);
    // A request for 250 bytes falls in the class of 256, whose most recently released block is
    // q's.
    EXPECT_EQ(r, q);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(heap.GetSize(r), 250u);
    EXPECT_EQ(heap.GetLabel(r), kMemTest);
    // The blocks counted are p, theirs and r; r counts with the 250 bytes asked, not with q's old
    // 256.
    EXPECT_EQ(heap.GetAllocatedBytes(), 256u + 256u + 250u);
    EXPECT_TRUE(heap.CheckIntegrity());
    EXPECT_TRUE(Release(heap, theirs));
    // The last block of a page leaves it as the full release leaves it: the next allocation still
    // finds a page, and the heap stays whole.
    EXPECT_TRUE(SmallBlockHeap::TryFree(mine, r));
    EXPECT_TRUE(SmallBlockHeap::TryFree(mine, p));
    EXPECT_EQ(heap.GetBlockCount(), 0u);
    EXPECT_TRUE(heap.CheckIntegrity());
    void* again = Take(heap, 256);
    EXPECT_TRUE(SmallBlockHeap::TryFree(mine, again));
    EXPECT_TRUE(Release(other, foreign));
}

TEST(SmallBlockHeap, KeptHeapsAreValidUntilTheEpochMovesOrTheThreadEnds)
{
    // A new thread is used because the kept epoch belongs to the calling thread, and the first
    // check needs a thread that has never set one.
    std::thread thread(
        []
        {
            EXPECT_FALSE(SmallBlockHeap::KeptHeapsValid()); // nothing kept yet
            SmallBlockHeap::SetKeptHeapsEpoch(SmallBlockHeap::Epoch());
            EXPECT_TRUE(SmallBlockHeap::KeptHeapsValid());
            {
                SmallBlockHeap destroyed(true);
            }
            EXPECT_FALSE(SmallBlockHeap::KeptHeapsValid());
            // The epoch is set anew first, so that the last check can fail only through
            // ReleaseCallingThread and not through the heap destroyed before.
            SmallBlockHeap::SetKeptHeapsEpoch(SmallBlockHeap::Epoch());
            SmallBlockHeap::ReleaseCallingThread();
            EXPECT_FALSE(SmallBlockHeap::KeptHeapsValid());
        });
    thread.join();
}

TEST(SmallBlockHeap, ReleasesFindTheirPageInEveryGranuleWhenASegmentChangesItsKindOfPage)
{
    // A destroyed heap's segment is the next one the arena hands out: made for small pages first,
    // then for large ones, then for small ones again.
    for (int round = 0; round < 3; ++round)
    {
        // In the middle round 64 blocks of 64 KiB fill eight large pages, so a block starts in
        // every granule of each page; in the other rounds 64 blocks of 16 bytes take up just 1
        // KiB.
        const size_t size = round == 1 ? 65536 : 16;
        SCOPED_TRACE(size);
        // Built inside the loop so that it is destroyed at the end of each round, which gives its
        // segment back for the next round to reuse.
        SmallBlockHeap heap(true);
        // 64 KiB blocks: eight to a 512 KiB page, one in each of its granules.
        std::vector<unsigned char*> blocks;
        for (int i = 0; i < 64; ++i)
            blocks.push_back(static_cast<unsigned char*>(Take(heap, size)));
        ThreadHeap* mine = heap.CallerThreadHeap();
        ASSERT_NE(mine, nullptr);
        EXPECT_TRUE(heap.CheckIntegrity());
        for (unsigned char* b : blocks)
        {
            // Eight bytes in is inside the block for both sizes; the refusal must leave it live,
            // as the release that follows shows.
            EXPECT_FALSE(SmallBlockHeap::TryFree(mine, b + 8));
            EXPECT_TRUE(SmallBlockHeap::TryFree(mine, b));
            EXPECT_FALSE(heap.Contains(b));
        }
        EXPECT_EQ(heap.GetBlockCount(), 0u);
        EXPECT_TRUE(heap.CheckIntegrity());
    }
}

TEST(SmallBlockHeap, BlocksReleasedByOtherThreadsComeBackToTheirPage)
{
    SmallBlockHeap heap(true);
    std::vector<void*> blocks;
    // The sizes run from 16 to 640 bytes in steps of 16, so 40 sizes get 125 blocks each and the
    // lists of many pages are involved.
    for (int i = 0; i < 5000; ++i)
        blocks.push_back(Take(heap, 16 + size_t(i % 40) * 16));
    const size_t reserved = heap.GetReservedBytes();
    std::thread other(
        [&]
        {
            for (void* p : blocks)
                EXPECT_TRUE(Release(heap, p));
            // Already released: refused on this thread as well.
            EXPECT_FALSE(Release(heap, blocks[0]));
        });
    other.join();
    EXPECT_EQ(heap.GetBlockCount(), 0u);
    EXPECT_EQ(heap.GetAllocatedBytes(), 0u);
    // The owner collects them: allocating the same again needs no new page.
    for (int i = 0; i < 5000; ++i)
        blocks[size_t(i)] = Take(heap, 16 + size_t(i % 40) * 16);
    // The same sizes in the same numbers fit exactly in the released blocks, so any growth would
    // mean that blocks released by the other thread were not reused.
    EXPECT_EQ(heap.GetReservedBytes(), reserved);
    EXPECT_TRUE(heap.CheckIntegrity());
    for (void* p : blocks)
        EXPECT_TRUE(Release(heap, p));
}

TEST(SmallBlockHeap, PagesOfAnEndedThreadStayValidAndAreAdopted)
{
    SmallBlockHeap heap(true);
    std::vector<void*> blocks;
    std::thread maker(
        [&]
        {
            for (int i = 0; i < 3000; ++i)
            {
                unsigned char* p = static_cast<unsigned char*>(Take(heap, 32 + size_t(i % 3) * 1000));
                p[0] = static_cast<unsigned char>(i);
                // The vector needs no lock: the maker alone fills it, and this thread reads it
                // after the join.
                blocks.push_back(p);
            }
        });
    maker.join();
    EXPECT_EQ(heap.GetBlockCount(), 3000u);
    for (size_t i = 0; i < blocks.size(); ++i)
    {
        ASSERT_TRUE(heap.Contains(blocks[i]));
        // The first byte holds the low eight bits of the index, which shows that the contents
        // outlive the thread that wrote them.
        EXPECT_EQ(static_cast<unsigned char*>(blocks[i])[0], static_cast<unsigned char>(i));
    }
    // Half is released here, the other half by a thread that then allocates again.
    for (size_t i = 0; i < blocks.size(); i += 2)
        EXPECT_TRUE(Release(heap, blocks[i]));
    std::thread user(
        [&]
        {
            // The odd indices complete the even ones released above, so each block is released
            // once. This thread then allocates the same mix of sizes, while the pages' first owner
            // has ended.
            for (size_t i = 1; i < blocks.size(); i += 2)
                EXPECT_TRUE(Release(heap, blocks[i]));
            std::vector<void*> mine;
            for (int i = 0; i < 3000; ++i)
                mine.push_back(Take(heap, 32 + size_t(i % 3) * 1000));
            for (void* p : mine)
                EXPECT_TRUE(Release(heap, p));
        });
    user.join();
    EXPECT_EQ(heap.GetBlockCount(), 0u);
    EXPECT_EQ(heap.GetAllocatedBytes(), 0u);
    EXPECT_TRUE(heap.CheckIntegrity());
}

TEST(SmallBlockHeap, ADestroyedHeapsBlocksBelongToNoOtherHeap)
{
    void* stale;
    {
        SmallBlockHeap gone(true);
        stale = Take(gone, 64);
    }
    SmallBlockHeap heap(true);
    void* p = Take(heap, 64);
    // The new heap may hand out the very same address. The old pointer is then a live block of
    // this heap, and the refusals below would not apply.
    if (p != stale)
    {
        EXPECT_FALSE(heap.Contains(stale));
        EXPECT_FALSE(Release(heap, stale));
    }
    EXPECT_EQ(heap.GetBlockCount(), 1u);
    EXPECT_TRUE(Release(heap, p));
}

TEST(SmallBlockHeap, ADisabledHeapServesNothing)
{
    SmallBlockHeap heap(false);
    EXPECT_FALSE(heap.IsEnabled());
    EXPECT_EQ(heap.Allocate(64, 16, kMemTest), nullptr);
    EXPECT_EQ(heap.GetBlockCount(), 0u);
    EXPECT_TRUE(heap.CheckIntegrity());
}

TEST(SmallBlockHeap, ThreadsAllocateAndReleaseEachOthersBlocks)
{
    SmallBlockHeap heap(true);
    constexpr int kThreads = 4;
    constexpr int kRounds = 20000;
    // Each thread hands some of its blocks to the next thread through a mailbox.
    std::atomic<void*> mailbox[kThreads][64] = {};
    std::atomic<int> errors{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&, t]
            {
                // Each thread has its own fixed seed, so the sizes and choices are the same on
                // each run; only the interleaving varies. The unsigned arithmetic wraps by design.
                uint32_t seed = 77u + uint32_t(t);
                std::vector<std::pair<unsigned char*, size_t>> mine;
                for (int i = 0; i < kRounds; ++i)
                {
                    seed = seed * 1664525u + 1013904223u;
                    // One round in sixteen draws from the whole range up to kMaxSize, the others
                    // from 1 to 512 bytes, so large pages are used without taking up too much
                    // memory.
                    size_t size = 1 + (seed >> 8) % (i % 16 == 0 ? kMaxSize : 512);
                    auto* p = static_cast<unsigned char*>(heap.Allocate(size, 16, MemLabelId(t)));
                    if (p == nullptr)
                    {
                        ++errors;
                        continue;
                    }
                    // The first and last bytes carry the thread's number; for a one-byte block
                    // they are the same byte. A block given out twice would be overwritten by
                    // another thread's number.
                    p[0] = static_cast<unsigned char>(t);
                    p[size - 1] = static_cast<unsigned char>(t);
                    if ((seed >> 20) % 3 == 0)
                    {
                        // The exchange puts the new block in and takes the previous one out in a
                        // single step, so a pointer taken out has exactly one holder to release
                        // it. Null means that the slot was empty.
                        void* old = mailbox[(t + 1) % kThreads][(seed >> 4) % 64].exchange(p);
                        if (old != nullptr && !Release(heap, old))
                            ++errors;
                        continue;
                    }
                    mine.push_back({p, size});
                    if (mine.size() > 100)
                    {
                        // The pair is copied out of the vector, so q and qsize stay usable while
                        // the entry is erased.
                        auto [q, qsize] = mine[(seed >> 12) % mine.size()];
                        if (q[0] != t || q[qsize - 1] != t || heap.GetSize(q) != qsize)
                            ++errors;
                        if (!Release(heap, q))
                            ++errors;
                        // Found by value; live blocks have distinct addresses, so just one entry
                        // can match.
                        mine.erase(std::find(mine.begin(), mine.end(), std::make_pair(q, qsize)));
                    }
                }
                for (auto& [p, size] : mine)
                    if (!Release(heap, p))
                        ++errors;
            });
    for (std::thread& th : threads)
        th.join();
    // Blocks left in the slots belong to nobody now that the threads are joined; without this
    // sweep the final counts could not reach zero.
    for (auto& box : mailbox)
        for (auto& slot : box)
            if (void* p = slot.load())
                if (!Release(heap, p))
                    ++errors;
    EXPECT_EQ(errors.load(), 0);
    EXPECT_EQ(heap.GetBlockCount(), 0u);
    EXPECT_EQ(heap.GetAllocatedBytes(), 0u);
    EXPECT_TRUE(heap.CheckIntegrity());
}

namespace
{
// The pages a set of blocks lies in.
size_t DistinctPages(const std::vector<void*>& blocks)
{
    // The blocks must come from a heap, since their segment is used unchecked. Sorting brings
    // equal pages together, which std::unique needs: pages A, B, A become A, A, B and count as 2.
    std::vector<const Page*> pages;
    for (void* p : blocks)
    {
        Segment* segment = SegmentOf(p);
        pages.push_back(&segment->pages[size_t(static_cast<uint8_t*>(p) - segment->dataStart.load()) >>
                                        segment->pageShift.load()]);
    }
    std::sort(pages.begin(), pages.end());
    return size_t(std::unique(pages.begin(), pages.end()) - pages.begin());
}

// Every block holds its own pattern over all its bytes: no two live blocks overlap.
void FillAndCheck(const std::vector<void*>& blocks, size_t size)
{
    // All blocks are written before the first is read, so an overlap shows as a first or last byte
    // changed by a later block. The pattern wraps at 256: index 37 gives 260, stored as 4. Blocks
    // whose indices differ by 256 share a pattern.
    for (size_t i = 0; i < blocks.size(); ++i)
        std::memset(blocks[i], int(i * 7 + 1) & 0xFF, size);
    for (size_t i = 0; i < blocks.size(); ++i)
    {
        const unsigned char* p = static_cast<const unsigned char*>(blocks[i]);
        const unsigned char expected = static_cast<unsigned char>(i * 7 + 1);
        ASSERT_EQ(p[0], expected) << i;
        ASSERT_EQ(p[size - 1], expected) << i;
    }
}
} // namespace

TEST(SmallBlockHeap, ARunIsOrdinaryBlocksReleasedInAnyOrder)
{
    enum class Order
    {
        Forward,
        Backward,
        Shuffled,
        OtherThread
    };
    struct Case
    {
        size_t size;
        size_t alignment;
        size_t count;
        // A lower bound from the page capacities: 3,000 blocks of 48 bytes exceed the 2,730 that
        // two pages hold, so they need three; 200 blocks of 1,000 bytes exceed three pages of 64
        // and need four.
        size_t minimumPages; // a run this long crosses pages
        Order order;
    };
    // 64 KiB pages hold 1,365 blocks of 48 bytes and 64 of 1,000 (class 1,024); 512 KiB pages
    // hold 51 blocks of 8,193 bytes (class 10,240) and 4 of the largest class.
    const Case cases[] = {
        {48, 16, 1, 1, Order::Forward},      {48, 16, 3000, 3, Order::Backward},
        {1000, 16, 200, 4, Order::Shuffled}, {8193, 16, 120, 3, Order::OtherThread},
        {24, 64, 500, 1, Order::Shuffled},   {kMaxSize, 16, 9, 3, Order::Forward},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "size " << c.size << " count " << c.count);
        SmallBlockHeap heap(true);
        // A page already in use, with released blocks among live ones: the run takes the released
        // blocks first and never one that is live.
        std::vector<void*> kept;
        for (int i = 0; i < 40; ++i)
            kept.push_back(Take(heap, c.size, c.alignment, kMemDefault));
        for (size_t i = 0; i < kept.size(); i += 2)
            ASSERT_TRUE(Release(heap, kept[i]));
        // The released blocks must leave the list before the run is taken. The run may reuse their
        // addresses, which would make them look live again and have them released twice.
        kept.erase(std::remove_if(kept.begin(), kept.end(), [&](void* p) { return !heap.Contains(p); }),
                   kept.end());

        std::vector<void*> run(c.count);
        ASSERT_EQ(heap.AllocateRun(c.size, c.alignment, kMemTest, c.count, run.data()), c.count);
        EXPECT_GE(DistinctPages(run), c.minimumPages);
        for (void* p : run)
        {
            ASSERT_TRUE(heap.Contains(p));
            EXPECT_EQ(heap.GetSize(p), c.size);
            EXPECT_EQ(heap.GetLabel(p), kMemTest);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % c.alignment, 0u);
        }
        std::vector<void*> all = run;
        all.insert(all.end(), kept.begin(), kept.end());
        // The run and the kept blocks are checked together, so a run that took a live block would
        // show as an overlap.
        FillAndCheck(all, c.size);
        EXPECT_EQ(heap.GetBlockCount(), all.size());
        EXPECT_EQ(heap.GetAllocatedBytes(), all.size() * c.size);
        EXPECT_TRUE(heap.CheckIntegrity());

        if (c.order == Order::Backward)
            std::reverse(run.begin(), run.end());
        if (c.order == Order::Shuffled)
        {
            uint32_t seed = 12345;
            // A Fisher-Yates shuffle with a fixed seed: each step swaps the last open position
            // with one at or before it, so every block stays in the list exactly once.
            for (size_t i = run.size(); i > 1; --i)
            {
                seed = seed * 1664525u + 1013904223u;
                std::swap(run[i - 1], run[(seed >> 8) % i]);
            }
        }
        // Half of the run goes first: the other half and the kept blocks stay intact.
        const size_t half = run.size() / 2;
        auto release = [&](size_t from, size_t to)
        {
            for (size_t i = from; i < to; ++i)
                EXPECT_TRUE(Release(heap, run[i]));
        };
        // Only the first half goes through the other thread, which is joined at once; the second
        // half is released on this thread, so both paths meet on the same pages.
        if (c.order == Order::OtherThread)
            std::thread([&] { release(0, half); }).join();
        else
            release(0, half);
        std::vector<void*> rest(run.begin() + ptrdiff_t(half), run.end());
        rest.insert(rest.end(), kept.begin(), kept.end());
        FillAndCheck(rest, c.size);
        EXPECT_EQ(heap.GetBlockCount(), rest.size());
        release(half, run.size());
        for (void* p : kept)
            EXPECT_TRUE(Release(heap, p));
        EXPECT_EQ(heap.GetBlockCount(), 0u);
        EXPECT_EQ(heap.GetAllocatedBytes(), 0u);
        EXPECT_TRUE(heap.CheckIntegrity());
    }
}

TEST(SmallBlockHeap, ARunTakesBackTheBlocksOtherThreadsReleased)
{
    SmallBlockHeap heap(true);
    // Four whole 64 KiB pages of 64-byte blocks: nothing is left to carve, so the second run can
    // only be served by what the other thread released, or by new pages.
    std::vector<void*> run(4096);
    ASSERT_EQ(heap.AllocateRun(64, 16, kMemTest, run.size(), run.data()), run.size());
    const size_t reserved = heap.GetReservedBytes();
    std::thread(
        [&]
        {
            for (void* p : run)
                EXPECT_TRUE(Release(heap, p));
        })
        .join();
    EXPECT_EQ(heap.GetBlockCount(), 0u);
    // The released blocks wait on their pages' remote lists; the next run collects them rather
    // than taking new pages.
    std::vector<void*> again(run.size());
    ASSERT_EQ(heap.AllocateRun(64, 16, kMemTest, again.size(), again.data()), again.size());
    EXPECT_EQ(heap.GetReservedBytes(), reserved);
    // The run may collect the blocks in another order than they were first given, so the two lists
    // are compared as sets: the same addresses, none missing and none new.
    std::sort(run.begin(), run.end());
    std::sort(again.begin(), again.end());
    EXPECT_EQ(run, again);
    EXPECT_TRUE(heap.CheckIntegrity());
    for (void* p : again)
        EXPECT_TRUE(Release(heap, p));
    EXPECT_EQ(heap.GetAllocatedBytes(), 0u);
}

TEST(SmallBlockHeap, ARunTheHeapDoesNotServeGivesNothing)
{
    SmallBlockHeap heap(true);
    SmallBlockHeap disabled(false);
    // The array starts as nulls, so the loop at the end can tell whether a refused run wrote to
    // it.
    void* blocks[4] = {};
    struct Case
    {
        SmallBlockHeap* heap;
        size_t size;
        size_t alignment;
        size_t count;
    };
    const Case cases[] = {
        {&heap, kMaxSize + 1, 16, 4}, // too large for any class
        {&heap, 100, 262144, 4},      // aligned beyond any page
        {&heap, 0, 16, 4},            // nothing asked
        {&heap, 64, 16, 0},
        {&disabled, 64, 16, 4},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.heap->AllocateRun(c.size, c.alignment, kMemTest, c.count, blocks), 0u) << c.size;
        EXPECT_EQ(c.heap->GetBlockCount(), 0u);
    }
    for (void* p : blocks)
        EXPECT_EQ(p, nullptr);
}
