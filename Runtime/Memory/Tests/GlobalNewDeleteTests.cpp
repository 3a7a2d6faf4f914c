/*
 * Checks that the global operator new and delete, in their plain, array, sized, aligned and
 * nothrow forms, go through the memory manager under the kMemNewDelete label. The tests follow one
 * pattern: read the label's live allocation count, call the operators, then compare the count
 * again. Since the test framework shares the same operators, the moment at which a count is read
 * matters. Tests stop early when the engine's operators are not linked in, because the counts
 * would then mean nothing.
 */
#include <gtest/gtest.h>
#include <cstdint>
#include <new>
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Memory/Tests/MemoryTestHelpers.h"

// Defined by Runtime/Memory/NewDelete/GlobalNewDelete.cpp; null when the executable is built
// without the engine's operator new (sanitizer presets).
extern "C" bool SkarrowGlobalNewDeleteLinked() __attribute__((weak));

namespace
{
// The symbol is weak, so its address is null when no definition is linked. The address must be
// tested before the call; the short-circuit of && keeps a null function from being called.
bool EngineNewLinked()
{
    return SkarrowGlobalNewDeleteLinked != nullptr && SkarrowGlobalNewDeleteLinked();
}

// Keeps the optimiser from folding new/delete pairs away.
void* volatile g_Sink;
// Passing a size through a volatile hides the constant from the compiler, which therefore cannot
// judge an allocation by its size at compile time.
size_t Opaque(size_t v)
{
    volatile size_t x = v;
    return x;
}
} // namespace

// GTEST_SKIP returns from the enclosing function. This has to be a macro used directly in the test
// body: inside a helper function it would leave the helper and the test would run on.
#define REQUIRE_ENGINE_NEW()                                                                                 \
    if (!EngineNewLinked())                                                                                  \
    GTEST_SKIP() << "global operator new is the system's in this build (SKARROW_OVERRIDE_NEW=OFF)"

TEST(GlobalNewDelete, SizeZeroGivesDistinctAlignedBlocksUnderLabelEight)
{
    REQUIRE_ENGINE_NEW();
    MemoryManager& mm = GetMemoryManager();
    // A copy, so later allocations do not change it. The array below lives on the stack for the
    // same reason: storage from operator new would disturb the count.
    MemoryLabelStatistics before = mm.GetLabelStatistics(kMemNewDelete);
    void* blocks[8];
    for (void*& b : blocks)
        b = ::operator new(Opaque(0));
    // Measured before any assertion runs (a failing one allocates).
    MemoryLabelStatistics after = mm.GetLabelStatistics(kMemNewDelete);
    EXPECT_EQ(after.allocations, before.allocations + 8);
    for (int i = 0; i < 8; ++i)
    {
        void* b = blocks[i];
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % 16, 0u);
        for (int j = 0; j < i; ++j)
            EXPECT_NE(blocks[j], b);
        EXPECT_STREQ(OwnerName(b), "IOS new_delete");
        EXPECT_EQ(mm.GetAllocatorContainingPtr(b)->GetPtrSize(b), 4u);
    }
    // Read again because the assertions above may have allocated; the drop of eight is measured
    // from here.
    before = mm.GetLabelStatistics(kMemNewDelete);
    for (void* b : blocks)
        ::operator delete(b);
    EXPECT_EQ(mm.GetLabelStatistics(kMemNewDelete).allocations, before.allocations - 8);
}

TEST(GlobalNewDelete, EveryFormAllocatesThroughTheManager)
{
    REQUIRE_ENGINE_NEW();
    MemoryManager& mm = GetMemoryManager();
    MemoryLabelStatistics before = mm.GetLabelStatistics(kMemNewDelete);

    int* one = new int(5);
    int* many = new int[100];
    int* quiet = new (std::nothrow) int(6);
    int* quietMany = new (std::nothrow) int[10];
    // The alignment exceeds what plain new promises, so these new expressions pick the align_val_t
    // overloads. The size rounds up from 300 to 384 bytes, and the array of three takes 1152.
    struct alignas(128) Wide
    {
        char bytes[300];
    };
    Wide* wide = new Wide;
    Wide* wides = new Wide[3];
    void* aligned = ::operator new(Opaque(100), std::align_val_t(256));
    void* alignedQuiet = ::operator new(Opaque(100), std::align_val_t(512), std::nothrow);
    void* alignedArray = ::operator new[](Opaque(100), std::align_val_t(64));
    void* alignedArrayQuiet = ::operator new[](Opaque(100), std::align_val_t(1024), std::nothrow);

    for (void* p : {static_cast<void*>(one), static_cast<void*>(many), static_cast<void*>(quiet),
                    static_cast<void*>(quietMany), static_cast<void*>(wide), static_cast<void*>(wides),
                    aligned, alignedQuiet, alignedArray, alignedArrayQuiet})
    {
        ASSERT_NE(p, nullptr);
        EXPECT_STREQ(OwnerName(p), "IOS new_delete");
    }
    EXPECT_EQ(reinterpret_cast<uintptr_t>(wide) % 128, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(wides) % 128, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) % 256, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(alignedQuiet) % 512, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(alignedArray) % 64, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(alignedArrayQuiet) % 1024, 0u);
    EXPECT_EQ(mm.GetLabelStatistics(kMemNewDelete).allocations, before.allocations + 10);

    // Each block goes back through a form that matches its creation: array with array, and the
    // same alignment value where one was given.
    delete one;
    delete[] many;
    ::operator delete(quiet, std::nothrow);
    ::operator delete[](quietMany, std::nothrow);
    delete wide;
    delete[] wides;
    ::operator delete(aligned, std::align_val_t(256));
    ::operator delete(alignedQuiet, std::align_val_t(512), std::nothrow);
    ::operator delete[](alignedArray, size_t(100), std::align_val_t(64));
    ::operator delete[](alignedArrayQuiet, std::align_val_t(1024), std::nothrow);
    EXPECT_EQ(mm.GetLabelStatistics(kMemNewDelete).allocations, before.allocations);

    // The sized forms must be given the requested size, 40. Deleting null has to leave the count
    // alone.
    void* sized = ::operator new(Opaque(40));
    ::operator delete(sized, size_t(40));
    void* sizedArray = ::operator new[](Opaque(40));
    ::operator delete[](sizedArray, size_t(40));
    ::operator delete(nullptr);
    EXPECT_EQ(mm.GetLabelStatistics(kMemNewDelete).allocations, before.allocations);
}

TEST(GlobalNewDelete, FailingNewThrowsBadAllocAndNoThrowFormsReturnNull)
{
    REQUIRE_ENGINE_NEW();
    // Sizes the system refuses at once (no memory is touched): past the overflow guard, and a
    // quarter of the address space.
    for (size_t size : {SIZE_MAX - 8, SIZE_MAX / 4})
    {
        // Storing the result in g_Sink makes it observable, so the compiler cannot drop the call
        // and the expected exception with it.
        EXPECT_THROW(g_Sink = ::operator new(Opaque(size)), std::bad_alloc) << size;
        EXPECT_THROW(g_Sink = ::operator new[](Opaque(size)), std::bad_alloc) << size;
        EXPECT_THROW(g_Sink = ::operator new(Opaque(size), std::align_val_t(64)), std::bad_alloc) << size;
        EXPECT_EQ(::operator new(Opaque(size), std::nothrow), nullptr);
        EXPECT_EQ(::operator new[](Opaque(size), std::nothrow), nullptr);
        EXPECT_EQ(::operator new(Opaque(size), std::align_val_t(64), std::nothrow), nullptr);
    }
}

namespace
{
int g_HandlerCalls = 0;
// A failing operator new calls the installed handler and tries again until no handler is left.
// Without the uninstall below, this request could never succeed and the loop would not end.
void CountingNewHandler()
{
    ++g_HandlerCalls;
    std::set_new_handler(nullptr); // gives up: the next failure throws
}
} // namespace

TEST(GlobalNewDelete, FailingNewCallsTheNewHandlerBeforeThrowing)
{
    REQUIRE_ENGINE_NEW();
    g_HandlerCalls = 0;
    std::set_new_handler(CountingNewHandler);
    EXPECT_THROW(g_Sink = ::operator new(Opaque(SIZE_MAX / 4)), std::bad_alloc);
    EXPECT_EQ(g_HandlerCalls, 1);
    // Needed if the handler was never called: it would otherwise stay installed for the following
    // tests.
    std::set_new_handler(nullptr);
}

TEST(GlobalNewDelete, BlocksMadeBeforeInitialisationAreReleasedByTheFallback)
{
    REQUIRE_ENGINE_NEW();
    // Static objects of the test framework were made by operator new long before main(); the
    // fallback allocator still holds some of them.
    EXPECT_GT(GetMemoryManager().GetFallbackAllocator()->GetNumberOfAllocations(), 0u);
}
