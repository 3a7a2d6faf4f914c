/*
 * Checks how the data buffer pool hands out, holds back, reuses and destroys GL buffers, and how
 * constant buffer sets draw on it. A buffer is acquired, stamped when used and released; a stamped
 * one waits as pending until its frame counts as finished, then joins the free set of its usage.
 * The first tests create no device and advance a local pool's frames by hand. The later ones run
 * on a GL device, some with entry points swapped for fakes or counters.
 */
#include <gtest/gtest.h>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>
#include "Platform/GLES/PlatformGLES.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/ConstantBufferSetGLES.h"
#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Logging/Console.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/GfxDevice/opengles/Tests/GLESDeviceTest.h"
#include "TestSupport/RequireGLESDisplay.h"

namespace
{
std::string s_Console;
bool CollectConsole(int, const char* format, va_list args)
{
    char text[1024];
    std::vsnprintf(text, sizeof(text), format, args);
    s_Console += text;
    return false;
}

// Moves forward only: a frame the pool has already reached leaves it unchanged, so callers ask for
// frames in rising order.
void AdvanceTo(DataBufferPoolGLES& pool, uint32_t frame)
{
    while (pool.CurrentFrame() < frame)
        pool.AdvanceFrame();
}

// A pool buffer that was used in the given frame and then released.
DataBufferGLES* ReleaseUsedIn(DataBufferPoolGLES& pool, uint32_t frame, int32_t size, uint32_t usage)
{
    // The frame is set first because the stamp refers to the pool's current frame. An unstamped
    // buffer would be free at once instead of pending.
    AdvanceTo(pool, frame);
    DataBufferGLES* buffer = pool.Acquire(size, usage, false);
    buffer->StampUse();
    buffer->Release();
    return buffer;
}
} // namespace

// Without copy support, usages 3 and 7 to 10 move from the copy-write target to the array target.
// Usage 11 has no valid target either way but still gets a hint.
TEST(DataBufferGLES, UsagesChooseTargetAndHint)
{
    struct Case
    {
        uint32_t usage;
        uint32_t withCopy, withoutCopy;
        GLenum hint;
    };
    const Case cases[] = {
        {0, kGLBufferArray, kGLBufferArray, GL_STATIC_DRAW},
        {1, kGLBufferArray, kGLBufferArray, GL_DYNAMIC_DRAW},
        {2, kGLBufferArray, kGLBufferArray, GL_STREAM_DRAW},
        {3, kGLBufferCopyWrite, kGLBufferArray, GL_STATIC_COPY},
        {4, kGLBufferElementArray, kGLBufferElementArray, GL_STATIC_DRAW},
        {5, kGLBufferElementArray, kGLBufferElementArray, GL_DYNAMIC_DRAW},
        {6, kGLBufferElementArray, kGLBufferElementArray, GL_STREAM_DRAW},
        {7, kGLBufferCopyWrite, kGLBufferArray, GL_STATIC_DRAW},
        {8, kGLBufferCopyWrite, kGLBufferArray, GL_DYNAMIC_DRAW},
        {9, kGLBufferCopyWrite, kGLBufferArray, GL_DYNAMIC_DRAW},
        {10, kGLBufferCopyWrite, kGLBufferArray, GL_DYNAMIC_DRAW},
        {11, kGLInvalidBufferTarget, kGLInvalidBufferTarget, GL_DYNAMIC_DRAW},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.usage);
        EXPECT_EQ(BufferTargetIndexForUsageGLES(c.usage, true), c.withCopy);
        EXPECT_EQ(BufferTargetIndexForUsageGLES(c.usage, false), c.withoutCopy);
        EXPECT_EQ(BufferUsageHintGLES(c.usage), c.hint);
    }
}

// Usage 12 is the first value past the table above. Acquire still returns an object, with the
// dynamic-draw hint, so it is released like any other.
TEST(DataBufferGLES, InvalidUsageIsReportedAndNeverPooled)
{
    s_Console.clear();
    const ConsoleHook previous = GetConsoleHook();
    SetConsoleHook(&CollectConsole);
    DataBufferPoolGLES pool;
    DataBufferGLES* buffer = pool.Acquire(64, 12, false);
    SetConsoleHook(previous);
    EXPECT_NE(s_Console.find("ERROR: Invalid DataBufferGLES usage: 12"), std::string::npos) << s_Console;
    EXPECT_EQ(buffer->UsageHint(), GLenum(GL_DYNAMIC_DRAW));
    buffer->Release(); // destroyed: there is no free set for it
    EXPECT_EQ(pool.PendingCount(), 0u);
}

// With no fences, age alone decides: a buffer used in frame 10 is still pending at 13 and free at
// 14.
TEST(DataBufferPoolGLES, WithoutFencesABufferIsReusableFourFramesAfterItsUse)
{
    DataBufferPoolGLES pool;
    DataBufferGLES* buffer = ReleaseUsedIn(pool, 10, 256, kGLBufferUsageDynamicVertex);
    EXPECT_EQ(pool.PendingCount(), 1u);
    AdvanceTo(pool, 13);
    EXPECT_EQ(pool.PendingCount(), 1u);
    // The first buffer is still pending, so the pool has to make another. That one is never
    // stamped and is free on release, which is why frame 14 finds two free buffers.
    DataBufferGLES* fresh = pool.Acquire(256, kGLBufferUsageDynamicVertex, false);
    EXPECT_NE(fresh, buffer);
    fresh->Release();
    AdvanceTo(pool, 14);
    EXPECT_EQ(pool.PendingCount(), 0u);
    EXPECT_EQ(pool.FreeCount(kGLBufferUsageDynamicVertex), 2u);
    DataBufferGLES* reused = pool.Acquire(256, kGLBufferUsageDynamicVertex, false);
    EXPECT_TRUE(reused == buffer || reused == fresh);
    reused->Release();
}

// For a request of 1000 the free buffer must hold at least 1000 bytes and less than 1500, so 1499
// is taken while 1500 and 999 are refused. The 1200-byte buffer fits by size but belongs to
// another usage.
TEST(DataBufferPoolGLES, ReuseNeedsTheSameUsageAndLessThanHalfAgainTheSize)
{
    struct Case
    {
        int32_t freeSize;
        uint32_t freeUsage;
        int32_t request;
        bool reused;
    };
    const Case cases[] = {
        {1499, kGLBufferUsageUniform, 1000, true},  {1500, kGLBufferUsageUniform, 1000, false},
        {1000, kGLBufferUsageUniform, 1000, true},  {999, kGLBufferUsageUniform, 1000, false},
        {1200, kGLBufferUsageCompute, 1000, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.freeSize);
        DataBufferPoolGLES pool;
        DataBufferGLES* free = pool.Acquire(c.freeSize, c.freeUsage, false);
        free->Release(); // never used: free at once
        ASSERT_EQ(pool.FreeCount(c.freeUsage), 1u);
        DataBufferGLES* taken = pool.Acquire(c.request, kGLBufferUsageUniform, false);
        EXPECT_EQ(taken == free, c.reused);
        taken->Release();
    }
}

// Collection happens at frames divisible by ten, and larger buffers need fewer idle frames to go.
// Each row checks the frame just before the destroying collection and that frame itself. In the
// last row the collection at 80 finds 39 idle frames, short of the 49 reached at 90.
TEST(DataBufferPoolGLES, IdleBuffersAreDestroyedOnlyAtCollectionFrames)
{
    struct Case
    {
        int32_t size;
        uint32_t usedIn;
        uint32_t keptAt;
        uint32_t destroyedAt;
    };
    const Case cases[] = {
        {300000, 11, 19, 20}, // 9 idle frames are enough for a large buffer
        {300000, 12, 29, 30}, // idle for 9 frames at 21, but collection waits for 30
        {600, 11, 69, 70},    // a small buffer needs 59 idle frames
        {600, 12, 79, 80},    // 58 idle frames at 70 are not enough
        {60000, 41, 89, 90},  // 10 + 49 idle frames
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.size << " used in " << c.usedIn);
        DataBufferPoolGLES pool;
        ReleaseUsedIn(pool, c.usedIn, c.size, kGLBufferUsageStatic);
        AdvanceTo(pool, c.keptAt);
        EXPECT_EQ(pool.FreeCount(kGLBufferUsageStatic), 1u);
        AdvanceTo(pool, c.destroyedAt);
        EXPECT_EQ(pool.FreeCount(kGLBufferUsageStatic), 0u);
    }
}

// ---- On Mesa

namespace
{
// Scripted fences: names count up from 1; a fence answers signalled once its name is in the set.
std::set<uintptr_t> s_Signalled;
std::vector<uintptr_t> s_DeletedFences;
// Starts at 1 because a zero GLsync is what glFenceSync returns on failure. The values are only
// compared, never dereferenced.
uintptr_t s_NextFence = 1;
GLsync GL_APIENTRY FakeFenceSync(GLenum, GLbitfield)
{
    return reinterpret_cast<GLsync>(s_NextFence++);
}
GLenum GL_APIENTRY FakeClientWaitSync(GLsync sync, GLbitfield, GLuint64)
{
    return s_Signalled.count(reinterpret_cast<uintptr_t>(sync)) != 0 ? GL_ALREADY_SIGNALED
                                                                     : GL_TIMEOUT_EXPIRED;
}
void GL_APIENTRY FakeDeleteSync(GLsync sync)
{
    s_DeletedFences.push_back(reinterpret_cast<uintptr_t>(sync));
}

int s_BufferUploads = 0;
PFNGLBUFFERSUBDATAPROC s_BufferSubData;
PFNGLBUFFERDATAPROC s_BufferData;
void GL_APIENTRY CountBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data)
{
    ++s_BufferUploads;
    s_BufferSubData(target, offset, size, data);
}
void GL_APIENTRY CountBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage)
{
    // A null pointer only allocates storage, so it is not counted as an upload.
    if (data != nullptr)
        ++s_BufferUploads;
    s_BufferData(target, size, data, usage);
}

class DataBufferGLESDeviceTest : public GLESDeviceTest
{
protected:
    // The buffer's bytes as GL holds them.
    std::vector<uint8_t> ReadBack(DataBufferGLES& buffer)
    {
        // Sized by the buffer, not by the request: one acquired for 60 bytes may hold 64, and all
        // of them are read.
        std::vector<uint8_t> bytes(size_t(buffer.Size()));
        const void* mapped = buffer.Map(0, buffer.Size(), GL_MAP_READ_BIT);
        if (mapped != nullptr)
            std::memcpy(bytes.data(), mapped, bytes.size());
        buffer.Unmap();
        return bytes;
    }
};
} // namespace

// Fences are retired in the order they were made: one that has not passed holds back all later
// ones, even if those report signalled, so the completed frame never skips unfinished work.
TEST_F(DataBufferGLESDeviceTest, AnUnsignalledFenceStopsRetiringLaterOnes)
{
    GLEntryPointsGLES& gl = m_Device->Dispatch().gl;
    ASSERT_TRUE(GetGraphicsCaps().gles.hasFenceSync);
    const auto realFence = gl.glFenceSync;
    const auto realWait = gl.glClientWaitSync;
    const auto realDelete = gl.glDeleteSync;
    gl.glFenceSync = &FakeFenceSync;
    gl.glClientWaitSync = &FakeClientWaitSync;
    gl.glDeleteSync = &FakeDeleteSync;
    s_Signalled.clear();
    s_DeletedFences.clear();
    s_NextFence = 1;
    {
        // The inner scope ends the pool while the fakes are still installed; otherwise the made-up
        // fence values would reach the real glDeleteSync.
        DataBufferPoolGLES pool;
        DataBufferGLES* buffer = ReleaseUsedIn(pool, 4, 128, kGLBufferUsageDynamicIndex);
        AdvanceTo(pool, 7); // fences 1, 2, 3 for frames 4, 5, 6
        ASSERT_EQ(pool.FenceCount(), 3u);

        // Fence 1, for the frame that used the buffer, is still open. Advancing adds a fourth
        // fence but retires none, so the completed frame stays 0 and the buffer stays pending.
        s_Signalled = {2, 3};
        pool.AdvanceFrame();
        EXPECT_EQ(pool.CompletedFrame(), 0u);
        EXPECT_EQ(pool.FenceCount(), 4u);
        EXPECT_TRUE(s_DeletedFences.empty());
        EXPECT_EQ(pool.PendingCount(), 1u);

        // With fence 1 passed, one advance retires 1 to 3 together and completes frame 6. The
        // buffer used in frame 4 is then free and handed out again, while fences 4 and 5 stay with
        // the pool.
        s_Signalled = {1, 2, 3};
        pool.AdvanceFrame();
        EXPECT_EQ(pool.CompletedFrame(), 6u);
        EXPECT_EQ(s_DeletedFences, (std::vector<uintptr_t>{1, 2, 3}));
        EXPECT_EQ(pool.PendingCount(), 0u);
        EXPECT_EQ(pool.Acquire(128, kGLBufferUsageDynamicIndex, false), buffer);
        buffer->Release();
    }
    EXPECT_EQ(s_DeletedFences.size(), 5u); // the pool's end deletes the two it still held
    gl.glFenceSync = realFence;
    gl.glClientWaitSync = realWait;
    gl.glDeleteSync = realDelete;
}

TEST_F(DataBufferGLESDeviceTest, BuffersHoldWhatIsUploadedCopiedAndCleared)
{
    DataBufferPoolGLES pool;
    std::vector<uint8_t> bytes(64);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i + 1);
    DataBufferGLES* source = pool.Acquire(64, kGLBufferUsageStatic, false);
    source->Upload(0, 64, bytes.data());
    EXPECT_TRUE(source->HasStorage());
    EXPECT_EQ(ReadBack(*source), bytes);

    DataBufferGLES* destination = pool.Acquire(64, kGLBufferUsageStatic, true);
    EXPECT_EQ(ReadBack(*destination), std::vector<uint8_t>(64, 0));
    // Source offset 8, destination offset 0, 16 bytes: values 9 to 24 land at the start and the
    // other 48 bytes stay zero.
    destination->CopyFrom(*source, 8, 0, 16);
    std::vector<uint8_t> expected(64, 0);
    std::memcpy(expected.data(), bytes.data() + 8, 16);
    EXPECT_EQ(ReadBack(*destination), expected);

    // A released buffer taken again with clear comes back zeroed.
    source->Release();
    // A request for 60 accepts the 64-byte buffer, as 64 is below 90. The clear covers all 64
    // bytes, not just the 60 asked for.
    DataBufferGLES* again = pool.Acquire(60, kGLBufferUsageStatic, true);
    ASSERT_EQ(again, source);
    EXPECT_EQ(ReadBack(*again), std::vector<uint8_t>(64, 0));
    again->Release();
    destination->Release();
}

// If Destroy left the old name in the dispatch's cache, binding a new buffer that was given the
// same name would look redundant and never reach GL.
TEST_F(DataBufferGLESDeviceTest, DestroyingABoundBufferClearsTheCachedBinding)
{
    GLDispatchGLES& dispatch = m_Device->Dispatch();
    DataBufferPoolGLES pool;
    DataBufferGLES* first = pool.Acquire(16, kGLBufferUsageUniform, true);
    const GLuint name = first->Name();
    dispatch.BindUniformBuffer(1, name);
    first->Destroy();
    // GL may give the name out again: binding it must reach GL.
    GLuint again = 0;
    dispatch.gl.glGenBuffers(1, &again);
    dispatch.gl.glBindBuffer(GL_UNIFORM_BUFFER, again);
    dispatch.gl.glBufferData(GL_UNIFORM_BUFFER, 16, nullptr, GL_DYNAMIC_DRAW);
    dispatch.BindUniformBuffer(1, again);
    GLint bound = -1;
    dispatch.gl.glGetIntegeri_v(GL_UNIFORM_BUFFER_BINDING, 1, &bound);
    EXPECT_EQ(GLuint(bound), again);
    dispatch.BindUniformBuffer(1, 0);
    dispatch.gl.glDeleteBuffers(1, &again);
}

// A write is compared with the contents the set already holds, so only a real change marks a
// buffer dirty and leads to an upload.
TEST_F(DataBufferGLESDeviceTest, UnchangedConstantWritesCauseNoUpload)
{
    GLEntryPointsGLES& gl = m_Device->Dispatch().gl;
    s_BufferSubData = gl.glBufferSubData;
    s_BufferData = gl.glBufferData;
    gl.glBufferSubData = &CountBufferSubData;
    gl.glBufferData = &CountBufferData;
    DataBufferPoolGLES pool;
    ConstantBufferSetGLES set(&pool);
    set.Register(7, 64, nullptr);
    const int index = set.Find(7, 64, 0);
    ASSERT_EQ(index, 0);
    set.Apply(m_Device->Dispatch());
    // Counting starts here so that an upload of the initial contents is left out.
    s_BufferUploads = 0;

    float values[16];
    for (int i = 0; i < 16; ++i)
        values[i] = float(i);
    set.Write(index, 0, values, 64);
    EXPECT_TRUE(set.IsDirty(index));
    set.Apply(m_Device->Dispatch());
    EXPECT_FALSE(set.IsDirty(index));
    set.Write(index, 0, values, 64);
    set.Write(index, 12, &values[3], 4);
    EXPECT_FALSE(set.IsDirty(index));
    set.Apply(m_Device->Dispatch());
    // The one upload comes from the first write; the two repeated writes add none.
    EXPECT_EQ(s_BufferUploads, 1);

    const float changed = 99.0f;
    set.Write(index, 12, &changed, 4);
    EXPECT_TRUE(set.IsDirty(index));
    set.Destroy();
    gl.glBufferSubData = s_BufferSubData;
    gl.glBufferData = s_BufferData;
}

// GL may still read the stamped buffer, so a changed constant buffer moves to another pool buffer
// instead of being overwritten. The new one must receive all 32 bytes, since the 4-byte patch
// alone would leave the other 28 without their values.
TEST_F(DataBufferGLESDeviceTest, AConstantBufferRenamedInFlightKeepsItsBindPointAndWholeCopy)
{
    GLDispatchGLES& dispatch = m_Device->Dispatch();
    DataBufferPoolGLES pool;
    ConstantBufferSetGLES set(&pool);
    std::vector<uint8_t> initial(32, 0x11);
    set.Register(3, 32, initial.data());
    const int index = set.Find(3, 32, 5);
    ASSERT_GE(index, 0);
    set.Apply(dispatch);
    set.Stamp(); // used by this frame's draw: in flight
    const DataBufferGLES* first = set.Buffer(index);
    ASSERT_TRUE(pool.IsInFlight(*first));

    const uint8_t patch[4] = {1, 2, 3, 4};
    set.Write(index, 8, patch, 4);
    set.Apply(dispatch);
    DataBufferGLES* second = const_cast<DataBufferGLES*>(set.Buffer(index));
    EXPECT_NE(second, first);
    EXPECT_EQ(pool.PendingCount(), 1u);
    EXPECT_EQ(set.BindPoint(index), 5);
    GLint bound = -1;
    dispatch.gl.glGetIntegeri_v(GL_UNIFORM_BUFFER_BINDING, 5, &bound);
    EXPECT_EQ(GLuint(bound), second->Name());
    std::vector<uint8_t> expected = initial;
    std::memcpy(expected.data() + 8, patch, 4);
    EXPECT_EQ(ReadBack(*second), expected);
    set.Destroy();
}

TEST_F(DataBufferGLESDeviceTest, ReloadingResourcesDropsEveryPooledBufferAndFence)
{
    // This is the shared pool, not a local one, because ReloadResources acts on it. It may already
    // hold buffers, so the check before the reload is only a lower bound.
    DataBufferPoolGLES& pool = GetDataBufferPoolGLES();
    DataBufferGLES* used = pool.Acquire(256, kGLBufferUsageDynamicVertex, false);
    used->StampUse();
    used->Release(); // in flight: pending
    for (int frame = 0; frame < 6; ++frame)
        m_Device->EndFrame();
    DataBufferGLES* inFlight = pool.Acquire(4096, kGLBufferUsageDynamicVertex, false);
    inFlight->StampUse();
    inFlight->Release();
    m_Device->EndFrame();
    // Adds both counts because the first buffer may be free or still pending by now, depending on
    // how far the GPU has got.
    ASSERT_GT(pool.FreeCount(kGLBufferUsageDynamicVertex) + pool.PendingCount(), 1u);

    // After a context loss the surface is re-created and resources reload: nothing of the old
    // context may be handed out again.
    m_Device->ReloadResources();
    EXPECT_EQ(pool.FreeCount(kGLBufferUsageDynamicVertex), 0u);
    EXPECT_EQ(pool.PendingCount(), 0u);
    EXPECT_EQ(pool.FenceCount(), 0u);
    DataBufferGLES* fresh = pool.Acquire(256, kGLBufferUsageDynamicVertex, false);
    EXPECT_FALSE(fresh->HasStorage());
    fresh->Release();
}
