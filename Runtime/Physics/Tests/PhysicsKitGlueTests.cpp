/*
 * Checks the small services that the engine gives to the physics kit, without making a physics
 * world. The error stream and the allocator are reached through the one shared glue object. Memory
 * streams either own a buffer that grows with the writes or read from memory given to them. The
 * completion task lets one thread wait until the last reference to it has gone, wherever that
 * happens.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <thread>
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Physics/PhysicsKitGlue.h"
#include "TestSupport/LogCapture.h"

namespace
{
TEST(PhysicsKitGlue, ErrorStreamDropsDebugAndPerformanceWarnings)
{
    struct Case
    {
        physkit::ErrorCode code;
        size_t logs;
    };
    // Debug info is logged twice: first as a plain message without a file, then, like the other
    // reported codes, as an error with file and line. The loop therefore reads the error from the
    // back and the plain message from the front.
    for (const Case& c :
         {Case{physkit::ePERF_WARNING, 0}, Case{physkit::eDEBUG_WARNING, 0}, Case{physkit::eDEBUG_INFO, 2},
          Case{physkit::eINVALID_PARAMETER, 1}, Case{physkit::eINTERNAL_ERROR, 1}})
    {
        SCOPED_TRACE(int(c.code));
        LogCapture log;
        GetPhysicsKitGlue().errorStream.reportError(c.code, "kit says", "kit.cpp", 42);
        ASSERT_EQ(log.Messages().size(), c.logs);
        if (c.logs == 0)
            continue;
        const CapturedLog& last = log.Messages().back();
        EXPECT_EQ(last.message, "kit says");
        EXPECT_EQ(last.type, kLogTypeError);
        EXPECT_EQ(last.file, "kit.cpp");
        EXPECT_EQ(last.line, 42);
        if (c.logs == 2)
        {
            const CapturedLog& plain = log.Messages().front();
            EXPECT_EQ(plain.message, "kit says");
            EXPECT_EQ(plain.type, kLogTypeLog);
            EXPECT_EQ(plain.file, "");
        }
    }
}

TEST(PhysicsKitGlue, AllocatorGivesSixteenByteAlignedMemory)
{
    NovodexAllocator& allocator = GetPhysicsKitGlue().allocator;
    // A size of 24 is not a multiple of 16, so the alignment cannot simply follow from the size.
    void* memory = allocator.allocate(24, "type", "file", 1);
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(memory) % 16, 0u);
    allocator.deallocate(memory);
}

TEST(MemoryStream, OverNullGrowsBy4096OrTwiceTheWrite)
{
    struct Case
    {
        uint32_t firstWrite;
        uint32_t capacityAfter;
    };
    // A write of up to 4096 bytes grows the buffer by 4096 and a larger one by twice its size. The
    // middle case fixes the border: 4096 bytes still give 4096 and not 8192, while 5000 give
    // 10000.
    for (const Case& c : {Case{10, 4096}, Case{4096, 4096}, Case{5000, 10000}})
    {
        SCOPED_TRACE(c.firstWrite);
        MemoryStream stream(nullptr, 0);
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        bytes.resize_initialized(c.firstWrite, 7);
        EXPECT_EQ(stream.write(bytes.data(), c.firstWrite), c.firstWrite);
        EXPECT_EQ(stream.GetCapacity(), c.capacityAfter);
        EXPECT_EQ(stream.GetWrittenSize(), c.firstWrite);
        EXPECT_EQ(std::memcmp(stream.GetData(), bytes.data(), c.firstWrite), 0);
    }
}

// The buffer grows as soon as a write would reach its capacity, not just when it would pass it.
// The first 8 of 16 bytes leave it alone; the next 8 reach 16 and add 4096.
TEST(MemoryStream, AWriteFillingTheBufferExactlyStillGrowsIt)
{
    MemoryStream stream(nullptr, 16);
    const uint8_t bytes[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    EXPECT_EQ(stream.write(bytes, 8), 8u);
    EXPECT_EQ(stream.GetCapacity(), 16u);
    EXPECT_EQ(stream.write(bytes, 8), 8u);
    EXPECT_EQ(stream.GetCapacity(), 16u + 4096u);
    // Growing must carry over the bytes written before it.
    EXPECT_EQ(std::memcmp(stream.GetData(), bytes, 8), 0);
    EXPECT_EQ(std::memcmp(stream.GetData() + 8, bytes, 8), 0);
}

// A read answers how many bytes it delivered: 40 when 100 are asked for, then 0 at the end.
// Callers must look at the count, as a short read is no error.
TEST(MemoryStream, ReadStopsAtTheEndOfTheData)
{
    uint8_t data[40];
    for (int i = 0; i < 40; ++i)
        data[i] = uint8_t(i);
    MemoryStream stream(data, sizeof(data));
    EXPECT_FALSE(stream.OwnsBuffer());
    uint8_t out[100] = {};
    EXPECT_EQ(stream.read(out, 100), 40u);
    EXPECT_EQ(std::memcmp(out, data, 40), 0);
    EXPECT_EQ(stream.read(out, 100), 0u);
    EXPECT_EQ(stream.write(data, 4), 0u) << "a stream over given memory is not written";
}

TEST(CompletionTask, WaitEndsWhenTheLastReferenceGoesOnAnotherThread)
{
    physkit::TaskManager manager;
    CompletionTask task;
    task.setContinuation(manager, nullptr);
    // Setting the continuation leaves one reference and this makes two: one for this thread and
    // one for the other.
    task.addReference();
    EXPECT_FALSE(task.IsDone());
    // The caller's reference goes first; the other thread's last reference runs the task.
    task.removeReference();
    EXPECT_FALSE(task.IsDone());
    std::thread other([&task] { task.removeReference(); });
    // The wait comes before the join, so it is ended by the task itself and not by the end of the
    // thread.
    EXPECT_TRUE(task.Wait());
    EXPECT_TRUE(task.IsDone());
    // The task is prepared again before the other thread has returned: its run was that thread's
    // last access of the task (the thread sanitizer sees any later one).
    task.setContinuation(manager, nullptr);
    EXPECT_EQ(task.getReference(), 1);
    other.join();
}
} // namespace
