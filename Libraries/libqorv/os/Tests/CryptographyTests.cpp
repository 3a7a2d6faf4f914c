/*
 * Tests the random number provider, the replaceable allocation functions and the Windows Runtime
 * stub. The tests share no objects, but the memory test swaps process-wide callbacks and has to
 * put the defaults back before it ends.
 */
#include <array>
#include <gtest/gtest.h>
#include "Libraries/libqorv/os/Cryptography.h"
#include "Libraries/libqorv/os/Memory.h"
#include "Libraries/libqorv/os/WindowsRuntime.h"

using namespace qorv::os;

TEST(Cryptography, FillsBuffersOnlyThroughTheOpenedProvider)
{
    ASSERT_TRUE(Cryptography::OpenProvider());
    intptr_t provider = Cryptography::GetProvider();
    ASSERT_NE(0, provider);

    std::array<uint8_t, 64> first{}, second{};
    ASSERT_TRUE(Cryptography::FillBufferWithRandomBytes(provider, first.size(), first.data()));
    ASSERT_TRUE(Cryptography::FillBufferWithRandomBytes(provider, second.size(), second.data()));
    EXPECT_NE(first, second); // 512 random bits twice alike: never in practice

    std::array<uint8_t, 8> untouched{};
    // Neither a value next to the real handle nor 0 is accepted, and a refused call leaves the
    // buffer as it was, still all zeros.
    EXPECT_FALSE(Cryptography::FillBufferWithRandomBytes(provider + 1, untouched.size(), untouched.data()));
    EXPECT_FALSE(Cryptography::FillBufferWithRandomBytes(0, untouched.size(), untouched.data()));
    EXPECT_EQ((std::array<uint8_t, 8>{}), untouched);
    Cryptography::ReleaseProvider(provider);
}

TEST(Memory, AllocationTableServesAlignedZeroedAndReplaceableAllocations)
{
    void* block = Memory::Allocate(100);
    ASSERT_NE(nullptr, block);
    block = Memory::Reallocate(block, 1000);
    ASSERT_NE(nullptr, block);
    Memory::Free(block);

    void* aligned = Memory::AlignedAllocate(100, 64);
    ASSERT_NE(nullptr, aligned);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(aligned) % 64);
    aligned = Memory::AlignedReallocate(aligned, 5000, 64);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(aligned) % 64);
    Memory::AlignedFree(aligned);

    uint8_t* zeroed = static_cast<uint8_t*>(Memory::Calloc(16, 4));
    ASSERT_NE(nullptr, zeroed);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(0, zeroed[i]);
    Memory::Free(zeroed);
    // The product does not fit in size_t, so Calloc has to answer null instead of allocating a
    // wrapped size.
    EXPECT_EQ(nullptr, Memory::Calloc(SIZE_MAX / 2, 4));

    // A lambda that captures nothing can become a plain function pointer, so the counter has to be
    // static. It is reset by hand because a static keeps its value when the test is repeated in
    // one process.
    static int counted;
    counted = 0;
    QorvMemoryCallbacks counting = {};
    counting.allocate = [](size_t size)
    {
        ++counted;
        return Memory::DefaultCallbacks().allocate(size);
    };
    Memory::SetMemoryCallbacks(counting);
    Memory::Free(Memory::Allocate(8));
    // With the defaults back, the next allocation bypasses the lambda, so the count stays at 1.
    Memory::SetMemoryCallbacks(Memory::DefaultCallbacks());
    Memory::Free(Memory::Allocate(8));
    EXPECT_EQ(1, counted);

    void* marshalled = Memory::MarshalAllocate(32);
    ASSERT_NE(nullptr, marshalled);
    Memory::MarshalFree(marshalled);
}

TEST(WindowsRuntime, IsNotSupportedOnThisPlatform)
{
    // Starts out non-null to show that the failing call clears the pointer.
    void* factory = reinterpret_cast<void*>(1);
    EXPECT_EQ(static_cast<int32_t>(0x80131539u),
              WindowsRuntime::GetActivationFactory(u"Any.Class", &factory));
    EXPECT_EQ(nullptr, factory);
}
