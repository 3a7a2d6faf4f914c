/*
 * Exercises the allocators behind short-lived memory, partly on local instances and partly through
 * the label functions of the memory manager. A request under kMemTempAlloc goes to the calling
 * thread's StackAllocator; what does not fit there goes to the allocator of its overflow label,
 * for the main thread the job allocator, which has a fallback of its own. Local instances can be
 * checked for absolute counts, while label statistics of the shared manager are compared with a
 * baseline recorded first. PageAllocator stands apart: it hands out pages charged to a label, and
 * a PageCursor cuts them into small pieces.
 */
#include <gtest/gtest.h>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Memory/PageAllocator.h"
#include "Runtime/Memory/StackAllocator.h"
#include "Runtime/Memory/TLSAllocator.h"
#include "Runtime/Memory/Tests/MemoryTestHelpers.h"
#include "Runtime/Memory/ThreadsafeLinearAllocator.h"

// Releasing b while c sits above it does not move the top. The space of b comes back only when c
// goes, and the top then drops straight to a.
TEST(StackAllocator, FreeingOutOfOrderIsReclaimedWhenTheTopGoes)
{
    StackAllocator stack(4096, kMemTempOverflow, "TEST_STACK");
    EXPECT_EQ(stack.GetReservedMemorySize(), 4096u);
    void* a = stack.Allocate(100, 16);
    void* b = stack.Allocate(200, 16);
    void* c = stack.Allocate(300, 16);
    ASSERT_TRUE(stack.InBlock(a) && stack.InBlock(b) && stack.InBlock(c));
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    EXPECT_EQ(stack.GetTop(), c);
    EXPECT_EQ(stack.GetNumberOfAllocations(), 3u);
    EXPECT_EQ(stack.GetAllocatedMemorySize(), 600u);
    EXPECT_EQ(stack.GetBookkeepingMemorySize(), 3 * StackAllocator::kHeaderSize);
    stack.Deallocate(b);
    EXPECT_EQ(stack.GetTop(), c);
    EXPECT_FALSE(stack.Contains(b));
    stack.Deallocate(c);
    EXPECT_EQ(stack.GetTop(), a);
    void* d = stack.Allocate(16, 16);
    // The 100 bytes of a round up to 112, the next multiple of 16, and the header of d follows. So
    // d lands where b was, which shows that the space of both b and c was reclaimed.
    EXPECT_EQ(static_cast<char*>(d), static_cast<char*>(a) + 112 + StackAllocator::kHeaderSize);
    stack.Deallocate(d);
    stack.Deallocate(a);
    EXPECT_EQ(stack.GetTop(), nullptr);
    EXPECT_EQ(stack.GetNumberOfAllocations(), 0u);
    EXPECT_EQ(stack.GetAllocatedMemorySize(), 0u);
    EXPECT_EQ(stack.GetPeakAllocatedMemorySize(), 600u);
}

TEST(StackAllocator, AlignmentWidensTheHeader)
{
    StackAllocator stack(8192, kMemTempOverflow, "TEST_STACK");
    void* a = stack.Allocate(10, 16);
    void* b = stack.Allocate(10, 256);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % 256, 0u);
    EXPECT_EQ(stack.GetPtrSize(b), 10u);
    stack.Deallocate(b);
    stack.Deallocate(a);
    EXPECT_EQ(stack.GetTop(), nullptr);
}

// Only the exact start address of a live block counts as contained. Addresses inside a block are
// refused, and so is the start of a released block, even while its space is still held below the
// top.
TEST(StackAllocator, ContainsIsExact)
{
    StackAllocator stack(4096, kMemTempOverflow, "TEST_STACK");
    char* a = static_cast<char*>(stack.Allocate(100, 16));
    char* b = static_cast<char*>(stack.Allocate(100, 16));
    EXPECT_TRUE(stack.Contains(a));
    EXPECT_TRUE(stack.Contains(b));
    EXPECT_FALSE(stack.Contains(a + 16));
    EXPECT_FALSE(stack.Contains(b + 32));
    EXPECT_FALSE(stack.TryDeallocate(a + 16));
    stack.Deallocate(a);
    EXPECT_FALSE(stack.Contains(a));
    EXPECT_FALSE(stack.TryDeallocate(a)); // second release refused
    EXPECT_EQ(stack.GetNumberOfAllocations(), 1u);
    stack.Deallocate(b);
    EXPECT_FALSE(stack.Contains(b));
}

TEST(StackAllocator, RequestsThatDoNotFitGoToTheOverflowLabel)
{
    MemoryManager& mm = GetMemoryManager();
    BaseAllocator* overflow = mm.GetAllocatorForLabel(kMemTempOverflow);
    // The overflow allocator is shared with the rest of the process, so its count is compared with
    // this starting value rather than with 0.
    size_t overflowCount = overflow->GetNumberOfAllocations();
    StackAllocator stack(4096, kMemTempOverflow, "TEST_STACK");
    void* a = stack.Allocate(3000, 16);
    void* b = stack.Allocate(2000, 16); // does not fit behind a
    EXPECT_TRUE(stack.InBlock(a));
    EXPECT_FALSE(stack.InBlock(b));
    EXPECT_TRUE(overflow->Contains(b));
    // The stack also answers for its overflow blocks, so a caller can hand b back to it without
    // knowing where the block lies. Its own allocation count covers only blocks inside its memory.
    EXPECT_TRUE(stack.Contains(b));
    EXPECT_EQ(stack.GetPtrSize(b), 2000u);
    EXPECT_EQ(overflow->GetNumberOfAllocations(), overflowCount + 1);
    EXPECT_EQ(stack.GetNumberOfAllocations(), 1u);
    // Reallocating an overflow block stays with the overflow allocator.
    b = stack.Reallocate(b, 2500, 16);
    EXPECT_TRUE(overflow->Contains(b));
    stack.Deallocate(b);
    EXPECT_EQ(overflow->GetNumberOfAllocations(), overflowCount);
    // Adding a header or padding to SIZE_MAX would wrap to a small number that seems to fit; the
    // expected answer is null.
    EXPECT_EQ(stack.Allocate(SIZE_MAX, 16), nullptr);
    // SIZE_MAX / 4 leaves room for such additions, so the request can reach the system heap. Where
    // that heap aborts on huge sizes, the test process would end here.
    if (!kSystemHeapAbortsOnHugeSizes)
    {
        EXPECT_EQ(stack.Allocate(SIZE_MAX / 4, 16), nullptr);
    }
    stack.Deallocate(a);
}

TEST(StackAllocator, TheTopGrowsInPlaceALowerBlockIsCopied)
{
    StackAllocator stack(8192, kMemTempOverflow, "TEST_STACK");
    unsigned char* a = static_cast<unsigned char*>(stack.Allocate(100, 16));
    for (int i = 0; i < 100; ++i)
        a[i] = static_cast<unsigned char>(i);
    EXPECT_EQ(stack.Reallocate(a, 1000, 16), a);
    EXPECT_EQ(stack.GetPtrSize(a), 1000u);
    EXPECT_EQ(stack.Reallocate(a, 50, 16), a);
    EXPECT_EQ(stack.GetAllocatedMemorySize(), 50u);
    unsigned char* b = static_cast<unsigned char*>(stack.Allocate(64, 16));
    // a is no longer the top: shrinking stays in place, growing copies.
    EXPECT_EQ(stack.Reallocate(a, 40, 16), a);
    unsigned char* moved = static_cast<unsigned char*>(stack.Reallocate(a, 500, 16));
    ASSERT_NE(moved, a);
    EXPECT_GT(moved, b);
    // Only 40 bytes are compared because the shrink before the copy cut a to 40; anything beyond
    // that is not promised.
    for (int i = 0; i < 40; ++i)
        ASSERT_EQ(moved[i], static_cast<unsigned char>(i));
    // Growing the top beyond the block moves it to the overflow allocator.
    unsigned char* out = static_cast<unsigned char*>(stack.Reallocate(moved, 20000, 16));
    ASSERT_NE(out, nullptr);
    EXPECT_FALSE(stack.InBlock(out));
    EXPECT_EQ(out[39], 39);
    stack.Deallocate(out);
    stack.Deallocate(b);
    // Only out and b are released by hand. An empty stack here shows that Reallocate itself
    // released a and moved when it copied them elsewhere.
    EXPECT_EQ(stack.GetTop(), nullptr);
}

TEST(StackAllocator, NestedScratchThroughTheTemporaryLabel)
{
    StackAllocator* stack = TLSAllocator::GetCurrentThreadStack();
    ASSERT_NE(stack, nullptr);
    // The thread's stack may already hold blocks, so the test ends by comparing with the top found
    // here instead of with null.
    void* top0 = stack->GetTop();
    // Three nested "functions" each take scratch memory and release it on the way out.
    void* outer = AllocateWithLabel(1000, 16, kMemTempAlloc, 0, __FILE__, __LINE__);
    void* middle = AllocateWithLabel(2000, 32, kMemTempAlloc, 0, __FILE__, __LINE__);
    void* inner = AllocateWithLabel(3000, 64, kMemTempAlloc, 0, __FILE__, __LINE__);
    EXPECT_TRUE(stack->InBlock(outer) && stack->InBlock(middle) && stack->InBlock(inner));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(inner) % 64, 0u);
    EXPECT_EQ(stack->GetTop(), inner);
    // Growing the innermost block in place through the manager.
    EXPECT_EQ(ReallocateWithLabel(inner, 6000, 64, kMemTempAlloc, 0, __FILE__, __LINE__), inner);
    FreeWithLabel(inner, kMemTempAlloc);
    EXPECT_EQ(stack->GetTop(), middle);
    FreeWithLabel(middle, kMemTempAlloc);
    FreeWithLabel(outer, kMemTempAlloc);
    EXPECT_EQ(stack->GetTop(), top0);
}

TEST(StackAllocator, MainThreadOverflowGoesToJobTemporaryMemory)
{
    MemoryManager& mm = GetMemoryManager();
    auto* job = static_cast<ThreadsafeLinearAllocator*>(mm.GetAllocatorForLabel(kMemTempJobAlloc));
    StackAllocator* stack = TLSAllocator::GetCurrentThreadStack();
    ASSERT_EQ(stack->GetOverflowLabel(), kMemTempJobAlloc);
    MemoryLabelStatistics temp0 = mm.GetLabelStatistics(kMemTempAlloc);
    // Bigger than the 1 MiB stack: overflow label 2, and there bigger than a job block, so
    // label 3.
    void* big = AllocateWithLabel(2 * 1024 * 1024, 16, kMemTempAlloc, 0, __FILE__, __LINE__);
    ASSERT_NE(big, nullptr);
    EXPECT_FALSE(stack->InBlock(big));
    EXPECT_TRUE(job->IsOverflowAllocation(big));
    EXPECT_STREQ(OwnerName(big), "ALLOC_TEMP_JOB");
    // Smaller but still beyond the stack's free space: a job block allocation.
    void* filler = AllocateWithLabel(1000000, 16, kMemTempAlloc, 0, __FILE__, __LINE__);
    // Of the stack's 1,048,576 bytes filler leaves fewer than 48,576, so 100,000 more cannot fit.
    // The job allocator can serve them from a block, as they are less than one block.
    void* medium = AllocateWithLabel(100000, 16, kMemTempAlloc, 0, __FILE__, __LINE__);
    EXPECT_TRUE(stack->InBlock(filler));
    EXPECT_FALSE(stack->InBlock(medium));
    EXPECT_TRUE(job->Contains(medium));
    EXPECT_FALSE(job->IsOverflowAllocation(medium));
    // All three blocks count under the label they were requested with, wherever their memory lies,
    // and each is freed with that same label.
    EXPECT_EQ(mm.GetLabelStatistics(kMemTempAlloc).allocations, temp0.allocations + 3);
    FreeWithLabel(medium, kMemTempAlloc);
    FreeWithLabel(filler, kMemTempAlloc);
    FreeWithLabel(big, kMemTempAlloc);
    EXPECT_EQ(job->GetOverflowCount(), 0);
    EXPECT_EQ(mm.GetLabelStatistics(kMemTempAlloc).allocations, temp0.allocations);
    EXPECT_EQ(mm.GetLabelStatistics(kMemTempAlloc).bytes, temp0.bytes);
}

TEST(TLSAllocator, OnlyOneInstanceIsAllowed)
{
    LogCapture capture;
    {
        TLSAllocator second("TEST_TLS");
        EXPECT_EQ(second.GetRegisteredStackCount(), 0);
    }
    EXPECT_LOGGED(capture, "Only one instance of the TLS allocator is allowed because of TLS implementation",
                  kLogModeError, 20);
}

TEST(TLSAllocator, StatisticsSumTheRegisteredStacks)
{
    TLSAllocator* temp = GetMemoryManager().GetTempAllocator();
    StackAllocator* stack = TLSAllocator::GetCurrentThreadStack();
    EXPECT_GE(temp->GetRegisteredStackCount(), 1);
    EXPECT_GE(temp->GetReservedMemorySize(), stack->GetReservedMemorySize());
    // The figure sums the registered stacks, so the exact difference of 4000 holds only if no
    // other thread allocates or releases temporary memory in between.
    size_t allocated = temp->GetAllocatedMemorySize();
    void* p = AllocateWithLabel(4000, 16, kMemTempAlloc, 0, __FILE__, __LINE__);
    EXPECT_EQ(temp->GetAllocatedMemorySize(), allocated + 4000);
    EXPECT_EQ(temp->GetBookkeepingMemorySize() % StackAllocator::kHeaderSize, 0u);
    EXPECT_EQ(temp->GetNumberOfAllocations(), 0u); // its own counters stay 0: the stacks count
    FreeWithLabel(p, kMemTempAlloc);
    EXPECT_EQ(temp->GetAllocatedMemorySize(), allocated);
}

TEST(ThreadsafeLinearAllocator, RequestsOfABlockOrMoreAreOverflowAllocations)
{
    ThreadsafeLinearAllocator job(262144, 4, "TEST_JOB");
    // Of the four blocks permitted one exists at the start, so only 262,144 bytes are reserved
    // until more are needed.
    EXPECT_EQ(job.GetBlockCount(), 1);
    EXPECT_EQ(job.GetReservedMemorySize(), 262144u);
    // A request exactly as large as a block is already an overflow allocation; the limit is
    // exclusive.
    void* big = job.Allocate(262144, 16);
    ASSERT_NE(big, nullptr);
    EXPECT_TRUE(job.IsOverflowAllocation(big));
    EXPECT_EQ(job.GetOverflowCount(), 1);
    EXPECT_TRUE(job.Contains(big));
    EXPECT_EQ(job.GetPtrSize(big), 262144u);
    void* small = job.Allocate(100, 64);
    EXPECT_FALSE(job.IsOverflowAllocation(small));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(small) % 64, 0u);
    EXPECT_EQ(job.GetNumberOfAllocations(), 2u);
    job.Deallocate(big);
    EXPECT_FALSE(job.Contains(big));
    EXPECT_EQ(job.GetOverflowCount(), 0);
    job.Deallocate(small);
    EXPECT_FALSE(job.HasLiveAllocations());
}

TEST(ThreadsafeLinearAllocator, ReleasingTwiceIsRefused)
{
    ThreadsafeLinearAllocator job(4096, 2, "TEST_JOB");
    void* p = job.Allocate(64, 16);
    // This block stays live through both releases of p, so the final count of 1 tells a refused
    // release from one that was counted twice.
    void* keep = job.Allocate(64, 16);
    job.Deallocate(p);
    LogCapture capture;
    job.Deallocate(p);
    EXPECT_EQ(job.GetInvalidPointerCount(), 1u);
    EXPECT_LOGGED(capture, "Invalid memory pointer was detected in ThreadsafeLinearAllocator::Deallocate!",
                  kLogModeError, 223);
    EXPECT_EQ(job.GetNumberOfAllocations(), 1u);
    job.Deallocate(keep);
}

// Each FrameMaintenance call ages the live blocks by one frame: after three calls p is not yet
// reported, and the fourth raises the warning count to 1.
TEST(ThreadsafeLinearAllocator, AnAllocationOlderThanFourFramesIsReported)
{
    ThreadsafeLinearAllocator job(4096, 2, "TEST_JOB");
    void* p = job.Allocate(64, 16);
    job.FrameMaintenance(false);
    job.FrameMaintenance(false);
    job.FrameMaintenance(false);
    EXPECT_EQ(job.GetOldAllocationWarningCount(), 0u);
    job.FrameMaintenance(false);
    EXPECT_EQ(job.GetOldAllocationWarningCount(), 1u);
    job.Deallocate(p);
    for (int i = 0; i < 8; ++i)
        job.FrameMaintenance(false);
    EXPECT_EQ(job.GetOldAllocationWarningCount(), 1u);
    LogCapture capture;
    void* q = job.Allocate(64, 16);
    // With true, a live block is reported as a leak at once: q has not been through a single frame
    // before this call.
    job.FrameMaintenance(true);
    EXPECT_LOGGED(
        capture,
        "Internal: There are remaining Allocations on the JobTempAlloc. This is a leak, and will impact "
        "performance",
        kLogModeWarning, 382);
    job.Deallocate(q);
}

TEST(ThreadsafeLinearAllocator, FullBlocksSwitchAndFinallyOverflow)
{
    ThreadsafeLinearAllocator job(4096, 2, "TEST_JOB");
    std::vector<void*> blocks;
    // At most four requests of 1000 bytes fit into 4096, so two blocks take at most 8 of the 20
    // and at least 12 must overflow.
    for (int i = 0; i < 20; ++i)
        blocks.push_back(job.Allocate(1000, 16));
    EXPECT_EQ(job.GetBlockCount(), 2);
    EXPECT_GT(job.GetOverflowCount(), 0);
    EXPECT_EQ(job.GetCurrentBlockIndex(), -1);
    EXPECT_LE(job.GetAllocatedMemorySize(), job.GetReservedMemorySize());
    for (void* p : blocks)
        job.Deallocate(p);
    EXPECT_GE(job.GetCurrentBlockIndex(), 0); // an emptied block takes requests again
    EXPECT_EQ(job.GetOverflowCount(), 0);
    void* again = job.Allocate(1000, 16);
    EXPECT_FALSE(job.IsOverflowAllocation(again));
    job.Deallocate(again);
    EXPECT_FALSE(job.HasLiveAllocations());
}

TEST(ThreadsafeLinearAllocator, ReallocateKeepsBytes)
{
    ThreadsafeLinearAllocator job(65536, 2, "TEST_JOB");
    unsigned char* p = static_cast<unsigned char*>(job.Allocate(100, 16));
    for (int i = 0; i < 100; ++i)
        p[i] = static_cast<unsigned char>(i);
    EXPECT_EQ(job.Reallocate(p, 80, 16), p);
    unsigned char* q = static_cast<unsigned char*>(job.Reallocate(p, 3000, 16));
    ASSERT_NE(q, p);
    // The check covers all 100 bytes, 20 more than the shrunk size, so it also depends on the
    // shrink leaving the contents and the length copied later untouched.
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(q[i], static_cast<unsigned char>(i));
    job.Deallocate(q);
    EXPECT_FALSE(job.HasLiveAllocations());
}

TEST(ThreadsafeLinearAllocator, ManyThreadsWithoutLocks)
{
    ThreadsafeLinearAllocator job(65536, 8, "TEST_JOB");
    std::vector<std::thread> threads;
    std::atomic<int> errors{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [&, t]
            {
                std::vector<unsigned char*> mine;
                for (int i = 0; i < 20000; ++i)
                {
                    // Sizes run from 8 to 507 and differ between threads: i = 1 gives 21 for
                    // thread 0 and 24 for thread 3.
                    size_t size = 8 + size_t((i * 13 + t) % 500);
                    auto* p = static_cast<unsigned char*>(job.Allocate(size, 16));
                    if (p == nullptr)
                    {
                        ++errors;
                        continue;
                    }
                    // Each thread fills its blocks with its own value, 1 to 4, so memory handed to
                    // two threads at once would show a wrong byte.
                    std::memset(p, t + 1, size);
                    mine.push_back(p);
                    if (mine.size() > 16)
                    {
                        unsigned char* q = mine.front();
                        // The last byte is found through GetPtrSize, which must return the size
                        // requested and not a rounded one: memset never wrote the bytes beyond it.
                        if (q[0] != t + 1 || q[job.GetPtrSize(q) - 1] != t + 1)
                            ++errors;
                        job.Deallocate(q);
                        mine.erase(mine.begin());
                    }
                }
                for (unsigned char* p : mine)
                    job.Deallocate(p);
            });
    for (std::thread& th : threads)
        th.join();
    EXPECT_EQ(errors.load(), 0);
    EXPECT_FALSE(job.HasLiveAllocations());
    EXPECT_EQ(job.GetInvalidPointerCount(), 0u);
}

TEST(PageAllocator, TheEightThousandOneHundredNinetyThirdPageFails)
{
    PageAllocator pages("TEST", kMemTest);
    MemoryLabelStatistics before = GetMemoryManager().GetLabelStatistics(kMemTest);
    for (int i = 0; i < PageAllocator::kMaxPages; ++i)
    {
        void* p = pages.AllocatePage(16);
        ASSERT_NE(p, nullptr) << i;
        ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % 128, 0u);
    }
    {
        LogCapture capture;
        // The limit is 8192 pages of 32,768 bytes, together 268,435,456 bytes, which is the 256.0
        // MB in the message.
        EXPECT_EQ(pages.AllocatePage(16), nullptr);
        EXPECT_LOGGED(capture, "TEST Page Allocator out of memory. Maximum allowed memory: 256.0 MB",
                      kLogModeErrorAndScript, 28);
    }
    EXPECT_EQ(pages.GetPageCount(), PageAllocator::kMaxPages);
    EXPECT_EQ(GetMemoryManager().GetLabelStatistics(kMemTest).allocations,
              before.allocations + PageAllocator::kMaxPages);
    pages.FreeAllPages();
    EXPECT_EQ(pages.GetPageCount(), 0);
    EXPECT_EQ(GetMemoryManager().GetLabelStatistics(kMemTest).allocations, before.allocations);
    EXPECT_NE(pages.AllocatePage(64), nullptr); // usable again; the destructor frees it
}

TEST(PageAllocator, CursorBumpsAndTakesNewPages)
{
    PageAllocator pages("TEST", kMemTest);
    PageCursor cursor;
    PageCursorStart(cursor, pages);
    ASSERT_NE(cursor.page, nullptr);
    EXPECT_EQ(cursor.capacity, 32768u);
    char* a = static_cast<char*>(PageCursorAllocate(cursor, 5));
    char* b = static_cast<char*>(PageCursorAllocate(cursor, 3));
    EXPECT_EQ(b, a + 8); // sizes round up to 4
    EXPECT_EQ(cursor.used, 12u);
    // This brings used to 32,012. Another 1000 would need 33,012 of 32,768, so the next call takes
    // a new page and leaves the last 756 bytes of this one unused.
    PageCursorAllocate(cursor, 32000);
    char* c = static_cast<char*>(PageCursorAllocate(cursor, 1000)); // does not fit: new page
    EXPECT_EQ(pages.GetPageCount(), 2);
    EXPECT_EQ(c, reinterpret_cast<char*>(cursor.page));
    char* d = static_cast<char*>(PageCursorAllocate(cursor, 100000)); // larger than a page
    // A request that exceeds a normal page gets a page of just its own size, which becomes the
    // cursor's current one.
    EXPECT_EQ(cursor.capacity, 100000u);
    EXPECT_EQ(d, reinterpret_cast<char*>(cursor.page));
    EXPECT_EQ(pages.GetPageCount(), 3);
}
