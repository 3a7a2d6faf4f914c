/*
 * Checks index and vertex buffers, which lease their GL storage from the shared data buffer pool.
 * UpdateBuffer fills the lease; BeginBufferWrite hands out either a mapped range or a staging
 * copy, and EndBufferWrite completes the write. A lease is exchanged when the usage changes or
 * when new data arrives while it is in flight. Some tests switch the range-mapping capability off
 * to force the staging path, and several read the result back from GL.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "Platform/GLES/PlatformGLES.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"
#include "Runtime/GfxDevice/opengles/DrawBufferGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/GfxDevice/opengles/Tests/GLESDeviceTest.h"
#include "TestSupport/RequireGLESDisplay.h"

namespace
{
GLsizeiptr s_LastMapLength = -1;
PFNGLMAPBUFFERRANGEPROC s_MapBufferRange;
void* GL_APIENTRY RecordMapBufferRange(GLenum target, GLintptr offset, GLsizeiptr length, GLbitfield access)
{
    s_LastMapLength = length;
    return s_MapBufferRange(target, offset, length, access);
}

class DrawBufferGLESTest : public GLESDeviceTest
{
protected:
    void SetUp() override
    {
        GLESDeviceTest::SetUp();
        if (!DeviceReady())
            return;
        // Range mapping must be there to begin with, because the mapping tests rely on it and the
        // staging tests switch it off themselves.
        ASSERT_TRUE(GetGraphicsCaps().gles.hasMapBufferRange);
    }
    // The bytes GL holds for a draw buffer's lease.
    std::vector<uint8_t> ReadBack(GfxBuffer* buffer, size_t size)
    {
        // The static cast holds only for vertex buffers, so an index buffer must not be passed
        // here.
        DataBufferGLES* data = static_cast<VertexBufferGLES*>(buffer)->GetDataBuffer();
        std::vector<uint8_t> bytes(size);
        const void* mapped = data->Map(0, int32_t(size), GL_MAP_READ_BIT);
        if (mapped != nullptr)
            std::memcpy(bytes.data(), mapped, size);
        data->Unmap();
        return bytes;
    }
};
} // namespace

// Engine usage 3 has its own vertex usage but becomes dynamic (5) for indices. The value 7,
// outside the 0 to 3 range, becomes dynamic for both: 5 and 1.
TEST(DrawBufferGLES, EngineUsagesMapToPoolUsages)
{
    const int32_t engine[] = {0, 1, 2, 3, 7};
    const uint32_t index[] = {4, 5, 6, 5, 5};
    const uint32_t vertex[] = {0, 1, 2, 3, 1};
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(IndexBufferUsageMapperGLES::PoolUsage(engine[i]), index[i]) << engine[i];
        EXPECT_EQ(VertexBufferUsageMapperGLES::PoolUsage(engine[i]), vertex[i]) << engine[i];
    }
}

TEST_F(DrawBufferGLESTest, AWriteOfSizeZeroRunsToTheEndAndLandsAtItsOffset)
{
    GfxBuffer* buffer = m_Device->CreateVertexBuffer();
    std::vector<uint8_t> zeros(400, 0);
    m_Device->UpdateBuffer(buffer, 1, 0, 400, zeros.data());

    GLEntryPointsGLES& gl = m_Device->Dispatch().gl;
    s_MapBufferRange = gl.glMapBufferRange;
    gl.glMapBufferRange = &RecordMapBufferRange;
    void* mapped = m_Device->BeginBufferWrite(buffer, 100, 0);
    ASSERT_NE(mapped, nullptr);
    // Size 0 means up to the end: 400 bytes minus the offset of 100.
    EXPECT_EQ(s_LastMapLength, 300);
    std::memset(mapped, 7, 300);
    m_Device->EndBufferWrite(buffer, 300);
    gl.glMapBufferRange = s_MapBufferRange;

    // Without range mapping the bytes go through the staging copy.
    GetGraphicsCaps().gles.hasMapBufferRange = false;
    uint8_t* staged = static_cast<uint8_t*>(m_Device->BeginBufferWrite(buffer, 100, 0));
    ASSERT_NE(staged, nullptr);
    std::memset(staged, 9, 50);
    // Only 50 of the 300 bytes on offer were written, so bytes 100 to 149 become 9 while byte 99
    // keeps its 0.
    m_Device->EndBufferWrite(buffer, 50);
    const std::vector<uint8_t> bytes = ReadBack(buffer, 400);
    EXPECT_EQ(bytes[99], 0);
    EXPECT_EQ(bytes[100], 9);
    EXPECT_EQ(bytes[149], 9);
    EXPECT_TRUE(static_cast<VertexBufferGLES*>(buffer)->HasStagingCopy()); // a dynamic buffer keeps it
    m_Device->DeleteBuffer(buffer);
}

// With mapping off, even a static buffer can be written through BeginBufferWrite, which returns
// null for one when mapping is on. Its staging copy lasts only until EndBufferWrite.
TEST_F(DrawBufferGLESTest, AStaticBufferDropsItsStagingCopyAfterEachWrite)
{
    GetGraphicsCaps().gles.hasMapBufferRange = false;
    GfxBuffer* buffer = m_Device->CreateIndexBuffer();
    std::vector<uint8_t> initial(64, 1);
    m_Device->UpdateBuffer(buffer, 0, 0, 64, initial.data());
    uint8_t* staged = static_cast<uint8_t*>(m_Device->BeginBufferWrite(buffer, 0, 16));
    ASSERT_NE(staged, nullptr);
    std::memset(staged, 3, 16);
    m_Device->EndBufferWrite(buffer, 16);
    EXPECT_FALSE(static_cast<IndexBufferGLES*>(buffer)->HasStagingCopy());
    m_Device->DeleteBuffer(buffer);
}

TEST_F(DrawBufferGLESTest, AUsageChangeGivesTheLeaseBack)
{
    GfxBuffer* buffer = m_Device->CreateIndexBuffer();
    IndexBufferGLES& index = *static_cast<IndexBufferGLES*>(buffer);
    std::vector<uint8_t> data(96, 2);
    m_Device->UpdateBuffer(buffer, 0, 0, 96, data.data());
    const DataBufferGLES* first = index.GetDataBuffer();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Usage(), uint32_t(kGLBufferUsageStaticIndex));
    // The pool is shared and may already hold free buffers, so the test compares with this count.
    // The old lease was never stamped, so it is free as soon as it is given back.
    const size_t freeStatic = GetDataBufferPoolGLES().FreeCount(kGLBufferUsageStaticIndex);

    m_Device->UpdateBuffer(buffer, 1, 0, 96, data.data());
    EXPECT_EQ(index.GetDataBuffer()->Usage(), uint32_t(kGLBufferUsageDynamicIndex));
    EXPECT_EQ(GetDataBufferPoolGLES().FreeCount(kGLBufferUsageStaticIndex), freeStatic + 1);
    m_Device->DeleteBuffer(buffer);
}

TEST_F(DrawBufferGLESTest, AnUpdateWhileTheLeaseIsInFlightTakesAnotherGLBuffer)
{
    GfxBuffer* buffer = m_Device->CreateVertexBuffer();
    VertexBufferGLES& vertex = *static_cast<VertexBufferGLES*>(buffer);
    std::vector<uint8_t> data(128, 5);
    m_Device->UpdateBuffer(buffer, 1, 0, 128, data.data());
    const GLuint first = vertex.GetGLName();
    m_Device->UpdateBuffer(buffer, 1, 0, 128, data.data());
    EXPECT_EQ(vertex.GetGLName(), first); // not drawn yet: kept

    // Overwriting the lease after a draw could change data that GL has still to read, so the next
    // update takes another buffer.
    vertex.GetDataBuffer()->StampUse(); // drawn in this frame
    m_Device->UpdateBuffer(buffer, 1, 0, 128, data.data());
    EXPECT_NE(vertex.GetGLName(), first);
    EXPECT_NE(vertex.GetGLName(), 0u);
    m_Device->DeleteBuffer(buffer);
}

// Usages 0 and 3 get null, usage 2 gets a pointer. One buffer goes through all three, since each
// UpdateBuffer sets the usage anew.
TEST_F(DrawBufferGLESTest, OnlyDynamicAndStreamedBuffersCanBeMapped)
{
    GfxBuffer* buffer = m_Device->CreateVertexBuffer();
    std::vector<uint8_t> data(32, 0);
    for (int32_t usage : {0, 3})
    {
        m_Device->UpdateBuffer(buffer, usage, 0, 32, data.data());
        EXPECT_EQ(m_Device->BeginBufferWrite(buffer, 0, 0), nullptr) << usage;
    }
    m_Device->UpdateBuffer(buffer, 2, 0, 32, data.data());
    void* mapped = m_Device->BeginBufferWrite(buffer, 0, 0);
    EXPECT_NE(mapped, nullptr);
    if (mapped != nullptr)
        m_Device->EndBufferWrite(buffer, 32);
    m_Device->DeleteBuffer(buffer);
}

TEST_F(DrawBufferGLESTest, TheDefaultVertexStreamsAreDrawBuffers)
{
    uint32_t stride = 0;
    GfxBuffer* stream = m_Device->GetDefaultVertexStream(1, 3, stride);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stride, 8u);
    EXPECT_EQ(stream->GetSize(), 32u); // 4 elements
    // Only the first element is read: one stride of 8 bytes out of the 32.
    const std::vector<uint8_t> bytes = ReadBack(stream, 8);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0x00}));
}

// Without range mapping, a staged write whose lease is replaced (the old one is in flight, or the
// buffer outgrew it) uploads the whole staging copy: the bytes it did not write keep their values.
TEST_F(DrawBufferGLESTest, AStagedWriteIntoAFreshLeaseKeepsTheBytesItDidNotWrite)
{
    GetGraphicsCaps().gles.hasMapBufferRange = false;
    GfxBuffer* buffer = m_Device->CreateVertexBuffer();
    VertexBufferGLES& vertex = *static_cast<VertexBufferGLES*>(buffer);
    std::vector<uint8_t> data(400, 5);
    m_Device->UpdateBuffer(buffer, 1, 0, 400, data.data());
    const GLuint first = vertex.GetGLName();

    // No frame ends between the rounds, so the first lease stays in flight and cannot come back.
    // The fill changes from 9 to 10, so the second round cannot pass on bytes left by the first.
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        vertex.GetDataBuffer()->StampUse(); // drawn this frame: the next write takes another lease
        uint8_t* staged = static_cast<uint8_t*>(m_Device->BeginBufferWrite(buffer, 100, 50));
        ASSERT_NE(staged, nullptr);
        std::memset(staged, 9 + round, 50);
        m_Device->EndBufferWrite(buffer, 50);
        EXPECT_NE(vertex.GetGLName(), first);
        // Bytes 0 to 99 and 150 to 399 must arrive from the staging copy, because a lease fresh
        // from the pool does not hold them.
        const std::vector<uint8_t> bytes = ReadBack(buffer, 400);
        EXPECT_EQ(bytes[0], 5);
        EXPECT_EQ(bytes[99], 5);
        EXPECT_EQ(bytes[100], 9 + round);
        EXPECT_EQ(bytes[149], 9 + round);
        EXPECT_EQ(bytes[150], 5);
        EXPECT_EQ(bytes[399], 5);
    }
    m_Device->DeleteBuffer(buffer);
}

// Index and vertex buffers still alive when the device goes end their leases before the pool
// does; deleting them afterwards touches neither.
TEST(DrawBufferGLES, BuffersAliveWhenTheDeviceIsDestroyedGiveUpTheirLeasesFirst)
{
    SK_REQUIRE_GLES_DISPLAY(IsGLESDisplayAvailable());
    // Made by hand instead of by the fixture, because the device has to go while its buffers are
    // still alive.
    GfxDevice* device = CreateGfxDeviceGLES(kGfxRendererOpenGLES3x);
    ASSERT_NE(device, nullptr);
    GfxBuffer* index = device->CreateIndexBuffer();
    GfxBuffer* vertex = device->CreateVertexBuffer();
    std::vector<uint8_t> data(64, 3);
    device->UpdateBuffer(index, 0, 0, 64, data.data());
    device->UpdateBuffer(vertex, 1, 0, 64, data.data());
    ASSERT_NE(static_cast<IndexBufferGLES*>(index)->GetDataBuffer(), nullptr);
    // The leases must end before the pool does; in the other order both buffers would keep
    // pointers to destroyed pool buffers.
    SK_DELETE(device, kMemGfxDevice);
    EXPECT_EQ(static_cast<IndexBufferGLES*>(index)->GetDataBuffer(), nullptr);
    EXPECT_EQ(static_cast<VertexBufferGLES*>(vertex)->GetDataBuffer(), nullptr);
    EXPECT_EQ(GetExistingDataBufferPoolGLES(), nullptr);
    // The device that would otherwise delete the buffers is gone, so the test frees them itself.
    SK_DELETE(static_cast<IndexBufferGLES*>(index), kMemGfxDevice);
    SK_DELETE(static_cast<VertexBufferGLES*>(vertex), kMemGfxDevice);
    // Capabilities and the master context are global, so they are cleared for the tests that
    // follow.
    ResetGraphicsCaps();
    DestroyMasterGraphicsContext();
}
