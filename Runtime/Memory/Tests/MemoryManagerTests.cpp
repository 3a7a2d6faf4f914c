/*
 * Exercises the process-wide memory manager through the labelled allocate, reallocate and free
 * calls: which allocator serves a label, who owns a pointer, what is counted per label and what is
 * logged on failure. The tests share one live manager, so checks on built-in labels compare
 * against a snapshot taken earlier in the same test, and blocks are given back before it ends.
 * Custom allocators join in through ScopedCustomLabel, which must be destroyed before the
 * allocator it names. Threaded tests use promises or joins to read counts at a known point. The
 * shutdown test stops the manager and must start it again, because other tests run on the same
 * main thread.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>
#include "Runtime/Memory/DynamicHeapAllocator.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Memory/SystemHeapAllocator.h"
#include "Runtime/Memory/TLSAllocator.h"
#include "Runtime/Memory/ThreadsafeLinearAllocator.h"
#include "Runtime/Memory/Tests/MemoryTestHelpers.h"
#include "Runtime/Threads/CurrentThread.h"
#include "TestSupport/LimitedAllocator.h"

namespace
{
// Asks the label table without allocating, so it shows where a label is sent. OwnerName, used
// further down, takes a block instead and shows who holds it; the two can differ, for instance for
// kMemTempAlloc on a thread without a stack.
const char* RoutedName(MemLabelId label)
{
    return GetMemoryManager().GetAllocatorForLabel(label)->GetName();
}
} // namespace

TEST(MemoryManager, IsInitialisedByTheTestRuntime)
{
    MemoryManager& mm = GetMemoryManager();
    EXPECT_TRUE(mm.IsInitialized());
    EXPECT_TRUE(CurrentThread::IsMainThread());
    // These two are assertions because the lines after them call through the thread's stack
    // pointer.
    ASSERT_NE(mm.GetTempAllocator(), nullptr);
    ASSERT_NE(TLSAllocator::GetCurrentThreadStack(), nullptr);
    EXPECT_EQ(TLSAllocator::GetCurrentThreadStack()->GetBlockSize(), 1024u * 1024u);
    // The main thread's stack overflows to kMemTempJobAlloc. A worker that calls ThreadInitialize
    // overflows to kMemTempOverflow instead, as a later test checks.
    EXPECT_EQ(TLSAllocator::GetCurrentThreadStack()->GetOverflowLabel(), kMemTempJobAlloc);
}

TEST(MemoryManager, RoutesEveryBuiltInLabelToItsAllocator)
{
    EXPECT_STREQ(RoutedName(kMemTempAlloc), "ALLOC_TEMP_THREAD");
    EXPECT_STREQ(RoutedName(kMemTempJobAlloc), "ALLOC_TEMP_JOB");
    EXPECT_STREQ(RoutedName(kMemNewDelete), "IOS new_delete");
    EXPECT_STREQ(RoutedName(kMemBaseObject), "ALLOC_GAMEOBJECT");
    for (MemLabelId l : {13, 14, 15, 16, 17, 19})
        EXPECT_STREQ(RoutedName(l), "ALLOC_GFX") << l;
    for (MemLabelId l : {57, 58, 59})
        EXPECT_STREQ(RoutedName(l), "ALLOC_PROFILER") << l;
    // Walks the whole built-in range and skips the labels already checked above. A new built-in
    // label is therefore expected in ALLOC_DEFAULT until it gets its own check and its own place
    // in the skip condition.
    for (MemLabelId l = 0; l < kMemLabelCount; ++l)
    {
        // Label 18 is not skipped: it sits between graphics labels 17 and 19 but must still route
        // to ALLOC_DEFAULT.
        if (l == 1 || l == 2 || l == 8 || (l >= 13 && l <= 17) || l == 19 || l == 50 || (l >= 57 && l <= 59))
            continue;
        EXPECT_STREQ(RoutedName(l), "ALLOC_DEFAULT") << l;
    }
}

TEST(MemoryManager, RegistryHoldsTheDefaultAllocatorsInCreationOrder)
{
    MemoryManager& mm = GetMemoryManager();
    // The order is part of the check: each name is compared at its own index, so adding or moving
    // an allocator means updating this list and the counts of 7 and 8 below.
    const char* expected[] = {"ALLOC_DEFAULT", "ALLOC_TEMP_JOB", "IOS new_delete",   "ALLOC_GAMEOBJECT",
                              "ALLOC_GFX",     "ALLOC_PROFILER", "ALLOC_TEMP_THREAD"};
    ASSERT_EQ(mm.GetRegisteredAllocatorCount(), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_STREQ(mm.GetRegisteredAllocator(i)->GetName(), expected[i]);
    // Valid indices are 0 to 6. One past the end must give null rather than read beyond the
    // registry.
    EXPECT_EQ(mm.GetRegisteredAllocator(7), nullptr);
    std::vector<std::string> visited;
    mm.ForEachAllocator([&](const BaseAllocator& a) { visited.push_back(a.GetName()); });
    // The visit yields the 7 registered allocators plus the fallback, which comes last and is not
    // part of the registry count.
    ASSERT_EQ(visited.size(), 8u);
    EXPECT_EQ(visited.back(), "ALLOC_FALLBACK");
    AllocatorStatistics s = MemoryManager::GetAllocatorStatistics(*mm.GetFallbackAllocator());
    EXPECT_STREQ(s.name, "ALLOC_FALLBACK");
    EXPECT_GE(s.reservedBytes, s.allocatedBytes);
}

TEST(MemoryManager, LivesInTheStaticAreaNotTheHeap)
{
    MemoryManager& mm = GetMemoryManager();
    EXPECT_TRUE(MemoryManager::IsInStaticArea(&mm));
    EXPECT_TRUE(MemoryManager::IsInStaticArea(mm.GetFallbackAllocator()));
    // Loops over the live registry rather than a list of names, so an allocator added later is
    // held to the same rule.
    for (int i = 0; i < mm.GetRegisteredAllocatorCount(); ++i)
        EXPECT_TRUE(MemoryManager::IsInStaticArea(mm.GetRegisteredAllocator(i))) << i;
    // Equality is allowed: the area may be filled exactly, but never beyond its capacity.
    EXPECT_LE(MemoryManager::GetStaticAreaUsed(), MemoryManager::GetStaticAreaCapacity());
}

TEST(MemoryManager, EachLabelIsServedByItsAllocator)
{
    struct Case
    {
        MemLabelId label;
        const char* owner;
    };
    // Makes real blocks and asks who owns them, which the routing test does not do. The
    // kMemTempAlloc row relies on running on a thread that has a stack; without one the block
    // would come from ALLOC_DEFAULT.
    for (Case c : {Case{kMemDefault, "ALLOC_DEFAULT"}, Case{kMemBaseObject, "ALLOC_GAMEOBJECT"},
                   Case{kMemTexture, "ALLOC_GFX"}, Case{kMemProfiler, "ALLOC_PROFILER"},
                   Case{kMemNewDelete, "IOS new_delete"}, Case{kMemTempJobAlloc, "ALLOC_TEMP_JOB"},
                   Case{kMemTempAlloc, "ALLOC_TEMP_THREAD"}, Case{kMemTempOverflow, "ALLOC_DEFAULT"}})
    {
        void* p = AllocateWithLabel(100, 16, c.label, 0, __FILE__, __LINE__);
        ASSERT_NE(p, nullptr);
        EXPECT_STREQ(OwnerName(p), c.owner) << c.label;
        FreeWithLabel(p, c.label);
    }
}

TEST(MemoryManager, AlignmentIsWidenedToAtLeastSixteen)
{
    for (size_t alignment :
         {size_t(1), size_t(4), size_t(8), size_t(16), size_t(32), size_t(64), size_t(4096)})
    {
        void* p = AllocateWithLabel(24, alignment, kMemDefault, 0, __FILE__, __LINE__);
        ASSERT_NE(p, nullptr);
        // Requests of 1, 4 and 8 must still give multiples of 16. From 16 upwards the request
        // itself is the bound, so 4096 needs an address whose low twelve bits are zero.
        size_t expected = alignment < 16 ? 16 : alignment;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % expected, 0u) << alignment;
        FreeWithLabel(p, kMemDefault);
    }
}

TEST(MemoryManager, SizeZeroGivesAValidBlock)
{
    void* p = AllocateWithLabel(0, 16, kMemDefault, 0, __FILE__, __LINE__);
    void* q = AllocateWithLabel(0, 16, kMemDefault, 0, __FILE__, __LINE__);
    ASSERT_NE(p, nullptr);
    ASSERT_NE(q, nullptr);
    // Both blocks are live at the same time, so equal addresses would mean that empty requests
    // share one block and that the second free below would hit a released pointer.
    EXPECT_NE(p, q);
    // A request for 0 bytes is recorded as a block of 1 byte, not as an empty one.
    EXPECT_EQ(GetMemoryManager().GetAllocatorForLabel(kMemDefault)->GetPtrSize(p), 1u);
    FreeWithLabel(p, kMemDefault);
    FreeWithLabel(q, kMemDefault);
}

TEST(MemoryManager, OverflowGuardRefusesSizesThatDoNotFitWithTheirAlignment)
{
    // 64-bit: size + effective alignment + 64 KB must fit a size_t. (A 32-bit limit would refuse
    // 4,294,901,760 bytes; here that is an ordinary request.)
    MemoryLabelStatistics before = GetMemoryManager().GetLabelStatistics(kMemDefault);
    // With alignment 16 the largest size that passes is SIZE_MAX - 65536 - 16. The last entry is
    // one byte more: adding 16 and 65536 to it gives SIZE_MAX + 1, which no longer fits, so it is
    // the smallest size that must be refused.
    for (size_t size : {SIZE_MAX, SIZE_MAX - 1, SIZE_MAX - 65536, SIZE_MAX - 65536 - 16 + 1})
    {
        LogCapture capture;
        EXPECT_EQ(AllocateWithLabel(size, 16, kMemDefault, 0, __FILE__, __LINE__), nullptr);
        EXPECT_LOGGED(capture, "Overflow in memory allocator.", kLogModeErrorAndScript, 1081);
        // The guard answers before an allocator is asked, so its own message must not be followed
        // by an out-of-memory report.
        EXPECT_NOT_LOGGED(capture, "Could not allocate memory");
    }
    {
        LogCapture capture;
        // kAllocateMayFail lowers the overflow message from an error to a warning but does not
        // silence it. This differs from plain exhaustion, where the flag suppresses the report.
        EXPECT_EQ(AllocateWithLabel(SIZE_MAX - 100, 16, kMemDefault, kAllocateMayFail, __FILE__, __LINE__),
                  nullptr);
        EXPECT_LOGGED(capture, "Overflow in memory allocator.", kLogModeWarning, 1085);
    }
    {
        // Alignment counts: a size that fits with 16 trips with 4096.
        LogCapture capture;
        // The size lies 66,536 bytes below SIZE_MAX. Alignment 16 needs 65,552 of them and leaves
        // 984 to spare, while alignment 4096 needs 69,632 and is 3,096 short.
        EXPECT_EQ(AllocateWithLabel(SIZE_MAX - 65536 - 1000, 4096, kMemDefault, kAllocateMayFail, __FILE__,
                                    __LINE__),
                  nullptr);
        EXPECT_LOGGED(capture, "Overflow in memory allocator.", kLogModeWarning, 1085);
    }
    void* p = AllocateWithLabel(64, 16, kMemDefault, 0, __FILE__, __LINE__);
    ASSERT_NE(p, nullptr);
    {
        LogCapture capture;
        // A refused reallocation returns null but leaves p valid, so the result is compared and
        // not stored in p. The same block is used for the second attempt and released at the end.
        EXPECT_EQ(ReallocateWithLabel(p, SIZE_MAX - 10, 16, kMemDefault, 0, __FILE__, __LINE__), nullptr);
        EXPECT_LOGGED(capture, "Overflow in memory allocator.", kLogModeErrorAndScript, 1166);
    }
    {
        LogCapture capture;
        EXPECT_EQ(
            ReallocateWithLabel(p, SIZE_MAX - 10, 16, kMemDefault, kAllocateMayFail, __FILE__, __LINE__),
            nullptr);
        EXPECT_LOGGED(capture, "Overflow in memory allocator.", kLogModeWarning, 1170);
    }
    FreeWithLabel(p, kMemDefault);
    MemoryLabelStatistics after = GetMemoryManager().GetLabelStatistics(kMemDefault);
    // Equal counts show that refused requests were never added and that the two failed
    // reallocations did not remove the block they were given.
    EXPECT_EQ(after.allocations, before.allocations);
    EXPECT_EQ(after.bytes, before.bytes);
}

TEST(MemoryManager, LargestSizesDoNotOverflowInsideTheAllocators)
{
    // Past the manager's guard, every allocator must refuse an impossible size without wrapping.
    MemoryManager& mm = GetMemoryManager();
    // Sizes at which careless arithmetic wraps. SIZE_MAX - 15 is already a multiple of 16, so
    // adding another 16 gives 0, and SIZE_MAX / 2 + 1 is the top bit alone, so doubling it gives 0
    // as well.
    const size_t sizes[] = {SIZE_MAX, SIZE_MAX - 15, SIZE_MAX / 2 + 1, SIZE_MAX / 2};
    for (int i = 0; i < mm.GetRegisteredAllocatorCount(); ++i)
    {
        // Calling the allocator itself bypasses the size check in AllocateWithLabel, so each
        // allocator has to detect the impossible size by its own arithmetic.
        BaseAllocator* a = mm.GetRegisteredAllocator(i);
        if (std::string(a->GetName()) == "ALLOC_TEMP_JOB")
            continue; // its overflow goes back through the manager, tested below
        for (size_t s : sizes)
        {
            if (s == SIZE_MAX / 2 && kSystemHeapAbortsOnHugeSizes)
                continue; // a size the header can describe: it reaches the system heap
            EXPECT_EQ(a->Allocate(s, 16), nullptr) << a->GetName() << " " << s;
        }
    }
    // A separate instance is used so that its overflow count starts at zero and is not mixed with
    // temporary job blocks of the running manager.
    ThreadsafeLinearAllocator job(4096, 2, "TEST_JOB");
    EXPECT_EQ(job.Allocate(SIZE_MAX, 16), nullptr);
    EXPECT_EQ(job.Allocate(SIZE_MAX - 100, 16), nullptr);
    // Zero shows that the impossible sizes were turned down outright and not counted as requests
    // passed on to the overflow route.
    EXPECT_EQ(job.GetOverflowCount(), 0);
}

TEST(MemoryManager, ExhaustionIsReportedUnlessTheRequestMayFail)
{
    FailingAllocator failing;
    // Declared after the allocator on purpose: locals are destroyed in reverse order, so the label
    // stops referring to the allocator before the allocator goes away. The other tests with custom
    // labels keep the same order.
    ScopedCustomLabel custom(failing);
    ASSERT_GE(custom.Label(), kMemFirstCustomLabel);
    {
        LogCapture capture;
        EXPECT_EQ(AllocateWithLabel(1000, 16, custom.Label(), kAllocateMayFail, __FILE__, __LINE__), nullptr);
        EXPECT_NOT_LOGGED(capture, "Could not allocate memory");
    }
    {
        LogCapture capture;
        // Asks for alignment 4 while the expected report says 16, because the message shows the
        // widened alignment. The file name and line passed here must appear in it unchanged.
        EXPECT_EQ(AllocateWithLabel(1000, 4, custom.Label(), 0, "SomeFile.cpp", 77), nullptr);
        EXPECT_LOGGED(
            capture,
            "Could not allocate memory: System out of memory!\nTrying to allocate: 1000B with 16 alignment. "
            "MemoryLabel: Custom\nAllocation happend at: Line:77 in SomeFile.cpp\n",
            kLogModeOutOfMemory, 996);
        // The same report goes on with the usage of the allocators, so these checks look for
        // further pieces of one message.
        EXPECT_LOGGED(capture, "Memory overview\n\n[ ALLOC_DEFAULT ] used: ", kLogModeOutOfMemory, 996);
        EXPECT_LOGGED(capture, "[ ALLOC_TEMP_THREAD ] used: ", kLogModeOutOfMemory, 996);
    }
    // Two requests and two attempts: neither failure led to a silent second try.
    EXPECT_EQ(failing.attempts.load(), 2);
}

TEST(MemoryManager, OutOfMemoryReportNamesBuiltInLabels)
{
    LogCapture capture;
    // Calls the report directly, so no memory has to run out. A built-in label appears under its
    // own name, where the custom label above was printed as Custom.
    GetMemoryManager().OutOfMemoryError(123, 32, kMemTexture, 5, "Here.cpp");
    EXPECT_LOGGED(capture, "Trying to allocate: 123B with 32 alignment. MemoryLabel: Texture\n",
                  kLogModeOutOfMemory, 996);
}

TEST(MemoryManager, LabelledNewThrowsBadAllocUnlessItMayFail)
{
    struct Thing
    {
        // Counting in the constructor lets the test tell a failed allocation from one whose
        // constructor ran anyway.
        explicit Thing(int* constructed) { ++*constructed; }
        int value = 7;
    };
    FailingAllocator failing;
    ScopedCustomLabel custom(failing);
    int constructed = 0;
    EXPECT_THROW(SK_NEW(Thing, custom.Label())(&constructed), std::bad_alloc);
    // On failure this form gives null instead of throwing. The constructor must then be skipped,
    // since it would otherwise write the value member through a null pointer.
    Thing* t = SK_NEW_MAYFAIL(Thing, custom.Label())(&constructed);
    EXPECT_EQ(t, nullptr);
    EXPECT_EQ(constructed, 0);

    Thing* ok = SK_NEW_MAYFAIL(Thing, kMemTest)(&constructed);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->value, 7);
    SK_DELETE(ok, kMemTest);
    // Three attempts, one construction: the two failed ones left the counter at 0 and the success
    // raised it to 1.
    EXPECT_EQ(constructed, 1);
}

TEST(MemoryManager, AThrowingConstructorReleasesItsMemory)
{
    struct Throws
    {
        Throws() { throw std::runtime_error("no"); }
        char payload[40];
    };
    MemoryLabelStatistics before = GetMemoryManager().GetLabelStatistics(kMemTest);
    // When a constructor throws, the language calls the operator delete that matches the operator
    // new used. The caller never receives the pointer, so the label's counts are the way to see
    // that the block was given back.
    EXPECT_THROW(SK_NEW(Throws, kMemTest)(), std::runtime_error);
    MemoryLabelStatistics after = GetMemoryManager().GetLabelStatistics(kMemTest);
    EXPECT_EQ(after.allocations, before.allocations);
    EXPECT_EQ(after.bytes, before.bytes);
}

TEST(MemoryManager, PerLabelStatisticsFollowAllocateReallocateAndFree)
{
    MemoryManager& mm = GetMemoryManager();
    BaseAllocator* a = mm.GetAllocatorForLabel(kMemTest);
    MemoryLabelStatistics base = mm.GetLabelStatistics(kMemTest);
    void* p = AllocateWithLabel(100, 16, kMemTest, 0, __FILE__, __LINE__);
    void* q = AllocateWithLabel(300, 16, kMemTest, 0, __FILE__, __LINE__);
    MemoryLabelStatistics s = mm.GetLabelStatistics(kMemTest);
    EXPECT_EQ(s.allocations, base.allocations + 2);
    // Bytes are counted by the size the allocator reports for each block, so the expected sum is
    // taken from the allocator as well.
    EXPECT_EQ(s.bytes, base.bytes + int64_t(a->GetPtrSize(p) + a->GetPtrSize(q)));
    p = ReallocateWithLabel(p, 5000, 16, kMemTest, 0, __FILE__, __LINE__);
    s = mm.GetLabelStatistics(kMemTest);
    // A reallocation replaces one block by another, so the count stays at base + 2 while the bytes
    // go from 100 + 300 to 5000 + 300.
    EXPECT_EQ(s.allocations, base.allocations + 2);
    EXPECT_EQ(s.bytes, base.bytes + 5000 + 300);
    FreeWithLabel(p, kMemTest);
    FreeWithLabel(q, kMemTest);
    s = mm.GetLabelStatistics(kMemTest);
    EXPECT_EQ(s.allocations, base.allocations);
    EXPECT_EQ(s.bytes, base.bytes);
    // Out-of-range labels have no statistics.
    EXPECT_EQ(mm.GetLabelStatistics(-1).allocations, 0);
    // The limit itself is already out of range. The label just below it is the highest one, and a
    // later test uses it as a custom label without an allocator.
    EXPECT_EQ(mm.GetLabelStatistics(kMemLabelLimit).allocations, 0);
}

TEST(MemoryManager, ReallocateAcrossLabelsMovesTheBlockToTheNewLabelsAllocator)
{
    MemoryManager& mm = GetMemoryManager();
    MemoryLabelStatistics default0 = mm.GetLabelStatistics(kMemDefault);
    MemoryLabelStatistics object0 = mm.GetLabelStatistics(kMemBaseObject);
    unsigned char* p =
        static_cast<unsigned char*>(AllocateWithLabel(200, 16, kMemDefault, 0, __FILE__, __LINE__));
    ASSERT_NE(p, nullptr);
    // Each of the 200 bytes gets a different value, because 0 to 199 fits in an unsigned char, so
    // bytes copied to the wrong place show up as well as missing ones.
    for (int i = 0; i < 200; ++i)
        p[i] = static_cast<unsigned char>(i);
    // Shrinks while changing label, from 200 to 120 bytes. Copying the old size would write 80
    // bytes past the new block, so the copy has to stop at the smaller of the two sizes.
    unsigned char* q =
        static_cast<unsigned char*>(ReallocateWithLabel(p, 120, 16, kMemBaseObject, 0, __FILE__, __LINE__));
    ASSERT_NE(q, nullptr);
    EXPECT_STREQ(OwnerName(q), "ALLOC_GAMEOBJECT");
    for (int i = 0; i < 120; ++i)
        ASSERT_EQ(q[i], static_cast<unsigned char>(i)) << i;
    // The old block's release is counted under the label it was made with.
    EXPECT_EQ(mm.GetLabelStatistics(kMemDefault).allocations, default0.allocations);
    EXPECT_EQ(mm.GetLabelStatistics(kMemDefault).bytes, default0.bytes);
    EXPECT_EQ(mm.GetLabelStatistics(kMemBaseObject).allocations, object0.allocations + 1);
    // The new label is charged the new size of 120, while the old label above is relieved of the
    // full 200 it was charged at the start.
    EXPECT_EQ(mm.GetLabelStatistics(kMemBaseObject).bytes, object0.bytes + 120);

    // Growing across labels keeps all old bytes.
    unsigned char* r =
        static_cast<unsigned char*>(ReallocateWithLabel(q, 4000, 16, kMemTexture, 0, __FILE__, __LINE__));
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(OwnerName(r), "ALLOC_GFX");
    // Only the first 120 bytes are compared, since the rest of the 4000 has no defined contents
    // after growing.
    for (int i = 0; i < 120; ++i)
        ASSERT_EQ(r[i], static_cast<unsigned char>(i)) << i;
    FreeWithLabel(r, kMemTexture);
    // The second move must also undo what the first one added. Otherwise each move to another
    // label would leave one block counted under the label it came from.
    EXPECT_EQ(mm.GetLabelStatistics(kMemBaseObject).allocations, object0.allocations);
}

TEST(MemoryManager, ReallocateWithSizeZeroFreesAndWithNullAllocates)
{
    MemoryLabelStatistics base = GetMemoryManager().GetLabelStatistics(kMemTest);
    // With a null old pointer the call is a plain allocation and adds one to the label's count.
    void* p = ReallocateWithLabel(nullptr, 64, 16, kMemTest, 0, __FILE__, __LINE__);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(GetMemoryManager().GetLabelStatistics(kMemTest).allocations, base.allocations + 1);
    // Null means released here, not failed, so the caller must not free p afterwards. The drop in
    // the count on the next line tells the two cases apart.
    EXPECT_EQ(ReallocateWithLabel(p, 0, 16, kMemTest, 0, __FILE__, __LINE__), nullptr);
    EXPECT_EQ(GetMemoryManager().GetLabelStatistics(kMemTest).allocations, base.allocations);
    EXPECT_FALSE(GetMemoryManager().GetAllocatorForLabel(kMemTest)->Contains(p));
}

TEST(MemoryManager, ReallocateFailureLeavesTheOldBlockUntouched)
{
    FailingAllocator failing;
    ScopedCustomLabel custom(failing);
    char* p = static_cast<char*>(AllocateWithLabel(32, 16, kMemTest, 0, __FILE__, __LINE__));
    std::strcpy(p, "still here");
    // The block belongs to ALLOC_DEFAULT and the target label's allocator refuses. This works only
    // if the new block is obtained before the old one is released; in the other order a failure
    // would lose the data.
    EXPECT_EQ(ReallocateWithLabel(p, 64, 16, custom.Label(), kAllocateMayFail, __FILE__, __LINE__), nullptr);
    EXPECT_STREQ(p, "still here");
    EXPECT_STREQ(OwnerName(p), "ALLOC_DEFAULT");
    FreeWithLabel(p, kMemTest);
}

TEST(MemoryManager, UnownedPointersAreRefusedAndNeverGivenToTheSystemHeap)
{
    MemoryManager& mm = GetMemoryManager();
    MemoryLabelStatistics base = mm.GetLabelStatistics(kMemDefault);
    // A block of the system heap that no engine allocator made: refused, so freeing it
    // ourselves afterwards must still be valid (a double free would abort).
    void* foreign = std::malloc(64);
    ASSERT_NE(foreign, nullptr);
    EXPECT_EQ(mm.GetAllocatorContainingPtr(foreign), nullptr);
    {
        LogCapture capture;
        FreeWithLabel(foreign, kMemDefault);
        EXPECT_LOGGED(capture, "no allocator owns the pointer", kLogModeErrorAndScript, -1);
    }
    // These five labels route to five different allocators, and a refusal by one of them says
    // nothing about the others.
    for (MemLabelId l : {kMemTempAlloc, kMemTempJobAlloc, kMemTempOverflow, kMemNewDelete, kMemBaseObject})
        FreeWithLabel(foreign, l);
    std::free(foreign);

    // Stack memory and a pointer inside a live block are refused too.
    alignas(16) char local[64];
    // The array is aligned to 16 like a real block, so it cannot be turned away merely for a
    // misaligned address.
    FreeWithLabel(local, kMemDefault);
    char* p = static_cast<char*>(AllocateWithLabel(256, 16, kMemDefault, 0, __FILE__, __LINE__));
    std::strcpy(p, "intact");
    // p + 16 has valid alignment and lies in memory the allocator does own, so the lookup has to
    // know where blocks start and not just which ranges it holds.
    EXPECT_EQ(mm.GetAllocatorContainingPtr(p + 16), nullptr);
    FreeWithLabel(p + 16, kMemDefault);
    FreeWithLabel(p + 16, kMemTempAlloc);
    EXPECT_STREQ(p, "intact");
    // An unowned old pointer makes the reallocation fail. It must not fall back to a fresh block,
    // as there is no known size to copy from.
    EXPECT_EQ(ReallocateWithLabel(p + 16, 512, 16, kMemDefault, 0, __FILE__, __LINE__), nullptr);
    FreeWithLabel(p, kMemDefault);
    // A second release of the same block is refused as well.
    FreeWithLabel(p, kMemDefault);
    // One allocation and one valid release balance out, so none of the refused calls may have
    // lowered the count.
    EXPECT_EQ(mm.GetLabelStatistics(kMemDefault).allocations, base.allocations);
    EXPECT_EQ(mm.GetLabelStatistics(kMemDefault).bytes, base.bytes);
}

TEST(MemoryManager, InvalidLabelsAreServedAsDefault)
{
    LogCapture capture;
    // A bad label costs a log entry, not the allocation: the request is still served, by
    // ALLOC_DEFAULT. It is released below under kMemDefault, the label that matches its owner.
    void* p = AllocateWithLabel(32, 16, 9999, 0, __FILE__, __LINE__);
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(OwnerName(p), "ALLOC_DEFAULT");
    EXPECT_LOGGED(capture, "Invalid memory label 9999", kLogModeErrorAndScript, -1);
    FreeWithLabel(p, kMemDefault);
    // A custom label that holds no allocator.
    void* q = AllocateWithLabel(32, 16, kMemLabelLimit - 1, 0, __FILE__, __LINE__);
    ASSERT_NE(q, nullptr);
    FreeWithLabel(q, kMemLabelLimit - 1);
}

TEST(MemoryManager, CustomLabelsUseTheirOwnAllocatorAndAreFoundByOwnerSearch)
{
    // Lives in the outer scope because two labels refer to it in turn, the one in the inner block
    // and the one made after it.
    VexelDefaultAllocator<LowLevelAllocator> mine("TEST_CUSTOM");
    MemLabelId label;
    {
        ScopedCustomLabel custom(mine);
        label = custom.Label();
        ASSERT_GE(label, kMemFirstCustomLabel);
        EXPECT_EQ(GetMemoryManager().GetAllocatorForLabel(label), &mine);
        void* p = AllocateWithLabel(48, 16, label, 0, __FILE__, __LINE__);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(mine.Contains(p));
        EXPECT_EQ(GetMemoryManager().GetAllocatorContainingPtr(p), &mine);
        // The count is compared with 1 and not with a snapshot, which requires a newly given label
        // to start at zero. As label numbers are reused, a label must be back at zero before it is
        // given up.
        EXPECT_EQ(GetMemoryManager().GetLabelStatistics(label).allocations, 1);
        // Released under a built-in label, it is found by the owner search.
        FreeWithLabel(p, kMemDefault);
        EXPECT_EQ(mine.GetNumberOfAllocations(), 0u);
        // The block was freed under kMemDefault, yet the count drops under the label it was made
        // with. Charging the label passed to the free call would leave this one at 1.
        EXPECT_EQ(GetMemoryManager().GetLabelStatistics(label).allocations, 0);
    }
    // Once the scoped label is gone its number no longer leads to this allocator, so late users of
    // the number cannot reach an allocator that may have been destroyed.
    EXPECT_NE(GetMemoryManager().GetAllocatorForLabel(label), &mine);
    // The freed entry is the first reused.
    ScopedCustomLabel again(mine);
    EXPECT_EQ(again.Label(), label);
}

TEST(MemoryManager, TemporaryLabelOnAThreadWithoutAStackIsServedUnderLabelThree)
{
    MemoryManager& mm = GetMemoryManager();
    MemoryLabelStatistics temp3 = mm.GetLabelStatistics(kMemTempOverflow);
    // A plain thread that never calls ThreadInitialize, so it has no temporary stack of its own.
    std::thread t(
        [&]
        {
            EXPECT_EQ(TLSAllocator::GetCurrentThreadStack(), nullptr);
            // Availability is a matter of the calling thread: the same allocator object serves the
            // main thread.
            EXPECT_FALSE(mm.GetTempAllocator()->IsAvailable());
            void* p = AllocateWithLabel(128, 16, kMemTempAlloc, 0, __FILE__, __LINE__);
            ASSERT_NE(p, nullptr);
            EXPECT_STREQ(OwnerName(p), "ALLOC_DEFAULT");
            // The caller asked for kMemTempAlloc, but the block is counted under kMemTempOverflow,
            // so code that adds up temporary memory has to look at both labels.
            EXPECT_EQ(mm.GetLabelStatistics(kMemTempOverflow).allocations, temp3.allocations + 1);
            p = ReallocateWithLabel(p, 4096, 16, kMemTempAlloc, 0, __FILE__, __LINE__);
            ASSERT_NE(p, nullptr);
            // Released under the label that was requested, not the one it was counted under. The
            // count of kMemTempOverflow must still go back down on the next line.
            FreeWithLabel(p, kMemTempAlloc);
            EXPECT_EQ(mm.GetLabelStatistics(kMemTempOverflow).allocations, temp3.allocations);
        });
    t.join();
    // Across the thread's life the bytes rise by 128, then to 4096 in place of 128, and then
    // return to the starting value.
    EXPECT_EQ(mm.GetLabelStatistics(kMemTempOverflow).bytes, temp3.bytes);
}

TEST(MemoryManager, EngineThreadsGetTheirOwnStackOverflowingToLabelThree)
{
    MemoryManager& mm = GetMemoryManager();
    TLSAllocator* temp = mm.GetTempAllocator();
    size_t reservedBefore = temp->GetReservedMemorySize();
    // A two-way handshake: ready tells the main thread that the blocks exist, and done keeps the
    // worker from releasing them and its stack until the main thread has read the statistics.
    std::promise<void> ready, done;
    std::thread t(
        [&]
        {
            mm.ThreadInitialize(65536);
            StackAllocator* stack = TLSAllocator::GetCurrentThreadStack();
            ASSERT_NE(stack, nullptr);
            EXPECT_EQ(stack->GetOverflowLabel(), kMemTempOverflow);
            EXPECT_TRUE(temp->IsAvailable());
            void* a = AllocateWithLabel(1000, 16, kMemTempAlloc, 0, __FILE__, __LINE__);
            EXPECT_TRUE(stack->InBlock(a));
            // 100,000 bytes cannot fit in a stack of 65,536, so this block overflows to the
            // allocator behind kMemTempOverflow while the 1000-byte block stays in the stack.
            void* big = AllocateWithLabel(100000, 16, kMemTempAlloc, 0, __FILE__, __LINE__);
            EXPECT_FALSE(stack->InBlock(big));
            EXPECT_TRUE(mm.GetAllocatorForLabel(kMemTempOverflow)->Contains(big));
            ready.set_value();
            done.get_future().wait();
            // Released in the reverse order of allocation, as suits a stack. A null top below
            // confirms that the stack is empty before ThreadCleanup takes it away.
            FreeWithLabel(big, kMemTempAlloc);
            FreeWithLabel(a, kMemTempAlloc);
            EXPECT_EQ(stack->GetTop(), nullptr);
            mm.ThreadCleanup();
            EXPECT_EQ(TLSAllocator::GetCurrentThreadStack(), nullptr);
        });
    ready.get_future().wait();
    // Statistics read from another thread include the worker's stack.
    EXPECT_EQ(temp->GetReservedMemorySize(), reservedBefore + 65536);
    // A lower bound is enough here, since the total may include temporary blocks on other stacks.
    EXPECT_GE(temp->GetAllocatedMemorySize(), 1000u);
    done.set_value();
    t.join();
    EXPECT_EQ(temp->GetReservedMemorySize(), reservedBefore);
    EXPECT_TRUE(mm.IsInitialized()); // another thread's clean-up leaves the manager running
}

TEST(MemoryManager, ThreadInitializeTwiceKeepsTheFirstStack)
{
    StackAllocator* before = TLSAllocator::GetCurrentThreadStack();
    // Asks for a smaller stack than the one in place. Swapping it would leave the thread's
    // existing temporary blocks without their stack, so the second call must change nothing.
    GetMemoryManager().ThreadInitialize(4096);
    EXPECT_EQ(TLSAllocator::GetCurrentThreadStack(), before);
}

TEST(MemoryManager, FrameMaintenanceAgesJobTemporaryAllocations)
{
    MemoryManager& mm = GetMemoryManager();
    // The cast is unchecked and depends on this label being routed to a ThreadsafeLinearAllocator.
    // Routing the label to another type would make the calls below undefined.
    auto* job = static_cast<ThreadsafeLinearAllocator*>(mm.GetAllocatorForLabel(kMemTempJobAlloc));
    size_t warnings = job->GetOldAllocationWarningCount();
    void* p = AllocateWithLabel(64, 16, kMemTempJobAlloc, 0, __FILE__, __LINE__);
    ASSERT_NE(p, nullptr);
    // Ages the block by three passes, which must stay silent. The fourth pass, inside the capture
    // below, is the first to warn.
    for (int i = 0; i < 3; ++i)
        mm.FrameMaintenance(false);
    EXPECT_EQ(job->GetOldAllocationWarningCount(), warnings);
    {
        LogCapture capture;
        mm.FrameMaintenance(false);
        EXPECT_EQ(job->GetOldAllocationWarningCount(), warnings + 1);
        EXPECT_LOGGED(
            capture,
            "Internal: JobTempAlloc has allocations that are more than 4 frames old - this is not allowed "
            "and likely a leak",
            kLogModeWarning, 370);
    }
    FreeWithLabel(p, kMemTempJobAlloc);
    // Four more passes would be enough to age a block into another warning, so an unchanged count
    // shows that the released block is no longer tracked.
    for (int i = 0; i < 4; ++i)
        mm.FrameMaintenance(false);
    EXPECT_EQ(job->GetOldAllocationWarningCount(), warnings + 1);
}

TEST(MemoryManager, ShutdownRoutesToTheFallbackAndAReinitialisationServesAgain)
{
    MemoryManager& mm = GetMemoryManager();
    BaseAllocator* fallback = mm.GetFallbackAllocator();
    BaseAllocator* defaultBefore = mm.GetAllocatorForLabel(kMemDefault);

    // A block made before the shutdown and released after it is found in its retired allocator.
    char* early = static_cast<char*>(AllocateWithLabel(64, 16, kMemUtility, 0, __FILE__, __LINE__));
    std::strcpy(early, "made while initialised");

    mm.FrameMaintenance(true);
    // On the main thread this stops the whole manager, whereas the same call on a worker only
    // gives up that worker's stack.
    mm.ThreadCleanup();
    EXPECT_FALSE(mm.IsInitialized());
    EXPECT_EQ(mm.GetTempAllocator(), nullptr);
    EXPECT_EQ(TLSAllocator::GetCurrentThreadStack(), nullptr);
    EXPECT_EQ(mm.GetRegisteredAllocatorCount(), 0);
    // Label lookups still return an allocator after the shutdown, never null, so callers that run
    // late need no special case.
    EXPECT_EQ(mm.GetAllocatorForLabel(kMemDefault), fallback);
    EXPECT_EQ(mm.GetAllocatorForLabel(kMemTempAlloc), fallback);

    // Served by ALLOC_FALLBACK while not initialised; the early-temporary counter follows
    // requests under labels 0 to 3.
    int early0 = mm.GetEarlyTemporaryCount();
    void* t = AllocateWithLabel(100, 16, kMemTempAlloc, 0, __FILE__, __LINE__);
    void* f = AllocateWithLabel(300, 16, kMemDefault, 0, __FILE__, __LINE__);
    ASSERT_NE(t, nullptr);
    ASSERT_NE(f, nullptr);
    // Two blocks were made but the counter rises by one: kMemTempAlloc is within labels 0 to 3 and
    // kMemDefault is not.
    EXPECT_EQ(mm.GetEarlyTemporaryCount(), early0 + 1);
    EXPECT_TRUE(fallback->Contains(t));
    EXPECT_TRUE(fallback->Contains(f));
    // Growing a fallback block while the manager is stopped keeps it in the fallback. The result
    // is kept in f and stays live across the restart below.
    f = ReallocateWithLabel(f, 600, 16, kMemDefault, 0, __FILE__, __LINE__);
    EXPECT_TRUE(fallback->Contains(f));
    FreeWithLabel(t, kMemTempAlloc);
    EXPECT_EQ(mm.GetEarlyTemporaryCount(), early0);
    EXPECT_STREQ(early, "made while initialised");
    EXPECT_EQ(mm.GetAllocatorContainingPtr(early), defaultBefore); // retired, still searchable

    // A second clean-up changes nothing.
    mm.ThreadCleanup();

    // Needed for more than this test: the other tests run on this thread and expect a running
    // manager and a stack here.
    mm.ThreadInitialize(MemoryManager::kMainThreadStackSize);
    EXPECT_TRUE(mm.IsInitialized());
    EXPECT_EQ(mm.GetAllocatorForLabel(kMemDefault), defaultBefore); // revived in place
    EXPECT_STREQ(RoutedName(kMemTempAlloc), "ALLOC_TEMP_THREAD");
    ASSERT_NE(TLSAllocator::GetCurrentThreadStack(), nullptr);
    EXPECT_EQ(mm.GetRegisteredAllocatorCount(), 7);

    // Blocks of the fallback made while not initialised are released by it, under any label.
    size_t fallbackCount = fallback->GetNumberOfAllocations();
    EXPECT_EQ(mm.GetAllocatorContainingPtr(f), fallback);
    // kMemBaseObject normally leads to ALLOC_GAMEOBJECT, so this release succeeds only because the
    // owner is looked up from the pointer and the label is not trusted.
    FreeWithLabel(f, kMemBaseObject);
    EXPECT_EQ(fallback->GetNumberOfAllocations(), fallbackCount - 1);
    // The block outlived both the shutdown and the restart. It can be released normally because
    // its allocator was revived and not replaced by a new one.
    FreeWithLabel(early, kMemUtility);
    EXPECT_EQ(mm.GetAllocatorContainingPtr(early), nullptr);
}

TEST(MemoryManager, ManyThreadsAllocateAndFreeUnderManyLabels)
{
    MemoryManager& mm = GetMemoryManager();
    const MemLabelId labels[] = {kMemDefault, kMemBaseObject,   kMemTexture,
                                 kMemString,  kMemTempJobAlloc, kMemTempAlloc};
    MemoryLabelStatistics before[6];
    for (int i = 0; i < 6; ++i)
        before[i] = mm.GetLabelStatistics(labels[i]);
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    // The lambda takes t by value because the loop goes on changing it while earlier threads are
    // already running; by reference they could read another thread's number.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [&, t]
            {
                mm.ThreadInitialize(65536);
                // A fixed seed for each thread gives four different sequences that repeat on each
                // run, although the interleaving of the threads still varies.
                uint32_t seed = 1234u + uint32_t(t);
                std::vector<std::pair<unsigned char*, std::pair<size_t, int>>> live;
                for (int i = 0; i < 4000; ++i)
                {
                    seed = seed * 1664525u + 1013904223u;
                    // The top bit of the generator picks between allocating and freeing. With 64
                    // blocks live the free branch is taken whatever the bit says, which bounds the
                    // memory each thread holds.
                    if (live.size() < 64 && (seed >> 31) == 0)
                    {
                        int li = int((seed >> 8) % 5); // label 1 blocks are kept in LIFO order below
                        // Gives sizes from 16 to 3015.
                        size_t size = 16 + (seed >> 12) % 3000;
                        auto* p = static_cast<unsigned char*>(
                            AllocateWithLabel(size, 16, labels[li], 0, __FILE__, __LINE__));
                        if (p == nullptr)
                        {
                            ++failures;
                            continue;
                        }
                        // Threads fill their blocks with 1 to 4, never 0, so a block that was
                        // zeroed or handed to two threads at once fails the check made before its
                        // release.
                        std::memset(p, t + 1, size);
                        live.push_back({p, {size, li}});
                    }
                    else if (!live.empty())
                    {
                        auto [p, info] = live[(seed >> 8) % live.size()];
                        // Samples every 97th byte to keep the check cheap: a 16-byte block is
                        // tested at byte 0 alone, one of 3015 bytes at 32 places.
                        for (size_t k = 0; k < info.first; k += 97)
                            if (p[k] != t + 1)
                                ++failures;
                        FreeWithLabel(p, labels[info.second]);
                        // Searches by address, which is unique among live blocks. The p = p
                        // capture makes a copy because C++17 lambdas cannot capture a structured
                        // binding directly.
                        live.erase(std::find_if(live.begin(), live.end(),
                                                [p = p](auto& e) { return e.first == p; }));
                    }
                    // The scratch block is freed before another temporary one is taken, so the
                    // thread's stack is used strictly last in, first out.
                    void* scratch = AllocateWithLabel(512, 16, kMemTempAlloc, 0, __FILE__, __LINE__);
                    FreeWithLabel(scratch, kMemTempAlloc);
                }
                // The remaining blocks go back before ThreadCleanup, and without this loop the
                // final comparison of counts would fail.
                for (auto& [p, info] : live)
                    FreeWithLabel(p, labels[info.second]);
                mm.ThreadCleanup();
            });
    for (std::thread& th : threads)
        th.join();
    EXPECT_EQ(failures.load(), 0);
    for (int i = 0; i < 6; ++i)
    {
        // Read after the joins, so no thread is still changing the counts. Allocations and bytes
        // are compared separately because a block released with a wrong size would upset the bytes
        // alone.
        EXPECT_EQ(mm.GetLabelStatistics(labels[i]).allocations, before[i].allocations) << labels[i];
        EXPECT_EQ(mm.GetLabelStatistics(labels[i]).bytes, before[i].bytes) << labels[i];
    }
}

TEST(MemoryManager, PointersInsideFallbackBlocksAreRefusedAndLoggedWhateverTheBytesBeforeThem)
{
    MemoryManager& mm = GetMemoryManager();
    BaseAllocator* fallback = mm.GetFallbackAllocator();
    const size_t before = fallback->GetNumberOfAllocations();
    // Taken straight from the fallback and not through a label, so the block is found by address
    // alone and is returned with Deallocate below.
    unsigned char* p = static_cast<unsigned char*>(fallback->Allocate(256, 16));
    ASSERT_NE(p, nullptr);
    // 32 below p + 16 reads like the size word of a small used block.
    const uint64_t planted = 32;
    // Fills bytes 8 to 15 of the block, directly in front of p + 16. A check that trusted the word
    // before a pointer would take p + 16 for a block of its own.
    std::memcpy(p + 8, &planted, 8);
    EXPECT_FALSE(fallback->Contains(p + 16));
    EXPECT_EQ(mm.GetAllocatorContainingPtr(p + 16), nullptr);
    {
        LogCapture capture;
        FreeWithLabel(p + 16, kMemDefault);
        EXPECT_LOGGED(capture, "no allocator owns the pointer", kLogModeErrorAndScript, -1);
    }
    // Reports the refusal through its result, with the block count unchanged. The checks that
    // follow show that the real block and the heap's structure were not touched.
    EXPECT_FALSE(fallback->TryDeallocate(p + 16));
    EXPECT_TRUE(fallback->Contains(p));
    EXPECT_EQ(fallback->GetNumberOfAllocations(), before + 1);
    EXPECT_TRUE(fallback->CheckIntegrity());
    fallback->Deallocate(p);
    EXPECT_EQ(fallback->GetNumberOfAllocations(), before);
}

TEST(MemoryManager, LabelStatisticsCountBlocksOfRunningAndEndedThreads)
{
    MemoryManager& mm = GetMemoryManager();
    const MemoryLabelStatistics base = mm.GetLabelStatistics(kMemTest);
    std::vector<void*> blocks;
    // made publishes the vector the worker filled, so the main thread may read it without a lock.
    // checked keeps the worker alive while its counts are read.
    std::promise<void> made, checked;
    std::thread worker(
        [&]
        {
            for (int i = 0; i < 10; ++i)
                blocks.push_back(AllocateWithLabel(100, 16, kMemTest, 0, __FILE__, __LINE__));
            // One large block joins the ten small ones, giving 11 allocations and 10 * 100 +
            // 300,000 bytes, so both sizes are covered by the per-thread counting.
            blocks.push_back(AllocateWithLabel(300000, 16, kMemTest, 0, __FILE__, __LINE__));
            made.set_value();
            checked.get_future().wait();
        });
    made.get_future().wait();
    // Counted by the worker, read here while it runs.
    EXPECT_EQ(mm.GetLabelStatistics(kMemTest).allocations, base.allocations + 11);
    EXPECT_EQ(mm.GetLabelStatistics(kMemTest).bytes, base.bytes + 1000 + 300000);
    checked.set_value();
    worker.join();
    // The worker's counts outlive it.
    EXPECT_EQ(mm.GetLabelStatistics(kMemTest).allocations, base.allocations + 11);
    EXPECT_EQ(mm.GetLabelStatistics(kMemTest).bytes, base.bytes + 1000 + 300000);
    // Freed by the main thread after the maker has ended, so the release cannot rely on anything
    // that belonged to the worker.
    for (void* p : blocks)
        FreeWithLabel(p, kMemTest);
    EXPECT_EQ(mm.GetLabelStatistics(kMemTest).allocations, base.allocations);
    EXPECT_EQ(mm.GetLabelStatistics(kMemTest).bytes, base.bytes);
    // Blocks of the ended thread's pages are released and their pages reused.
    EXPECT_TRUE(mm.GetAllocatorForLabel(kMemTest)->CheckIntegrity());
}

TEST(MemoryManager, SmallBlocksReleasedOnAnotherThreadLeaveTheStatisticsExact)
{
    MemoryManager& mm = GetMemoryManager();
    const MemoryLabelStatistics base = mm.GetLabelStatistics(kMemTest);
    std::vector<void*> blocks;
    int64_t bytes = 0;
    std::promise<void> made, released;
    std::thread owner(
        [&]
        {
            for (int i = 0; i < 500; ++i)
            {
                // Sizes run from 16 to 255 and start again at i = 240. The 500 blocks make two
                // full rounds and 20 more, so the same sizes are requested repeatedly.
                const size_t size = 16 + size_t(i) % 240;
                blocks.push_back(AllocateWithLabel(size, 16, kMemTest, 0, __FILE__, __LINE__));
                bytes += int64_t(size);
            }
            made.set_value();
            // The owner sleeps here, alive but not allocating, while the main thread frees its
            // blocks. That keeps the releases apart from the second round of allocations below.
            released.get_future().wait();
            // The blocks released elsewhere come back to their pages and serve again.
            std::vector<void*> again;
            for (int i = 0; i < 500; ++i)
                again.push_back(AllocateWithLabel(16 + size_t(i) % 240, 16, kMemTest, 0, __FILE__, __LINE__));
            // Exactly 500 again: a release from the other thread that was lost would leave more,
            // and one counted twice would leave fewer.
            EXPECT_EQ(mm.GetLabelStatistics(kMemTest).allocations, base.allocations + 500);
            EXPECT_EQ(mm.GetLabelStatistics(kMemTest).bytes, base.bytes + bytes);
            for (void* p : again)
                FreeWithLabel(p, kMemTest);
        });
    made.get_future().wait();
    EXPECT_EQ(mm.GetLabelStatistics(kMemTest).allocations, base.allocations + 500);
    EXPECT_EQ(mm.GetLabelStatistics(kMemTest).bytes, base.bytes + bytes);
    for (void* p : blocks)
        FreeWithLabel(p, kMemTest);
    // Released while their owner runs: counted at once, before the owner collects them.
    EXPECT_EQ(mm.GetLabelStatistics(kMemTest).allocations, base.allocations);
    EXPECT_EQ(mm.GetLabelStatistics(kMemTest).bytes, base.bytes);
    released.set_value();
    owner.join();
    EXPECT_EQ(mm.GetLabelStatistics(kMemTest).allocations, base.allocations);
    EXPECT_EQ(mm.GetLabelStatistics(kMemTest).bytes, base.bytes);
    EXPECT_TRUE(mm.GetAllocatorForLabel(kMemTest)->CheckIntegrity());
}

TEST(MemoryManager, RunsAreCountedAndReleasedLikeSingleBlocks)
{
    VexelDefaultAllocator<LowLevelAllocator> customHeap("TEST_CUSTOM_RUN");
    LimitedAllocator plain("TEST_LIMITED", 1000, 40);
    ScopedCustomLabel customLabel(customHeap);
    ScopedCustomLabel plainLabel(plain);
    struct Case
    {
        // Passed to SCOPED_TRACE so that a failure inside the shared loop names the row it came
        // from.
        const char* what;
        MemLabelId label;
        size_t size;
        size_t alignment;
        size_t count;
    };
    const Case cases[] = {
        {"small blocks", kMemTest, 64, 16, 3000},
        {"a single block", kMemTest, 64, 16, 1},
        {"over-aligned blocks", kMemTest, 40, 64, 100},
        {"blocks beyond the small-block heap", kMemTest, 200000, 16, 3},
        {"the temporary label", kMemTempAlloc, 96, 16, 20},
        {"a custom label's heap", customLabel.Label(), 128, 16, 500},
        {"an allocator without runs of its own", plainLabel.Label(), 40, 16, 30},
    };
    MemoryManager& mm = GetMemoryManager();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const MemoryLabelStatistics before = mm.GetLabelStatistics(c.label);
        std::vector<void*> blocks(c.count);
        // The call returns how many blocks it made. The assertion stops the test on a short run,
        // since the loops below use all entries of the vector.
        ASSERT_EQ(
            AllocateRunWithLabel(c.size, c.alignment, c.label, c.count, blocks.data(), 0, __FILE__, __LINE__),
            c.count);
        // The owner is looked up from the label, so each row must fit the allocator its label
        // leads to. For the temporary row that means 20 blocks of 96 bytes, 1,920 in all, staying
        // in this thread's stack.
        BaseAllocator* owner = mm.GetAllocatorForLabel(c.label);
        int64_t bytes = 0;
        for (void* p : blocks)
        {
            ASSERT_TRUE(owner->Contains(p));
            EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % c.alignment, 0u);
            bytes += int64_t(owner->GetPtrSize(p));
        }
        MemoryLabelStatistics after = mm.GetLabelStatistics(c.label);
        EXPECT_EQ(after.allocations, before.allocations + int64_t(c.count));
        EXPECT_EQ(after.bytes, before.bytes + bytes);
        // Odd blocks first, then even ones backwards: each is released on its own.
        for (size_t i = 1; i < blocks.size(); i += 2)
            FreeWithLabel(blocks[i], c.label);
        after = mm.GetLabelStatistics(c.label);
        // Half of the blocks are left, rounded up because index 0 is even: 3000 leaves 1500, 3
        // leaves 2, and a single block is still there.
        EXPECT_EQ(after.allocations, before.allocations + int64_t((c.count + 1) / 2));
        // Testing before decrementing lets an unsigned index run down to 0 and stop. A condition
        // of i >= 0 would always hold and the index would wrap.
        for (size_t i = blocks.size(); i-- > 0;)
            if (i % 2 == 0)
                FreeWithLabel(blocks[i], c.label);
        after = mm.GetLabelStatistics(c.label);
        EXPECT_EQ(after.allocations, before.allocations);
        EXPECT_EQ(after.bytes, before.bytes);
    }
    // Both custom allocators must be empty in their own records too, not just in the counts the
    // manager keeps for their labels.
    EXPECT_EQ(customHeap.GetNumberOfAllocations(), 0u);
    EXPECT_TRUE(plain.live.empty());
}

TEST(MemoryManager, ARunThatRunsOutOfMemoryKeepsWhatItMadeAndReportsTheRest)
{
    LimitedAllocator limited("TEST_LIMITED", 5, 40);
    ScopedCustomLabel label(limited);
    MemoryManager& mm = GetMemoryManager();
    std::vector<void*> blocks(8, nullptr);
    {
        LogCapture capture;
        // Asks for 8 where the allocator gives 5. The shortfall shows in the returned count, and
        // the five blocks made stay with the caller, who has to free them.
        EXPECT_EQ(AllocateRunWithLabel(40, 16, label.Label(), 8, blocks.data(), 0, "Run.cpp", 12), 5u);
        EXPECT_LOGGED(capture,
                      "Trying to allocate: 40B with 16 alignment. MemoryLabel: Custom\nAllocation happend "
                      "at: Line:12 in Run.cpp\n",
                      kLogModeOutOfMemory, 996);
    }
    EXPECT_EQ(mm.GetLabelStatistics(label.Label()).allocations, 5);
    // Only the blocks that were made are counted: 5 * 40 = 200 bytes, not the 320 of the full
    // request.
    EXPECT_EQ(mm.GetLabelStatistics(label.Label()).bytes, 5 * 40);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_TRUE(limited.Contains(blocks[i]));
    // The vector began as nulls, so the first slot after the short run must not hold a stray
    // pointer.
    EXPECT_EQ(blocks[5], nullptr);
    {
        LogCapture capture;
        // Tries the three remaining slots while the allocator is still exhausted. Nothing is made,
        // and kAllocateMayFail keeps the out-of-memory report out of the log.
        EXPECT_EQ(AllocateRunWithLabel(40, 16, label.Label(), 3, blocks.data() + 5, kAllocateMayFail,
                                       __FILE__, __LINE__),
                  0u);
        EXPECT_NOT_LOGGED(capture, "Could not allocate memory");
    }
    for (size_t i = 0; i < 5; ++i)
        FreeWithLabel(blocks[i], label.Label());
    EXPECT_EQ(mm.GetLabelStatistics(label.Label()).allocations, 0);
    EXPECT_EQ(mm.GetLabelStatistics(label.Label()).bytes, 0);
}

#if defined(__SANITIZE_ADDRESS__)
#include <pthread.h>
#include <sanitizer/lsan_interface.h>

namespace
{
// Global because the thread function below has to convert to a plain C function pointer, which a
// lambda with captures cannot do.
pthread_key_t g_LateAllocationKey;

// Labelled memory taken and given back only while the thread ends, from a key's destructor (as the
// script runtime's thread detach does): a counted block and a small block.
void AllocateWhileEnding(void*)
{
    void* counted = AllocateWithLabel(256 * 1024, 16, kMemTest, 0, __FILE__, __LINE__);
    void* small = AllocateWithLabel(24, 16, kMemTest, 0, __FILE__, __LINE__);
    FreeWithLabel(small, kMemTest);
    FreeWithLabel(counted, kMemTest);
}
} // namespace

// The per-thread records the memory layer makes on a thread's first allocation are released when
// the thread ends, also when that first allocation comes while the thread ends: nothing of the
// thread is left for the leak checker to find.
TEST(MemoryManager, AThreadWhoseFirstAllocationComesWhileItEndsLeavesNothingBehind)
{
    // Starts from a clean result, since an earlier leak would otherwise be blamed on the threads
    // made here.
    ASSERT_EQ(__lsan_do_recoverable_leak_check(), 0) << "leaks before the test";
    ASSERT_EQ(pthread_key_create(&g_LateAllocationKey, &AllocateWhileEnding), 0);
    for (int round = 0; round < 4; ++round)
    {
        pthread_t thread;
        ASSERT_EQ(pthread_create(
                      &thread, nullptr,
                      [](void*) -> void*
                      {
                          // A key's destructor runs only for a thread whose value for the key is
                          // not null. The key's own address serves as that value, and
                          // AllocateWhileEnding ignores it.
                          pthread_setspecific(g_LateAllocationKey, &g_LateAllocationKey);
                          return nullptr;
                      },
                      nullptr),
                  0);
        // Joining waits until the thread has ended, its key destructors included, so the late
        // allocations are over before the next round and the final leak check.
        pthread_join(thread, nullptr);
    }
    // Comes after the joins because deleting a key does not run its destructor; deleting it
    // earlier could cancel the late allocations this test is about.
    pthread_key_delete(g_LateAllocationKey);
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
}
#endif
